// TOLERANCE: the settings from the dimension style and its overrides, the rows and fields of
// the text, and the frame drawn around each field.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/leader_style.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/tolerance_draw.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr const char* kEmptyFrame = "%%v%%v%%v%%v%%v";
constexpr const char* kFieldBreak = "%%v";
constexpr int16_t kXdataReal = 1040;
constexpr int16_t kXdataShort = 1070;
constexpr int16_t kXdataHandle = 1005;
// Reference width that does not wrap.
constexpr double kNoWrap = 1e300;
// The attachment of each field: top left.
constexpr uint8_t kTopLeft = 1;

void applyOverride(HctDrawing*, int16_t code, const HctXdataItem& value, void* context) {
  auto* out = static_cast<HctToleranceStyle*>(context);
  const bool real = value.code == kXdataReal, whole = value.code == kXdataShort;
  switch (code) {
    case 140: if (real) out->textHeight = value.value.real; break;
    case 147: if (real) out->gap = value.value.real; break;
    case 40: if (real) out->scale = value.value.real; break;
    case 176: if (whole) out->frameColour = value.value.int16; break;
    case 178: if (whole) out->textColour = value.value.int16; break;
    case 340: if (value.code == kXdataHandle) out->textStyle = value.value.handle; break;
    default: break;
  }
}

// What one tolerance is drawn with.
struct ToleranceDraw {
  HctWalk* walk;
  HctToleranceStyle style;
  HctMatrix frame;       // tolerance units to world
  HctMatrix* matrices;   // frame times each record's matrix
  int16_t frameColour, textColour;
  double fixedHeight;    // the text style's height in tolerance units, 0: none
  int32_t result;
};

void selectColour(HctWalk* walk, int16_t colour) { hctSelectMappedColour(walk->drawing, colour); }

// A frame or text colour of the dimension style: BYBLOCK is the tolerance's own colour (as the
// BYBLOCK pieces of a dimension take the dimension's), BYLAYER its layer's.
int16_t styleColour(const HctWalk* walk, int16_t colour) {
  return colour == kHctColourByBlock ? walk->colour : hctWalkColour(walk, colour);
}

// One frame segment in DIMCLRD with its own pattern sequence; DIMCLRT is current again after.
void frameLine(ToleranceDraw* t, double x0, double y0, double x1, double y1) {
  selectColour(t->walk, t->frameColour);
  HctPoint3d a{x0, y0, 0}, b{x1, y1, 0};
  hctEmitPrimitive(t->walk->drawing, a, b, &t->frame, t->matrices, t->walk->linetype, t->walk->linetypeDrawing,
                   nullptr, hctNextPatternSequence(t->walk->drawing), 0.0);
  selectColour(t->walk, t->textColour);
}

// Draws one field with its top left corner at (x, y) and returns its width.
double drawField(ToleranceDraw* t, const std::string& text, double x, double y, double height) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob ? hctStreamOpenWrite(blob) : nullptr;
  const bool written = stream && hctStreamWrite(stream, text.data(), text.size());
  if (stream) hctStreamClose(stream);
  if (!written) {
    hctBlobFree(blob);
    return 0;
  }
  HctMTextData data{};
  data.textHeight = height;
  data.attachment = kTopLeft;
  data.drawingDirection = 1;
  data.lineSpacingStyle = 1;
  data.lineSpacingFactor = 1.0;
  data.style = t->style.textStyle;
  data.longText = blob;
  HctMatrix placed = t->frame;
  hctMatrixPreTranslate({x, y, 0}, &placed);
  HctWalk* walk = t->walk;
  if (!hctDrawMText(walk->drawing, data, placed, t->textColour, walk->layer.colour, walk->call->colour, 1))
    t->result = 0;
  data.extentsWidth = kNoWrap;
  double width = 0, ignored = 0;
  hctDrawMTextPass(walk->drawing, &data, placed, t->textColour, walk->layer.colour, walk->call->colour, 0, kNoWrap,
                   &width, &ignored);
  hctBlobFree(blob);
  return std::isfinite(width) ? width : 0;
}

