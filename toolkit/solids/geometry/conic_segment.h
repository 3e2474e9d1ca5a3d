// The local parameter of a point on a rational quadratic segment (a conic arc).
#pragma once

#include <array>

#include "toolkit/solids/geometry/point_vector.h"

// Three homogeneous control points (weighted x, y, z, weight).
using ConicSegment = std::array<std::array<float, 4>, 3>;

// The parameter s at which the weighted vector N(s) from p to the segment's point lies in the
// plane spanned by the plane normal n and N's quadratic coefficient; for a point of a planar
// segment with normal n, its parameter on the segment. A degenerate segment (the answer not
// finite) answers 0.
double conicSegmentParameter(const aPoint& p, const ConicSegment& segment, const aVector& n);
