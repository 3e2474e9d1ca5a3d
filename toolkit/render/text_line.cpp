/*
 * Draws one line of text for a text entity or attribute: it either strokes the glyphs through the
 * resolved fonts or puts a baseline or box in their place. hctDrawTextLine runs the whole path: it
 * cleans the parameters, resolves the fonts, chooses between replacement and glyphs, builds one
 * placement matrix and multiplies it into a matrix per viewport record. Those matrices are heap
 * blocks that live only for the one drawing call. The render state and the view state are shared
 * with the rest of the renderer.
 */
#include "toolkit/render/detail/text_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/names.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/measured_shape_text.h"
#include "toolkit/render/detail/measured_text_skip.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/text/text_stroke.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxOblique = 1.4835;  // about 85 degrees
constexpr int16_t kPrimitiveLines = 3;

// Without a drawing or a header, the current code page decides how the text's bytes are counted as
// characters.
int32_t headerCodePage(const HctDrawing* drawing) {
  const HctHeader* header = drawing != nullptr ? hctHeaderOf(drawing) : nullptr;
  return header != nullptr ? header->dwgcodepage : hctCurrentCodePage();
}

bool quickTextMode(const HctDrawing* drawing) {
  const HctHeader* header = drawing != nullptr ? hctHeaderOf(drawing) : nullptr;
  return header != nullptr && header->qtextmode != 0;
}

// The per-viewport matrices base x record matrix for every record in use; null with error
// 258 when they cannot be allocated. *count receives the records in use.
HctMatrix* viewportMatrices(HctViewState* view, const HctMatrix& base) {
  // At least one record is taken even when recordCount is 0, so the block is never empty. The
  // caller owns the block and must release it with hctSysFree.
  const int32_t count = std::clamp<int32_t>(view->recordCount, 1, kHctMaxViewportRecords);
  auto* matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * count));
  if (matrices == nullptr) {
    hctSetLastError(kHctErrTextMatrices);
    hctReportFatal(2);
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) hctMatrixMultiply(base, view->records[i].matrix, &matrices[i]);
  return matrices;
}

void emitLine(HctDrawing* drawing, HctPoint3d a, HctPoint3d b, const HctMatrix* transforms) {
  hctEmitPrimitive(drawing, a, b, nullptr, transforms, nullptr, nullptr, nullptr, 0, 0.0);
}

// Quick text, or a text below the minimum height: the baseline, and the box in quick-text
// mode. height is the (possibly scaled) text height.
void drawReplacement(HctDrawing* drawing, const HctPoint3d& p, const char* text, const HctTextStyleRecord& style,
                     const HctTextParams& params, double height, bool tooSmall, const HctMatrix* transforms) {
  // Outside fit alignment the length is an estimate that takes each character as one text height
  // wide: 5 characters at height 2 and width factor 0.8 give 8.
  double length = params.horizontalAlignment == kHctAlignFit
                      ? std::abs(params.alignment.x - p.x)
                      : hctTextCharCount(text, headerCodePage(drawing)) * height * params.widthFactor;
  if ((params.generationFlags & kHctTextBackward) != 0) length = -length;
  double rotation = params.rotation;
  // Three quarters of a turn points the line down: with rotation 0 the cosine is 0 and the sine
  // -1, so the end lies straight below p.
  if ((style.flags & kHctStyleVertical) != 0) rotation += 3 * kPi / 2;
  const double c = std::cos(rotation), s = std::sin(rotation);
  const HctPoint3d e{p.x + length * c, p.y + length * s, p.z};
  emitLine(drawing, p, e, transforms);
  if (tooSmall) return;
  if ((params.generationFlags & kHctTextUpsideDown) != 0) height = -height;
  // The baseline's direction turned a quarter left and made as long as the text is high; a
  // negative height puts the box on the other side.
  const HctPoint3d o{-s * height, c * height, 0};
  const HctPoint3d po{p.x + o.x, p.y + o.y, p.z}, eo{e.x + o.x, e.y + o.y, p.z};
  emitLine(drawing, p, po, transforms);
  emitLine(drawing, po, eo, transforms);
  emitLine(drawing, eo, e, transforms);
}

