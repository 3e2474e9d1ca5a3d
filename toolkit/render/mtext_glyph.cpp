// One MText character measured and drawn at the pen, and the text-box helpers of the layout.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/font.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/same_bits.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/text_stroke.h"

namespace {

double nonZero(double value) { return value != 0 ? value : 1.0; }

// The glyph matrix at (x, y, z), as hctMTextGlyphMatrix gives it, in the pass's maps (valid
// until the next glyph is placed).
const HctMatrix& placeGlyph(HctMTextPass* pass, const HctMTextState& state, double x, double y, double z) {
  HctMTextGlyphMaps& maps = pass->maps;
  const double key[3] = {state.obliqueAngle, state.widthFactor * state.unitScale, state.unitScale};
  if (!maps.valid || std::memcmp(key, maps.key, sizeof key) != 0) {
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    maps.local = hctTextLineMatrix(identity, {0, 0, 0}, 0, key[0], key[1], key[2]);
    maps.placed = maps.local;
    std::memcpy(maps.key, key, sizeof key);
    maps.valid = true;
    maps.viewsValid = false;
  }
  // Row 3 as hctMatrixPreTranslate makes it of the identity's (slant and scale change rows
  // 0-2 only), each sum in its order.
  HctMatrix& local = maps.placed;
  local.m[3][0] = 0.0 + (x * 1.0 + y * 0.0 + z * 0.0);
  local.m[3][1] = 0.0 + (x * 0.0 + y * 1.0 + z * 0.0);
  local.m[3][2] = 0.0 + (x * 0.0 + y * 0.0 + z * 1.0);
  local.m[3][3] = 1.0 + (x * 0.0 + y * 0.0 + z * 0.0);
  return local;
}

// Glyph units to block coordinates at the pen (moved by shift), with the state's slant and
// scale (valid until the next glyph is placed).
const HctMatrix& glyphMatrix(HctMTextPass* pass, const HctMTextRun& run, const HctMTextState& state,
                             double shiftU = 0, double shiftV = 0) {
  return placeGlyph(pass, state, run.penU + shiftU, run.penV + state.verticalOffset + shiftV, 0);
}

// x and y of the glyph-unit point (px, py, 0) placed by local, as hctTransformPoint3d sums them.
void placePoint(const HctMatrix& local, double px, double py, double* x, double* y) {
  const double(*m)[4] = local.m;
  *x = px * m[0][0] + py * m[1][0] + 0.0 * m[2][0] + 1.0 * m[3][0];
  *y = px * m[0][1] + py * m[1][1] + 0.0 * m[2][1] + 1.0 * m[3][1];
}

// Row 3 of a x b, summed as hctMatrixMultiply sums it (two columns side by side where the
// processor has two-lane doubles, each lane's products and sums in the same order).
void productRow3(const HctMatrix& a, const HctMatrix& b, HctMatrix* out) {
#if defined(__SSE2__)
  __m128d low = _mm_setzero_pd(), high = _mm_setzero_pd();
  for (int k = 0; k < 4; ++k) {
    const __m128d factor = _mm_set1_pd(a.m[3][k]);
    low = _mm_add_pd(low, _mm_mul_pd(factor, _mm_loadu_pd(&b.m[k][0])));
    high = _mm_add_pd(high, _mm_mul_pd(factor, _mm_loadu_pd(&b.m[k][2])));
  }
  _mm_storeu_pd(&out->m[3][0], low);
  _mm_storeu_pd(&out->m[3][2], high);
#else
  for (int c = 0; c < 4; ++c) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) sum += a.m[3][k] * b.m[k][c];
    out->m[3][c] = sum;
  }
#endif
}

