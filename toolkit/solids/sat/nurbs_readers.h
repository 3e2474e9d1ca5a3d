// The NURBS surfaces and curves written in spline-surface and intersection-curve data: a
// kind word, degrees, knots as (value, multiplicity) pairs and the control points.
#pragma once

#include <memory>

#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/sat/subtype_reader.h"

// "nullbs" (no surface), "nubs" (weights 1) or "nurbs": the degrees in u and v, for a
// rational surface one dropped word, four dropped words (closure and singularity), the knot
// counts in u and v, the knots of each direction and the control points (u running fastest,
// x y z and a weight when rational). Null for "nullbs"; null, with the reading stopped, for
// degrees, counts or knots out of range, decreasing knots and points that make no surface.
std::unique_ptr<c_NURBSSurface> readSplineSurfaceData(SubtypeReader& reader);
// "nullbs" (no curve), "nurbs" (rational) or another word (weights 1): the degree, a dropped
// closure word, the knot count, the knots and the control points of dimension coordinates
// (2: z is 0, or 3) and a weight when rational. Null as for surfaces.
std::unique_ptr<c_NURBSCurve> readBSplineCurve(SubtypeReader& reader, int dimension);
