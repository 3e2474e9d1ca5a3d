// MText paragraphs and lines: the two passes, line breaking at blanks, inline commands with
// the group stack, line spacing and placement by attachment point.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/font.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/measured_mtext_skip.h"
#include "toolkit/render/detail/mtext_columns.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/same_bits.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/text/text_stroke.h"

HctMTextFrameRequest& hctMTextFrameRequest() { return hctRenderState()->frameRequest; }

bool hctDrawingTolerance() {
  const HctRenderState* state = hctRenderState();
  return state && state->drawingTolerance != 0;
}

void hctSetDrawingTolerance(bool on) {
  if (HctRenderState* state = hctRenderState()) state->drawingTolerance = on ? 1 : 0;
}

namespace {

constexpr double kNoWrap = 1e300;
constexpr double kExactSpacing = 1.666667;
constexpr int16_t kVersionR13 = 5;  // "AC1012": line feeds break lines
constexpr int16_t kPrimitiveLines = 3;

using LineEnd = HctMTextLineEnd;

// A break opportunity: the position before a blank and what was measured up to it.
struct PendingBreak {
  bool valid;
  const char* cursor;
  HctMTextCursorState state;
  HctTextBox box;
  double visibleMaxX;
  double maxHeight;
  size_t tabBacks;  // noted by the line up to it
};

bool isFinite(double value) { return std::isfinite(value); }

// Whether the MText's reference width counts: finite and above a tenth of its text height
// (else the lines do not wrap and the block is as wide as its widest line).
bool hasReferenceWidth(const HctMTextData& data) {
  return data.textHeight / 10 < data.rectangleWidth && isFinite(data.rectangleWidth);
}

double widthOf(const HctTextBox& box, bool vertical) {
  if (hctTextBoxEmpty(box)) return 0;
  return vertical ? box.max.y - box.min.y : box.max.x - box.min.x;
}

// The room a paragraph's indents take from a line, in block coordinates: on the left (the
// first line's indent counts from the left one) and on the right, each never less than none,
// so that no line starts before the paragraph's left edge nor runs past its right one (the
// block's width, which its background fills). Vertical text has none.
struct LineIndents {
  double left, right;
};

LineIndents lineIndents(const HctMTextPass& pass, const HctMTextParagraphFormat& format, bool paragraphStart) {
  if (pass.vertical) return {0, 0};
  const double h = pass.data->textHeight;
  const double left = (format.indents[1] + (paragraphStart ? format.indents[0] : 0)) * h;
  const double right = format.indents[2] * h;
  return {isFinite(left) ? std::max(left, 0.0) : 0, isFinite(right) ? std::max(right, 0.0) : 0};
}

bool lineOverflows(const HctMTextPass& pass, const HctMTextRun& run, const LineIndents& indents) {
  return pass.skipLineFeeds && widthOf(run.box, pass.vertical) - (pass.width - indents.left - indents.right) > -1e-10;
}

void recomputeUnitScale(HctMTextState* state) {
  state->unitScale = state->height / hctMTextFontUnits(*state);
  if (!isFinite(state->unitScale)) state->unitScale = 1.0;
}

// Colour of a "\C" code with the caller's colours for 256 and 0.
int16_t inlineColour(const HctMTextPass& pass, uint16_t code) {
  const auto colour = static_cast<int16_t>(code - kHctMTextColourBase);
  if (colour == 256) return pass.colourByLayer;
  if (colour == 0) return pass.colourByBlock;
  return colour;
}

void selectColourOf(HctDrawing* drawing, int16_t colour) {
  if (colour >= 0) hctSelectColor(drawing, hctMapColor(colour));
}

[[gnu::noinline]] void noteColour(HctMTextSizing* sizing, int16_t colour) { sizing->colours->push_back(colour); }

// A sizing pass notes the colour for the drawing it stands for.
void selectColour(const HctMTextPass& pass, int16_t colour) {
  if (pass.sizing == nullptr) [[likely]]
    selectColourOf(pass.drawing, colour);
  else
    noteColour(pass.sizing, colour);
}

// The height command: relative multiplies, absolute replaces; 0 and values that are not
// finite are ignored.
void applyHeight(HctMTextState* s, const HctMTextToken& token) {
  const double value = token.value;
  if (value == 0 || !isFinite(value)) return;
  const double height = token.relative != 0 ? s->height * value : value;
  const double unitScale = token.relative != 0 ? s->unitScale * value : s->unitScale * value / s->height;
  if (!isFinite(height) || !isFinite(unitScale)) return;
  s->height = height;
  s->unitScale = unitScale;
}

// The font a font command names. A pass that sizes its drawing takes only what the search
// answers without asking the host or changing anything (the drawing after it, or the one it
// stands for, asks the same and gets the same); where the search would ask, the sizing is
// unsure and the answer null.
HctFont* findFont(HctMTextPass* pass, const char* name, uint8_t kinds) {
  hctMTextMeasuresMoveOn(pass);
  HctFont* const fallback = hctBuiltinSimplexFont();
  if (pass->sizing == nullptr) [[likely]]
    return hctFindFontFileInternal(pass->drawing, name, kinds, fallback, nullptr, -1);
  HctFont* font = nullptr;
  if (hctFindFontFileQuietly(pass->drawing, name, kinds, fallback, nullptr, -1, &font)) return font;
  pass->sizing->unsure = true;
  return nullptr;
}

// The font of a font command: the next of the pass's fed fonts, else the one looked up;
// noted in the pass's lookup log.
HctFont* lookUpFont(HctMTextPass* pass, const char* name, uint8_t kinds) {
  HctFont* font = pass->fedTaken < pass->fed.size() ? pass->fed[pass->fedTaken++] : findFont(pass, name, kinds);
  if (pass->lookupLog != nullptr) pass->lookupLog->push_back(HctMTextFontLookup{name, kinds, font});
  return font;
}

void applyFont(HctMTextPass* pass, HctMTextState* s, const char* name) {
  const uint8_t kinds = s->bigFont != nullptr ? kHctFontKindsShape : kHctFontKindsShapeOrTrueType;
  HctFont* font = lookUpFont(pass, name, kinds);
  if (font == nullptr) return;
  s->font = font;
  recomputeUnitScale(s);
  hctFontKindCode(font->fontKind, &pass->kindCode);
}

// Applies a command token to the cursor state.
void applyCommand(HctMTextPass* pass, HctMTextRun* run, HctMTextCursorState* cs, const HctMTextToken& token) {
  HctMTextState* s = &cs->text;
  switch (token.command) {
    case 'H':
      applyHeight(s, token);
      run->maxHeight = std::max(run->maxHeight, s->height);
      run->minHeight = std::min(run->minHeight, s->height);
      hctApplyMTextAlignCode(s, run->draw ? run->lineHeight : run->maxHeight);
      break;
    case 'Q':
      if (isFinite(token.value)) s->obliqueAngle = hctDrawnObliqueAngle(token.value * std::numbers::pi / 180);
      break;
    case 'W':
      if (isFinite(token.value) && token.value != 0) s->widthFactor = token.value;
      break;
    case 'T':
      if (isFinite(token.value)) s->tracking = token.value - 1;
      break;
    case 'p':
      if (token.alignment != kHctMTextParagraphKept) cs->paragraph.align = token.alignment;
      for (int k = 0; k < 3; ++k)
        if ((token.indentsNamed >> k & 1) != 0) cs->paragraph.indents[k] = token.indents[k];
      if (token.tabStops != nullptr) cs->paragraph.tabStops = token.tabStops;
      break;
    case 'A':
      if (run->maxHeight > 0 && token.alignment <= 2) s->alignCode = token.alignment;
      hctApplyMTextAlignCode(s, run->draw ? run->lineHeight : run->maxHeight);
      break;
    case 'F': applyFont(pass, s, token.fontName); break;
    case '{':
      if (cs->depth < kHctMTextGroupDepth) cs->groups[cs->depth++] = *s;
      break;
    case '}':
      if (cs->depth >= 1) {
        const char* cursor = s->cursor;
        const uint8_t continuation = s->continuation;
        *s = cs->groups[--cs->depth];
        s->cursor = cursor;
        s->continuation = continuation;
        recomputeUnitScale(s);
        if (run->draw) selectColour(*pass, s->colour);
      }
      break;
    default: break;
  }
}

// Acts on a private code; false when the code is a character to measure.
bool privateCode(HctMTextPass* pass, HctMTextRun* run, HctMTextCursorState* cs, uint32_t code) {
  HctMTextState* s = &cs->text;
  if ((code >= kHctMTextOverlineOn && code <= kHctMTextUnderlineOff) || code == kHctMTextStrikeOn ||
      code == kHctMTextStrikeOff) {
    hctSetLineFlags(static_cast<uint16_t>(code), &s->lineFlags);
    return true;
  }
  if (code >= kHctMTextColourBase && code <= kHctMTextColourLast) {
    s->colour = inlineColour(*pass, static_cast<uint16_t>(code));
    if (run->draw) selectColour(*pass, s->colour);
    return true;
  }
  if (code == kHctMTextStack) {
    hctMTextStack(pass, run, s);
    return true;
  }
  return code > kHctMTextNonBreakingSpace && code <= kHctMTextStrikeOff;  // other private codes draw nothing
}

HctMTextRun newRun(const HctMTextState& state, bool draw, double penU, double penV, double lineHeight) {
  HctMTextRun run{};
  run.draw = draw;
  run.penU = penU;
  run.penV = penV;
  run.startU = penU;
  run.lineHeight = lineHeight;
  hctTextBoxReset(&run.box);
  run.maxHeight = run.minHeight = state.height;
  run.visibleMaxX = -1e300;
  return run;
}

using TabStop = HctMTextTabStop;

// The first tab stop past at: of the paragraph's stops (in block coordinates) the first in
// their order that lies past it, then every 4 text heights of h past the furthest of them
// (left stops). The pass keeps only the stops past all before them, so the first of those
// past at is the one.
TabStop nextTabStop(const HctMTextPass& pass, double at, double h) {
  const std::vector<TabStop>& stops = pass.tabStops;
  const auto past = std::upper_bound(stops.begin(), stops.end(), at + 1e-9 * std::abs(h),
                                     [](double x, const TabStop& stop) { return x < stop.at; });
  if (past != stops.end()) return *past;
  const double last = stops.empty() ? 0 : std::max(stops.back().at, 0.0);
  const double step = 4 * std::abs(h);
  if (!(step > 0) || !isFinite(at)) return {at, kHctMTextTabLeft};
  return {std::max(last, (std::floor(std::max(at, last) / step + 1e-9) + 1) * step), kHctMTextTabLeft};
}

// The stops of the paragraph format, read once while the pass's tabs meet the same ones.
const HctMTextPass& tabStopsOf(HctMTextPass* pass, const HctMTextParagraphFormat& format) {
  if (pass->tabStopsRead != format.tabStops) {
    pass->tabStopsRead = format.tabStops;
    hctReadMTextTabStops(format.tabStops, pass->data->textHeight, &pass->tabStops);
  }
  return *pass;
}

// What the text after a tab takes along the line, read from cs (just past the tab) up to the
// next tab, the paragraph's end, the text's end or the break the line is cut at, and measured
// as the line measures it: its advance, and its advance before its first '.' (the whole one
// without).
struct TabText {
  double advance, beforePoint;
};

TabText measureTabText(HctMTextPass* pass, const HctMTextRun& run, const HctMTextCursorState& from) {
  HctMTextCursorState cs;
  hctCopyMTextCursorState(from, &cs);
  HctMTextRun ahead = newRun(cs.text, false, run.penU, run.penV, run.lineHeight);
  const uint8_t kindCode = pass->kindCode;  // a font command read ahead leaves the line's own
  HctStrokeState fonts{};
  double beforePoint = -1;
  while (run.cut == nullptr || cs.text.cursor < run.cut) {
    fonts.font = cs.text.font;
    fonts.bigFont = cs.text.bigFont;
    uint32_t code = 0;
    uint8_t options = 0;
    HctMTextToken token;
    const int32_t more =
        hctParseMTextCodes(pass->drawing, &cs.text.cursor, pass->kindCode, &code, &token, &options, &fonts);
    if (more == 0 || token.command == 'P' || (token.command == 0 && code == '\t')) break;
    if (token.command != 0) {
      applyCommand(pass, &ahead, &cs, token);
      continue;
    }
    if (privateCode(pass, &ahead, &cs, code)) continue;
    if (code == '.' && beforePoint < 0) beforePoint = ahead.penU - run.penU;
    const bool blank = code < 33 || code == kHctMTextNonBreakingSpace;
    hctMTextGlyph(pass, &ahead, cs.text, blank ? ' ' : code, options);
  }
  pass->kindCode = kindCode;
  const double advance = ahead.penU - run.penU;
  return {advance, beforePoint < 0 ? advance : beforePoint};
}

// How far before a stop of another kind than left the text after the tab starts: its whole
// advance before a right stop, half of it before a centre one, its advance before its first
// '.' before a decimal one; never so far that it starts before the pen at (nor past the
// stop). Measuring notes it in *noted; drawing takes the one measuring noted. (Out of line:
// few tabs go to such stops, and the line's loop stays small.)
[[gnu::noinline]] double tabBack(HctMTextPass* pass, HctMTextRun* run, const HctMTextCursorState& cs,
                                 const TabStop& stop, double at, std::vector<double>* noted) {
  if (run->draw) {
    const std::vector<double>* taken = run->tabBacks;
    return taken != nullptr && run->tabsTaken < taken->size() ? (*taken)[run->tabsTaken++] : 0;
  }
  const TabText text = measureTabText(pass, *run, cs);
  const double part = stop.kind == kHctMTextTabRight    ? text.advance
                      : stop.kind == kHctMTextTabCentre ? text.advance / 2
                                                        : text.beforePoint;
  const double back = isFinite(part) ? std::clamp(part, 0.0, std::max(stop.at - at, 0.0)) : 0;
  if (noted != nullptr) noted->push_back(back);
  return back;
}

// A hanging indent: the first tab of a paragraph whose first line's indent is negative goes
// to the left indent (none where it is negative) where that lies past the pen (at) and before
// the stop the tab would go to.
TabStop hangingStop(const HctMTextPass& pass, const HctMTextParagraphFormat& format, double at, const TabStop& stop) {
  if (!(format.indents[0] < 0)) return stop;
  const double left = std::max(format.indents[1] * pass.data->textHeight, 0.0);
  return left > at && left < stop.at ? TabStop{left, kHctMTextTabLeft} : stop;
}

// A tab moves the pen to the next tab stop of the paragraph (the stops count from its left
// edge, where the line's indent leaves the pen; the first of a paragraph's first line may
// go to its hanging indent), or before it by what its kind asks (tabBack); the box takes in
// the move.
void tabTo(HctMTextPass* pass, HctMTextRun* run, const HctMTextCursorState& cs, double indent, bool paragraphStart,
           std::vector<double>* noted) {
  const double at = run->penU - run->startU + indent;
  TabStop stop = nextTabStop(tabStopsOf(pass, cs.paragraph), at, pass->data->textHeight);
  if (paragraphStart && !run->tabbed && !pass->vertical) stop = hangingStop(*pass, cs.paragraph, at, stop);
  run->tabbed = true;
  const double back = stop.kind == kHctMTextTabLeft ? 0 : tabBack(pass, run, cs, stop, at, noted);
  hctExtendTextBoxByPoint({run->penU, run->penV, 0}, &run->box, nullptr);
  run->penU = run->startU + (stop.at - back) - indent;
  hctExtendTextBoxByPoint({run->penU, run->penV, 0}, &run->box, nullptr);
}

// Ends a measured line before drawStop; the next starts at next, continuing the paragraph or not.
void endLine(const char* drawStop, const HctMTextCursorState& next, bool continued, LineEnd* end) {
  end->drawStop = drawStop;
  end->next = next;
  end->next.text.continuation = continued ? 1 : 0;
}

// One run over a line from cs (changed to where it ends). Measuring (run->draw false): the
// line ends at a paragraph break, the end of the text, at the break run->cut where that is
// known or else, after an overflow, at the pending break; *end receives the result, and the
// answer is true where the line was cut at a break. Drawing: the run stops at stop, and where
// the pass sizes its drawing, as soon as the sizing is unsure (nothing it finds after that is
// used).
bool runLine(HctMTextPass* pass, HctMTextRun* run, HctMTextCursorState* cs, const char* stop, LineEnd* end) {
  const char* lineStart = cs->text.cursor;
  hctFontKindCode(cs->text.font->fontKind, &pass->kindCode);
  const bool paragraphStart = cs->text.continuation == 0;
  const bool doubleByteBreaks = hctRenderState() != nullptr && hctRenderState()->outputFlags != 0;
  const HctMTextSizing* const sizing = run->draw ? pass->sizing : nullptr;
  bool measured = false, hasBreak = false;
  PendingBreak pending{};
  HctStrokeState fonts{};
  auto endAtPending = [&]() {
    if (!pending.valid || pending.cursor == lineStart) return false;
    hctCopyMTextCursorState(pending.state, cs);
    cs->text.cursor = pending.cursor;
    run->box = pending.box;
    run->visibleMaxX = pending.visibleMaxX;
    run->maxHeight = pending.maxHeight;
    end->tabBacks.resize(pending.tabBacks);
    return true;
  };
  while (true) {
    if (run->draw && cs->text.cursor >= stop) return false;
    if (sizing != nullptr && sizing->unsure) return false;
    const char* before = cs->text.cursor;
    fonts.font = cs->text.font;
    fonts.bigFont = cs->text.bigFont;
    uint32_t code = 0;
    uint8_t options = 0;
    HctMTextToken token;
    const int32_t more =
        hctParseMTextCodes(pass->drawing, &cs->text.cursor, pass->kindCode, &code, &token, &options, &fonts);
    if (more == 0 || token.command == 'P') {
      if (end != nullptr) endLine(before, *cs, more == 0, end);
      return false;
    }
    const bool breakChar = code != 0 && (code < 33 || (doubleByteBreaks && ((code >= 0x8100 && code <= 0x9FFF) ||
                                                                           (code >= 0xE000 && code <= 0xFCFF))));
    if (!run->draw && hasBreak && lineOverflows(*pass, *run, lineIndents(*pass, cs->paragraph, paragraphStart)) &&
        run->cut == nullptr && endAtPending()) {
      endLine(cs->text.cursor, *cs, true, end);
      return true;
    }
    // Reading the token moved only the cursor: the state is the one before it.
    if (!run->draw && code != 0 && breakChar && code != kHctMTextNonBreakingSpace && (paragraphStart || measured)) {
      pending.valid = true;
      pending.cursor = before;
      hctCopyMTextCursorState(*cs, &pending.state);
      pending.box = run->box;
      pending.visibleMaxX = run->visibleMaxX;
      pending.maxHeight = run->maxHeight;
      pending.tabBacks = end->tabBacks.size();
      if (before == run->cut && endAtPending()) {
        endLine(cs->text.cursor, *cs, true, end);
        return true;
      }
    }
    if (token.command != 0) {
      applyCommand(pass, run, cs, token);
      continue;
    }
    if (privateCode(pass, run, cs, code)) {
      measured = measured || code == kHctMTextStack;
      continue;
    }
    const bool blank = code < 33 || code == kHctMTextNonBreakingSpace;
    if (blank && code != kHctMTextNonBreakingSpace && !paragraphStart && !measured) continue;
    if (code == '\t' && !pass->vertical) {
      tabTo(pass, run, *cs, lineIndents(*pass, cs->paragraph, paragraphStart).left, paragraphStart,
            end != nullptr ? &end->tabBacks : nullptr);
      continue;
    }
    hctMTextGlyph(pass, run, cs->text, blank ? ' ' : code, options);
    if (!blank) {
      run->visibleMaxX = run->box.max.x;
      measured = true;
    }
    if (breakChar && code != kHctMTextNonBreakingSpace) hasBreak = true;
  }
}

// Passes the blanks and control characters at the start of a continuation line.
void skipLeadingBlanks(HctMTextPass* pass, HctMTextCursorState* cs) {
  while (true) {
    const char* cursor = cs->text.cursor;
    uint32_t code = 0;
    uint8_t options = 0;
    HctMTextToken token;
    if (hctParseMTextCodes(pass->drawing, &cursor, pass->kindCode, &code, &token, &options, nullptr) == 0) return;
    if (token.command != 0 || code == 0 || code >= 33) return;
    cs->text.cursor = cursor;
  }
}

// Measures the next line; false when the text is exhausted. A paragraph that has not
// started yet gives one empty line first.
bool measureLine(HctMTextPass* pass, const HctMTextCursorState& start, LineEnd* end) {
  HctMTextCursorState cs = start;
  {
    const char* cursor = cs.text.cursor;
    uint32_t code = 0;
    uint8_t options = 0;
    HctMTextToken token;
    if (hctParseMTextCodes(pass->drawing, &cursor, pass->kindCode, &code, &token, &options, nullptr) == 0) {
      if (start.text.continuation != 0) return false;
      hctTextBoxReset(&end->box);
      end->maxHeight = start.text.height;
      end->drawStop = cs.text.cursor;
      end->next = start;
      end->next.text.continuation = 1;
      return true;
    }
  }
  const HctGlyphProcs measuring{nullptr, hctArcExtents, hctDrawTrueTypeChar, 1};
  const HctGlyphProcs saved = hctSetGlyphProcs(measuring);
  HctMTextRun run = newRun(start.text, false, 0, 0, start.text.height);
  end->tabBacks.clear();
  if (runLine(pass, &run, &cs, nullptr, end) && !end->tabBacks.empty()) {
    // The text after a tab to a stop of another kind than left may run on past the break:
    // the line is measured again with that text ending at the break.
    cs = start;
    run = newRun(start.text, false, 0, 0, start.text.height);
    run.cut = end->drawStop;
    end->tabBacks.clear();
    runLine(pass, &run, &cs, nullptr, end);
  }
  hctSetGlyphProcs(saved);
  end->box = run.box;
  end->maxHeight = run.maxHeight;
  // Trailing blanks do not shift centred and right-aligned lines.
  const uint8_t attachment = pass->data->attachment;
  if (attachment != 1 && attachment != 4 && attachment != 7 && run.visibleMaxX > -1e300 && !hctTextBoxEmpty(end->box))
    end->box.max.x = run.visibleMaxX;
  return true;
}

void drawLine(HctMTextPass* pass, const HctMTextCursorState& start, const LineEnd& end, double penU, double penV) {
  HctMTextCursorState cs = start;
  HctMTextRun run = newRun(start.text, true, penU, penV, end.maxHeight);
  run.tabBacks = &end.tabBacks;
  HctTextDrawScope scope(pass->drawing, std::abs(start.text.unitScale));
  const HctMTextSizingScope sizing(pass->sizing);
  selectColour(*pass, cs.text.colour);
  runLine(pass, &run, &cs, end.drawStop, nullptr);
}

// Advance from the previous baseline to this line's.
double lineAdvance(const HctMTextPass& pass, bool first, double h, double previous) {
  const double factor = pass.data->lineSpacingFactor;
  const double H = pass.data->textHeight;
  if (pass.vertical) return first ? 0 : 2 * h * factor;
  if (pass.data->lineSpacingStyle == 1) return first ? h : (previous / 3 + H / 3 + h) * factor;
  return first ? H : H * kExactSpacing * factor;
}

// Where a block of width by height lies against the MText's insertion point by attachment:
// its left and right edges and its top.
struct BlockBox {
  double left, right, top;
};

BlockBox blockBox(uint8_t attachment, double width, double height) {
  BlockBox box{0, width, 0};
  if (attachment == 2 || attachment == 5 || attachment == 8) box = {-width / 2, width / 2, 0};
  if (attachment == 3 || attachment == 6 || attachment == 9) box = {-width, 0, 0};
  if (attachment >= 4 && attachment <= 6) box.top = height / 2;
  if (attachment >= 7 && attachment <= 9) box.top = height;
  return box;
}

// The x offset of a line of box from the pen of the block: as the attachment point aligns
// it, or, in a paragraph that names its own alignment, within the block's width (the
// reference width, else the widest line's) placed as the attachment point places the block;
// either within the room the indents leave (a left-aligned line moves right by the left
// indent, a right-aligned one left by the right indent, a centred one by half their
// difference). A line wider than the block overflows it on both sides when centred, to the
// left when right-aligned.
double lineOffset(const HctMTextData& data, uint8_t paragraphAlign, const HctTextBox& box, const LineIndents& indents) {
  double offset = 0;
  hctMTextAlignOffset(data.attachment, box, &offset);
  const uint8_t align = paragraphAlign != kHctMTextParagraphByAttachment ? paragraphAlign
                        : data.attachment % 3 == 1                       ? kHctMTextParagraphLeft
                        : data.attachment % 3 == 2                       ? kHctMTextParagraphCentre
                                                                         : kHctMTextParagraphRight;
  const double shift = align == kHctMTextParagraphLeft     ? indents.left
                       : align == kHctMTextParagraphCentre ? (indents.left - indents.right) / 2
                                                           : -indents.right;
  if (paragraphAlign == kHctMTextParagraphByAttachment) return offset + shift;
  const double width = hasReferenceWidth(data) ? data.rectangleWidth : data.extentsWidth;
  const double spare = width - (box.max.x - box.min.x);
  const double left = blockBox(data.attachment, width, 0).left + spare * (paragraphAlign - 1) / 2 + shift;
  return std::isfinite(left) ? left - box.min.x : offset;
}

// The background box behind the block of the measured extents, as wide as the reference
// width where the text wraps.
void drawBackground(HctMTextPass* pass) {
  const HctMTextData& data = *pass->data;
  const double width = hasReferenceWidth(data) ? data.rectangleWidth : data.extentsWidth;
  const BlockBox box = blockBox(data.attachment, width, data.extentsHeight);
  hctDrawMTextBackground(pass, box.left, box.right, box.top, data.extentsHeight);
}

// Static columns past those the text fills that get a background box at most, so that the
// boxes of an MText stay few whatever count its file gives.
constexpr uint32_t kMostEmptyColumnBoxes = 16;

// The background boxes behind an MText laid out in columns, made of them (static columns:
// all of theirs, the empty ones too, up to kMostEmptyColumnBoxes of these): one behind each,
// as wide as the column and as high as its height (the defined height where it has none),
// placed as the attachment places a block of it.
void drawColumnBackgrounds(HctMTextPass* pass, uint32_t made) {
  const HctMTextData& data = *pass->data;
  const HctMTextColumns& columns = data.columns;
  const uint32_t count = columns.type == 1 && columns.count > 0
                             ? std::min(static_cast<uint32_t>(columns.count), made + kMostEmptyColumnBoxes)
                             : made;
  for (uint32_t i = 0; i < count; ++i) {
    double height = hctMTextColumnHeight(columns, i);
    if (std::abs(height) <= 1e-10) height = columns.definedHeight;
    const BlockBox box = blockBox(data.attachment, columns.width, height);
    const double left = hctMTextColumnAnchorX(columns, data.attachment, i, made) + box.left;
    hctDrawMTextBackground(pass, left, left + columns.width, box.top, height);
  }
}

// The edges of a block of width by height from bottom up, placed across by attachment.
HctTextBox blockEdges(uint8_t attachment, double width, double bottom, double height) {
  const BlockBox box = blockBox(attachment, width, height);
  HctTextBox edges{};
  edges.min = {box.left, bottom, 0, 1};
  edges.max = {box.right, bottom + height, 0, 1};
  return edges;
}

// The box moved by (across, up).
HctTextBox movedBy(HctTextBox box, double across, double up) {
  box.min.x += across;
  box.max.x += across;
  box.min.y += up;
  box.max.y += up;
  return box;
}

// The underline a multileader asked for, from its leader's end along the text as far as the
// bottom corner of the text's box on the far side (block coordinates): the box as wide as the
// reference width where the text has one, placed as the attachment places it, else the
// block's.
std::array<HctPoint3d, 2> underlineEnds(const HctMTextData& data, const HctMTextFrameRequest& request,
                                        const HctTextBox& block) {
  const bool reference = hasReferenceWidth(data);
  const double width = reference ? data.rectangleWidth : block.max.x - block.min.x;
  const double left = reference ? blockBox(data.attachment, width, 0).left : block.min.x;
  const HctPoint3d end{request.leaderEnd.x, request.leaderEnd.y, 0};
  if (request.underline == kHctMTextUnderlineToRight) return {end, HctPoint3d{left + width, end.y, 0}};
  return {HctPoint3d{left, end.y, 0}, end};
}

// The frame a leader asked for, margin away from the block's edges, or the underline it asked
// for in its place (block coordinates), in the colour and line weight it gives.
void drawFrame(HctMTextPass* pass, const HctTextBox& block) {
  const HctMTextFrameRequest request = hctMTextFrameRequest();
  hctMTextFrameRequest() = HctMTextFrameRequest{};
  if (hctTextBoxEmpty(block)) return;
  const double m = request.margin;
  const double left = block.min.x - m, right = block.max.x + m;
  const double bottom = block.min.y - m, top = block.max.y + m;
  for (int32_t i = 0; i < pass->recordCount; ++i)
    hctMatrixMultiply(pass->frame, pass->view->records[i].matrix, &pass->matrices[i]);
  pass->maps.viewsPlaced = false;
  if (request.colour >= 0) hctSelectColor(pass->drawing, hctMapColor(request.colour));
  if (request.lineWeight != kHctMTextTextLineWeight) hctSelectLineweight(pass->drawing, request.lineWeight);
  HctRenderState* state = hctRenderState();
  const int16_t savedKind = state->primitiveKind;
  state->primitiveKind = kPrimitiveLines;
  const HctPoint3d corners[5] = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}, {left, bottom, 0}};
  const std::array<HctPoint3d, 2> underline = underlineEnds(*pass->data, request, block);
  const bool underlined = request.underline != kHctMTextUnderlineNone;
  for (int i = 0; i < (underlined ? 1 : 4); ++i) {
    HctPoint3d a = underlined ? underline[0] : corners[i], b = underlined ? underline[1] : corners[i + 1];
    hctEmitPrimitive(pass->drawing, a, b, nullptr, pass->matrices, nullptr, nullptr, nullptr, 0, 0.0);
  }
  state->primitiveKind = savedKind;
}

