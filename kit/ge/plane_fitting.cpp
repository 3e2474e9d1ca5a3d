/*
 * Finds the plane through a set of points or curves and reports the outcome as a status. The point
 * fit takes the two extremes along the widest axis as a chord, lets the point farthest from that
 * chord fix the normal, and then checks each point against the result. The curve version takes the
 * plane from the first arc it meets, or else fits gathered points and turns the plane by their
 * signed area, and finally tests the curves themselves. The plane argument may already be
 * overwritten when a status other than success comes back.
 */
#include "kit/ge/plane_fitting.h"

#include <cmath>

#include "kit/ge/entity_kind.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/raise.h"

namespace {

using Size = QvGeDoubleArray::size_type;

// The least and greatest point of the pair along the axis whose span is largest (ties to z,
// then y); strict comparisons keep the first of equal extremes.
void extremePair(const QvGePoint3d* points, int count, QvGePoint3d& least,
                 QvGePoint3d& greatest) {
  int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  const auto at = [&](int i, int axis) {
    const QvGePoint3d& p = points[i];
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
  };
  for (int i = 1; i < count; ++i)
    for (int axis = 0; axis < 3; ++axis) {
      if (at(i, axis) < at(lo[axis], axis)) lo[axis] = i;
      if (at(i, axis) > at(hi[axis], axis)) hi[axis] = i;
    }
  double span[3];
  for (int axis = 0; axis < 3; ++axis) span[axis] = at(hi[axis], axis) - at(lo[axis], axis);
  // Spans of (5, 5, 3) choose y and (5, 2, 5) choose z, because an axis must be strictly wider to
  // win over a later one.
  int chosen = 2;
  if (span[0] > span[1]) {
    if (span[0] > span[2]) chosen = 0;
  } else if (span[1] > span[2]) {
    chosen = 1;
  }
  least = points[lo[chosen]];
  greatest = points[hi[chosen]];
}

}  // namespace

int qvFitPlaneToPoints(const QvGePoint3d* points, int count, QvGePlane& plane,
                       const QvGeTolerance& tol) {
  if (points == nullptr || count <= 0) return kQvPlaneFitNone;
  QvGePoint3d m, o;
  extremePair(points, count, m, o);
  // The pair spans the widest axis, so if these two coincide the other points lie about as close
  // together and there is no chord to build on.
  if (o.equalsWithin(m, tol)) return kQvPlaneFitNoExtent;
  const QvGeVector3d v = o - m;
  QvGeVector3d largest;
  double largestSquared = -1.0;
  for (int i = 0; i < count; ++i) {
    // The length of this product is |v| times the point's distance from the chord, so the largest
    // one belongs to the farthest point and gives the steadiest normal. Its sign depends on which
    // side that point lies, not on the order of the points.
    const QvGeVector3d c = v.cross(points[i] - m);
    if (c.lengthSqrd() > largestSquared) largestSquared = c.lengthSqrd(), largest = c;
  }
  // Scaling by the squared chord length turns the test into distance > equalPoint. With a chord of
  // 10 and a tolerance of 0.01 the floor is 0.01; a point 0.05 off the chord gives 0.5 squared =
  // 0.25 and passes. Points on one line fail here.
  const double floor = tol.equalPoint * tol.equalPoint * v.lengthSqrd();
  if (!(largestSquared > floor)) return kQvPlaneFitNone;
  const double root = std::sqrt(floor);
  plane.setPointNormal(m + v / 2, largest.unitCopy({root, root}));
  // The plane has been set by now, so the caller keeps the candidate even when a point is off it.
  for (int i = 0; i < count; ++i)
    if (!plane.containsPoint(points[i], tol)) return kQvPlaneFitPointOff;
  return kQvPlaneFitted;
}

int qvFitPlaneToPointArray(const QvGePoint3dArray& points, QvGePlane& plane,
                           const QvGeTolerance& tol) {
  return qvFitPlaneToPoints(points.begin(), int(points.length()), plane, tol);
}

int qvNormalOfPoints(const QvGePoint3d* points, int count, QvGeVector3d* normal,
                     const QvGeTolerance& tol) {
  QvGePlane plane;
  const int status = qvFitPlaneToPoints(points, count, plane, tol);
  // A null normal asks for the status alone. A normal within tolerance of +Z is replaced by
  // exactly (0, 0, 1), which spares callers tiny x and y parts.
  if (status != kQvPlaneFitted || normal == nullptr) return status;
  *normal = plane.normal().equalsWithin({0, 0, 1}, tol) ? QvGeVector3d(0, 0, 1) : plane.normal();
  return status;
}

int qvNormalOfPointArray(const QvGePoint3dArray& points, QvGeVector3d* normal,
                         const QvGeTolerance& tol) {
  return qvNormalOfPoints(points.begin(), int(points.length()), normal, tol);
}

