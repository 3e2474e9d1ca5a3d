/*
 * Walks a text character by character, finds a font for each code and strokes its glyph, either to
 * draw the line or to measure it. One loop, hctStrokeText, serves both: its state carries the pen
 * from glyph to glyph, and measureOnly clears the draw flag. hctMeasureText runs that loop under
 * its own glyph procedures, with a matrix that turns font units into the requested height, width,
 * slant and mirroring. The installed procedures are shared state, so the previous ones are put
 * back after the run.
 */
#include "toolkit/text/text_stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/glyph_fallback.h"
#include "toolkit/text/detail/text_chars.h"

namespace {

constexpr double kChordsPerRadian = 10.185916357881302;  // 64 per circle
// Height of a TrueType glyph's capital "A" in the units the outline procedure gives.
constexpr double kTrueTypeCapitalUnits = 1000.0;

// Without a drawing, or without a header in it, the current code page is used, so a text can be
// stroked with a null drawing.
int32_t textCodePage(const HctDrawing* drawing) {
  const HctHeader* header = drawing != nullptr ? hctHeaderOf(drawing) : nullptr;
  return header != nullptr ? header->dwgcodepage : hctCurrentCodePage();
}

// A font height read from a font; 0 counts as 1 so that nothing divides by zero.
double fontUnits(int32_t value) { return value != 0 ? value : 1; }

// The text's own coordinates: sheared by the obliquing angle, then scaled.
HctMatrix measureMatrix(double obliqueAngle, double scaleX, double scaleY) {
  HctMatrix matrix;
  hctMatrixSetIdentity(&matrix);
  if (obliqueAngle > std::numbers::pi / 2) obliqueAngle -= 2 * std::numbers::pi;
  const double shear = std::tan(obliqueAngle);
  matrix.m[0][0] = scaleX;
  // Moves x in proportion to y. An infinite or NaN angle has no finite tangent and counts as no
  // slant, which keeps the box finite.
  matrix.m[1][0] = std::isfinite(shear) ? shear * scaleX : 0;
  matrix.m[1][1] = scaleY;
  return matrix;
}

// One character of a shape-font text.
struct TextChar {
  uint32_t code;
  // Set for plain bytes and clear for a "\U+" escape; hctTextCodeUnicode needs it to interpret the
  // code.
  bool isByte;
  uint8_t lineFlags;
};

// Draws a character that neither shape font holds with an installed TrueType font that has
// it, its capital as high as the shape fonts' (the line's units). False when it is ASCII or
// no installed font has it: the shape font's "?" is drawn then.
bool drawFallbackGlyph(HctDrawing* drawing, HctStrokeState* state, const TextChar& c, int32_t codePage,
                       HctTextBox* box, const HctMatrix* boxMatrix) {
  const uint32_t unicode = hctTextCodeUnicode(c.code, c.isByte, codePage);
  if (unicode < 0x80) return false;
  HctFont* font = hctFallbackGlyphFont(drawing, state->fontFile, unicode);
  if (font == nullptr) return false;
  // With a big font the whole line is in units of its bigHeight, otherwise in units of above. For
  // 21 units the scale is 0.021, which brings a 1000-unit capital to 21. The scale stays in the
  // state, so the caller sets it anew for the next glyph.
  const double units = state->bigFont != nullptr ? fontUnits(state->bigFont->bigHeight) : fontUnits(state->font->above);
  state->scaleX = state->scaleY = units / kTrueTypeCapitalUnits;
  hctStrokeGlyph(drawing, unicode, font, state, c.lineFlags, box, boxMatrix);
  return true;
}

}  // namespace