// The advance of code at the pen in block coordinates, measured without output; the glyph
// font's read position is left on the glyph for the stroke that follows.
HctPoint3d glyphAdvance(HctMTextPass* pass, const HctMTextRun& run, const HctMTextState& state, uint32_t code,
                        HctFont* glyphFont, HctStrokeState stroke) {
  const HctMatrix local = glyphMatrix(pass, run, state);
  hctMTextMeasuresMoveOn(pass);
  stroke.drawFlag = 0;
  stroke.transforms = nullptr;
  HctTextBox scratch;
  hctTextBoxReset(&scratch);
  const uint64_t glyphStart = hctFontTell(glyphFont);
  hctStrokeGlyph(pass->drawing, code, glyphFont, &stroke, 0, &scratch, &local);
  hctFontSeek(glyphFont, glyphStart);
  double x = 0, y = 0;
  placePoint(local, stroke.penX, stroke.penY, &x, &y);
  return {x - run.penU, y - (run.penV + state.verticalOffset), 0};
}

bool isTrueType(const HctFont* font) { return (font->fontKind & kHctFontTrueType) != 0; }

// Whether stroking a glyph measures it with nothing kept from the glyphs before it that it
// could depend on: the measuring procedures installed and the position stack empty (a shape
// leaving it so leaves nothing for the next one).
bool measuresAlone() {
  const HctGlyphContext& context = hctGlyphContext();
  const HctGlyphProcs& procs = context.procs;
  return procs.segment == nullptr && procs.arc == hctArcExtents && procs.outlineGlyph == hctDrawTrueTypeChar &&
         procs.advanceBox == 1 && context.stackDepth == -1;
}

// A TrueType glyph's stroke asks the kept hulls for it: it asks the host nothing only where
// its hull is kept.
bool hullKept(HctDrawing* drawing, uint32_t code, HctFont* glyphFont) {
  const HctRenderState* render = hctRenderState();
  if (render == nullptr || render->procs.glyphOutline == nullptr) return false;
  HctGlyphShape shape{};
  const HctRingBox* box = nullptr;
  return hctKeptGlyphHull(render->procs.glyphOutline, code, &glyphFont->trueTypeRequest, hctUserValue(drawing),
                          &shape, &box);
}

// The glyph a measure is kept for: everything its stroke depends on.
HctMTextGlyphKey measureKey(const HctMTextPass& pass, const HctMTextState& state, uint32_t code, uint8_t options,
                            HctFont* glyphFont, const HctStrokeState& stroke) {
  HctMTextGlyphKey key;
  key.code = code;
  key.options = options;
  key.lineFlags = state.lineFlags;
  key.font = stroke.font;
  key.bigFont = stroke.bigFont;
  key.glyphFont = glyphFont;
  key.glyphStart = isTrueType(glyphFont) ? 0 : hctFontTell(glyphFont);
  std::memcpy(key.maps, pass.maps.key, sizeof key.maps);
  return key;
}

bool sameGlyph(const HctMTextGlyphKey& a, const HctMTextGlyphKey& b) {
  return a.code == b.code && a.options == b.options && a.lineFlags == b.lineFlags && a.font == b.font &&
         a.bigFont == b.bigFont && a.glyphFont == b.glyphFont && a.glyphStart == b.glyphStart &&
         hctSameBits(a.maps, b.maps);
}

size_t slotOf(const HctMTextGlyphKey& key) {
  const auto font = reinterpret_cast<uintptr_t>(key.glyphFont) / alignof(HctFont);
  return ((key.code ^ key.code >> 8) * 31u + font * 131u + key.glyphStart * 7u) % kHctMTextGlyphMeasureSlots;
}

bool slotUsed(const HctMTextGlyphMeasures& measures, size_t slot) {
  return (measures.used[slot / 64] >> (slot % 64) & 1) != 0;
}

// Widens box by a measure's box placed by row 3 of local.
void widenByMeasure(const HctMTextGlyphMeasure& measure, const HctMatrix& local, HctTextBox* box) {
  if (!measure.widens) return;
  const double tx = local.m[3][0], ty = local.m[3][1];
  hctExtendTextBoxByPoint({measure.low[0] + tx, measure.low[1] + ty, 0}, box, nullptr);
  hctExtendTextBoxByPoint({measure.high[0] + tx, measure.high[1] + ty, 0}, box, nullptr);
}