// The text with its closing brace kept tight and a text ending in "\P}" given a second
// paragraph break before the brace (the buffer has room for three more bytes).
void prepareText(char* text) {
  size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '}') {
    text[--length] = '\0';
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    text[length++] = '}';
    text[length] = '\0';
  }
  if (length > 3 && std::strcmp(text + length - 3, "\\P}") == 0) std::strcpy(text + length - 1, "\\P}");
}

void setLineFeedRule(const HctDrawing* drawing, const char* text) {
  hctSetSkipLineFeeds(hctMTextCodesOn() &&
                      !(drawing->versionIndex == kVersionR13 && std::strchr(text, '\n') != nullptr));
}

// Where line feeds would be passed over, each line feed (with a carriage return before it)
// becomes a paragraph break, as a user sees a line feed in a text ("^J" in DXF files). The
// text is replaced by a new buffer when it holds one; false (the text kept) on memory
// shortage.
bool breakAtLineFeeds(char** text) {
  if (!hctSkipLineFeeds() || std::strchr(*text, '\n') == nullptr) return true;
  const size_t length = std::strlen(*text);
  auto* broken = static_cast<char*>(hctSysMalloc(2 * length + 10));
  if (broken == nullptr) return false;
  std::memset(broken, 0, 2 * length + 10);
  char* out = broken;
  for (const char* in = *text; *in != '\0'; ++in) {
    if (in[0] == '\r' && in[1] == '\n') continue;
    if (*in != '\n') {
      *out++ = *in;
      continue;
    }
    *out++ = '\\';
    *out++ = 'P';
  }
  hctSysFree(*text);
  *text = broken;
  return true;
}

