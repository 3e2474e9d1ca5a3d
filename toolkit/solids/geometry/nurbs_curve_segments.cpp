// The rational Bezier form of one span of a NURBS curve, by knot insertion.
#include <cmath>

#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// Inserts x into curve until it has multiplicity order - 1; answers how many times it did.
int raiseMultiplicity(c_NURBSCurve& curve, double x) {
  const int wanted = curve.order() - 1 - curve.basis().knotMultiplicity(x);
  for (int r = 0; r < wanted; ++r) curve = c_NURBSCurve(curve, x);
  return wanted > 0 ? wanted : 0;
}

}  // namespace

std::unique_ptr<c_RatBezierCurve> c_NURBSCurve::bezierSegment(int j) const {
  const int k = order();
  if (empty() || j < k - 1 || j >= controlPointCount()) return nullptr;
  const double a = knots()[j], b = knots()[j + 1];
  if (std::fabs(b - a) < solidTolerances().angle) return nullptr;
  c_NURBSCurve refined(*this);
  // Each insertion of the left knot moves the span's control points one entry on.
  const int shift = raiseMultiplicity(refined, a);
  raiseMultiplicity(refined, b);
  const int first = j - k + 1 + shift;
  if (first + k > refined.controlPointCount()) return nullptr;
  std::vector<aHPoint> points;
  for (int i = first; i < first + k; ++i) {
    const WeightedPoint& e = refined.controlPoints()[i];
    points.push_back(aHPoint(e));
  }
  return std::make_unique<c_RatBezierCurve>(points.data(), k - 1);
}
