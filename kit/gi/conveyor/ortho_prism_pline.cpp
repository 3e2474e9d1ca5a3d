// The ortho prism intersector's lightweight polylines: each comes back through the stage as
// what it is made of, clipped as such (arcs whole when nothing is cut).
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/pline_breakdown.h"

void QvGiOrthoPrismIntersector::onPline(const QvGiPolyline& pline,
                                        const QvGeTransform3d* transform,
                                        std::uint32_t firstSegment, std::uint32_t segmentCount) {
  qvGiBreakPline(pline, transform, firstSegment, segmentCount, *this);
}
