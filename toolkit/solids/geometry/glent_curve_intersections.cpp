// Curve-curve routines of the old-style layer.
#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/solids/geometry/glent_intersections.h"
#include "toolkit/solids/geometry/angle_solver.h"
#include "toolkit/solids/geometry/polynomial_solver.h"
#include "toolkit/solids/geometry/segment_intersection.h"

namespace {

// The centre doubles as the plane's point, so glInPlane judges a point by its direction from the
// centre.
GlPlane planeOf(const GlConic& c) { return {c.centre, c.w}; }

// Adds pointAt(root) for each root of the quadratic, flagged when it is a double root; 0 when
// a point was added, else 1.
template <typename PointAt>
int addQuadraticPoints(double a, double b, double c, PointAt pointAt, GlentIntersectionList& out) {
  double roots[2] = {0, 0};
  int doubleRoot = 0;
  const int count = solveQuadratic(a, b, c, roots, doubleRoot);
  for (int i = 0; i < count; ++i) out.addPoint(pointAt(roots[i]), doubleRoot != 0);
  // The answer looks at the whole list, not just at this call's additions, so callers must pass a
  // cleared list. Roots whose points addPoint refuses as non-finite count as none.
  return out.empty() ? 1 : 0;
}

// Roots are signed distances from the line's point, provided the direction is unit.
int addLineQuadraticPoints(const GlLine& line, double a, double b, double c, GlentIntersectionList& out) {
  return addQuadraticPoints(a, b, c, [&](double t) { return line.point + t * line.direction; }, out);
}

// Squares |x - f1| + |x - f2| = 2a with x = p + t·direction until no root is left: (g - k +
// 2·ee·t)² = 4k(h + 2mt + t²), where the t² term takes the direction as unit. For a = 5, b = 3 and
// a line along u through the centre, ee = 8, g = 0, k = 100, m = -4 and h = 16 give -144t² + 3600
// = 0, so t = ±5, the two vertices.
int coplanarLineEllipse(const GlLine& line, const GlConic& e, GlentIntersectionList& out) {
  // The clamp keeps rounding in a nearly circular ellipse from handing sqrt a negative number.
  const double focal = std::sqrt(std::max(0.0, e.a * e.a - e.b * e.b));
  const aVector f1 = e.centre - focal * e.u, f2 = e.centre + focal * e.u;
  const aVector& p = line.point;
  const double ee = dot(line.direction, f2 - f1);
  const double g = (p - f1).squaredLength() - (p - f2).squaredLength();
  const double k = 4 * e.a * e.a;
  const double m = dot(line.direction, p - f2);
  const double h = (p - f2).squaredLength();
  return addLineQuadraticPoints(line, 4 * (ee * ee - k), 4 * ((g - k) * ee - 2 * k * m),
                            k * k - 2 * k * g + g * g - 4 * k * h, out);
}

// Squaring the focal difference twice gives (D1 - D2)² - 2f(D1 + D2) + f² = 0 for the squared
// distances D1 and D2 to the foci; the sign drops out, so both branches are covered. The t²
// coefficient vanishes for a line parallel to an asymptote. With a = 3, b = 4 and a line along u
// through the centre, 256t² - 2304 = 0 gives t = ±3.
int coplanarLineHyperbola(const GlLine& line, const GlConic& hy, GlentIntersectionList& out) {
  const double focal = std::sqrt(hy.a * hy.a + hy.b * hy.b);
  const aVector f1 = hy.centre - focal * hy.u, f2 = hy.centre + focal * hy.u;
  const aVector& p = line.point;
  const double d = (p - f1).squaredLength(), hd = dot(line.direction, p - f1);
  const double g = (p - f2).squaredLength(), i = dot(line.direction, p - f2);
  const double f = 4 * hy.a * hy.a;
  return addLineQuadraticPoints(line, 4 * ((hd - i) * (hd - i) - f),
                            4 * (d * hd + i * g - f * i - f * hd - hd * g - d * i),
                            f * f - 2 * f * (d + g) - 2 * d * g + d * d + g * g, out);
}

int coplanarLineParabola(const GlLine& line, const GlConic& pa, GlentIntersectionList& out) {
  const aVector& d = line.direction;
  // A line along the axis makes the s² coefficient vanish and meets the curve exactly once, so s
  // follows directly from the offset along u. With a = 1 and an offset of 4, s = 2 and the point
  // is 4u + 4v from the vertex.
  if (1 - std::fabs(dot(d, pa.v)) < kGlentParallelTol) {
    const double s = dot(line.point - pa.centre, pa.u) / (2 * pa.a);
    out.addPoint(glParabolaPoint(pa, s), false);
    return 0;
  }
  // Here the roots are the parabola's own parameter s, not distances along the line: the equation
  // says that the vector from the line's point to the curve point has no cross product with the
  // direction.
  return addQuadraticPoints(pa.a * dot(pa.w, cross(pa.v, d)), 2 * pa.a * dot(pa.w, cross(pa.u, d)),
                            dot(pa.w, cross(pa.centre - line.point, d)),
                            [&](double s) { return glParabolaPoint(pa, s); }, out);
}

// Adds each root's point of the conic, flagged when the root is multiple; 0 when a point was
// added, else 1. A negative count adds nothing.
template <typename PointAt>
int addRootPoints(const PolyRoot* roots, int count, PointAt pointAt, GlentIntersectionList& out) {
  for (int i = 0; i < count; ++i) out.addPoint(pointAt(roots[i].value), roots[i].multiplicity > 1);
  return out.empty() ? 1 : 0;
}

int coplanarCircleEllipse(const GlConic& circle, const GlConic& e, GlentIntersectionList& out) {
  const aVector d = e.centre - circle.centre;
  const double f = dot(d, e.u), q = dot(d, e.v), dd = d.squaredLength(), r = circle.a;
  const double l = e.a * e.a - r * r + dd;
  // Coefficients run from the constant term up. They come from putting the ellipse point into the
  // circle's equation, with T = tan(angle / 2), cos = (1 - T²) / (1 + T²) and sin = 2T / (1 + T²),
  // then multiplying by (1 + T²)². The last one is zero when the circle passes through the vertex
  // at angle π, where T is infinite.
  const double c[5] = {l + 2 * e.a * f, 4 * e.b * q, 2 * (dd - e.a * e.a + 2 * e.b * e.b - r * r), 4 * e.b * q,
                       l - 2 * e.a * f};
  PolyRoot angles[4];
  const int count = solveAngleQuartic(c, angles);
  return addRootPoints(angles, count, [&](double t) { return glEllipsePoint(e, t); }, out);
}

int coplanarCircleHyperbola(const GlConic& circle, const GlConic& hy, GlentIntersectionList& out) {
  const aVector d = hy.centre - circle.centre;
  const double f = dot(d, hy.u), q = dot(d, hy.v), dd = d.squaredLength(), r = circle.a;
  const double s = dd + hy.a * hy.a - r * r;
  // The same half-angle substitution, but the equation is first multiplied by cos² to clear the 1
  // / cos of glHyperbolaPoint. That flips the sign of the cubic term compared with the ellipse.
  const double c[5] = {s + 2 * hy.a * f, 4 * hy.b * q, 2 * (hy.a * hy.a + r * r + 2 * hy.b * hy.b - dd),
                       -4 * hy.b * q, s - 2 * hy.a * f};
  PolyRoot angles[4];
  const int count = solveAngleQuarticUnsigned(c, angles);
  return addRootPoints(angles, count, [&](double t) { return glHyperbolaPoint(hy, t); }, out);
}

int coplanarCircleParabola(const GlConic& circle, const GlConic& pa, GlentIntersectionList& out) {
  const aVector d = pa.centre - circle.centre;
  const double f = pa.a;
  // The squared distance from the circle's centre to glParabolaPoint(s), less the squared radius,
  // constant term first. There is no s³ term because u and v are perpendicular.
  const double c[5] = {d.squaredLength() - circle.a * circle.a, 4 * f * dot(d, pa.u),
                       2 * f * dot(d, pa.v) + 4 * f * f, 0, f * f};
  PolyRoot roots[4];
  const int count = solvePolynomial(c, 4, roots);
  return addRootPoints(roots, count, [&](double s) { return glParabolaPoint(pa, s); }, out);
}

}  // namespace

