/*
 * Works out where a justified line of text starts, and for text fitted between two points its size
 * and rotation too. hctJustifyText resolves the style's fonts and flags and passes a working copy
 * of the parameters to hctAlignText, which measures the line and either moves the insertion point
 * or stretches the text. Measuring runs through hctMeasureRenderedText, which swaps in the
 * renderer's glyph procs while it runs. Offsets are computed in an unmirrored frame and turned
 * back to the drawn one only at the end.
 */
#include "toolkit/render/detail/text_justify.h"

#include <cmath>
#include <numbers>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/text/text_stroke.h"

namespace {


// The measured box in the text's own (unmirrored) frame, relative to its insertion point.
struct OwnBox {
  double minX, minY, maxX, maxY;
  double descent;  // negative below the baseline
};

// Mirror signs of the drawn text: x is mirrored when exactly one of height and width factor
// is negative after the generation flags, y when the height is.
struct Mirror {
  double x, y;
};

// With positive height and width factor, upside down alone negates both, giving x = 1, y = -1;
// backward alone gives x = -1, y = 1; both flags give -1 for each. Style flags count only if the
// caller has already merged them into params.
Mirror mirrorOf(const HctTextParams& params) {
  double height = params.height, width = params.widthFactor;
  const bool upsideDown = (params.generationFlags & kHctTextUpsideDown) != 0;
  const bool backwards = (params.generationFlags & kHctTextBackward) != 0;
  if (upsideDown) height = -height;
  if (upsideDown != backwards) width = -width;
  return Mirror{height * width < 0 ? -1.0 : 1.0, height < 0 ? -1.0 : 1.0};
}

bool measure(HctDrawing* drawing, const HctTextParams& params, const char* text, HctFont* font, HctFont* bigFont,
             const char* fontFile, OwnBox* out) {
  HctTextMeasureRequest request{};
  request.text = text;
  request.font = font;
  request.bigFont = bigFont;
  request.fontFile = fontFile;
  request.height = params.height;
  request.widthFactor = params.widthFactor;
  request.obliqueAngle = hctDrawnObliqueAngle(params.obliqueAngle);
  request.generationFlags = params.generationFlags;
  request.advanceBox = params.horizontalAlignment == kHctAlignFit ? 1 : 0;
  HctTextBox box{};
  double descent = 0;
  if (!hctMeasureRenderedText(drawing, request, &box, &descent)) return false;
  const Mirror mirror = mirrorOf(params);
  // Undoing a mirror swaps the ends of an axis: x from -10 to 0 with sign -1 becomes 10 and 0, so
  // minimum and maximum are picked again below.
  const double x0 = box.min.x * mirror.x, x1 = box.max.x * mirror.x;
  const double y0 = box.min.y * mirror.y, y1 = box.max.y * mirror.y;
  *out = OwnBox{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), -std::abs(descent)};
  return true;
}

// The offset from the alignment point back to the insertion point, in the own frame.
HctPoint2d ownOffset(const OwnBox& box, uint8_t horizontal, uint8_t vertical, double width) {
  // Middle centres on the whole box and ignores the vertical code: y from -2 to 8 gives an offset
  // of -3. The vertical middle below halves only the height above the baseline, giving -4.
  if (horizontal == kHctAlignMiddle) return HctPoint2d{-width / 2, -(box.minY + box.maxY) / 2};
  HctPoint2d offset{0, 0};
  if (horizontal == kHctAlignCenter) offset.x = -width / 2;
  if (horizontal == kHctAlignRight) offset.x = -width;
  if (vertical == kHctAlignBottom) offset.y = -box.descent;
  if (vertical == kHctAlignVerticalMiddle) offset.y = -box.maxY / 2;
  if (vertical == kHctAlignTop) offset.y = -box.maxY;
  return offset;
}

// The insertion point is the first end and is not moved; the alignment point is the second. With
// 30 between them and a measured width of 20, aligned text has its height multiplied by 1.5, while
// fitted text keeps its height and widens its width factor.
void stretch(HctPoint3d* insertion, HctTextParams* params, double width) {
  const double dx = params->alignment.x - insertion->x, dy = params->alignment.y - insertion->y;
  const double distance = std::hypot(dx, dy);
  if (width == 0 || !std::isfinite(distance / width)) return;
  if (params->horizontalAlignment == kHctAlignAligned)
    params->height *= distance / width;
  else
    params->widthFactor *= distance / width;
  if (distance > 0) {
    // The glyphs run from the first point to the second; a text mirrored in x runs the
    // other way along its own axis.
    const Mirror mirror = mirrorOf(*params);
    params->rotation = std::atan2(dy, dx) + (mirror.x < 0 ? std::numbers::pi : 0.0);
  }
}

}  // namespace

