/*
 * Counts in the render state the hatches drawn as outlines only, and at the end of a budget makes
 * one summary warning of them unless quiet is set. Without a render state nothing is counted or
 * reported.
 */
#include "toolkit/render/detail/hatch_budget.h"

#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"

void hctBeginHatchBudget() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  state->hatchBudget.outlined = 0;
}

void hctQuietHatchBudget(bool quiet) {
  HctRenderState* state = hctRenderState();
  if (state != nullptr) state->hatchBudget.quiet = quiet;
}

// Points at the state's own field, so a change made through it is still there for the next hatch.
double* hctHatchPiecesLeft() {
  HctRenderState* state = hctRenderState();
  return state != nullptr ? &state->hatchBudget.piecesLeft : nullptr;
}

void hctNoteHatchOutlined() {
  HctRenderState* state = hctRenderState();
  if (state != nullptr) ++state->hatchBudget.outlined;
}

void hctEndHatchBudget() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  // Taken before the reset below zeroes it.
  const int32_t outlined = state->hatchBudget.outlined;
  hctBeginHatchBudget();
  if (!state->hatchBudget.quiet && outlined > 0) hctAddDrawingSummary(hctHatchBudgetWarning(outlined));
}

std::string hctHatchBudgetWarning(int32_t count) {
  const std::string hatches = count == 1 ? "1 hatch was" : std::to_string(count) + " hatches were";
  return hatches + " drawn as boundary only: the drawing's hatch patterns need more than ten million dashes";
}