// The MText's style: by handle, else the first style of the table.
HctTextStyleRecord mtextStyle(HctDrawing* drawing, const HctHandle& handle) {
  HctTextStyleRecord style{};
  const int32_t error = hctGetLastError();
  if (hctGetTextStyleByHandle(drawing, handle, &style) == 1) return style;
  hctInitRecordDefaults(&style);
  if (hctRewindTextStyles(drawing) == 1 && hctNextTextStyle(drawing, &style) != 1) hctInitRecordDefaults(&style);
  hctSetLastError(error);
  return style;
}

HctMTextCursorState initialState(const HctMTextData& data, const HctTextStyleRecord& style,
                                 const HctStyleFonts& fonts, int16_t colour, const char* text) {
  HctMTextCursorState cs{};
  HctMTextState& s = cs.text;
  s.widthFactor = style.widthFactor != 0 && isFinite(style.widthFactor) ? style.widthFactor : 1.0;
  s.obliqueAngle = hctDrawnObliqueAngle(style.obliqueAngle);
  s.height = data.textHeight;
  s.colour = colour;
  s.font = fonts.font;
  s.bigFont = fonts.bigFont;
  s.cursor = text;
  recomputeUnitScale(&s);
  return cs;
}

// The text of an MText as both passes read it: line feeds turned into breaks where they
// would be passed over, the closing brace kept tight. Freed with the record.
struct PreparedText {
  char* text = nullptr;
  bool skipLineFeeds = false;  // the line-feed rule of the text, set again for each pass