// The shoelace sum over x and y, with z ignored: positive for counterclockwise points. The unit
// square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its area.
double qvDoubleSignedArea(const QvGePoint3dArray& points) {
  if (points.isEmpty()) qvRaiseInvalidIndex();
  const Size m = points.length();
  double sum = 0.0;
  for (Size i = 0; i + 1 < m; ++i)
    sum += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  // The closing edge is added only when the last point does not already repeat the first.
  if (!points[m - 1].equalsWithin(points[0], qvGeDefaultTolerance))
    sum += points[m - 1].x * points[0].y - points[0].x * points[m - 1].y;
  return sum;
}

namespace {

bool isArc(const QvGeCurve3d& curve) {
  return curve.isOfKind(kCircArc3d) || curve.isOfKind(kEllipArc3d);
}

// Gathers the points the plane of the curves is fitted through; true when an arc gave the
// plane itself.
bool gatherCurvePoints(const QvGeCurve3d* const* curves, int count, QvGePlane& plane,
                       QvGePoint3dArray& points) {
  for (int i = 0; i < count; ++i) {
    const QvGeCurve3d& curve = *curves[i];
    const bool arc = isArc(curve);
    if (arc) curve.isPlanar(plane);
    if (curve.isOfKind(kNurbCurve3d)) {
      points.resize(0);
      curve.appendSamplePointsByCount(10, points);
    }
    QvGePoint3d start;
    if (curve.hasStartPoint(start)) points.append(start);
    // An arc settles the plane, so the remaining curves are not looked at here; qvPlaneOfCurves
    // tests them afterwards.
    if (arc) return true;
  }
  return false;
}

bool curveLiesOn(const QvGeCurve3d& curve, const QvGePlane& plane, const QvGeTolerance& tol) {
  if (isArc(curve)) {
    QvGePlane own;
    curve.isPlanar(own);
    // A circular arc's own plane point is held to the default tolerance whatever the caller
    // passes; the comparison of normals uses tol for both arc kinds.
    const QvGeTolerance& originTol = curve.isOfKind(kCircArc3d) ? qvGeDefaultTolerance : tol;
    return plane.containsPoint(own.pointOnPlane(), originTol) &&
           own.normal().isParallelWith(plane.normal(), tol);
  }
  if (curve.isOfKind(kLineSeg3d)) {
    QvGePoint3d start, end;
    return curve.hasStartPoint(start) && curve.hasEndPoint(end) &&
           plane.containsPoint(start, tol) && plane.containsPoint(end, tol);
  }
  // Points of the curve are weighted averages of its control points, so control points that all
  // lie in the plane keep the curve in it.
  if (const auto* nurb = dynamic_cast<const QvGeNurbCurve3d*>(&curve)) {
    for (int i = 0; i < nurb->controlPointCount(); ++i)
      if (!plane.containsPoint(nurb->controlPointAt(i), tol)) return false;
  }
  return true;
}

}  // namespace

int qvPlaneOfCurves(const QvGeCurve3d* const* curves, int count, QvGePlane& plane,
                    const QvGeTolerance& tol) {
  if (curves == nullptr) return kQvPlaneFitNone;
  QvGePoint3dArray points;
  if (!gatherCurvePoints(curves, count, plane, points)) {
    const int status = qvFitPlaneToPointArray(points, plane, tol);
    if (status != kQvPlaneFitted) return status;
    QvGePoint3d origin;
    QvGeVector3d u, unused;
    plane.getCoordSystem(origin, u, unused);
    const QvGeVector3d v = plane.normal().cross(u);
    const QvGeTransform3d frame = QvGeTransform3d().setFromFrame(origin, u, v, v.cross(u));
    QvGePoint3dArray moved;
    // p is a copy on purpose: applyTransform changes the point it is called on, and the gathered
    // points stay as they were.
    for (QvGePoint3d p : points) moved.append(p.applyTransform(frame));
    // Negating v turns the plane over, since u x -v points against the old normal, while the
    // origin and u axis stay.
    if (qvDoubleSignedArea(moved) < 0.0) plane.setOriginAndAxes(origin, u, -v);
  }
  for (int i = 0; i < count; ++i)
    if (!curveLiesOn(*curves[i], plane, tol)) return kQvPlaneFitPointOff;
  return kQvPlaneFitted;
}

bool qvProjectNurbCurveToPlane(const QvGeNurbCurve3d& curve, QvGePlane& plane,
                               QvGeNurbCurve2d& flat, const QvGeTolerance& tol) {
  // The transform below works on this copy, so the caller's curve keeps its place.
  QvGeNurbCurve3d copy = curve;
  if (!copy.isPlanar(plane, tol)) return false;
  copy.applyTransform(QvGeTransform3d::planeToWorldOfPlane(plane));
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots(1e-9);
  QvGePoint3dArray controlPoints;
  QvGeDoubleArray weights;
  copy.getDefinition(degree, rational, periodic, knots, controlPoints, weights);
  QvArray<QvGePoint2d> flatPoints;
  // Dropping z relies on the transform above having moved the curve into the plane's own
  // coordinates. Such a map acts on the control points alone, so the knots and weights carry over
  // unchanged.
  for (const QvGePoint3d& p : controlPoints) flatPoints.append({p.x, p.y});
  flat.setDefinition(degree, knots, flatPoints, weights, periodic);
  return true;
}