int32_t hctAlignText(HctDrawing* drawing, HctPoint3d* insertion, HctTextParams* params, const char* text,
                     HctFont* font, HctFont* bigFont, const char* fontFile) {
  if (insertion == nullptr || params == nullptr) return 1;
  const uint8_t horizontal = params->horizontalAlignment <= kHctAlignFit ? params->horizontalAlignment : 0;
  const bool verticalCode = params->verticalAlignment <= kHctAlignTop;
  const uint8_t vertical = verticalCode ? params->verticalAlignment : 0;
  if (horizontal == kHctAlignLeft && vertical == kHctAlignBaseline) return 1;
  // Checked only after the early return, so left-aligned baseline text succeeds without a font.
  if (font == nullptr) {
    hctSetLastError(kHctErrOpenFont);
    return 0;
  }
  OwnBox box{};
  if (!measure(drawing, *params, text != nullptr ? text : "", font, bigFont, fontFile, &box)) return 0;
  // Centring counts a positive left gap on both sides: strokes from 1 to 9 give width 10 and
  // offset -5, so they land from -4 to 4.
  const double width =
      horizontal == kHctAlignCenter && box.minX > 0 ? box.minX + box.maxX : box.maxX - box.minX;
  if (horizontal == kHctAlignAligned || horizontal == kHctAlignFit) {
    stretch(insertion, params, width);
    return 1;
  }
  const HctPoint2d own = ownOffset(box, horizontal, vertical, width);
  // The offset is mirrored before it is rotated. Right-aligned backward text of width 10 has own x
  // -10, drawn x 10; at a quarter turn it starts 10 above the alignment point.
  const Mirror mirror = mirrorOf(*params);
  const double ox = own.x * mirror.x, oy = own.y * mirror.y;
  const double c = std::cos(params->rotation), s = std::sin(params->rotation);
  const double x = params->alignment.x + ox * c - oy * s;
  const double y = params->alignment.y + ox * s + oy * c;
  if (!std::isfinite(x) || !std::isfinite(y)) return 1;
  insertion->x = x;
  insertion->y = y;
  return 1;
}

int32_t hctJustifyText(HctDrawing* drawing, const char* text, HctPoint3d* insertion, HctTextParams* params,
                       const HctTextStyleRecord& style) {
  if (params == nullptr) return 1;
  if (params->horizontalAlignment == kHctAlignLeft && params->verticalAlignment == kHctAlignBaseline) return 1;
  hctInstallTrueTypeRoutine();
  HctStyleFonts fonts{};
  if (hctResolveStyleFonts(drawing, style, &fonts) == 0) {
    hctSetLastError(kHctErrOpenFont);
    return 0;
  }
  // The merged style flags stay in this copy; only height, width factor and rotation go back to
  // the caller.
  HctTextParams work = *params;
  work.generationFlags |= style.generationFlags & (kHctTextBackward | kHctTextUpsideDown);
  const HctContext* context = hctContext();
  const double type1 = fonts.type1 && context != nullptr ? context->options.type1HeightFactor : 1.0;
  work.height *= type1;
  const int32_t result = hctAlignText(drawing, insertion, &work, text,
                                      fonts.font, (fonts.font->fontKind & kHctFontTrueType) != 0 ? nullptr : fonts.bigFont,
                                      style.fontFile);
  // The Type 1 factor is divided out again because lineCorners multiplies the returned height by
  // it; a zero factor leaves the height alone.
  params->height = type1 != 0 ? work.height / type1 : params->height;
  params->widthFactor = work.widthFactor;
  params->rotation = work.rotation;
  return result;
}

bool hctMeasureRenderedText(HctDrawing* drawing, const HctTextMeasureRequest& request, HctTextBox* box,
                            double* descent) {
  const HctGlyphProcs saved = hctSetGlyphProcs(hctRendererGlyphProcs());
  const int32_t measured = hctMeasureText(drawing, request, box, descent);
  // Restored before the result is tested, so a failed measurement also leaves the previous procs
  // installed.
  hctSetGlyphProcs(saved);
  if (measured == 0) return false;
  if (box->min.x > box->max.x || box->min.y > box->max.y) *box = HctTextBox{};
  return true;
}