  PreparedText() = default;
  PreparedText(PreparedText&& from) noexcept : text(from.text), skipLineFeeds(from.skipLineFeeds) {
    from.text = nullptr;
  }
  PreparedText& operator=(PreparedText&& from) noexcept {
    std::swap(text, from.text);
    skipLineFeeds = from.skipLineFeeds;
    return *this;
  }
  ~PreparedText() { hctSysFree(text); }
};

// False (nothing read) when the text cannot be had.
bool prepareMText(HctDrawing* drawing, const HctMTextData& data, PreparedText* prepared) {
  if (hctGetMTextString(&data, &prepared->text) == 0) return false;
  setLineFeedRule(drawing, prepared->text);
  prepared->skipLineFeeds = hctSkipLineFeeds();
  breakAtLineFeeds(&prepared->text);
  prepareText(prepared->text);
  return true;
}

// The drawing pass's reading of the kept lines: the next one to take, and whether the pass
// is where the measuring pass was when it measured that one.
struct KeptReader {
  const HctMTextKept* kept;
  size_t next;
  bool inStep;
};

// Passes the leading blanks of the line at cs and measures it; false when the text is
// exhausted. Records what it found, with the fonts it looked up, when record is not null
// and has room.
bool findLine(HctMTextPass* pass, HctMTextCursorState* cs, LineEnd* end, HctMTextKept* record) {
  if (record != nullptr && record->lines.size() >= kHctMTextKeptLinesMax) record = nullptr;
  const auto lookupStart = static_cast<uint32_t>(record != nullptr ? record->lookups.size() : 0);
  if (cs->text.continuation != 0) skipLeadingBlanks(pass, cs);
  pass->lookupLog = record != nullptr ? &record->lookups : nullptr;
  const bool more = measureLine(pass, *cs, end);
  pass->lookupLog = nullptr;
  if (record != nullptr)
    record->lines.push_back(HctMTextKeptLine{more, cs->text.cursor, lookupStart,
                                             static_cast<uint32_t>(record->lookups.size()), *end});
  return more;
}

