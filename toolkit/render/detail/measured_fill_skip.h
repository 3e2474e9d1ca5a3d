// A measuring pass leaves out a solid fill of a hatch that would widen the gathered bounds by
// nothing: every device point the fill would widen them by already lies inside them. The
// bounds only grow, so the frame comes out the same.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDrawing;

// Whether hctFillSolid(drawing, c1, c2, c3, c4, transforms) for the current entity, a HATCH,
// in the measuring pass in progress would leave the gathered bounds as they are and do
// nothing else the pass or the page drawn after it sees, so that it may be left out. True
// only where hctMeasuredDrawUnseen holds (detail/measured_draw_unseen.h), the entity is
// filled in record 0 alone, the bounds are gathered there and every finite device point of
// the fill's ring (its corners placed as the fill places them) lies inside them. Where it
// says true, it counts the primitives the fill would have counted for the tick procedure
// (one, and one more where the ring, its duplicate points dropped, comes down to a segment)
// and the fill among those it said true of.
bool hctMeasuredSolidAddsNothing(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                                 const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms);

// Whether hctMeasuredSolidAddsNothing may say true (on at start; off, every fill is drawn).
void hctUseMeasuredFillSkip(bool on);
// How many fills hctMeasuredSolidAddsNothing said true of since the process began.
uint64_t hctMeasuredFillsSkipped();
