// What the pages of one drawing share: while a scope is open over them the warning calls keep
// into their list and the draws spend their budget, apart from the renderer's own list and
// budget, which the renderer has again as the scope closes; they begin again apart from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_pages.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(RenderTest, APagesScopeKeepsItsDrawingsLinesAndBudgetApartFromTheRenderersOwn) {
  HctRenderState* state = hctRenderState();
  hctBeginDrawingBudget();
  hctBeginDrawingWarnings();
  hctAddDrawingWarning("own");
  state->cellsDrawn = 5;
  HctDrawingPages pages;
  {
    const HctDrawingPagesScope scope(pages);
    EXPECT_EQ(state->cellsDrawn, 0);
    EXPECT_EQ(state->hatchBudget.piecesLeft, kHctMaxPageHatchPieces);
    hctAddDrawingWarning("own");  // new to the drawing's list
    hctAddDrawingWarning("page");
    {
      const HctDrawingPagesScope again(pages);  // already in force: nothing changes
      hctAddDrawingWarning("page");
    }
    EXPECT_EQ(hctTakeDrawingWarnings(), (Lines{"own", "page"}));
    hctAddDrawingWarning("later");
    state->cellsDrawn = 7;
    state->hatchBudget.piecesLeft = 3;
  }
  EXPECT_EQ(state->cellsDrawn, 5);
  EXPECT_EQ(state->hatchBudget.piecesLeft, kHctMaxPageHatchPieces);
  hctAddDrawingWarning("page");
  EXPECT_EQ(hctTakeDrawingWarnings(), (Lines{"own", "page"}));
  {
    const HctDrawingPagesScope scope(pages);
    EXPECT_EQ(state->cellsDrawn, 7);
    EXPECT_EQ(state->hatchBudget.piecesLeft, 3);
    hctAddDrawingWarning("page");  // told before for the drawing
    EXPECT_EQ(hctTakeDrawingWarnings(), (Lines{"later"}));
  }
  // Begun again out of a scope: every line new, the whole budget; the renderer's own stays.
  pages.Begin();
  {
    const HctDrawingPagesScope scope(pages);
    EXPECT_EQ(state->cellsDrawn, 0);
    EXPECT_EQ(state->hatchBudget.piecesLeft, kHctMaxPageHatchPieces);
    hctAddDrawingWarning("page");
    EXPECT_EQ(hctTakeDrawingWarnings(), (Lines{"page"}));
  }
  EXPECT_EQ(state->cellsDrawn, 5);
  hctAddDrawingWarning("own");
  EXPECT_EQ(hctTakeDrawingWarnings(), Lines{});
}

}  // namespace
