// A hatch's loops as straight segments: a line edge is one, a curved edge or a polyline the
// chords of its samples. Duplicate-loop marking compares loops by them; drawing strokes and
// fills them.
#pragma once

#include <vector>

#include "kit/db/hatch/hatch.h"
#include "kit/ge/hatch/hatch_sweep.h"

// The chords of one loop, in boundary order, tagged with loopIndex. Repeated points give no
// chord; with close, a loop whose last point is not its first gets the closing chord.
std::vector<QvGeHatchSegment> qvHatchLoopSegments(const QvDbHatchImpl::Loop& loop, std::int32_t loopIndex = 0,
                                                  bool close = false);

// Every loop of the hatch as the stroker takes it: chords closed, each loop's flags.
QvGeHatchBoundary qvHatchBoundary(const QvDbHatchImpl& hatch);
