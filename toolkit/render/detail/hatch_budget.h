// The pieces the hatches of one page may lay together: each hatch's pattern is bounded on
// its own (hatch_draw.h), and the page's hatches share one budget, so that many hatches of a
// fine pattern cannot together lay without end. Hatches past it are drawn as their outline,
// with one warning for the page.
#pragma once

#include <cstdint>
#include <string>

// Most pieces the hatches of one page (a draw of a view or block) may lay together, counted
// as each hatch's estimate before it is laid.
inline constexpr double kHctMaxPageHatchPieces = 1e7;

// What the hatches of the page being drawn have spent (in the renderer state).
struct HctHatchBudget {
  double piecesLeft;  // kHctMaxPageHatchPieces at the page's start
  int32_t outlined;   // hatches drawn as their outline for want of pieces
  bool quiet;         // set for a measuring pass: the page drawn after it reports
};

// Starts a page: the full budget, no hatch outlined. Nothing without a renderer.
void hctBeginHatchBudget();
// While set, pages end without their warning (a measuring pass, drawn again after).
void hctQuietHatchBudget(bool quiet);
// The pieces the page's hatches may still lay; null without a renderer.
double* hctHatchPiecesLeft();
// Counts a hatch drawn as its outline because the page's budget was spent.
void hctNoteHatchOutlined();
// Ends a page: when hatches were outlined for want of pieces and the budget is not quiet,
// one drawing warning says how many. The budget starts again either way.
void hctEndHatchBudget();
// The warning for count hatches outlined for want of pieces.
std::string hctHatchBudgetWarning(int32_t count);
