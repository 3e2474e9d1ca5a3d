// Where a NURBS curve meets a line, a circle or a sphere, for the intersection results.
#include <cmath>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/glent_intersection_list.h"
#include "toolkit/solids/geometry/intersection_result.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/sphere.h"

namespace {

constexpr int kLinePoints = 20;
// The tolerance grows with the circle: a radius of 50 hands isPlanar 0.005.
constexpr double kPlanarityPerRadius = 0.0001;

// Adds the points that keep accepts; 2 when one was added, else 1.
template <class Keep>
int addPoints(const aPoint* points, int count, GlentIntersectionList& result, Keep keep) {
  bool added = false;
  for (int i = 0; i < count; ++i) {
    if (keep(points[i]) && result.addPoint(points[i] - kOrigin, false)) added = true;
  }
  return added ? kIntersectionFound : kIntersectionNone;
}

}  // namespace

std::vector<aPoint> c_NURBSCurve::intersectWithSphere(const c_Sphere& sphere) const {
  return intersectWithSphere(sphere.getCentre(), sphere.getRadius());
}

int c_NURBSCurve::intersectWithLine(const c_Line& line, GlentIntersectionList& result) const {
  aPoint points[kLinePoints];
  const int count = intersectWithLine(line, points, kLinePoints);
  return addPoints(points, count, result, [](const aPoint&) { return true; });
}

int c_NURBSCurve::coplanarIntersect(const c_Circle&, GlentIntersectionList&) const { return kIntersectionNone; }

// Finds candidates on one of the two curves and tests them against the other. A non-planar curve
// is cut with the circle's plane, and those crossings are tested on the circle. For a planar curve
// the line common to both planes is cut with the circle, and those points are tested on the curve.
int c_NURBSCurve::intersectWithCircle(const c_Circle& circle, GlentIntersectionList& result) const {
  const c_Plane circlePlane(circle.getCentre(), circle.getW());
  c_Plane plane;
  if (!isPlanar(plane, circle.getRadius() * kPlanarityPerRadius)) {
    const std::vector<aPoint> crossings = intersectWithPlane(circlePlane);
    return addPoints(crossings.data(), static_cast<int>(crossings.size()), result,
                     [&](const aPoint& p) { return circle.contains(p); });
  }
  // Parallel planes share no single line, so they have to be dealt with before the plane
  // intersection below.
  if (circle.getW().isParallelTo(plane.normal())) {
    // With parallel planes the centre's distance holds for the whole circle, and fabs makes the
    // side irrelevant.
    if (std::fabs(plane.signedDistance(circle.getCentre())) > solidTolerances().distance) return kIntersectionNone;
    return coplanarIntersect(circle, result);
  }
  const c_IntersectionResult planes(circlePlane, plane);
  c_Line line;
  if (!c_IntersectionItem(planes, 0).getLine(line)) return kIntersectionNone;
  const c_IntersectionResult onCircle(line, circle);
  aPoint points[GlentIntersectionList::kCapacity];
  int count = 0;
  for (const GlentIntersectionItem& item : onCircle.results()) {
    // Items that are not points are skipped, so count can be smaller than the number of results.
    if (item.isPoint()) points[count++] = aPoint(item.point);
  }
  // These points already lie on the circle, so only the curve is left to test.
  return addPoints(points, count, result, [&](const aPoint& p) { return contains(p); });
}
