/*
 * Supplies the raw values a view is set up from, through a replaceable procedure with defaults
 * behind it, and keeps the table of layers frozen per viewport record. The table lives in the
 * drawing's view state, so that state must be attached before layers are added.
 */
#include "toolkit/render/detail/view_source.h"

#include <cstring>

#include "toolkit/core/runtime.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// Minimum above maximum marks extents as undefined.
constexpr double kUndefinedMin = 1e20;
constexpr double kUndefinedMax = -1e20;

}  // namespace

void hctSetViewSourceProc(HctViewSourceProc proc) {
  // Storing null brings back hctDrawingViewSource at the next read; without a render state the
  // call has no effect.
  if (HctRenderState* state = hctRenderState()) state->viewSource = proc;
}

void hctReadViewSource(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source) {
  std::memset(source, 0, sizeof *source);
  source->tileMode = 1;
  source->extMin = {kUndefinedMin, kUndefinedMin, kUndefinedMin};
  source->extMax = {kUndefinedMax, kUndefinedMax, kUndefinedMax};
  source->pextMin = source->extMin;
  source->pextMax = source->extMax;
  source->imageFrame = 1;
  source->wipeoutFrame = 1;
  source->plotPaperUnits = kHctPaperMillimetres;
  // Kept so that a procedure that fails halfway leaves none of its partial values behind.
  HctViewSource defaults = *source;
  const HctRenderState* state = hctRenderState();
  const HctViewSourceProc proc = state && state->viewSource ? state->viewSource : hctDrawingViewSource;
  if (!proc(drawing, layoutBlock, source)) *source = defaults;
}

void hctFreezeLayerInRecord(HctDrawing* drawing, HctHandle layer, int32_t record) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || record < 0 || record >= kHctMaxViewportRecords) return;
  const uint64_t bit = uint64_t{1} << record;
  for (int32_t k = 0; k < view->frozenCount; ++k) {
    if (view->frozen[k].layer == layer) {
      // One entry per layer: frozen in records 0 and 2, a layer ends up with mask 5.
      view->frozen[k].mask |= bit;
      return;
    }
  }
  const size_t bytes = sizeof(HctFrozenLayerMask) * static_cast<size_t>(view->frozenCount + 1);
  auto* grown = static_cast<HctFrozenLayerMask*>(hctSysMalloc(bytes));
  if (!grown) return;  // the layer then stays visible in that record
  if (view->frozenCount > 0) {
    // Copies the old entries only, one fewer than allocated. The old table is null while the count
    // is 0, hence the guard.
    std::memcpy(grown, view->frozen, bytes - sizeof(HctFrozenLayerMask));
  }
  grown[view->frozenCount] = HctFrozenLayerMask{layer, bit};
  hctSysFree(view->frozen);
  view->frozen = grown;
  ++view->frozenCount;
}

uint64_t hctLayerFrozenMask(const HctDrawing* drawing, HctHandle layer) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view) return 0;
  for (int32_t k = 0; k < view->frozenCount; ++k) {
    if (view->frozen[k].layer == layer) return view->frozen[k].mask;
  }
  // A layer without an entry is frozen in no record.
  return 0;
}
