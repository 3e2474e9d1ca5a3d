/*
 * Owns the single renderer state: creates and tears it down, stores the host's procedures and
 * options in it, grows its scratch buffers, and makes a colour or line weight current. Setters
 * write straight into the state and do nothing while there is none, so hctInitRenderer has to run
 * before the host configures anything. The two select functions compare with the last value kept
 * in the drawing's view, call the host only on a change, and then mark the device pen unknown. A
 * line weight passes from code to millimetres to device width on the way.
 */
#include "toolkit/render/render_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/solid_request.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/view_setup.h"

// Process-wide: the renderer's one state (procedure table, options, work buffers and caches,
// warnings), made by hctInitRenderer for the session that draws.
HctRenderState* hct_detail::renderState = nullptr;

namespace {

// A reference to the shared pointer, not a copy, so an assignment here in init or term is at once
// what hctRenderState() returns.
HctRenderState*& gState = hct_detail::renderState;

constexpr size_t kBufferStep = 1024;

void fillDefaultColorMap(int16_t* map) {
  for (int i = 0; i < 256; ++i) map[i] = static_cast<int16_t>(i <= 16 ? i : 15);
}

// The state comes as raw memory with no constructor run, so the zero fill gives every field its
// first value. A new field whose default is not zero needs its own line below. The fill also wipes
// clipCodes and work, which is why hctInitRenderer assigns them only after this call.
void setDefaults(HctRenderState* s) {
  std::memset(s, 0, sizeof *s);
  fillDefaultColorMap(s->colorMap);
  s->sizeFactor = 2.0;
  s->aspectFactor = 1.0;
  s->tickInterval = 100;
  s->switches[0] = 1;
  s->switches[1] = 1;
  s->switches[2] = 0;
  s->displayListCache = 1;
  s->defaultLineweight = 25;
  s->lineweightScale = -1.0;
  s->plotUnitScale = 1.0;
  s->primitiveKind = 3;
  s->procs.findRTextFile = hctDefaultFindFontFile;
  s->procs.findXrefFile = hctDefaultFindFontFile;
  s->procs.color = hctDefaultColorProc;
  s->procs.hostColor = hctDefaultColorProc;
  s->procs.drawSolid = hctDefaultSolidProc;
  s->curveSegments = 10;
  s->arcSegments = 10;
  s->hatchBudget.piecesLeft = kHctMaxPageHatchPieces;  // as hctBeginDrawingBudget
  // An all-zero matrix would send every point to the origin, so the zero fill cannot serve as the
  // default here.
  hctMatrixSetIdentity(&s->currentMatrix);
}

void reportNoMemory() {
  hctSetLastError(kHctErrGeneral);
  hctReportFatal(2);
}

// The 27 standard line-weight codes.
constexpr int16_t kStandardLineweights[27] = {0,  5,  9,  10,  13,  15,  18,  20,  25,
                                              30, 35, 40, 45,  50,  53,  60,  65,  70,
                                              80, 90, 100, 106, 120, 140, 158, 200, 211};

}  // namespace


int16_t hctDefaultColorProc(int16_t colour, void* /*userValue*/) { return colour; }

int16_t hctInitRenderer() {
  if (gState) return 1;
  auto* state = static_cast<HctRenderState*>(hctSysMalloc(sizeof(HctRenderState)));
  if (!state) {
    reportNoMemory();
    return 0;
  }
  auto* codes = static_cast<uint8_t*>(hctSysMalloc(kHctClipCodeTableSize));
  // work stays null when either the code table or the work areas cannot be allocated, so the one
  // test below covers both failures.
  auto* work = codes ? new (std::nothrow) HctRenderWork : nullptr;
  if (!work) {
    hctSysFree(codes);
    hctSysFree(state);
    reportNoMemory();
    return 0;
  }
  setDefaults(state);
  state->clipCodes = codes;
  state->work = work;
  hctBuildClipCodeTable(codes);
  // The state is published only when it is complete; every failure above returns with gState still
  // null, and a later call can try again.
  gState = state;
  hctInstallTrueTypeRoutine();  // lets the font search accept TrueType fonts
  if (HctContext* context = hctContext()) context->missingFontReport = &hctWarnMissingFont;
  return 1;
}