// Looks the fonts of lookups [from, to) up again, in order, as measuring looked them up,
// until one gives another font than it gave then; true when none did. The fonts found are
// left in the pass's fed fonts, for the measuring that is to take them where one differed.
bool lookUpAgain(HctMTextPass* pass, const std::vector<HctMTextFontLookup>& lookups, size_t from, size_t to) {
  pass->fed.clear();
  pass->fedTaken = 0;
  for (size_t i = from; i < to; ++i) {
    pass->fed.push_back(findFont(pass, lookups[i].name.c_str(), lookups[i].kinds));
    if (pass->fed.back() != lookups[i].font) return false;
  }
  pass->fed.clear();
  return true;
}

// findLine for the drawing pass: the kept line where the pass is in step with the measuring
// pass and the fonts measuring it looked up give what they gave then (they are looked up
// again as measuring it again would: the host may answer otherwise now); else the line is
// measured again, and the pass is in step again when the next line starts in the state the
// kept one's did.
bool takeLine(HctMTextPass* pass, HctMTextCursorState* cs, LineEnd* end, KeptReader* reader) {
  // A sizing that found the lines before this one widening the bounds goes no further.
  if (pass->sizing != nullptr && !hctMTextSizedInside(pass->sizing)) return false;
  const std::deque<HctMTextKeptLine>& lines = reader->kept->lines;
  const size_t index = reader->next++;
  const HctMTextKeptLine* kept = index < lines.size() ? &lines[index] : nullptr;
  if (kept != nullptr && reader->inStep &&
      lookUpAgain(pass, reader->kept->lookups, kept->lookupStart, kept->lookupEnd)) {
    cs->text.cursor = kept->start;
    *end = kept->end;
    return kept->more;
  }
  if (pass->sizing != nullptr) {
    pass->sizing->unsure = true;  // measuring the line again could ask the host for hulls
    return false;
  }
  const bool more = findLine(pass, cs, end, nullptr);
  pass->fed.clear();  // the fonts looked up again were for this line's measuring alone
  pass->fedTaken = 0;
  reader->inStep = kept != nullptr && more && kept->more && hctSameMTextCursorState(kept->end.next, end->next);
  return more;
}

// Whether the attachment moves vertical text's block of columns as a whole: a centre or a
// right one.
bool movesColumnsBlock(uint8_t attachment) { return attachment >= 1 && attachment <= 9 && attachment % 3 != 1; }

// The x offset from its pen of vertical text's line (a column) of box: for a centre or right
// attachment its left edge at the pen, moved by shift (that of the block of columns,
// columnsShift), else as the attachment places a line.
double columnOffset(const HctMTextData& data, const HctTextBox& box, double shift) {
  if (movesColumnsBlock(data.attachment)) return shift - box.min.x;
  return lineOffset(data, kHctMTextParagraphByAttachment, box, LineIndents{0, 0});
}

// How far above the insertion point vertical text's line (a column) of box starts: a middle
// attachment by half the column's length, a bottom one by all of it, so that its middle or
// its lowest point lies at the insertion point; a top one not at all.
double columnRaise(uint8_t attachment, const HctTextBox& box) {
  return hctTextBoxEmpty(box) ? 0 : blockBox(attachment, 0, -box.min.y).top;
}

// The box of vertical text's columns (block coordinates, from a pen starting at (0, 0)) as
// its lines are added, each placed as the pass places it before the block's shift.
struct ColumnsBox {
  HctTextBox box;
  double penU = 0, previous = 0;
  bool first = true;

  ColumnsBox() { hctTextBoxReset(&box); }
  void add(const HctMTextPass& pass, const LineEnd& end) {
    penU += lineAdvance(pass, first, end.maxHeight, previous);
    if (!hctTextBoxEmpty(end.box)) {
      const double u = penU + columnOffset(*pass.data, end.box, 0);
      const double v = columnRaise(pass.data->attachment, end.box);
      hctExtendTextBoxByPoint({end.box.min.x + u, end.box.min.y + v, 0}, &box, nullptr);
      hctExtendTextBoxByPoint({end.box.max.x + u, end.box.max.y + v, 0}, &box, nullptr);
    }
    first = false;
    previous = end.maxHeight;
  }
};

// The box of vertical text's columns, the lines measured from cs.
HctTextBox placedColumns(HctMTextPass* pass, HctMTextCursorState cs) {
  ColumnsBox columns;
  for (LineEnd end{}; findLine(pass, &cs, &end, nullptr); end = LineEnd{}) {
    columns.add(*pass, end);
    cs = end.next;
  }
  return columns.box;
}

// The same from the lines a measuring pass kept; false where it did not keep them all.
bool keptColumns(const HctMTextPass& pass, const HctMTextKept& kept, HctTextBox* box) {
  ColumnsBox columns;
  for (const HctMTextKeptLine& line : kept.lines) {
    if (!line.more) {
      *box = columns.box;
      return true;
    }
    columns.add(pass, line.end);
  }
  return false;
}

// The box of vertical text's columns (placedColumns): those of the lines kept (when not null
// and the pass is in step with them), else of the lines measured from cs; a pass that sizes
// its drawing measures none: without the lines kept it is unsure (the box left empty).
HctTextBox verticalColumns(HctMTextPass* pass, const HctMTextCursorState& cs, const HctMTextKept* kept) {
  HctTextBox columns;
  hctTextBoxReset(&columns);
  if (kept != nullptr && keptColumns(*pass, *kept, &columns)) return columns;
  if (pass->sizing == nullptr) return placedColumns(pass, cs);
  pass->sizing->unsure = true;
  return columns;
}

// How far a centre or right attachment moves vertical text's block of columns: left by half
// its width or all of it, so that the block's middle or right edge lies at the insertion
// point; 0 for other attachments.
double columnsShift(uint8_t attachment, const HctTextBox& columns) {
  if (!movesColumnsBlock(attachment) || hctTextBoxEmpty(columns)) return 0;
  return blockBox(attachment, columns.max.x - columns.min.x, 0).left - columns.min.x;
}

// The background box behind vertical text, whose pen starts at (0, startV) and whose block
// of columns the attachment moves by shift: around its columns, as long as the reference
// width where they wrap.
void drawColumnsBackground(HctMTextPass* pass, const HctTextBox& columns, double startV, double shift) {
  const HctMTextData& data = *pass->data;
  if ((data.backgroundFlags & kHctMTextBackgroundFill) == 0 || hctTextBoxEmpty(columns)) return;
  const double length = hasReferenceWidth(data) ? data.rectangleWidth : columns.max.y - columns.min.y;
  hctDrawMTextBackground(pass, columns.min.x + shift, columns.max.x + shift, startV + columns.max.y, length);
}

// Whether the line ended with a column break ("\N"; its paragraph break's code stands at its
// end).
bool endsWithColumnBreak(const LineEnd& end) {
  return end.drawStop != nullptr && end.drawStop[0] == '\\' && end.drawStop[1] == 'N';
}

// The line's height for its advance: a tolerance's lines keep the text height.
double advanceHeight(const HctMTextData& data, const LineEnd& end) {
  return hctDrawingTolerance() ? data.textHeight : end.maxHeight;
}

// A line's advance where the lines flow into columns: from the baseline before it, or, where
// it opens the next column, as that column's first line.
double flowLine(const HctMTextPass& pass, HctMTextColumnFlow* flow, bool first, const LineEnd& end, double previous) {
  const double h = advanceHeight(*pass.data, end);
  double advance = lineAdvance(pass, first, h, previous);
  const double lowest = hctTextBoxEmpty(end.box) ? 0 : end.box.min.y;
  if (hctMTextLineOpensColumn(flow, advance, lowest)) advance = lineAdvance(pass, true, h, h);
  hctMTextColumnTakesLine(flow, advance, lowest, endsWithColumnBreak(end));
  return advance;
}

// The height each column takes, in order, with the lines measured from cs flowing into them.
std::vector<double> columnHeights(HctMTextPass* pass, HctMTextCursorState cs) {
  HctMTextColumnFlow flow = hctBeginMTextColumnFlow(pass->data->columns);
  std::vector<double> heights;
  double previous = 0;
  for (bool first = true;; first = false) {
    LineEnd end{};
    if (!findLine(pass, &cs, &end, nullptr)) break;
    const double before = hctMTextColumnContentHeight(flow);
    const uint32_t column = flow.column;
    flowLine(*pass, &flow, first, end, previous);
    if (flow.column != column) heights.push_back(before);
    cs = end.next;
    previous = advanceHeight(*pass->data, end);
  }
  heights.push_back(hctMTextColumnContentHeight(flow));
  return heights;
}

// Where column index's top lies above the insertion point: as the attachment places a block
// of the column's height.
double columnTop(const HctMTextData& data, const std::vector<double>& heights, uint32_t index) {
  return index < heights.size() ? blockBox(data.attachment, 0, heights[index]).top : 0;
}