// Strokes the glyph with local's row 3 zero into *measure (its key set), widening box as
// stroking at local would; true when the measure may be kept.
bool strokeMeasure(HctMTextPass* pass, uint32_t code, HctFont* glyphFont, HctStrokeState* stroke,
                   const HctMatrix& local, HctTextBox* box, HctMTextGlyphMeasure* measure) {
  hctMTextMeasuresMoveOn(pass);
  measure->hullSeen = pass->glyphMeasures->epoch;
  HctMatrix alone = local;
  alone.m[3][0] = alone.m[3][1] = 0.0;
  constexpr double inf = HUGE_VAL;
  HctTextBox own{{inf, inf, 0, 1}, {-inf, -inf, 0, 1}};
  hctStrokeGlyph(pass->drawing, code, glyphFont, stroke, measure->key.lineFlags, &own, &alone);
  measure->penX = stroke->penX;
  measure->penY = stroke->penY;
  measure->low[0] = own.min.x;
  measure->low[1] = own.min.y;
  measure->high[0] = own.max.x;
  measure->high[1] = own.max.y;
  measure->widens = !(own.min.x == inf && own.min.y == inf && own.max.x == -inf && own.max.y == -inf);
  measure->glyphEnd = isTrueType(glyphFont) ? 0 : hctFontTell(glyphFont);
  measure->penDown = hctGlyphContext().penDown;
  widenByMeasure(*measure, local, box);
  return hctGlyphContext().stackDepth == -1 && (!isTrueType(glyphFont) || hullKept(pass->drawing, code, glyphFont));
}

// Measures a horizontal glyph into run->box and stroke's pen through the pass's glyph
// measures: what they keep for it, else its stroke (kept where it may be). False when the
// glyph is to be stroked as it is.
bool measureThroughKept(HctMTextPass* pass, HctMTextRun* run, const HctMTextState& state, uint32_t code,
                        uint8_t options, HctFont* glyphFont, HctStrokeState* stroke, const HctMatrix& local) {
  if (pass->glyphMeasures == nullptr || run->draw || pass->vertical || !measuresAlone()) return false;
  const HctMTextGlyphKey key = measureKey(*pass, state, code, options, glyphFont, *stroke);
  HctMTextGlyphMeasures& measures = *pass->glyphMeasures;
  const size_t at = slotOf(key);
  HctMTextGlyphMeasure& slot = measures.slots[at];
  if (slotUsed(measures, at) && sameGlyph(slot.key, key) &&
      (!isTrueType(glyphFont) || slot.hullSeen == measures.epoch || hullKept(pass->drawing, code, glyphFont))) {
    slot.hullSeen = measures.epoch;
    stroke->penX = slot.penX;
    stroke->penY = slot.penY;
    if (!isTrueType(glyphFont)) hctFontSeek(glyphFont, slot.glyphEnd);
    hctGlyphContext().penDown = slot.penDown;
    widenByMeasure(slot, local, &run->box);
    return true;
  }
  HctMTextGlyphMeasure measure;
  measure.key = key;
  if (strokeMeasure(pass, code, glyphFont, stroke, local, &run->box, &measure)) {
    slot = measure;
    measures.used[at / 64] |= uint64_t{1} << (at % 64);
  }
  return true;
}

// Asks for a TrueType glyph's hull through the kept hulls, as measuring the glyph asks for it
// (out of line: most glyphs are drawn after their measuring); its answer, where it is kept,
// held for the glyph's drawing.
[[gnu::noinline]] void askHull(HctMTextPass* pass, uint32_t code, HctFont* font) {
  HctDrawing* drawing = pass->drawing;
  hctMTextMeasuresMoveOn(pass);
  const HctRenderState* render = hctRenderState();
  if (!isTrueType(font) || render == nullptr || render->procs.glyphOutline == nullptr) return;
  HctTextFrame frame{0.0, 0.0};
  HctGlyphShape shape{};
  const HctRingBox* hullBox = nullptr;
  hctGlyphHullHeld(render->procs.glyphOutline, code, &frame, &font->trueTypeRequest, &shape, hctUserValue(drawing),
                   &hullBox);
}

