// The boxes of the curves whose extents are not a matter of a few points: ellipses, splines
// and lightweight polylines (their own computeExtents live in curve_extents.cpp), and the arc
// of a lightweight polyline's bulged segment that the polyline's box is made of.
#pragma once

#include "kit/ge/circ_arc3d.h"

class QvDbPolyline;

// The arc from vertex index to the next one (to vertex 0 after the last of a closed polyline),
// in world coordinates; false for a straight segment: a bulge within 1e-10 of 0 or not finite,
// or ends that coincide.
bool qvPolylineSegmentArc(const QvDbPolyline& pline, unsigned index, QvGeCircArc3d& arc);
