#include "toolkit/render/detail/measured_draw_unseen.h"

#include "toolkit/core/drawing.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/render_state.h"

bool hctMeasuredDrawUnseen(const HctDrawing* drawing, const HctViewState* view) {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && state->measuringPass != 0 && view != nullptr && view->root == drawing &&
         state->procs.entityFilter == nullptr && state->procs.entityDraw == nullptr &&
         state->currentCache == nullptr && !hctKeepingFrame() && !hctClipInForce(view);
}
