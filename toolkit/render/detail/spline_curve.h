// The arithmetic of B-spline curves: clamped default knots, knot-vector checks, de Boor
// evaluation (plain and rational) and the interpolating cubic through fit points.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

// Highest degree evaluated by de Boor; higher degrees draw their control polygon.
inline constexpr int32_t kHctMaxSplineDegree = 32;

// Writes the clamped uniform knot vector of controlCount points of the given degree
// (controlCount + degree + 1 values): degree + 1 zeros, the interior knots
// k / (controlCount - degree), degree + 1 ones. controlCount must exceed degree.
void hctSplineDefaultKnots(int32_t degree, int32_t controlCount, double* knots);

// True when knots fit controlCount points of the given degree: knotCount equals
// controlCount + degree + 1, every knot is finite and none is below the one before it,
// and the degree is 1..kHctMaxSplineDegree below controlCount.
bool hctSplineKnotsValid(int32_t degree, int32_t controlCount, const double* knots,
                         int32_t knotCount);

// The curve point at t in the span [knots[span], knots[span + 1]) by the de Boor
// recurrence on control points span - degree .. span (weights: the rational form, null
// for a plain B-spline). Needs degree <= span < controlCount and a valid knot vector.
HctPoint3d hctDeBoor(int32_t degree, const HctPoint3d* controls, const double* knots,
                     double t, int32_t span);
HctPoint3d hctRationalDeBoor(int32_t degree, const HctPoint3d* controls,
                             const double* weights, const double* knots, double t,
                             int32_t span);

// Drops every fit point equal in x, y and z to the one before it; returns the new count.
int32_t hctDropRepeatedPoints(HctPoint3d* points, int32_t count);

// Outcome of fitting a cubic through points.
enum class HctFitResult { Done, NoMemory, Failed };

// The interpolating cubic through fitCount (>= 2, no repeats) points: centripetal
// parameters, C2 interpolation with Bessel end conditions (two points: the thirds of the
// segment). Writes fitCount + 2 control points and fitCount + 6 knots. Failed (nothing
// usable written) when a pivot of the system is zero or a result is not finite; NoMemory
// when the working arrays cannot be allocated.
HctFitResult hctFitSplineThroughPoints(const HctPoint3d* fit, int32_t fitCount,
                                       HctPoint3d* controls, double* knots);
