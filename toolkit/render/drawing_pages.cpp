/*
 * Lends a drawing's warning list and work budget to the renderer while a scope lives, by swapping
 * them with the renderer's own. The scope's members carry the pages' values into the swap and hold
 * the renderer's after it; the destructor swaps again and stores the pages' values back. The
 * inForce_ flag stops a second scope from swapping the same pages twice.
 */
#include "toolkit/render/drawing_pages.h"

#include <utility>

#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"

namespace {

// Exchanges the renderer's list and budget with those given.
void exchangeWithRenderer(HctRenderState& state, HctWarningList*& warnings, double& hatchPiecesLeft,
                          int64_t& cellsDrawn) {
  std::swap(state.warnings, warnings);
  std::swap(state.hatchBudget.piecesLeft, hatchPiecesLeft);
  std::swap(state.cellsDrawn, cellsDrawn);
}

}  // namespace

HctDrawingPages::HctDrawingPages() : hatchPiecesLeft_(kHctMaxPageHatchPieces) {}

HctDrawingPages::~HctDrawingPages() { hctFreeWarningList(warnings_); }

void HctDrawingPages::Begin() {
  // With a scope open the live values sit in the renderer, so resetting the members here would be
  // overwritten at its close.
  if (inForce_) {
    hctBeginDrawingBudget();
    hctBeginDrawingWarnings();
    return;
  }
  hctFreeWarningList(std::exchange(warnings_, nullptr));
  hatchPiecesLeft_ = kHctMaxPageHatchPieces;
  cellsDrawn_ = 0;
}

HctDrawingPagesScope::HctDrawingPagesScope(HctDrawingPages& pages) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || pages.inForce_) return;
  pages_ = &pages;
  pages.inForce_ = true;
  warnings_ = std::exchange(pages.warnings_, nullptr);
  hatchPiecesLeft_ = pages.hatchPiecesLeft_;
  cellsDrawn_ = pages.cellsDrawn_;
  exchangeWithRenderer(*state, warnings_, hatchPiecesLeft_, cellsDrawn_);
}

HctDrawingPagesScope::~HctDrawingPagesScope() {
  if (pages_ == nullptr) return;
  pages_->inForce_ = false;
  HctRenderState* state = hctRenderState();
  if (state == nullptr) {
    // The renderer ended inside the scope, freeing the pages' list with it.
    hctFreeWarningList(warnings_);
    // inForce_ is already false, so this resets the members themselves.
    pages_->Begin();
    return;
  }
  exchangeWithRenderer(*state, warnings_, hatchPiecesLeft_, cellsDrawn_);
  pages_->warnings_ = warnings_;
  pages_->hatchPiecesLeft_ = hatchPiecesLeft_;
  pages_->cellsDrawn_ = cellsDrawn_;
}
