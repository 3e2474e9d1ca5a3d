// Where two straight lines or two straight segments meet.
#pragma once

#include "toolkit/solids/geometry/point_vector.h"

// The in-plane tolerance of the line intersection (the cosine below which a point counts as
// lying in a plane), at its start value.
inline constexpr double kLineInPlaneTolerance = 1e-8;

enum class LineMeeting {
  kPoint,     // one point
  kSkew,      // the lines pass each other
  kSameLine,  // the lines coincide
  kParallel,  // parallel and apart
};

// The lines through p1 along d1 and through p2 along d2 (unit directions); the point goes to
// x when they meet in one. planeTolerance decides whether p2 lies in the plane the two
// directions span through p1.
LineMeeting intersectLines(const aPoint& p1, const aVector& d1, const aPoint& p2, const aVector& d2,
                           double planeTolerance, aPoint& x);

// Whether the segments a[0]-a[1] and b[0]-b[1] cross in one point (end points included), and
// that point into x. Overlapping collinear segments have no single point: false.
bool segmentsIntersect(const aPoint a[2], const aPoint b[2], aPoint& x,
                       double planeTolerance = kLineInPlaneTolerance);