void hctTermRenderer() {
  if (!gState) return;
  // Unhooked first, so that the context no longer points at the renderer's font report once the
  // state is gone.
  if (HctContext* context = hctContext()) context->missingFontReport = nullptr;
  for (HctGrowBuffer& buffer : gState->buffers) hctSysFree(buffer.data);
  hctFreeDrawingWarnings(gState);
  hctSysFree(gState->clipCodes);
  // Made with new, unlike its neighbours from hctSysMalloc, so it needs delete for its destructor
  // to run.
  delete gState->work;
  hctSysFree(gState);
  gState = nullptr;
}

// --- Setters ------------------------------------------------------------------------------

#define HCT_SETTER(name, type, slot)          \
  void name(type proc) {                      \
    if (gState) gState->procs.slot = proc;    \
  }
// Writes the procedure to the working slot and to a second host slot, so the host's own choice
// stays on record if the working slot is pointed elsewhere. Null clears both, including the colour
// default.
#define HCT_KEPT_SETTER(name, type, slot, kept) \
  void name(type proc) {                        \
    if (!gState) return;                        \
    gState->procs.slot = proc;                  \
    gState->procs.kept = proc;                  \
  }

HCT_KEPT_SETTER(hctSetMoveToProc, HctMoveToProc, moveTo, hostMoveTo)
HCT_KEPT_SETTER(hctSetLineToProc, HctLineToProc, lineTo, hostLineTo)
HCT_KEPT_SETTER(hctSetColorProc, HctColorProc, color, hostColor)
HCT_KEPT_SETTER(hctSetLineweightProc, HctLineweightProc, lineweight, hostLineweight)
HCT_KEPT_SETTER(hctSetImageStripProc, HctImageStripProc, imageStrip, hostImageStrip)
HCT_KEPT_SETTER(hctSetOleFrameProc, HctOleFrameProc, oleFrame, hostOleFrame)
HCT_KEPT_SETTER(hctSetImageFrameProc, HctImageFrameProc, imageFrame, hostImageFrame)
HCT_SETTER(hctSetTriangleStripProc, HctTriangleStripProc, triangleStrip)
HCT_SETTER(hctSetViewProgressProc, HctViewProgressProc, viewProgress)
HCT_SETTER(hctSetTickProc, HctTickProc, tick)
HCT_SETTER(hctSetXrefFailProc, HctXrefFailedProc, xrefFailed)
HCT_SETTER(hctSetRTextFileProc, HctFindFileProc, findRTextFile)
HCT_SETTER(hctSetXrefSearchProc, HctFindFileProc, findXrefFile)
HCT_SETTER(hctSetXrefInsertProc, HctXrefInsertProc, xrefInsert)
HCT_SETTER(hctSetXrefBeginProc, HctXrefDrawingProc, xrefBegin)
HCT_SETTER(hctSetXrefEndProc, HctXrefDrawingProc, xrefEnd)
HCT_SETTER(hctSetEntityFilterProc, HctEntityFilterProc, entityFilter)
HCT_SETTER(hctSetEntityDrawProc, HctEntityDrawProc, entityDraw)
HCT_SETTER(hctSetImageLoadProc, HctImageLoadProc, imageLoad)
HCT_SETTER(hctSetImageOpenProc, HctImageOpenProc, imageOpen)
HCT_SETTER(hctSetOleConvertProc, HctOleConvertProc, oleConvert)
HCT_SETTER(hctSetGlyphOutlineProc, HctGlyphOutlineProc, glyphOutline)
HCT_SETTER(hctSetGlyphFillProc, HctGlyphFillProc, glyphFill)
HCT_SETTER(hctSetPlotStyleFileProc, HctFindFileProc, findPlotStyleFile)
HCT_SETTER(hctSetSolidProc, HctSolidProc, drawSolid)