// Where a pass puts its lines: the pen of each in turn (block coordinates), down the block,
// across it for vertical text, or in the flow of its columns, and the room they take.
struct LinePlacer {
  const HctMTextPass& pass;
  HctMTextColumnFlow flow;
  const std::vector<double>& tops;  // the columns' heights (columnHeights; a drawing pass's)
  double shift;                     // of vertical text's block (columnsShift)
  double startV;                    // where the pen starts down
  double penU, penV;
  double running = 0;               // the lines' advance (but in columns)
  double tallest = 0;               // the highest column's height
  double deepest = 0;               // vertical text's longest column

  // Moves the pen to the line of end, of height h (the text's first line where first; the
  // line before it previous high).
  void place(bool first, const LineEnd& end, double h, double previous) {
    const HctMTextData& data = *pass.data;
    if (hctMTextFlowsColumns(flow)) {
      flowLine(pass, &flow, first, end, previous);
      penU = hctMTextColumnAnchorX(data.columns, data.attachment, flow.column, static_cast<uint32_t>(tops.size()));
      penV = columnTop(data, tops, flow.column) - flow.used;
      tallest = std::max(tallest, hctMTextColumnContentHeight(flow));
      return;
    }
    const double advance = lineAdvance(pass, first, h, previous);
    if (pass.vertical) {
      penU += advance;
      penV = startV + columnRaise(data.attachment, end.box);
      deepest = std::max(deepest, hctTextBoxEmpty(end.box) ? 0 : -end.box.min.y);
    } else {
      penV -= advance;
    }
    running += advance;
  }
};

// What runPass gives for a drawing pass told to take every line where the kept lines did
// not start in its state, or where a font their measuring looked up gives another font
// now (the fonts looked up again are left in kept->fed): nothing is drawn.
constexpr int32_t kOutOfStep = -1;
constexpr int32_t kFontsDiffer = -2;

// One pass over a prepared text. With record (not null) the measuring pass keeps its lines
// there (taking record->fed first); with taken (not null) the drawing pass takes them from
// it. With alone (no measuring pass drawn before it) the drawing pass asks for the hulls its
// measuring would have, looks up again the fonts its measuring would and gives kOutOfStep or
// kFontsDiffer, drawing nothing (the fonts looked up again left in record->fed), unless it
// starts in the state the taken lines did and the fonts are the same.
int32_t runPass(HctDrawing* drawing, HctMTextData* data, const PreparedText& prepared, const HctMatrix& frame,
                int16_t colour, int16_t colourByLayer, int16_t colourByBlock, int32_t passNumber, double width,
                double* extentsWidth, double* extentsHeight, HctMTextKept* record, const HctMTextKept* taken,
                HctMTextGlyphMeasures* measures, bool alone = false, HctMTextSizing* sizing = nullptr) {
  HctViewState* view = hctViewOf(drawing);
  if (view == nullptr || hctRenderState() == nullptr) return 1;
  hctSetSkipLineFeeds(prepared.skipLineFeeds);
  const char* text = prepared.text;
  const HctTextStyleRecord style = mtextStyle(drawing, data->style);
  HctStyleFonts fonts{};
  if (hctIsBlankText(text) != 0 || hctResolveStyleFonts(drawing, style, &fonts) == 0) return 1;
  HctMTextPass pass{};
  pass.drawing = drawing;
  pass.data = data;
  pass.frame = frame;
  pass.view = view;
  pass.recordCount = std::clamp<int32_t>(view->recordCount, 1, kHctMaxViewportRecords);
  pass.pass = passNumber;
  pass.colourByLayer = colourByLayer;
  pass.colourByBlock = colourByBlock;
  pass.width = width;
  pass.vertical = data->drawingDirection == 3 || (style.flags & kHctStyleVertical) != 0;
  pass.skipLineFeeds = prepared.skipLineFeeds;
  pass.glyphMeasures = measures;
  hctMTextMeasuresMoveOn(&pass);
  pass.askHulls = alone;
  pass.sizing = sizing;
  hctFontKindCode(fonts.font->fontKind, &pass.kindCode);
  // The glyph matrices, and after them the rows of theirs that stay the same (pass.maps); a
  // pass that sizes its glyphs places them by their matrix to block coordinates alone, and
  // makes none but those of its records' slots where it sizes their strokes, in the sizing's
  // process-wide list.
  if (sizing != nullptr) {
    pass.recordCount = sizing->glyphStrokes ? hctMTextSizingSlots(*sizing) : 0;
    pass.matrices = hctMTextSizingMatrices(sizing, pass.recordCount);
  } else {
    pass.matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * pass.recordCount * 2));
  }
  pass.maps.views = pass.matrices != nullptr ? pass.matrices + pass.recordCount : nullptr;
  if (pass.matrices == nullptr) {
    hctSetLastError(kHctErrMemory260);
    hctReportFatal(2);
    return 0;
  }
  double startV = 0;  // the pen's start: vertical text's columns each start as high as the
                      // attachment places them (columnRaise)
  if (!pass.vertical) startV += blockBox(data->attachment, data->extentsWidth, data->extentsHeight).top;
  HctMTextCursorState cs = initialState(*data, style, fonts, colour, text);
  HctMTextKept* recording = passNumber == 0 ? record : nullptr;
  if (recording != nullptr) {
    recording->first = cs;
    recording->started = true;
    recording->vertical = pass.vertical;
    pass.fed = std::move(recording->fed);
    recording->fed.clear();
  }
  const bool taking = taken != nullptr && passNumber == 1;
  KeptReader reader{taken, 0, taking && taken->started && hctSameMTextCursorState(taken->first, cs)};
  if (alone && !(reader.inStep && lookUpAgain(&pass, taken->lookups, 0, taken->lookups.size()))) {
    if (reader.inStep && record != nullptr) record->fed = std::move(pass.fed);
    if (sizing == nullptr) hctSysFree(pass.matrices);
    return reader.inStep ? kFontsDiffer : kOutOfStep;
  }
  HctMTextColumnFlow flow = pass.vertical ? HctMTextColumnFlow{} : hctBeginMTextColumnFlow(data->columns);
  // Vertical text's columns, where the drawing pass places its block by them, fills a
  // background behind them or frames them.
  const bool background = sizing == nullptr && !hctDrawingTolerance();
  const bool framed = !hctDrawingTolerance() && !hctHandleIsNull(hctMTextFrameRequest().handle);
  const bool fills = background && (data->backgroundFlags & kHctMTextBackgroundFill) != 0;
  HctTextBox verticalBox;
  hctTextBoxReset(&verticalBox);
  if (pass.vertical && passNumber == 1 && (movesColumnsBlock(data->attachment) || fills || framed))
    verticalBox = verticalColumns(&pass, cs, taking && reader.inStep ? taken : nullptr);
  const double shift = pass.vertical ? columnsShift(data->attachment, verticalBox) : 0;
  const std::vector<double> tops = hctMTextFlowsColumns(flow) && passNumber == 1 ? columnHeights(&pass, cs)
                                                                               : std::vector<double>{};
  if (passNumber == 1 && background) {
    if (pass.vertical) drawColumnsBackground(&pass, verticalBox, startV, shift);
    else if (hctMTextFlowsColumns(flow)) drawColumnBackgrounds(&pass, static_cast<uint32_t>(tops.size()));
    else drawBackground(&pass);
  }
  HctTextBox block;
  hctTextBoxReset(&block);
  HctTextBox last;
  hctTextBoxReset(&last);
  double previous = 0;
  LinePlacer placer{pass, flow, tops, shift, startV, 0, startV};
  for (bool first = true;; first = false) {
    LineEnd end{};
    if (!(taking ? takeLine(&pass, &cs, &end, &reader) : findLine(&pass, &cs, &end, recording))) break;
    const double h = advanceHeight(*data, end);
    double offset = 0;
    const LineIndents indents = lineIndents(pass, end.next.paragraph, cs.text.continuation == 0);
    if (!hctTextBoxEmpty(end.box) && pass.vertical) offset = columnOffset(*data, end.box, shift);
    else if (!hctTextBoxEmpty(end.box)) offset = lineOffset(*data, end.next.paragraph.align, end.box, indents);
    placer.place(first, end, h, previous);
    if (passNumber == 1) drawLine(&pass, cs, end, placer.penU + offset, placer.penV);
    cs = end.next;
    HctTextBox placed = end.box;  // the block takes in the room the indents keep beside the line
    if (!hctTextBoxEmpty(placed)) placed.max.x += std::max(indents.left, 0.0) + std::max(indents.right, 0.0);
    hctTextBoxAppendBelow(&block, placed);
    last = end.box;
    previous = h;
  }
  *extentsWidth = hctTextBoxEmpty(block) ? 0 : block.max.x - block.min.x;
  double running = placer.running;
  *extentsHeight = running - (hctTextBoxEmpty(last) ? 0 : last.min.y);
  if (pass.vertical) *extentsHeight = placer.deepest;
  if (hctMTextFlowsColumns(placer.flow)) {  // the columns side by side, as high as the highest
    const HctMTextColumns& columns = data->columns;
    const uint32_t made = columns.type == 1 && columns.count > 0 ? columns.count : placer.flow.column + 1;
    *extentsWidth = made * columns.width + (made - 1) * hctMTextColumnGutter(columns);
    *extentsHeight = running = placer.tallest;
  }
  if (passNumber == 1 && framed)
    drawFrame(&pass, pass.vertical ? movedBy(verticalBox, shift, startV)
                                   : blockEdges(data->attachment, *extentsWidth, startV - running, running));
  if (sizing == nullptr) hctSysFree(pass.matrices);
  return 1;
}

