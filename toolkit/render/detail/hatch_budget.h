// The pieces the hatches of one drawing may lay together: each hatch's pattern is bounded on
// its own (hatch_draw.h), and the drawing's hatches share one budget (draw_budget.h), so that
// many hatches of a fine pattern, or many layouts viewing them, cannot together lay without
// end. Hatches past it are drawn as their outline, with one warning for each page.
#pragma once

#include <cstdint>
#include <string>

// Most pieces the hatches of one drawing's pages may lay together, counted as each hatch's
// estimate before it is laid.
inline constexpr double kHctMaxPageHatchPieces = 1e7;

// What the hatches of the drawing have spent (in the renderer state).
struct HctHatchBudget {
  double piecesLeft;  // kHctMaxPageHatchPieces at the drawing's start (hctBeginDrawingBudget)
  int32_t outlined;   // hatches of the page drawn as their outline for want of pieces
  bool quiet;         // set for a measuring pass: the page drawn after it reports
};

// Starts a page: no hatch outlined (the pieces left stay the drawing's). Nothing without a
// renderer.
void hctBeginHatchBudget();
// While set, pages end without their warning (a measuring pass, drawn again after).
void hctQuietHatchBudget(bool quiet);
// The pieces the drawing's hatches may still lay; null without a renderer.
double* hctHatchPiecesLeft();
// Counts a hatch drawn as its outline because the drawing's budget was spent.
void hctNoteHatchOutlined();
// Ends a page: when hatches were outlined for want of pieces and the budget is not quiet,
// one summary line of the drawing's warnings says how many (hctAddDrawingSummary). The count
// starts again either way.
void hctEndHatchBudget();
// The warning for count hatches outlined for want of pieces.
std::string hctHatchBudgetWarning(int32_t count);