int32_t hctStrokeText(HctDrawing* drawing, const char* text, HctStrokeState* state, double bigFontScale,
                      HctTextBox* box, const HctMatrix* boxMatrix, uint8_t measureOnly) {
  if (text == nullptr || state == nullptr || state->font == nullptr) return 0;
  state->penX = 0;
  state->penY = 0;
  state->drawFlag = measureOnly != 0 ? 0 : 1;
  state->scaleX = state->scaleY = 1.0;
  const int32_t codePage = textCodePage(drawing);
  // Lives outside the loop because an underline or overline holds until its code comes again.
  uint8_t lineFlags = 0;
  const char* cursor = text;
  while (true) {
    uint8_t isByte = 0;
    const uint32_t code = hctNextTextChar(&cursor, state->font->fontKind, state, codePage, &isByte, &lineFlags);
    if (code == 0) return 1;
    if ((state->font->fontKind & kHctFontTrueType) != 0) {
      state->scaleX = state->scaleY = 1.0;
      hctStrokeGlyph(drawing, code, state->font, state, lineFlags, box, boxMatrix);
      continue;
    }
    // A "\U+" code is Unicode already, so translation is asked for only where the reader marked a
    // byte.
    const int32_t options = isByte != 0 ? kHctSelectTranslateUnifont : 0;
    HctFont* font = hctFontHoldingGlyph(drawing, state->font, state->bigFont, code, options);
    if (font == nullptr) {
      if (drawFallbackGlyph(drawing, state, TextChar{code, isByte != 0, lineFlags}, codePage, box, boxMatrix)) continue;
      font = hctStandInGlyph(state->font);
    }
    if (font == nullptr) return 0;
    // Only the ordinary font is rescaled beside a big font; the big font's own glyphs already have
    // the line's units.
    const double scale = state->bigFont != nullptr && font != state->bigFont ? bigFontScale : 1.0;
    state->scaleX = state->scaleY = scale;
    hctStrokeGlyph(drawing, code, font, state, lineFlags, box, boxMatrix);
  }
}

void hctArcExtents(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
                   const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
                   const HctMatrix* boxMatrix) {
  // A non-finite angle would give a meaningless chord count and NaN points, so such an arc leaves
  // the box alone.
  if (trackBox == 0 || box == nullptr || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  const double sweep = endAngle - startAngle;
  // One radian gives 10 chords; 0.05 radian truncates to 0 and is raised to 1, so a short arc
  // still counts. The sweep keeps its sign below, so clockwise arcs work too.
  double chords = std::trunc(std::abs(sweep) * kChordsPerRadian);
  if (chords < 1) chords = 1;
  if (chords > 64) chords = 64;
  HctPoint3d previous{centre.x + radius * std::cos(startAngle), centre.y + radius * std::sin(startAngle), 0};
  for (int i = 1; i <= static_cast<int>(chords); ++i) {
    const double angle = startAngle + sweep * i / chords;
    const HctPoint3d next{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0};
    hctExtendTextBox(previous, next, box, boxMatrix);
    previous = next;
  }
}

int32_t hctMeasureText(HctDrawing* drawing, const HctTextMeasureRequest& request, HctTextBox* box, double* descent) {
  HctFont* font = request.font;
  if (font == nullptr || box == nullptr) {
    hctSetLastError(kHctErrOpenFont);
    return 0;
  }
  HctFont* bigFont = request.bigFont;
  const double above = fontUnits(font->above);
  double depth = -(font->below * request.height / above);
  double bigFontScale = 1.0;
  double units = above;
  if (bigFont != nullptr) {
    depth = std::min(depth, -(bigFont->below * request.height / fontUnits(font->below)));
    // With above 6, bigHeight 9 and height 18, this is 1.5 and the matrix scales by 18 / 9 = 2, so
    // an ordinary capital measures 6 * 1.5 * 2 = 18.
    bigFontScale = fontUnits(bigFont->bigHeight) / above;
    units = fontUnits(bigFont->bigHeight);
  }
  if (descent != nullptr) *descent = depth;

  double height = request.height;
  double widthFactor = request.widthFactor;
  const bool upsideDown = (request.generationFlags & 4) != 0;
  const bool backwards = (request.generationFlags & 2) != 0;
  if (upsideDown) height = -height;
  // The height is also a factor of the x scale, so its sign has to be cancelled there. Upside down
  // alone flips only y, backwards alone only x, and both together flip both.
  if (upsideDown != backwards) widthFactor = -widthFactor;
  const HctMatrix matrix = measureMatrix(request.obliqueAngle, height / units * widthFactor, height / units);

  hctResetPositionStack();
  // No segment procedure is needed for measuring. Arcs go to hctArcExtents, and the outline
  // procedure is taken from the current set before that set is replaced.
  HctGlyphProcs measuring{nullptr, hctArcExtents, hctGlyphContext().procs.outlineGlyph, request.advanceBox};
  const HctGlyphProcs saved = hctSetGlyphProcs(measuring);
  *box = HctTextBox{{1e300, 1e300, 0, 1.0}, {-1e300, -1e300, 0, 1.0}};
  HctStrokeState state{};
  state.font = font;
  state.bigFont = bigFont;
  state.textFlags = request.vertical != 0 ? kHctTextVertical : 0;
  state.lineHeight = font->above;
  state.fontFile = request.fontFile;
  // The result is not passed on: an empty text still returns 1 and leaves the box inverted, with
  // min above max.
  hctStrokeText(drawing, request.text, &state, bigFontScale, box, &matrix, 1);
  hctSetGlyphProcs(saved);
  return 1;
}
