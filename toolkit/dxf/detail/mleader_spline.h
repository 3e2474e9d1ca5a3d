// The spline a multileader's spline leader line is drawn by: the cubic through its points with
// the given end tangents.
#pragma once

#include <vector>

#include "toolkit/core/geometry.h"

// A cubic B-spline: its knots and control points.
struct HctDxfCubic {
  std::vector<double> knots;
  std::vector<HctPoint3d> controls;
};

// The cubic through the points (two or more, none repeating its predecessor) whose ends run
// along the start and end directions (unit vectors; a zero one leaves that end without
// curvature instead), parametrised by chord length: points.size() + 2 control points and
// points.size() + 6 knots. False when the system it solves is singular or gives a number not
// finite.
bool hctDxfCubicThroughPoints(const std::vector<HctPoint3d>& points, const HctPoint3d& startDirection,
                              const HctPoint3d& endDirection, HctDxfCubic* cubic);
