#include "toolkit/render/detail/measured_draw_unseen.h"

#include "toolkit/core/drawing.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/render_state.h"

bool hctMeasuredDrawUnseen(const HctDrawing* drawing, const HctViewState* view) {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && hctFillsOnlyMeasured() && view != nullptr && view->root == drawing &&
         state->currentCache == nullptr && !hctKeepingFrame() && !hctClipInForce(view);
}
