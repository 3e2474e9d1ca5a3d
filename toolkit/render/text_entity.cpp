// The routing of TEXT, ATTDEF, ATTRIB and SHAPE entities to the single-line text drawing and
// the shape stroker.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#include <algorithm>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/detail/text_justify.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/text/text_stroke.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/glyph_stroker.h"
#include "toolkit/text/shape_search.h"

namespace {

constexpr int16_t kAttmodeNormal = 1;
constexpr int16_t kAttmodeAll = 2;

int16_t attmode(const HctDrawing* drawing) {
  const HctHeader* header = hctHeaderOf(drawing);
  return header != nullptr ? header->attmode : kAttmodeNormal;
}

// The style record of handle; an unset handle means "STANDARD"; a style that cannot be read
// is the default record (no font file: the built-in font).
HctTextStyleRecord readStyle(HctDrawing* drawing, const HctHandle& handle) {
  HctTextStyleRecord style{};
  hctInitRecordDefaults(&style);
  HctHandle wanted = handle;
  if (hctHandleIsNull(wanted) && hctFindTextStyleByName(drawing, "STANDARD", &wanted) != 1) return style;
  const int32_t error = hctGetLastError();
  if (hctGetTextStyleByHandle(drawing, wanted, &style) != 1) {
    hctInitRecordDefaults(&style);
    hctSetLastError(error);  // an unreadable style is not a drawing failure
  }
  return style;
}

}  // namespace

HctMatrix hctTextEntityMatrix(const HctEntityHeader* header, const HctMatrix* blockTransform) {
  HctMatrix block;
  if (blockTransform != nullptr)
    block = *blockTransform;
  else
    hctMatrixSetIdentity(&block);
  if ((header->flags & kHctEntFlagExtruded) == 0) return block;
  HctMatrix ocs, out;
  hctArbitraryAxisMatrix(header->extrusion, &ocs);
  hctMatrixMultiply(ocs, block, &out);
  return out;
}

namespace {

// A justified text whose alignment point is exactly (0, 0) while its insertion point lies
// elsewhere most likely never had its alignment point written (a reader leaves 0 when the
// file omits it); it keeps the insertion point (and size) its writer worked out.
bool alignmentPointKnown(const HctPoint3d& insertion, const HctTextParams& params) {
  const bool atOrigin = params.alignment.x == 0 && params.alignment.y == 0;
  return !atOrigin || (insertion.x == 0 && insertion.y == 0);
}

int32_t drawText(HctDrawing* drawing, const HctEntityHeader* header, const HctPoint3d& insertion, const char* text,
                 HctTextParams params, const HctHandle& styleHandle, const HctMatrix* blockTransform) {
  if (hctIsBlankText(text) != 0) return 1;
  const HctTextStyleRecord style = readStyle(drawing, styleHandle);
  HctPoint3d placed = insertion;
  if (alignmentPointKnown(insertion, params)) hctJustifyText(drawing, text, &placed, &params, style);
  const HctMatrix matrix = hctTextEntityMatrix(header, blockTransform);
  return hctDrawTextLine(drawing, placed, text, style, &params, matrix, 0.0);
}

// Inside a block or an external drawing an ATTDEF shows its default value (when constant,
// visible and ATTMODE allows), at the top level of the root drawing its tag.
const char* attdefText(HctDrawing* drawing, const HctAttdefData& attdef) {
  const HctViewState* view = hctViewOf(drawing);
  const bool nested = (view != nullptr && view->blockDepthGuard > 0) || drawing->xrefParent != nullptr;
  if (!nested) return attdef.tag;
  const int16_t mode = attmode(drawing);
  const bool shown = (attdef.base.attributeFlags & kHctAttributeConstant) != 0 &&
                     (attdef.base.attributeFlags & kHctAttributeInvisible) == 0 &&
                     (mode == kAttmodeNormal || mode == kAttmodeAll);
  return shown ? attdef.defaultValue : nullptr;
}

const char* attribText(HctDrawing* drawing, const HctAttribData& attrib) {
  const int16_t mode = attmode(drawing);
  const bool shown =
      mode == kAttmodeAll || (mode == kAttmodeNormal && (attrib.base.attributeFlags & kHctAttributeInvisible) == 0);
  return shown ? attrib.value : nullptr;
}

// The text of a fixed-size record field, never read past its end.
template <size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

}  // namespace