// Everything but the text and the fonts that an MText's measuring of its lines depends on.
struct LayoutInputs {
  const HctDrawing* drawing;
  double textHeight, width, lineSpacingFactor;
  int16_t lineSpacingStyle;
  uint8_t attachment, drawingDirection;
  HctHandle style;
  int16_t colour, colourByLayer, colourByBlock;
  bool codes, skipLineFeeds, tolerance;
  int32_t outputFlags;
  size_t length;  // of the prepared text
};

LayoutInputs layoutInputs(const HctDrawing* drawing, const HctMTextData& data, int16_t colour, int16_t colourByLayer,
                          int16_t colourByBlock, uint8_t codes, const PreparedText& prepared) {
  return {drawing,          data.textHeight, data.extentsWidth, data.lineSpacingFactor,
          data.lineSpacingStyle, data.attachment, data.drawingDirection, data.style,
          colour,           colourByLayer,   colourByBlock,     codes != 0,
          prepared.skipLineFeeds, hctDrawingTolerance(), hctRenderState()->outputFlags, std::strlen(prepared.text)};
}

bool sameInputs(const LayoutInputs& a, const LayoutInputs& b) {
  return a.drawing == b.drawing && a.length == b.length && hctSameBits(a.textHeight, b.textHeight) &&
         hctSameBits(a.width, b.width) && hctSameBits(a.lineSpacingFactor, b.lineSpacingFactor) &&
         a.lineSpacingStyle == b.lineSpacingStyle && a.attachment == b.attachment &&
         a.drawingDirection == b.drawingDirection && a.style == b.style && a.colour == b.colour &&
         a.colourByLayer == b.colourByLayer && a.colourByBlock == b.colourByBlock && a.codes == b.codes &&
         a.skipLineFeeds == b.skipLineFeeds && a.tolerance == b.tolerance && a.outputFlags == b.outputFlags;
}

// What a measuring pass's draw of one MText found: its text (the kept lines point into it),
// its lines and the block's extents.
struct KeptLayout {
  LayoutInputs inputs;
  PreparedText prepared;
  HctMTextKept lines;
  double extentsWidth, extentsHeight;
};

}  // namespace

// The layouts kept, found by the hash of their text.
struct HctMTextKeptLayouts {
  std::unordered_multimap<size_t, KeptLayout> layouts;
  size_t lines = 0;  // kept by the layouts
};

namespace {

HctMTextKeptLayouts* openKeep() { return HctMTextLayoutScope::open(); }

size_t textHash(const char* text, size_t length) { return std::hash<std::string_view>{}({text, length}); }

// The layout kept for an MText alike in inputs and text (its hash), or null.
const KeptLayout* keptLayout(const HctMTextKeptLayouts& keep, const LayoutInputs& inputs, const char* text,
                             size_t hash) {
  const auto [from, to] = keep.layouts.equal_range(hash);
  for (auto at = from; at != to; ++at)
    if (sameInputs(at->second.inputs, inputs) && std::strcmp(at->second.prepared.text, text) == 0) return &at->second;
  return nullptr;
}

// Keeps what the measuring of an MText drawn in a measuring pass found, where it may be taken
// and no layout alike is kept.
void keepLayout(const LayoutInputs& inputs, size_t hash, PreparedText* prepared, HctMTextKept* lines,
                double extentsWidth, double extentsHeight) {
  HctMTextKeptLayouts& keep = *openKeep();
  const size_t count = lines->lines.size();
  if (!lines->started || count >= kHctMTextKeptLinesMax || keep.layouts.size() >= kHctMTextKeptLayoutsMax ||
      keep.lines + count > kHctMTextKeptLayoutLinesMax || keptLayout(keep, inputs, prepared->text, hash) != nullptr)
    return;
  keep.layouts.emplace(hash,
                       KeptLayout{inputs, std::move(*prepared), std::move(*lines), extentsWidth, extentsHeight});
  keep.lines += count;
}

// The drawing pass of an MText whose measuring a measuring pass kept in layout; kOutOfStep
// or kFontsDiffer (nothing drawn, the fonts looked up again left in fed->fed) as runPass
// gives them.
int32_t drawKeptLayout(HctDrawing* drawing, HctMTextData data, const KeptLayout& layout, const HctMatrix& entityMatrix,
                       int16_t colour, int16_t colourByLayer, int16_t colourByBlock, double width, HctMTextKept* fed) {
  data.extentsWidth = layout.extentsWidth;
  data.extentsHeight = layout.extentsHeight;
  HctMTextGlyphMeasures glyphs;
  double extentsWidth = 0, extentsHeight = 0;
  return runPass(drawing, &data, layout.prepared, entityMatrix, colour, colourByLayer, colourByBlock, 1, width,
                 &extentsWidth, &extentsHeight, fed, &layout.lines, &glyphs, true);
}

// The block's box the measuring found (data's extents, placed by attachment as the lines
// are), shrunk on every side by the text height (to its middle where it is smaller): where
// even that reaches beyond the bounds, the drawing most likely widens them, and sizing it
// would be in vain. Vertical text keeps the shrunk box's top edge alone: its lines are
// columns side by side, each placed down by its own length, its extents' width one column's
// and its height the longest column's, so that below the first glyphs nothing of the box is
// sure to be drawn.
HctMeasuredBox shrunkBlock(const HctMTextData& data, bool vertical) {
  const double width = data.extentsWidth, height = data.extentsHeight;
  const BlockBox block = blockBox(data.attachment, width, height);
  const double left = block.left, top = block.top;
  const double shrinkX = std::min(std::abs(data.textHeight), width / 2);
  const double shrinkY = std::min(std::abs(data.textHeight), height / 2);
  return {left + shrinkX, vertical ? top - shrinkY : top - height + shrinkY, left + width - shrinkX, top - shrinkY};
}

// Whether the text's codes look like drawing over-, under- or strike-through lines ("\L",
// "\O", "\K"). A guess (an escaped character may be taken for a code): a sizing that meets a
// line it did not expect is unsure.
bool codesDrawLines(const char* text) {
  for (const char* c = std::strchr(text, '\\'); c != nullptr; c = std::strchr(c + 1, '\\')) {
    const char code = c[1];
    if (code == 'L' || code == 'O' || code == 'K') return true;
    if (code == '\\') ++c;  // an escaped backslash
  }
  return false;
}

// Whether the text's first font or a font its measuring looked up for a font command is a
// shape font (its glyphs are drawn as strokes).
bool shapeFontsIn(const HctMTextKept& kept) {
  const auto shape = [](const HctFont* font) { return font != nullptr && (font->fontKind & kHctFontTrueType) == 0; };
  if (shape(kept.first.text.font)) return true;
  for (const HctMTextFontLookup& lookup : kept.lookups)
    if (shape(lookup.font)) return true;
  return false;
}

// In a measuring pass, whether the drawing pass of an MText whose measuring pass kept its
// lines in kept may be left out (detail/measured_mtext_skip.h): its shrunk block inside the
// bounds (shrunkBlock), and where it has font commands, every glyph hull its measuring asked
// for still kept (hullsAllKept: a text of several fonts is most often a long one, whose
// sizing would meet a drawn glyph that asks the host again late, in vain); then the drawing pass sizes what it would draw, taking the kept lines
// (a line it would measure again leaves the sizing unsure) and the fonts of its font commands
// where the search answers without the host (findFont), its glyphs' strokes sized where a
// font of the text is a shape font (shapeFontsIn) or its codes look like drawing lines
// (codesDrawLines), and where that adds nothing to the bounds the colours it would select are
// selected, as the drawing selects them.
bool drawingAddsNothing(HctDrawing* drawing, HctMTextData* data, const PreparedText& prepared, const HctMatrix& frame,
                        int16_t colour, int16_t colourByLayer, int16_t colourByBlock, double width,
                        const HctMTextKept& kept, HctMTextGlyphMeasures* measures, bool hullsAllKept) {
  if (kept.first.text.font == nullptr || (!kept.lookups.empty() && !hullsAllKept)) return false;
  if ((data->backgroundFlags & kHctMTextBackgroundFill) != 0) return false;  // the box is not sized
  if (hctMTextFlowsColumns(hctBeginMTextColumnFlow(data->columns))) return false;  // nor the columns' flow
  HctMTextSizing sizing;
  if (!hctBeginMTextSizing(drawing, frame, &sizing)) return false;
  sizing.glyphStrokes = shapeFontsIn(kept) || codesDrawLines(prepared.text);
  if (!hctMTextBoxInside(sizing, shrunkBlock(*data, kept.vertical))) return false;
  double extentsWidth = 0, extentsHeight = 0;
  runPass(drawing, data, prepared, frame, colour, colourByLayer, colourByBlock, 1, width, &extentsWidth, &extentsHeight,
          nullptr, &kept, measures, false, &sizing);
  if (!hctMeasuredMTextAddsNothing(drawing, &sizing)) return false;
  for (const int16_t selected : *sizing.colours) selectColourOf(drawing, selected);
  return true;
}

// Where the glyph position stack is empty, measuring a text leaves nothing the text's
// drawing reads.
bool positionStackEmpty() { return hctGlyphContext().stackDepth == -1; }

bool sameTextState(const HctMTextState& a, const HctMTextState& b) {
  return hctSameBits(a.widthFactor, b.widthFactor) && hctSameBits(a.obliqueAngle, b.obliqueAngle) &&
         hctSameBits(a.height, b.height) && hctSameBits(a.unitScale, b.unitScale) &&
         hctSameBits(a.tracking, b.tracking) && hctSameBits(a.verticalOffset, b.verticalOffset) &&
         a.cursor == b.cursor && a.lineFlags == b.lineFlags &&
         a.alignCode == b.alignCode &&
         a.colour == b.colour &&
         a.font == b.font && a.bigFont == b.bigFont &&
         a.continuation == b.continuation;
}

}  // namespace