// The lines of a glyph hanging below the pen in vertical text: they follow the pen down its
// column by drop (block coordinates), the glyph's own pen having moved across alone.
void hangingGlyphLines(HctMTextPass* pass, HctMTextRun* run, const HctMTextState& state, const HctFont* glyphFont,
                       HctStrokeState* stroke, double drop) {
  if ((state.lineFlags & (kHctLineOver | kHctLineUnder | kHctLineStrike)) == 0) return;
  const HctMatrix& atPen = glyphMatrix(pass, *run, state);
  if (run->draw) hctMTextPlacedViewMatrices(pass);
  stroke->penX = 0;
  stroke->penY = -drop / nonZero(state.unitScale);
  hctStrokeGlyphLines(pass->drawing, glyphFont, stroke, 0, 0, state.lineFlags, &run->box, &atPen);
}

}  // namespace

HctMatrix hctMTextGlyphMatrix(HctMTextPass* pass, const HctMTextState& state, const HctPoint3d& origin) {
  return placeGlyph(pass, state, origin.x, origin.y, origin.z);
}

void hctMTextViewMatrices(HctMTextPass* pass, const HctMatrix& local) {
  HctMTextGlyphMaps& maps = pass->maps;
  const bool keep =
      maps.views != nullptr && maps.valid && std::memcmp(local.m, maps.local.m, sizeof(double) * 12) == 0;
  maps.viewsPlaced = keep;
  if (!keep || !maps.viewsValid) {
    HctMatrix world;
    hctMatrixMultiply(local, pass->frame, &world);
    for (int32_t i = 0; i < pass->recordCount; ++i)
      hctMatrixMultiply(world, pass->view->records[i].matrix, &pass->matrices[i]);
    if (!keep) return;
    maps.world = world;
    std::copy(pass->matrices, pass->matrices + pass->recordCount, maps.views);
    maps.viewsValid = true;
    return;
  }
  HctMatrix world = maps.world;
  productRow3(local, pass->frame, &world);
  for (int32_t i = 0; i < pass->recordCount; ++i) {
    pass->matrices[i] = maps.views[i];
    productRow3(world, pass->view->records[i].matrix, &pass->matrices[i]);
  }
}

void hctMTextPlacedViewMatrices(HctMTextPass* pass) {
  HctMTextGlyphMaps& maps = pass->maps;
  if (maps.views == nullptr || !maps.viewsValid || !maps.viewsPlaced) {
    hctMTextViewMatrices(pass, maps.placed);
    return;
  }
  // Row 3 of world alone is read (and written) here: its other rows stay those the views
  // were made from.
  productRow3(maps.placed, pass->frame, &maps.world);
  for (int32_t i = 0; i < pass->recordCount; ++i)
    productRow3(maps.world, pass->view->records[i].matrix, &pass->matrices[i]);
}

void hctTextBoxReset(HctTextBox* box) { *box = HctTextBox{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}}; }

void hctTextBoxAppendBelow(HctTextBox* a, const HctTextBox& b) {
  if (hctTextBoxEmpty(b)) return;
  if (hctTextBoxEmpty(*a)) {
    *a = b;
    return;
  }
  a->min.x = std::min(a->min.x, b.min.x);
  a->max.x = std::max(a->max.x, b.max.x);
  a->max.y += b.max.y - b.min.y;
}