int glIntersectLines(const GlLine& a, const GlLine& b, GlentIntersectionList& out) {
  out.clear();
  aPoint x;
  switch (intersectLines(aPoint(a.point), a.direction, aPoint(b.point), b.direction, glentPlaneTolerance(), x)) {
    // Subtracting the origin turns the meeting point back into the plain triple that the list
    // stores.
    case LineMeeting::kPoint: out.addPoint(x - kOrigin, false); return 0;
    case LineMeeting::kSkew: return 1;
    case LineMeeting::kParallel: return -6;
    case LineMeeting::kSameLine: return 0;
  }
  return 1;
}

int glIntersectLineCircle(const GlLine& line, const GlConic& circle, GlentIntersectionList& out) {
  out.clear();
  if (std::fabs(dot(line.direction, circle.w)) >= kGlentOffPlaneTol) {
    // The plane crossing goes to a local list, so a crossing that misses the circle never reaches
    // the caller's list.
    GlentIntersectionList crossing;
    if (glIntersectLinePlane(line, planeOf(circle), crossing) != 0 || crossing.empty()) return 1;
    if (!glOnCircle(crossing.item(0).point, circle)) return 1;
    out.addPoint(crossing.item(0).point, false);
    return 0;
  }
  if (std::fabs(dot(line.point - circle.centre, circle.w)) >= kGlentOffPlaneTol) return 1;
  // In the circle's plane, a sphere with the same centre and radius cuts the line exactly where
  // the circle does.
  return glIntersectLineSphere(line, {circle.centre, circle.a}, out);
}