namespace {

// Adds the corners of the box one line of text covers as drawText draws it, in the text's
// entity coordinates (before its object coordinate system), widened by its height on every
// side (over- and underlines, a glyph's pen past its measured strokes). False when the box
// cannot be told: quick text, a vertical style, a text the fonts cannot measure.
bool lineCorners(HctDrawing* drawing, const HctPoint3d& insertion, const char* text, HctTextParams params,
                 const HctHandle& styleHandle, std::vector<HctPoint3d>* corners) {
  if (hctIsBlankText(text) != 0) return true;
  const HctHeader* header = hctHeaderOf(drawing);
  if (header != nullptr && header->qtextmode != 0) return false;
  const HctTextStyleRecord style = readStyle(drawing, styleHandle);
  if ((style.flags & kHctStyleVertical) != 0) return false;
  HctPoint3d placed = insertion;
  if (alignmentPointKnown(insertion, params) && hctJustifyText(drawing, text, &placed, &params, style) == 0)
    return false;
  HctStyleFonts fonts{};
  if (hctResolveStyleFonts(drawing, style, &fonts) == 0) return true;  // drawn as nothing
  const HctContext* context = hctContext();
  const double type1 = fonts.type1 && context != nullptr ? context->options.type1HeightFactor : 1.0;
  const bool trueType = (fonts.font->fontKind & kHctFontTrueType) != 0;
  HctTextMeasureRequest request{};
  request.text = text;
  request.font = fonts.font;
  request.bigFont = trueType ? nullptr : fonts.bigFont;
  request.fontFile = style.fontFile;
  request.height = params.height * type1;
  request.widthFactor = params.widthFactor;
  request.obliqueAngle = hctDrawnObliqueAngle(params.obliqueAngle);
  request.generationFlags = params.generationFlags | (style.generationFlags & (kHctTextBackward | kHctTextUpsideDown));
  request.advanceBox = params.horizontalAlignment == kHctAlignFit ? 1 : 0;
  HctTextBox box{};
  double descent = 0;
  if (!hctMeasureRenderedText(drawing, request, &box, &descent)) return false;
  // The measured box is the drawn one up to the signs a mirrored text gives its axes: the
  // box made symmetric in each axis holds both.
  const double margin = std::abs(request.height);
  const double x = std::max(std::abs(box.min.x), std::abs(box.max.x)) + margin;
  const double y = std::max({std::abs(box.min.y), std::abs(box.max.y), std::abs(descent)}) + margin;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const double c = std::cos(params.rotation), s = std::sin(params.rotation);
  for (const double ox : {-x, x}) {
    for (const double oy : {-y, y}) corners->push_back({placed.x + ox * c - oy * s, placed.y + ox * s + oy * c, placed.z});
  }
  return true;
}

}  // namespace

bool hctTextEntityCorners(HctDrawing* drawing, const HctEntityHeader* header, const void* data,
                          std::vector<HctPoint3d>* corners) {
  if (drawing == nullptr || header == nullptr || data == nullptr || corners == nullptr) return false;
  hctInstallTrueTypeRoutine();
  const int32_t error = hctGetLastError();
  bool told = false;
  switch (header->type) {
    case kHctEntText: {
      const auto& text = *static_cast<const HctTextData*>(data);
      told = terminated(text.text) &&
             lineCorners(drawing, text.insertion, text.text, hctTextParamsOf(text), text.style, corners);
      break;
    }
    case kHctEntAttdef: {
      // Its tag or its default value, as the nesting decides: the box of both. A multiline
      // one may draw its multiline text, which a line's box does not tell.
      const auto& attdef = *static_cast<const HctAttdefData*>(data);
      const HctTextParams params = hctTextParamsOf(attdef.base);
      told = attdef.base.multiline == nullptr && terminated(attdef.tag) && terminated(attdef.defaultValue) &&
             lineCorners(drawing, attdef.base.insertion, attdef.tag, params, attdef.base.style, corners) &&
             lineCorners(drawing, attdef.base.insertion, attdef.defaultValue, params, attdef.base.style, corners);
      break;
    }
    default:
      break;
  }
  hctSetLastError(error);
  return told;
}

namespace {

bool shapeFont(const HctFont* font) { return font == nullptr || (font->fontKind & kHctFontTrueType) == 0; }

// Whether drawText would only stroke shape-font glyphs: the text is plain ASCII (every
// character one of the shape font's own glyphs or its "?", never one asked of a fallback
// font) and its style's fonts, looked up as drawText looks them up (a font loads and a missing one warns as then),
// are shape fonts.
bool strokedLine(HctDrawing* drawing, const char* text, const HctHandle& styleHandle) {
  if (text == nullptr || hctIsBlankText(text) != 0) return true;
  if (!hctIsPlainAsciiText(text)) return false;
  const HctTextStyleRecord style = readStyle(drawing, styleHandle);
  HctStyleFonts fonts{};
  if (hctResolveStyleFonts(drawing, style, &fonts) == 0) return false;
  return !fonts.type1 && shapeFont(fonts.font) && shapeFont(fonts.bigFont);
}

}  // namespace

