#include "toolkit/render/measured_draw.h"

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

// Replaces a procedure the host registered by a silent one; empty slots stay empty, since
// the renderer treats those differently.
template <typename Proc>
void quiet(Proc& slot, Proc silent) {
  if (slot) slot = silent;
}

// The active and the kept slot of one procedure.
template <typename Proc>
void quiet(Proc& slot, Proc& kept, Proc silent) {
  quiet(slot, silent);
  quiet(kept, silent);
}

// Silences every output procedure of the table. The active polygon slots keep the renderer's
// pass-through (it also ends the device path); their kept host procedures go quiet.
void silence(HctDeviceProcs& p) {
  quiet(p.moveTo, p.hostMoveTo, +[](int32_t, int32_t, void*) {});
  quiet(p.lineTo, p.hostLineTo, +[](int32_t, int32_t, void*) {});
  quiet(p.hostPolygon, +[](HctIndexPair, const HctDevicePoint*, void*) {});
  quiet(p.hostPolyPolygon, +[](const HctDevicePoint*, const int32_t*, int32_t, void*) {});
  quiet(p.triangleStrip, +[](const HctDevicePoint*, int32_t, void*) {});
  quiet(p.color, p.hostColor, +[](int16_t colour, void*) { return colour; });
  quiet(p.lineweight, p.hostLineweight, +[](int32_t, void*) {});
  quiet(p.imageStrip, p.hostImageStrip, +[](const uint8_t*, uint16_t, void*) {});
  quiet(p.oleFrame, p.hostOleFrame, +[](HctOleFrame*, void*) {});
  quiet(p.imageFrame, p.hostImageFrame, +[](HctImageFrame*, void*) {});
}

// Draws the layout with the output silenced so that only its bounds are gathered. The colour
// and line weight it selected never reached the host, so the next pass selects them anew.
int32_t measuringPass(HctDrawing* drawing, HctRenderState* state, HctViewState* view) {
  const HctDeviceProcs host = state->procs;
  silence(state->procs);
  const int32_t result = hctDrawView(drawing);
  state->procs = host;
  view->lastColor = -1;
  view->lastLineweight = -1;
  return result;
}

}  // namespace

int32_t hctDrawViewMeasured(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect* rect,
                            int32_t measure) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = hctViewOf(drawing);
  if (!state || !view || !extents || !rect) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  hctPrepareView(drawing, extents, rect, nullptr);
  hctInvalidateViewCache(drawing);
  if (measure == kHctMeasureAlways || hctViewExtentsDefault(drawing)) {
    if (!measuringPass(drawing, state, view)) return 0;
    if (hctViewExtentsGathered(drawing)) {
      hctGetDeviceExtents(drawing, extents);
      hctPrepareView(drawing, extents, rect, nullptr);
      hctInvalidateViewCache(drawing);
    }
  }
  return hctDrawView(drawing);
}
