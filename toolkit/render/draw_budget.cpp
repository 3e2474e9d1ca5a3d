/*
 * Keeps the shared drawing budget and the stop flag in the render state, where the flag, once set,
 * holds until hctClearDrawStop.
 */
#include "toolkit/render/draw_budget.h"

#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

void hctBeginDrawingBudget() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  state->hatchBudget.piecesLeft = kHctMaxPageHatchPieces;
  state->cellsDrawn = 0;
  hctForgetBlockBoxes();
}

void hctSetStopProc(HctStopProc proc) {
  if (HctRenderState* state = hctRenderState()) state->stopProc = proc;
}

int32_t hctDrawStopAsked(HctDrawing* drawing) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return 0;
  // The host is not asked again once the flag is set. A null drawing skips the question but still
  // gets the answer already known.
  if (!state->drawStopped && state->stopProc != nullptr && drawing != nullptr &&
      state->stopProc(hctUserValue(drawing)) != 0)
    state->drawStopped = 1;
  return state->drawStopped;
}

int32_t hctDrawWasStopped() {
  const HctRenderState* state = hctRenderState();
  return state != nullptr ? state->drawStopped : 0;
}

void hctClearDrawStop() {
  if (HctRenderState* state = hctRenderState()) state->drawStopped = 0;
}