// The records' matrices for the entity matrix (the replacement's frame).
int32_t drawReplacementInViews(HctDrawing* drawing, HctViewState* view, const HctPoint3d& p, const char* text,
                               const HctTextStyleRecord& style, const HctTextParams& params, double height,
                               bool tooSmall, const HctMatrix& entity) {
  HctMatrix* matrices = viewportMatrices(view, entity);
  if (matrices == nullptr) return 0;
  HctRenderState* state = hctRenderState();
  // The primitive kind is shared render state, so it is put back once the lines are out.
  const int16_t savedKind = state->primitiveKind;
  state->primitiveKind = kPrimitiveLines;
  drawReplacement(drawing, p, text, style, params, height, tooSmall, matrices);
  state->primitiveKind = savedKind;
  hctSysFree(matrices);
  return 1;
}

}  // namespace

// The values are matched by position, so their order must follow the members of HctTextParams,
// here and in the attribute overload.
HctTextParams hctTextParamsOf(const HctTextData& text) {
  return HctTextParams{text.height,          text.rotation,
                       text.widthFactor,     text.obliqueAngle,
                       text.generationFlags, text.horizontalAlignment,
                       text.verticalAlignment, text.alignment};
}

HctTextParams hctTextParamsOf(const HctAttributeBase& attribute) {
  return HctTextParams{attribute.height,          attribute.rotation,
                       attribute.widthFactor,     attribute.obliqueAngle,
                       attribute.generationFlags, attribute.horizontalAlignment,
                       attribute.verticalAlignment, attribute.alignment};
}

// Brings a stored slant into the range whose tangent can be used as a shear. For example, 375
// degrees becomes 15, while 88 degrees becomes 0. An angle of 200 degrees comes back as -160,
// which has the tangent of 20.
double hctDrawnObliqueAngle(double angle) {
  if (!std::isfinite(angle)) return 0;
  // Whole turns off until the angle lies below pi/2 (a loop would not end for huge values).
  if (angle >= kPi / 2) angle -= 2 * kPi * std::ceil((angle - kPi / 2) / (2 * kPi) + 1e-15);
  // Rounding in the subtraction above can leave the angle at the limit, so one more turn is taken
  // off then.
  if (angle >= kPi / 2) angle -= 2 * kPi;
  if (angle > kMaxOblique) return 0;
  // Below -85 degrees (or the same slant a half turn further down) the shear would grow
  // without bound; such a text is drawn upright.
  if (std::abs(std::tan(angle)) > std::tan(kMaxOblique)) return 0;
  return angle;
}

HctMatrix hctTextLineMatrix(const HctMatrix& entity, const HctPoint3d& insertion, double rotation, double oblique,
                            double scaleX, double scaleY) {
  HctMatrix m = entity;
  hctMatrixPreTranslate(insertion, &m);
  if (rotation != 0) hctMatrixCompose(rotation, &m);
  if (oblique != 0) {
    const double shear = std::tan(oblique);
    // The y axis gains a share of the x axis, so the text leans along its own baseline: at 15
    // degrees the shear is about 0.268, and a point 10 up moves about 2.68 sideways.
    for (int c = 0; c < 4; ++c) m.m[1][c] += shear * m.m[0][c];
  }
  hctMatrixScaleAbout(scaleX, scaleY, 1.0, &m);
  return m;
}

// Only spaces count as blank, along with null and the empty string; a tab makes the text count as
// drawable.
int32_t hctIsBlankText(const char* text) {
  if (text == nullptr) return 1;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != ' ') return 0;
  return 1;
}

void hctInstallTrueTypeRoutine() {
  // The routine is stored as an untyped pointer, so the compiler won't notice if its signature
  // stops matching what the caller casts it back to.
  if (HctContext* context = hctContext()) context->trueTypeTextRoutine = reinterpret_cast<void*>(&hctDrawTrueTypeChar);
}