// Draws the rows; returns nothing, frames and fields go to the device.
void drawRows(ToleranceDraw* t, const std::vector<std::vector<std::string>>& rows) {
  const double h = t->style.textHeight;
  double reference = h / 2, previousBottom = 0, previousLastX = 0, lastX = 0, bottom = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) reference = previousBottom - h / 2;
    const double top = reference + h / 2;
    bottom = reference - 1.5 * h;
    const double fieldHeight = t->fixedHeight > 0 ? t->fixedHeight : h;
    const double textY = r == 0 && t->fixedHeight > 0 ? reference - h / 2 + t->fixedHeight / 2 : reference;
    frameLine(t, 0, top, 0, bottom);
    double x = h / 2;
    lastX = 0;
    for (const std::string& field : rows[r]) {
      if (field.empty()) continue;
      x += drawField(t, field, x, textY, fieldHeight) + h / 2;
      frameLine(t, x, top, x, bottom);
      lastX = x;
      x += h / 2;
    }
    frameLine(t, 0, top, std::max(lastX, previousLastX), top);
    previousLastX = lastX;
    previousBottom = bottom;
  }
  frameLine(t, 0, bottom, lastX, bottom);
}

// The frame matrix's per-record matrices (error 2 and the fatal-error procedure when memory is short).
HctMatrix* viewportMatrices(HctDrawing* drawing, const HctMatrix& frame) {
  auto* matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * kHctMaxViewportRecords));
  if (!matrices) {
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return nullptr;
  }
  hctRecordMatrices(drawing, &frame, matrices);
  return matrices;
}

double styleFixedHeight(HctDrawing* drawing, const HctToleranceStyle& style) {
  HctTextStyleRecord record;
  if (hctHandleIsNull(style.textStyle) || !hctGetTextStyleByHandle(drawing, style.textStyle, &record)) return 0;
  const double height = record.fixedHeight / style.scale;
  return record.fixedHeight > 0 && std::isfinite(height) ? height : 0;
}

}  // namespace

int hctReadToleranceStyle(HctDrawing* drawing, const HctEntityHeader& entity, const HctHandle& dimStyle,
                          HctToleranceStyle* out) {
  *out = HctToleranceStyle{0.18, 1.0, 0.09, 0, 0, kHctNullHandle};
  HctDimStyleRecord style;
  const int found = hctGetDimStyleByHandle(drawing, dimStyle, &style);
  if (found) {
    *out = HctToleranceStyle{style.dimtxt, style.dimscale, style.dimgap, style.dimclrd, style.dimclrt, style.dimtxsty};
  }
  hctVisitDstyleOverrides(drawing, entity, applyOverride, out);
  return found ? 1 : 0;
}

std::vector<std::vector<std::string>> hctToleranceRows(const HctToleranceData& tolerance, bool caretBreaks) {
  const std::string text(tolerance.text, strnlen(tolerance.text, sizeof tolerance.text));
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n' || (caretBreaks && text.compare(i, 2, "^J") == 0)) {
      i += text[i] == '\n' ? 1 : 2;
      rows.emplace_back(1);
    } else if (text.compare(i, 3, kFieldBreak) == 0) {
      i += 3;
      rows.back().emplace_back();
    } else {
      rows.back().back() += text[i++];
    }
  }
  return rows;
}

int32_t hctDrawTolerance(HctWalk* walk) {
  const HctToleranceData& tolerance = walk->data.tolerance;
  if (std::strncmp(tolerance.text, kEmptyFrame, sizeof tolerance.text) == 0) return 1;
  ToleranceDraw t{walk, {}, {}, nullptr, 0, 0, 0, 1};
  if (!hctReadToleranceStyle(walk->drawing, walk->entity, tolerance.dimStyle, &t.style))
    hctSetLastError(kHctErrFindToleranceDimstyle);
  const double scale = t.style.scale > 1e-12 ? t.style.scale : 1.0;
  if (!std::isfinite(scale) || !std::isfinite(t.style.textHeight) || !(t.style.textHeight > 0)) return 1;
  const HctPoint3d normal = (walk->entity.flags & kHctEntFlagExtruded) ? walk->entity.extrusion : HctPoint3d{0, 0, 1};
  t.frame = hctTextFrameMatrix(tolerance.insertion, tolerance.xDirection, normal, walk->transform, scale);
  t.matrices = viewportMatrices(walk->drawing, t.frame);
  if (!t.matrices) return 0;
  t.style.scale = scale;
  t.fixedHeight = styleFixedHeight(walk->drawing, t.style);
  t.frameColour = styleColour(walk, t.style.frameColour);
  t.textColour = styleColour(walk, t.style.textColour);
  selectColour(walk, t.textColour);
  hctSetDrawingTolerance(true);
  drawRows(&t, hctToleranceRows(tolerance, hctSourceFormat(walk->drawing) != kHctSourceDwg));
  hctSetDrawingTolerance(false);
  hctSysFree(t.matrices);
  return t.result;
}
