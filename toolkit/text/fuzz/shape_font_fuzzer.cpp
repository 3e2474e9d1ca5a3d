// Loads a font from the input bytes (any layout) and strokes every glyph it indexes, then a
// text through it; every coordinate handed on must be finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "toolkit/text/font_bytes.h"
#include "toolkit/text/detail/font_file_reader.h"
#include "toolkit/text/glyph_stroker.h"
#include "toolkit/text/text_stroke.h"

namespace {

// Glyphs stroked per input at most (each is bounded by the glyph byte budget anyway).
constexpr uint16_t kMaxGlyphs = 256;

void requireFinite(double value) {
  // Aborting turns a bad value into a crash, which the fuzzer reports with the input that caused
  // it.
  if (!std::isfinite(value)) std::abort();
}

void onSegment(HctDrawing*, const HctPoint3d& a, const HctPoint3d& b, const HctMatrix*) {
  // An infinity or NaN in a term survives the sum, and opposite infinities give NaN, so one test
  // covers the four coordinates.
  requireFinite(a.x + a.y + b.x + b.y);
}

void onArc(HctDrawing* drawing, const HctPoint3d& centre, double start, double end, double radius,
           const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
           const HctMatrix* boxMatrix) {
  requireFinite(centre.x + centre.y + start + end + radius);
  hctArcExtents(drawing, centre, start, end, radius, transforms, penDown, trackBox, box, boxMatrix);
}

void strokeAt(HctFont* font, uint16_t code) {
  HctStrokeState state{};
  state.font = font;
  state.drawFlag = 1;
  state.scaleX = state.scaleY = 1.0;
  state.lineHeight = 10;
  // The box starts inside out, one corner at 1e300 and the other at -1e300, so that the first
  // point added can set both.
  HctTextBox box{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}};
  // Passing a box makes strokeKeptRun decline, so the glyph's commands are performed one by one;
  // the underline is then drawn through onSegment.
  hctStrokeGlyph(nullptr, code, font, &state, kHctLineUnder, &box, nullptr);
  requireFinite(state.penX + state.penY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  HctFontLoadResult result = HctFontLoadResult::Loaded;
  HctFont* font = hctReadFontFile(file, 0xFF, &result);
  std::fclose(file);
  if (font == nullptr) return 0;
  hctSetGlyphProcs(HctGlyphProcs{onSegment, onArc, nullptr, 1});
  // The position stack is process-wide: pushes left unpopped by an earlier input would otherwise
  // change how this one strokes.
  hctResetPositionStack();
  // hctStrokeGlyph decodes from the font's read position, so a shape has to be located before it
  // is stroked.
  for (uint16_t i = 0; i < font->indexCount && i < kMaxGlyphs; ++i)
    if (hctLocateShape(font, font->shapeIndex[i].number) == 1) strokeAt(font, font->shapeIndex[i].number);
  for (uint16_t i = 0; i < font->bigIndexCount && i < kMaxGlyphs; ++i)
    if (hctLocateBigFontCode(font, font->bigIndex[i].code) == 1) strokeAt(font, font->bigIndex[i].code);
  HctStrokeState state{};
  // A big font leaves state.font null and so skips the measuring below.
  state.font = (font->fontKind & kHctFontBig) != 0 ? nullptr : font;
  state.bigFont = (font->fontKind & kHctFontBig) != 0 ? font : nullptr;
  if (state.font != nullptr) {
    HctTextBox box{};
    double descent = 0;
    const HctTextMeasureRequest request{"Ab%%d%%u\\U+263A?\x81\x40", font, nullptr, 2.5, 0.8, 0.2, 0, 0, 1, nullptr};
    hctMeasureText(nullptr, request, &box, &descent);
    requireFinite(descent);
  }
  hctFreeFont(font);
  return 0;
}