int glIntersectLineConic(const GlLine& line, const GlentCurve& conic, GlentIntersectionList& out) {
  if (conic.kind == GlentKind::circle) return glIntersectLineCircle(line, conic.conic, out);
  const int crossing = glIntersectLinePlane(line, planeOf(conic.conic), out);
  if (crossing != 0) return 1;
  // Success with an empty list means the line lies in the conic's plane; the coplanar routine then
  // solves for the crossings.
  if (out.empty()) return glIntersectCoplanarLineConic(line, conic, out);
  return glOnConic(out.item(0).point, conic) ? 0 : 1;
}

int glIntersectCoplanarLineConic(const GlLine& line, const GlentCurve& conic, GlentIntersectionList& out) {
  out.clear();
  switch (conic.kind) {
    case GlentKind::circle: return glIntersectLineSphere(line, {conic.conic.centre, conic.conic.a}, out);
    case GlentKind::ellipse: return coplanarLineEllipse(line, conic.conic, out);
    case GlentKind::parabola: return coplanarLineParabola(line, conic.conic, out);
    case GlentKind::hyperbola: return coplanarLineHyperbola(line, conic.conic, out);
    default: return 1;
  }
}

int glIntersectCircles(const GlConic& a, const GlConic& b, GlentIntersectionList& out) {
  out.clear();
  if (1 - std::fabs(dot(a.w, b.w)) < kGlentParallelTol) {
    return glInPlane(b.centre, planeOf(a)) ? glIntersectCoplanarCircles(a, b, out) : 1;
  }
  GlentIntersectionList planes, onFirst;
  if (glIntersectPlanes(planeOf(a), planeOf(b), planes) != 0 || planes.empty()) return 1;
  // Common points must lie on the line where the two planes meet, so that line is cut with the
  // first circle and the results are filtered against the second.
  if (glIntersectLineCircle(planes.item(0).curve.line, a, onFirst) != 0) return 1;
  for (const GlentIntersectionItem& item : onFirst) {
    if (glOnCircle(item.point, b)) out.addPoint(item.point, false);
  }
  return out.empty() ? 1 : 0;
}