bool hctTextDrawnAsStrokes(HctDrawing* drawing, const HctEntityHeader* header, const void* data) {
  if (drawing == nullptr || header == nullptr || data == nullptr) return true;
  hctInstallTrueTypeRoutine();
  switch (header->type) {
    case kHctEntText: {
      const auto& text = *static_cast<const HctTextData*>(data);
      return !terminated(text.text) || strokedLine(drawing, text.text, text.style);
    }
    case kHctEntAttdef: {
      const auto& attdef = *static_cast<const HctAttdefData*>(data);
      if (!terminated(attdef.tag) || !terminated(attdef.defaultValue)) return true;
      return strokedLine(drawing, attdefText(drawing, attdef), attdef.base.style);
    }
    case kHctEntAttrib: {
      const auto& attrib = *static_cast<const HctAttribData*>(data);
      return !terminated(attrib.value) || strokedLine(drawing, attribText(drawing, attrib), attrib.base.style);
    }
    case kHctEntShape: {
      const HctTextStyleRecord style = readStyle(drawing, static_cast<const HctShapeData*>(data)->style);
      const HctShapeFontSearch shapes;
      return shapeFont(hctFindFontFileInternal(drawing, style.fontFile, kHctFontKindsShape, hctBuiltinSimplexFont(),
                                               nullptr, -1));
    }
    default:
      return false;
  }
}

int32_t hctDrawShapeWithStyle(HctDrawing* drawing, const HctEntityHeader* header,
                              const HctShapeData& shape, const HctTextStyleRecord& style,
                              const HctMatrix* blockTransform) {
  HctFont* simplex = hctBuiltinSimplexFont();
  HctFont* font = nullptr;
  {
    const HctShapeFontSearch shapes;
    font = hctFindFontFileInternal(drawing, style.fontFile, kHctFontKindsShape, simplex, nullptr, -1);
  }
  return hctDrawShapeInFont(drawing, header, shape, font, blockTransform);
}

int32_t hctDrawShapeInFont(HctDrawing* drawing, const HctEntityHeader* header, const HctShapeData& shape,
                           HctFont* font, const HctMatrix* blockTransform) {
  HctViewState* view = hctViewOf(drawing);
  if (view == nullptr || hctRenderState() == nullptr) return 1;
  if (font == nullptr || font == hctBuiltinSimplexFont() || hctLocateShape(font, shape.shapeNumber) != 1) return 1;
  const double oblique = hctDrawnObliqueAngle(shape.obliqueAngle);
  const double sx = shape.widthFactor * shape.size, sy = shape.size;
  if (!std::isfinite(sx) || !std::isfinite(sy)) return 1;
  const HctMatrix placement =
      hctTextLineMatrix(hctTextEntityMatrix(header, blockTransform), shape.insertion, shape.rotation, oblique, sx, sy);
  const int32_t count = view->recordCount > 0 ? view->recordCount : 1;
  auto* matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * count));
  if (matrices == nullptr) {
    hctSetLastError(kHctErrTextMatrices);
    hctReportFatal(2);
    return 0;
  }
  for (int32_t i = 0; i < count && i < kHctMaxViewportRecords; ++i)
    hctMatrixMultiply(placement, view->records[i].matrix, &matrices[i]);
  HctStrokeState stroke{};
  stroke.transforms = matrices;
  stroke.font = font;
  stroke.scaleX = stroke.scaleY = 1.0;
  stroke.drawFlag = 1;
  stroke.lineHeight = font->above;
  {
    HctTextDrawScope scope(drawing, std::abs(shape.size));
    hctStrokeGlyph(drawing, shape.shapeNumber, font, &stroke, 0, nullptr, nullptr);
  }
  hctSysFree(matrices);
  return 1;
}

int32_t hctDrawTextEntity(HctDrawing* drawing, const HctEntityHeader* header, const void* data,
                          const HctMatrix* blockTransform, const HctMatrix* /*transforms*/) {
  if (drawing == nullptr || header == nullptr || data == nullptr) return 1;
  hctInstallTrueTypeRoutine();
  switch (header->type) {
    case kHctEntText: {
      const auto& text = *static_cast<const HctTextData*>(data);
      if (!terminated(text.text)) return 1;
      return drawText(drawing, header, text.insertion, text.text, hctTextParamsOf(text), text.style, blockTransform);
    }
    case kHctEntAttdef: {
      const auto& attdef = *static_cast<const HctAttdefData*>(data);
      if (!terminated(attdef.tag) || !terminated(attdef.defaultValue)) return 1;
      const char* text = attdefText(drawing, attdef);
      if (text == nullptr) return 1;
      return drawText(drawing, header, attdef.base.insertion, text, hctTextParamsOf(attdef.base), attdef.base.style,
                      blockTransform);
    }
    case kHctEntAttrib: {
      const auto& attrib = *static_cast<const HctAttribData*>(data);
      if (!terminated(attrib.value)) return 1;
      const char* text = attribText(drawing, attrib);
      if (text == nullptr) return 1;
      return drawText(drawing, header, attrib.base.insertion, text, hctTextParamsOf(attrib.base), attrib.base.style,
                      blockTransform);
    }
    case kHctEntShape:
    {
      const auto& shape = *static_cast<const HctShapeData*>(data);
      if (shape.shapeNumber == 0) {  // a name no shape file read holds
        const HctShapeFontSearch shapes;
        hctSearchUnreadShapeFonts(drawing);
      }
      return hctDrawShapeWithStyle(drawing, header, shape, readStyle(drawing, shape.style), blockTransform);
    }
    default:
      return 1;
  }
}