void hctMTextAlignOffset(uint8_t attachment, const HctTextBox& lineBox, double* offset) {
  const double width = lineBox.max.x - lineBox.min.x;
  switch (attachment) {
    case 1: case 4: case 7: *offset = -lineBox.min.x; break;
    case 2: case 5: case 8: *offset = -width / 2; break;
    case 3: case 6: case 9: *offset = -width; break;
    default: break;
  }
}

void hctApplyMTextAlignCode(HctMTextState* state, double lineHeight) {
  switch (state->alignCode) {
    case 0: state->verticalOffset = 0; break;
    case 1: state->verticalOffset = (lineHeight - state->height) / 2; break;
    case 2: state->verticalOffset = lineHeight - state->height; break;
    default: break;
  }
}

double hctMTextFontUnits(const HctMTextState& state) {
  if (state.font == nullptr) return 1.0;
  const bool trueType = (state.font->fontKind & kHctFontTrueType) != 0;
  if (state.bigFont != nullptr && !trueType) return nonZero(state.bigFont->bigHeight);
  return nonZero(state.font->above);
}

void hctMTextGlyph(HctMTextPass* pass, HctMTextRun* run, const HctMTextState& state, uint32_t code, uint8_t options) {
  HctFont* font = state.font;
  if (font == nullptr) return;
  const HctHeldHullDrop dropAtEnd;
  if (pass->askHulls && run->draw) askHull(pass, code, font);
  const bool trueType = (font->fontKind & kHctFontTrueType) != 0;
  HctFont* bigFont = trueType ? nullptr : state.bigFont;
  HctFont* glyphFont = trueType ? font : hctSelectGlyph(pass->drawing, font, bigFont, code, options);
  if (glyphFont == nullptr) return;
  HctStrokeState stroke{};
  stroke.textFlags = pass->vertical ? kHctTextVertical : 0;
  stroke.font = font;
  stroke.bigFont = bigFont;
  stroke.scaleX = stroke.scaleY =
      bigFont != nullptr && glyphFont != bigFont ? bigFont->bigHeight / nonZero(font->above) : 1.0;
  stroke.lineHeight = font->above;
  // In vertical text a glyph that has no moves of its own for vertical text (a TrueType
  // glyph, a shape without them) hangs centred below the pen, and the pen then moves down
  // by the text height and a third of it. The glyph goes by the matrix the pass placed last
  // (measuring its advance places one too, so it is placed again where it is drawn).
  bool hanging = false;
  const HctMatrix* local = &glyphMatrix(pass, *run, state);
  if (pass->vertical) {
    hctDropHeldHull();  // measuring the advance may ask the procedure
    const HctPoint3d advance = glyphAdvance(pass, *run, state, code, glyphFont, stroke);
    hanging = std::isfinite(advance.x) && std::isfinite(advance.y) && advance.y > -1e-9 * std::abs(state.height);
    local = hanging ? &glyphMatrix(pass, *run, state, -advance.x / 2, -state.height) : &glyphMatrix(pass, *run, state);
  }
  if (run->draw) {
    hctMTextPlacedViewMatrices(pass);
    stroke.transforms = pass->matrices;
    stroke.drawFlag = 1;
  }
  if (!measureThroughKept(pass, run, state, code, options, glyphFont, &stroke, *local)) {
    hctMTextMeasuresMoveOn(pass);
    hctStrokeGlyph(pass->drawing, code, glyphFont, &stroke, hanging ? 0 : state.lineFlags, &run->box, local);
  }
  if (hanging) {
    const double drop = state.height * (4.0 / 3.0) * (1 + state.tracking);
    hangingGlyphLines(pass, run, state, glyphFont, &stroke, drop);
    run->penV -= drop;
    return;
  }
  double x = 0, y = 0;
  placePoint(*local, stroke.penX, stroke.penY, &x, &y);
  const double du = x - run->penU, dv = y - (run->penV + state.verticalOffset);
  if (!std::isfinite(du) || !std::isfinite(dv)) return;
  run->penU += du * (1 + state.tracking);
  run->penV += pass->vertical ? dv * (1 + state.tracking) : dv;
}