int glIntersectCoplanarCircles(const GlConic& a, const GlConic& b, GlentIntersectionList& out) {
  out.clear();
  const double r1 = a.a, r2 = b.a;
  const double e = glDistance(a.centre, b.centre);
  const aVector o = glUnit(b.centre - a.centre);
  // Coincident circles must be caught first: they also satisfy the inner tangency test below,
  // which would add a false touching point.
  if (e < kGlentLengthTol && std::fabs(r1 - r2) < kGlentLengthTol) return 0;
  if (std::fabs(e - (r1 + r2)) < kGlentLengthTol || std::fabs(e - std::fabs(r1 - r2)) < kGlentLengthTol) {
    // Measuring from the larger circle's centre serves outer and inner contact alike. With r1 = 2,
    // r2 = 5 and e = 3, the point is 5 back from b's centre, which is 2 beyond a's centre on the
    // side away from b.
    out.addPoint(r1 > r2 ? a.centre + r1 * o : b.centre - r2 * o, true);
    return 0;
  }
  if (e > r1 + r2) return 1;
  if (e < std::fabs(r1 - r2)) return r1 <= r2 ? -1 : -2;
  // l is the cosine of the angle at a's centre, foot the midpoint of the common chord and h half
  // its length. For r1 = r2 = 5 and e = 6, l = 0.6, so the foot is 3 along o and the points lie 4
  // to either side. The earlier exits keep e away from zero here.
  const double l = glLawOfCosines(r1, e, r2);
  const aVector foot = a.centre + (l * r1) * o;
  const double h = r1 * std::sqrt(std::max(0.0, 1 - l * l));
  const aVector p = glUnit(cross(a.w, o));
  out.addPoint(foot + h * p, false);
  out.addPoint(foot - h * p, false);
  return 0;
}

int glIntersectCircleConic(const GlConic& circle, const GlentCurve& conic, GlentIntersectionList& out) {
  out.clear();
  if (conic.kind == GlentKind::circle) return glIntersectCircles(circle, conic.conic, out);
  GlentIntersectionList crossing;
  if (glIntersectCirclePlane(circle, planeOf(conic.conic), crossing) != 0) return 1;
  // An empty success means the circle lies in the conic's plane.
  if (crossing.empty()) return glIntersectCoplanarCircleConic(circle, conic, out);
  for (const GlentIntersectionItem& item : crossing) {
    // A single crossing means the circle only touches the plane, hence the tangent flag.
    if (glOnConic(item.point, conic)) out.addPoint(item.point, crossing.count() == 1);
  }
  return out.empty() ? 1 : 0;
}

int glIntersectCoplanarCircleConic(const GlConic& circle, const GlentCurve& conic, GlentIntersectionList& out) {
  out.clear();
  switch (conic.kind) {
    case GlentKind::circle: return glIntersectCoplanarCircles(circle, conic.conic, out);
    case GlentKind::ellipse: return coplanarCircleEllipse(circle, conic.conic, out);
    case GlentKind::parabola: return coplanarCircleParabola(circle, conic.conic, out);
    case GlentKind::hyperbola: return coplanarCircleHyperbola(circle, conic.conic, out);
    default: return 1;
  }
}

int glentIntersectCurves(const GlentCurve& first, const GlentCurve& second, GlentIntersectionList& out) {
  out.clear();
  if (!glFinite(first) || !glFinite(second)) return 1;
  // Ordering by kind puts a line or circle first and halves the cases, relying on the enumerators
  // running from line to hyperbola. Equal kinds are not swapped, so the -1 and -2 codes for nested
  // circles keep the caller's order.
  const bool swap = second.kind < first.kind;
  const GlentCurve& a = swap ? second : first;
  const GlentCurve& b = swap ? first : second;
  if (b.kind < GlentKind::line || b.kind > GlentKind::hyperbola) return 1;
  if (a.kind == GlentKind::line) {
    return b.kind == GlentKind::line ? glIntersectLines(a.line, b.line, out) : glIntersectLineConic(a.line, b, out);
  }
  if (a.kind == GlentKind::circle) return glIntersectCircleConic(a.conic, b, out);
  // Pairs of two ellipses, parabolas or hyperbolas end here, as does a first kind below line.
  return 1;
}

int glentIntersectCurves(const GlentEntityList* a, const GlentEntityList* b, GlentIntersectionList& out) {
  out.clear();
  GlentCurve first, second;
  if (!glentCurveOf(a, first) || !glentCurveOf(b, second)) return 1;
  return glentIntersectCurves(first, second, out);
}