void hctCopyMTextCursorState(const HctMTextCursorState& from, HctMTextCursorState* to) {
  to->text = from.text;
  to->paragraph = from.paragraph;
  to->depth = from.depth;
  const int32_t depth = std::clamp<int32_t>(from.depth, 0, kHctMTextGroupDepth);
  std::copy(from.groups, from.groups + depth, to->groups);
}

bool hctSameMTextCursorState(const HctMTextCursorState& a, const HctMTextCursorState& b) {
  if (a.depth != b.depth || !sameTextState(a.text, b.text) || a.paragraph.align != b.paragraph.align ||
      !hctSameBits(a.paragraph.indents, b.paragraph.indents) || a.paragraph.tabStops != b.paragraph.tabStops)
    return false;
  const int32_t depth = std::clamp<int32_t>(a.depth, 0, kHctMTextGroupDepth);
  for (int32_t i = 0; i < depth; ++i)
    if (!sameTextState(a.groups[i], b.groups[i])) return false;
  return true;
}

int32_t hctDrawMTextPass(HctDrawing* drawing, HctMTextData* data, const HctMatrix& frame, int16_t colour,
                         int16_t colourByLayer, int16_t colourByBlock, int32_t passNumber, double width,
                         double* extentsWidth, double* extentsHeight) {
  if (hctViewOf(drawing) == nullptr || hctRenderState() == nullptr) return 1;
  PreparedText prepared;
  if (!prepareMText(drawing, *data, &prepared)) return 1;
  HctMTextGlyphMeasures measures;
  return runPass(drawing, data, prepared, frame, colour, colourByLayer, colourByBlock, passNumber, width,
                 extentsWidth, extentsHeight, nullptr, nullptr, &measures);
}

int32_t hctDrawMTextLines(HctDrawing* drawing, const HctMTextData& mtext, const HctMatrix& entityMatrix,
                          int16_t colour, int16_t colourByLayer, int16_t colourByBlock, uint8_t codes,
                          bool keepMeasures) {
  if (drawing == nullptr) return 1;
  hctInstallTrueTypeRoutine();
  // The measuring pass asks for each glyph's hull, the drawing pass (for a line it measures
  // again) once more: each hull is asked of the host once.
  const HctGlyphHullScope hulls;
  HctMTextData data = mtext;
  hctSetMTextCodesOn(codes != 0);
  const double width = hasReferenceWidth(data) ? data.rectangleWidth : kNoWrap;
  data.extentsWidth = width;
  data.extentsHeight = 0;
  double extentsWidth = 0, extentsHeight = 0;
  int32_t result = 1;
  PreparedText prepared;
  if (hctViewOf(drawing) != nullptr && hctRenderState() != nullptr && prepareMText(drawing, data, &prepared)) {
    // A layout in columns is not kept: its extents depend on the columns.
    const bool columns = hctMTextFlowsColumns(hctBeginMTextColumnFlow(data.columns));
    HctMTextKeptLayouts* const layouts = keepMeasures && positionStackEmpty() && !columns ? openKeep() : nullptr;
    const bool measuring = hctRenderState()->measuringPass != 0;
    LayoutInputs inputs{};
    size_t hash = 0;
    if (layouts != nullptr) {
      inputs = layoutInputs(drawing, data, colour, colourByLayer, colourByBlock, codes, prepared);
      hash = textHash(prepared.text, inputs.length);
    }
    HctMTextKept kept;
    const KeptLayout* taken =
        layouts != nullptr && !measuring ? keptLayout(*layouts, inputs, prepared.text, hash) : nullptr;
    if (taken != nullptr) {
      result = drawKeptLayout(drawing, data, *taken, entityMatrix, colour, colourByLayer, colourByBlock, width, &kept);
      if (result != kOutOfStep && result != kFontsDiffer) {
        hctSetMTextCodesOn(true);
        return result;
      }
    }
    HctMTextKept* keep = keepMeasures ? &kept : nullptr;
    HctMTextGlyphMeasures glyphs;
    HctMTextGlyphMeasures* measures = keepMeasures ? &glyphs : nullptr;
    const uint64_t lostBefore = hctGlyphHullsLost();
    result = runPass(drawing, &data, prepared, entityMatrix, colour, colourByLayer, colourByBlock, 0, width,
                     &extentsWidth, &extentsHeight, keep, nullptr, measures);
    const bool hullsAllKept = hctGlyphHullsLost() == lostBefore;
    const double measuredWidth = extentsWidth, measuredHeight = extentsHeight;
    const bool leftStackEmpty = positionStackEmpty();
    data.extentsWidth = extentsWidth;
    data.extentsHeight = extentsHeight;
    if (result != 0 && !(measuring && drawingAddsNothing(drawing, &data, prepared, entityMatrix, colour, colourByLayer,
                                                        colourByBlock, width, kept, measures, hullsAllKept)))
      result = runPass(drawing, &data, prepared, entityMatrix, colour, colourByLayer, colourByBlock, 1, width,
                       &extentsWidth, &extentsHeight, nullptr, keep, measures);
    if (layouts != nullptr && measuring && result == 1 && leftStackEmpty)
      keepLayout(inputs, hash, &prepared, &kept, measuredWidth, measuredHeight);
  }
  hctSetMTextCodesOn(true);
  return result;
}

namespace {

// The codes after a backslash that neither select a colour or a font nor stand for a
// character beyond printable ASCII.
bool plainCode(char c) { return c != '\0' && std::strchr("HhTtQqWwAaLlOoSPNpKk\\{}", c) != nullptr; }

// Printable ASCII (line breaks allowed) without "%%" codes, and only plain backslash codes.
bool plainMText(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\\' && plainCode(c[1])) {
      ++c;
      continue;
    }
    if ((*c < 0x20 && *c != '\n' && *c != '\r') || *c > 0x7E || *c == '%' || *c == '\\') return false;
  }
  return true;
}

bool shapeFont(const HctFont* font) { return font == nullptr || (font->fontKind & kHctFontTrueType) == 0; }

}  // namespace

bool hctMTextDrawnAsStrokes(HctDrawing* drawing, const HctMTextData& mtext) {
  if (drawing == nullptr || hctViewOf(drawing) == nullptr || hctRenderState() == nullptr) return true;
  if (!hctHandleIsNull(hctMTextFrameRequest().handle)) return false;
  if ((mtext.backgroundFlags & kHctMTextBackgroundFill) != 0) return false;
  hctInstallTrueTypeRoutine();
  PreparedText prepared;
  if (!prepareMText(drawing, mtext, &prepared)) return true;
  if (!plainMText(prepared.text)) return false;
  if (hctIsBlankText(prepared.text) != 0) return true;
  const HctTextStyleRecord style = mtextStyle(drawing, mtext.style);
  HctStyleFonts fonts{};
  if (hctResolveStyleFonts(drawing, style, &fonts) == 0) return true;
  return !fonts.type1 && shapeFont(fonts.font) && shapeFont(fonts.bigFont);
}

template class HctNestedKeep<HctMTextKeptLayouts>;
template class HctNestedKeepScope<HctMTextKeptLayouts>;

size_t hctMTextKeptLayoutCount() {
  const HctMTextKeptLayouts* keep = openKeep();
  return keep != nullptr ? keep->layouts.size() : 0;
}

int32_t hctDrawMText(HctDrawing* drawing, const HctMTextData& mtext, const HctMatrix& entityMatrix, int16_t colour,
                     int16_t colourByLayer, int16_t colourByBlock, uint8_t codes) {
  return hctDrawMTextLines(drawing, mtext, entityMatrix, colour, colourByLayer, colourByBlock, codes, true);
}