// Returns 0 only when the viewport matrices cannot be allocated; nothing to draw is a 1. The
// caller's params are changed on the way (slant, height and width factor), so a second call with
// the same object would apply the height factor and flips again.
int32_t hctDrawTextLine(HctDrawing* drawing, const HctPoint3d& insertion, const char* text,
                        const HctTextStyleRecord& style, HctTextParams* params, const HctMatrix& entityMatrix,
                        double minimumHeight) {
  if (params == nullptr) return 1;
  // Taken before the Type 1 factor and the upside-down sign, so the minimum is compared with the
  // entity's own height.
  const double givenHeight = std::abs(params->height);
  params->obliqueAngle = hctDrawnObliqueAngle(params->obliqueAngle);
  if (hctIsBlankText(text) != 0) return 1;
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (view == nullptr || state == nullptr) return 1;
  hctInstallTrueTypeRoutine();

  HctStyleFonts fonts{};
  if (hctResolveStyleFonts(drawing, style, &fonts) == 0) return 1;
  if (fonts.type1) {
    const HctContext* context = hctContext();
    params->height *= context != nullptr ? context->options.type1HeightFactor : 0.5;
  }
  const bool quick = quickTextMode(drawing);
  const bool tooSmall = givenHeight < minimumHeight;
  // This comes before the flips below because drawReplacement applies the mirroring flags itself.
  if (quick || tooSmall)
    return drawReplacementInViews(drawing, view, insertion, text, style, *params, params->height, tooSmall,
                                  entityMatrix);

  const bool backwards = ((params->generationFlags | style.generationFlags) & kHctTextBackward) != 0;
  const bool upsideDown = ((params->generationFlags | style.generationFlags) & kHctTextUpsideDown) != 0;
  if (upsideDown) params->height = -params->height;
  // The height's sign reaches both scales, since the x scale is s times the width factor. Upside
  // down alone therefore needs a second negation to keep x positive; backwards alone needs one to
  // make x negative; with both, the negative height already turns both axes.
  if (backwards != upsideDown) params->widthFactor = -params->widthFactor;

  HctMatrix entity = entityMatrix;
  if ((state->primitiveFlags & kHctPrimitiveCombineMatrix) != 0)
    hctMatrixMultiply(state->currentMatrix, entityMatrix, &entity);

  const bool trueType = (fonts.font->fontKind & kHctFontTrueType) != 0;
  // The font units that make up one text height: a height of 2.5 over a divisor of 20 gives a
  // scale of 0.125. A big font sets it for shape text, but not for TrueType.
  const double divisor = trueType || fonts.bigFont == nullptr ? fonts.font->above : fonts.bigFont->bigHeight;
  // A font without a height (or a big font beside a main font without one) has no scale:
  // nothing is drawn rather than a text of infinite size.
  if (divisor == 0 || (fonts.bigFont != nullptr && !trueType && fonts.bigFontRatio == 0)) return 1;
  const double s = params->height / divisor;
  if (!std::isfinite(s) || !std::isfinite(s * params->widthFactor)) return 1;
  const HctMatrix placement =
      hctTextLineMatrix(entity, insertion, params->rotation, params->obliqueAngle, s * params->widthFactor, s);

  HctMatrix* matrices = viewportMatrices(view, placement);
  if (matrices == nullptr) return 0;
  HctStrokeState stroke{};
  // The stroke state only borrows the matrices, so they must outlive the stroking; each exit from
  // here on frees them.
  stroke.transforms = matrices;
  stroke.font = fonts.font;
  stroke.bigFont = trueType ? nullptr : fonts.bigFont;
  stroke.fontFile = style.fontFile;
  stroke.textFlags = (style.flags & kHctStyleVertical) != 0 ? kHctTextVertical : 0;
  // Clamped first, because converting a double outside the range of int16_t is undefined.
  stroke.lineHeight = static_cast<int16_t>(std::clamp(divisor, -32768.0, 32767.0));
  if (trueType && state->measuringPass != 0 && hctMeasuredTextAddsNothing(drawing, view, text, stroke)) {
    hctSysFree(matrices);
    return 1;
  }
  {
    // The scale may be negative for upside-down text, so its size is passed. The inner block ends
    // the scope before the matrices are freed.
    HctTextDrawScope scope(drawing, std::abs(s));
    if (!trueType && state->measuringPass != 0)
      hctStrokeMeasuredShapeText(drawing, text, &stroke, fonts.bigFontRatio);
    else
      hctStrokeText(drawing, text, &stroke, fonts.bigFontRatio, nullptr, nullptr, 0);
  }
  hctSysFree(matrices);
  return 1;
}
