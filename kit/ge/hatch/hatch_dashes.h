// Patterned hatches: every line family of a pattern stroked across the boundary and cut into
// its dashes and dots, family by family, with the density limit.
#pragma once

#include <cstdint>
#include <span>

#include "kit/ge/hatch/hatch_pattern_line.h"
#include "kit/ge/hatch/hatch_sweep.h"

// Receives the dashes in the boundary's frame (a dot has equal ends); false stops the call.
class QvGeHatchDashTaker {
 public:
  virtual ~QvGeHatchDashTaker() = default;
  virtual bool takeDash(const QvGePoint2d& start, const QvGePoint2d& end) = 0;
};

struct QvGeHatchDashOptions {
  QvGeHatchStyle style = QvGeHatchStyle::kNormal;
  // The most pieces (strokes, or dashes and dots) one family may give; a family whose
  // estimate goes past it is left out.
  std::uint32_t densityLimit = 10000000;
  // A family whose dash period is below this draws as continuous lines (0: never).
  double minimumDashPeriod = 0.0;
  QvGeTolerance tolerance = qvGeDefaultTolerance;
};

struct QvGeHatchDashResult {
  bool stopped = false;        // the taker asked to stop
  int denseFamilies = 0;       // families left out for the density limit
  int degenerateFamilies = 0;  // families whose lines coincide or whose values are not finite
};

// Strokes every family in order and hands its dashes to taker. A family whose line spacing is
// (nearly) zero or that holds a value that is not finite is left out; so is one whose piece
// estimate (made before any stroke) or whose strokes pass the density limit: nothing of it is
// drawn. A family of dots only, without gaps, never passes the limit. Strokes through the
// leftmost or rightmost point of the turned boundary are not drawn.
QvGeHatchDashResult qvGeStrokeHatchWithDashes(std::span<const QvHatchPatternLine> lines,
                                              const QvGeHatchBoundary& boundary,
                                              const QvGeHatchDashOptions& options,
                                              QvGeHatchDashTaker& taker);