#undef HCT_SETTER
#undef HCT_KEPT_SETTER

void hctSetPolygonProc(HctPolygonProc proc) {
  if (!gState) return;
  gState->procs.hostPolygon = proc;
  // The working slot is null exactly when the host has no polygon procedure, so a test of that
  // slot alone tells whether polygons are taken.
  gState->procs.polygon = proc ? hctPolygonPassThrough : nullptr;
}

void hctSetPolyPolygonProc(HctPolyPolygonProc proc) {
  if (!gState) return;
  gState->procs.hostPolyPolygon = proc;
  gState->procs.polyPolygon = proc ? hctPolyPolygonPassThrough : nullptr;
}

// --- Options ------------------------------------------------------------------------------

void hctSetDisplayListCache(int32_t on) {
  // Reduced to 0 or 1 because the field is one byte wide: 256 stored directly would become 0.
  if (gState) gState->displayListCache = on ? 1 : 0;
}
void hctSetRawLineweights(int32_t on) {
  if (gState) gState->rawLineweights = on;
}
void hctSetDefaultLineweight(int16_t code) {
  if (gState) gState->defaultLineweight = code;
}
void hctSetLineweightScale(double scale) {
  // A negative scale is accepted and turns scaling off again, while infinity and NaN leave the old
  // value in place.
  if (gState && std::isfinite(scale)) gState->lineweightScale = scale;
}
void hctSetLineweightScale2(double scale) {
  // Used only in paper mode, for plot paper units other than inches and millimetres.
  if (gState && std::isfinite(scale)) gState->plotUnitScale = scale;
}
void hctSetCurveSegments(int32_t count) {
  if (gState) gState->curveSegments = std::clamp(count, 1, 50);
}
int32_t hctCurveSegments() { return gState ? gState->curveSegments : 0; }
void hctSetArcSegments(int32_t count) {
  if (gState) gState->arcSegments = std::clamp(count, 0, 50);
}
int32_t hctArcSegments() { return gState ? gState->arcSegments : 0; }
void hctSetPreferSolidData(int32_t on) {
  if (gState) gState->preferSolidData = on;
}
int32_t hctPreferSolidData() { return gState ? gState->preferSolidData : 0; }
void hctSetOutputFlags(int32_t flags) {
  if (gState) gState->outputFlags = flags;
}
void hctSetType1TextOption(int32_t on) {
  if (gState) gState->type1TextOption = on;
}
void hctSetSizeFactor(double factor) {
  if (gState && std::isfinite(factor) && factor > 0.0) gState->sizeFactor = factor;
}
double hctSizeFactor() { return gState ? gState->sizeFactor : 0.0; }

int16_t hctMapColor(int16_t colour) {
  // Keeps the index inside the 256 entries and lets -1, which hctSelectColor treats specially,
  // pass through.
  if (!gState || colour < 0 || colour > 255) return colour;
  return gState->colorMap[colour];
}

void hctSetColorMapEntry(int32_t index, int16_t colour) {
  if (gState && index >= 0 && index <= 255) gState->colorMap[index] = colour;
}

HctDrawing* hctCurrentDrawing() { return gState ? gState->currentDrawing : nullptr; }

void hctResetDevicePen() {
  if (gState) gState->penKnown = 0;
}

uint8_t* hctBufferReserve(HctGrowBuffer* buffer, size_t size) {
  if (size <= buffer->size && buffer->data) return buffer->data;
  // Without this test the rounding below could wrap round to a small size and report success for a
  // block that is too short.
  if (size > SIZE_MAX - kBufferStep) {
    reportNoMemory();
    return nullptr;
  }
  // 1,024 stays 1,024 and 1,025 becomes 2,048. Size 0 on a buffer without storage rounds to 0 and
  // gets one full step instead.
  const size_t rounded = (size + kBufferStep - 1) / kBufferStep * kBufferStep;
  auto* grown = static_cast<uint8_t*>(hctSysMalloc(rounded == 0 ? kBufferStep : rounded));
  if (!grown) {
    reportNoMemory();
    return nullptr;
  }
  // Contents move to a new block, so pointers taken from an earlier reserve are invalid after
  // growth.
  if (buffer->data && buffer->size) std::memcpy(grown, buffer->data, buffer->size);
  hctSysFree(buffer->data);
  buffer->data = grown;
  buffer->size = rounded == 0 ? kBufferStep : rounded;
  return grown;
}

// --- Colour and line weight -----------------------------------------------------------------

void hctSelectColor(HctDrawing* drawing, int16_t colour) {
  HctViewState* view = hctViewOf(drawing);
  // Without a view there is nothing to compare with, so each call counts as a change. With one,
  // selecting 7, 7, -1, 7 calls the procedure for the first and last only.
  const bool changed = !view || colour != view->lastColor;
  if (view) view->lastColor = colour;
  if (colour == -1 || !changed || !gState || !gState->procs.color) return;
  gState->procs.color(colour, hctUserValue(drawing));
  gState->penKnown = 0;
}

double hctLineweightMillimetres(HctDrawing* drawing, int32_t code) {
  // The position found in the standard codes also indexes the plot-style table, so both must have
  // the same length.
  static_assert(std::size(kStandardLineweights) == kHctCustomLineWeightCount);
  int position = -1;
  for (int i = 0; i < kHctCustomLineWeightCount; ++i) {
    if (kStandardLineweights[i] == code) position = i;
  }
  const HctViewState* view = hctViewOf(drawing);
  if (view && view->plotStyles) {
    // Code 25 is at position 8 and takes custom weight 8; without a table it gives 0.25 mm. An
    // unlisted code takes entry 0, which need not be zero.
    const double custom = view->plotStyles->customLineWeights[position < 0 ? 0 : position];
    return std::isfinite(custom) && custom > 0.0 ? custom : 0.0;  // read from a file
  }
  return position < 0 ? 0.0 : code / 100.0;
}

double hctLineweightToDevice(HctDrawing* drawing, int32_t code) {
  double w = hctLineweightMillimetres(drawing, code);
  const HctViewState* view = hctViewOf(drawing);
  if (!gState) return w;
  // A drawing without a view is treated as in model mode.
  if (!view || !view->paperMode) {
    return gState->lineweightScale >= 0.0 ? w * gState->lineweightScale : w;
  }
  switch (view->plotPaperUnits) {
    case kHctPaperInches:
      // Converts to inches before scaling: 1.0 mm at scale 300 gives about 11.8.
      return w / 25.4 * view->records[0].scale;
    case kHctPaperMillimetres:
      return w * view->records[0].scale;
    default:
      return w * gState->plotUnitScale;
  }
}

void hctSelectLineweight(HctDrawing* drawing, int32_t code) {
  if (!gState || !gState->procs.lineweight) return;
  int32_t width = code;
  if (!gState->rawLineweights) {
    const double device = hctLineweightToDevice(drawing, code);
    // The range is checked before the cast, since converting a double that does not fit int32_t is
    // undefined. A width of 11.8 becomes 11; a non-finite or huge one becomes 0.
    width = std::isfinite(device) && std::fabs(device) < 2e9 ? static_cast<int32_t>(device) : 0;
  }
  HctViewState* view = hctViewOf(drawing);
  // Compares final widths, not codes, so two codes that truncate to the same width cause one call.
  if (view && view->lastLineweight == width) return;
  if (view) view->lastLineweight = width;
  gState->procs.lineweight(width, hctUserValue(drawing));
  gState->penKnown = 0;
}
