// Line-surface, circle-surface and plane-section routines of the old-style layer.
#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/solids/geometry/glent_intersections.h"

namespace {

GlPlane planeOf(const GlConic& c) { return {c.centre, c.w}; }

// Either sense counts as parallel. One minus the cosine is about half the squared angle, so the
// accepted angle is roughly the square root of twice the tolerance.
bool parallelUnits(const aVector& a, const aVector& b) { return 1 - std::fabs(dot(a, b)) < kGlentParallelTol; }

// The points of a quadratic along the line: one flagged point when |disc| is below tol,
// none when it is negative (answer 1), else the two roots in the given order.
int addLineRoots(const GlLine& line, double a2, double a1, double disc, double tol, bool smallerFirst,
                 GlentIntersectionList& out) {
  if (std::fabs(disc) < tol) {
    out.addPoint(line.point + (-a1 / (2 * a2)) * line.direction, true);
    return 0;
  }
  if (disc < 0) return 1;
  // For a positive a2 the first root is the larger, for a negative a2 the smaller. The swap
  // therefore gives ascending order for both signs, which matters for the cone, whose a2 can have
  // either.
  double t1 = (std::sqrt(disc) - a1) / (2 * a2), t2 = (-std::sqrt(disc) - a1) / (2 * a2);
  if (smallerFirst && t2 < t1) std::swap(t1, t2);
  out.addPoint(line.point + t1 * line.direction, false);
  out.addPoint(line.point + t2 * line.direction, false);
  return 0;
}

// Intersects a section item with a circle in their common plane.
int sectionItemWithCircle(const GlConic& circle, const GlentIntersectionItem& item, GlentIntersectionList& out) {
  if (item.isPoint()) return 1;
  if (item.curve.kind == GlentKind::line) {
    out.clear();
    // The line already lies in the circle's plane, so its hits on a sphere with the circle's
    // centre and radius are its hits on the circle.
    return glIntersectLineSphere(item.curve.line, {circle.centre, circle.a}, out);
  }
  return glIntersectCoplanarCircleConic(circle, item.curve, out);
}

// Circle with a cylinder or a cone, through the section of the circle's plane.
int circleAgainstSection(const GlConic& circle, const GlentIntersectionList& section, GlentIntersectionList& out) {
  for (const GlentIntersectionItem& item : section) {
    GlentIntersectionList part;
    const int answer = sectionItemWithCircle(circle, item, part);
    // A miss must be skipped before the empty test, since an empty part with answer 0 means that
    // the circle coincides with the section curve. That outcome replaces any points collected from
    // earlier items.
    if (answer != 0) continue;
    if (part.empty()) {
      out.clear();
      return 0;
    }
    out.appendItems(part);
  }
  return out.empty() ? 1 : 0;
}

GlentCurve lineCurve(const aVector& point, const aVector& direction) {
  return GlentCurve::ofLine({point, direction});
}

int coneSectionThroughApex(const GlPlane& plane, const GlCone& cone, GlentIntersectionList& out) {
  // |c| is the sine of the plane's angle to the axis, so e compares that angle with the
  // half-angle: negative leaves only the apex, near zero one generator, positive two. For a
  // half-angle of 45 degrees and a plane containing the axis, c = 0, e = 0.5 and k = 1, giving
  // lines at 45 degrees on either side of the axis.
  const double c = dot(plane.normal, cone.w);
  const double sine = std::sin(cone.halfAngle);
  const double e = sine * sine - c * c;
  const aVector o = glUnit(cone.w - c * plane.normal);
  if (std::fabs(e) < kGlentParallelTol) {
    out.addCurve(lineCurve(cone.apex, o), true);
  } else if (e < 0) {
    out.addPoint(cone.apex, false);
  } else {
    const double k = std::sqrt(e) / cone.cosHalf;
    const aVector p = glUnit(cross(plane.normal, o));
    out.addCurve(lineCurve(cone.apex, glUnit(o + k * p)), false);
    out.addCurve(lineCurve(cone.apex, glUnit(o - k * p)), false);
  }
  return 0;
}

// The conic of a plane cutting one nappe obliquely (the apex off the plane).
GlentCurve obliqueConeSection(const GlPlane& plane, const GlCone& cone) {
  // Local copies of the normal and axis are flipped so that the plane lies apexDistance along n
  // from the apex and c is not negative; the formulas below rely on both signs.
  aVector n = plane.normal, w = cone.w;
  double h = dot(cone.apex - plane.point, n);
  if (h > 0) {
    n = -n;
    h = -h;
  }
  double c = dot(w, n);
  if (c < 0) {
    w = -w;
    c = -c;
  }
  const double s = std::sin(cone.halfAngle), apexDistance = -h;
  GlConic conic;
  conic.w = n;
  const aVector along = glUnit(w - c * n);
  if (std::fabs(c - s) < kGlentParallelTol) {
    // The plane is parallel to one generator, so the opposite one gives the vertex. v is the
    // opening direction and a the distance from vertex to focus: a half-angle of 30 degrees and an
    // apex distance of 2 give a = 2 * 0.577 / 2 = 0.577.
    conic.centre = cone.apex + apexDistance * n + (apexDistance * std::tan(kSolidHalfPi - 2 * cone.halfAngle)) * along;
    conic.u = glUnit(cross(along, n));
    conic.v = along;
    conic.a = apexDistance * (c / std::sqrt(1 - c * c)) / 2;
    return GlentCurve::ofConic(GlentKind::parabola, conic);
  }
  // f is positive for an ellipse and negative for a hyperbola; the parabola test has kept it off
  // zero. A half-angle of 30 degrees, c = 0.866 and an apex distance of 1 give f = 0.5, a = 0.5 *
  // 0.866 / 0.5 = 0.866 and b = 0.5 / 0.707 = 0.707.
  const double f = c * c - s * s;
  conic.centre = cone.apex + (apexDistance / f) * (c * w - (s * s) * n);
  conic.u = along;
  conic.v = glUnit(cross(n, along));
  conic.a = s * cone.cosHalf * std::fabs(apexDistance / f);
  conic.b = s * apexDistance / std::sqrt(std::fabs(f));
  return GlentCurve::ofConic(c > s ? GlentKind::ellipse : GlentKind::hyperbola, conic);
}

}  // namespace

int glIntersectLinePlane(const GlLine& line, const GlPlane& plane, GlentIntersectionList& out) {
  out.clear();
  const double a = dot(line.direction, plane.normal);
  const double c = dot(plane.point - line.point, plane.normal);
  if (std::fabs(a) >= kGlentParallelTol) {
    out.addPoint(line.point + (c / a) * line.direction, false);
    return 0;
  }
  // A parallel line within the length tolerance of the plane lies in it: the answer is 0 with an
  // empty list, the form in which coincidence is reported. Farther away it is -7.
  return std::fabs(c) >= kGlentLengthTol ? -7 : 0;
}

int glIntersectLineCylinder(const GlLine& line, const GlCylinder& cyl, GlentIntersectionList& out) {
  out.clear();
  const aVector& d = line.direction;
  if (parallelUnits(d, cyl.w)) {
    const double e = glDistanceToLine(cyl.point, line);
    if (std::fabs(e - cyl.radius) < kGlentLengthTol) return 0;
    return e > cyl.radius ? 1 : -5;
  }
  const aVector o = line.point - cyl.point;
  // Taking out the axial parts g and m leaves the squared distance from the axis as a quadratic in
  // the line parameter. a2 is the squared sine of the angle to the axis, which the parallel test
  // has kept off zero.
  const double g = dot(d, cyl.w), m = dot(o, cyl.w);
  const double a2 = 1 - g * g, a1 = 2 * (dot(d, o) - g * m);
  const double a0 = o.squaredLength() - m * m - cyl.radius * cyl.radius;
  return addLineRoots(line, a2, a1, a1 * a1 - 4 * a2 * a0, 2e-6, false, out);
}

int glIntersectLineSphere(const GlLine& line, const GlSphere& sphere, GlentIntersectionList& out) {
  out.clear();
  const double c = dot(sphere.centre - line.point, line.direction);
  const aVector foot = line.point + c * line.direction;
  const double s2 = sphere.radius * sphere.radius - (sphere.centre - foot).squaredLength();
  if (std::fabs(s2) < 2e-6) {
    out.addPoint(foot, true);
    return 0;
  }
  if (s2 < 0) return 1;
  const double s = std::sqrt(s2);
  out.addPoint(foot + s * line.direction, false);
  out.addPoint(foot - s * line.direction, false);
  return 0;
}

int glIntersectLineCone(const GlLine& line, const GlCone& cone, GlentIntersectionList& out) {
  out.clear();
  const aVector& d = line.direction;
  const aVector pa = line.point - cone.apex;
  const double g = dot(d, cone.w), m = dot(pa, cone.w), j = dot(d, pa);
  // With p measured from the apex, points on the cone satisfy (p·w)² = cos² * |p|²; squaring
  // admits both nappes. Inserting the line gives the coefficients a2, a1 and a0.
  const double k = cone.cosHalf * cone.cosHalf, q = pa.squaredLength();
  const double a2 = g * g - k, a1 = 2 * (g * m - j * k), a0 = m * m - k * q;
  if (std::fabs(a2) >= kGlentParallelTol) {
    const double tol = 2e-6 * std::max(a1 * a1, 4 * a2 * a0);
    return addLineRoots(line, a2, a1, a1 * a1 - 4 * a2 * a0, tol, true, out);
  }
  if (std::fabs(a1) < kGlentLengthTol) return 0;
  // A vanishing a2 means the line is parallel to a generator, so the equation is linear and leaves
  // one crossing.
  out.addPoint(line.point + (-a0 / a1) * d, false);
  return 0;
}

int glIntersectCirclePlane(const GlConic& circle, const GlPlane& plane, GlentIntersectionList& out) {
  out.clear();
  if (parallelUnits(circle.w, plane.normal)) return glInPlane(circle.centre, plane) ? 0 : -3;
  // d runs along the line shared by both planes and e is perpendicular to it within the circle's
  // plane, so x0 is the point of the shared line nearest the centre. The hits lie sqrt(r² - l²) to
  // either side: 12 for r = 13 and l = 5.
  const aVector d = glUnit(cross(circle.w, plane.normal));
  const aVector e = glUnit(cross(d, circle.w));
  GlentIntersectionList crossing;
  if (glIntersectLinePlane({circle.centre, e}, plane, crossing) != 0 || crossing.empty()) return 1;
  const aVector x0 = crossing.item(0).point;
  const double l = glDistance(x0, circle.centre), r = circle.a;
  if (std::fabs(l - r) < kGlentLengthTol) {
    out.addPoint(x0, true);
    return 0;
  }
  if (l > r) return 1;
  const double o = std::sqrt(r * r - l * l);
  out.addPoint(x0 + o * d, false);
  out.addPoint(x0 - o * d, false);
  return 0;
}

int glIntersectCircleCylinder(const GlConic& circle, const GlCylinder& cylinder, GlentIntersectionList& out) {
  out.clear();
  GlentIntersectionList section;
  if (glSectionCylinder(planeOf(circle), cylinder, section) != 0) return 1;
  return circleAgainstSection(circle, section, out);
}

int glIntersectCircleCone(const GlConic& circle, const GlCone& cone, GlentIntersectionList& out) {
  out.clear();
  GlentIntersectionList section;
  if (glSectionCone(planeOf(circle), cone, section) != 0) return 1;
  return circleAgainstSection(circle, section, out);
}

int glIntersectCircleSphere(const GlConic& circle, const GlSphere& sphere, GlentIntersectionList& out) {
  out.clear();
  GlentIntersectionList section;
  if (glSectionSphere(planeOf(circle), sphere, section) != 0 || section.empty()) return 1;
  const GlentIntersectionItem& item = section.item(0);
  if (item.isPoint()) {
    if (!glOnCircle(item.point, circle)) return 1;
    out.addPoint(item.point, true);
    return 0;
  }
  const int answer = glIntersectCoplanarCircles(circle, item.curve.conic, out);
  if (answer == 0) return 0;
  out.clear();
  return answer == -1 ? -4 : 1;
}

int glIntersectPlanes(const GlPlane& a, const GlPlane& b, GlentIntersectionList& out) {
  out.clear();
  if (parallelUnits(a.normal, b.normal)) {
    const aVector projected = a.point + dot(b.point - a.point, a.normal) * a.normal;
    return glPointsCoincide(projected, a.point) ? 0 : -8;
  }
  const aVector d = glUnit(cross(a.normal, b.normal));
  // e lies in plane a at right angles to the common line, so following it from a.point reaches
  // plane b on that line.
  const aVector e = glUnit(cross(a.normal, d));
  GlentIntersectionList crossing;
  if (glIntersectLinePlane({a.point, e}, b, crossing) != 0 || crossing.empty()) return 1;
  out.addCurve(lineCurve(crossing.item(0).point, d), false);
  return 0;
}

int glSectionSphere(const GlPlane& plane, const GlSphere& sphere, GlentIntersectionList& out) {
  out.clear();
  const double a = dot(sphere.centre - plane.point, plane.normal);
  const aVector centre = sphere.centre - a * plane.normal;
  // Testing tangency first keeps a touching plane whose |a| is slightly above the radius from
  // being answered as a miss.
  if (std::fabs(std::fabs(a) - sphere.radius) < kGlentLengthTol) {
    out.addPoint(centre, true);
    return 0;
  }
  if (std::fabs(a) > sphere.radius) return 1;
  GlConic circle;
  circle.centre = centre;
  if (!glFrame(plane.normal, circle.u, circle.v, circle.w)) return 1;
  circle.a = std::sqrt(sphere.radius * sphere.radius - a * a);
  out.addCurve(GlentCurve::ofConic(GlentKind::circle, circle), false);
  return 0;
}

int glSectionCylinder(const GlPlane& plane, const GlCylinder& cyl, GlentIntersectionList& out) {
  out.clear();
  const aVector& n = plane.normal;
  const double a = dot(cyl.point - plane.point, n), f = dot(cyl.w, n);
  const aVector foot = cyl.point - a * n;
  if (std::fabs(f) < kGlentParallelTol) {
    if (std::fabs(std::fabs(a) - cyl.radius) < kGlentLengthTol) {
      out.addCurve(lineCurve(foot, cyl.w), true);
      return 0;
    }
    if (std::fabs(a) > cyl.radius) return 1;
    const aVector p = glUnit(cross(cyl.w, n));
    // The plane runs along the axis at distance |a| and cuts two rulings, each h to the side:
    // radius 5 and a = 4 give h = 3.
    const double h = std::sqrt(cyl.radius * cyl.radius - a * a);
    out.addCurve(lineCurve(foot + h * p, cyl.w), false);
    out.addCurve(lineCurve(foot - h * p, cyl.w), false);
    return 0;
  }
  GlConic conic;
  if (std::fabs(std::fabs(f) - 1) < kGlentParallelTol) {
    conic = {foot, cyl.u, cyl.v, cyl.w, cyl.radius, 0};
    out.addCurve(GlentCurve::ofConic(GlentKind::circle, conic), false);
    return 0;
  }
  // The centre is where the axis pierces the plane. The longer semi-axis follows the axis's
  // projection and stretches with the tilt: radius 1 and f = 0.5 give a = 2 while b stays 1.
  conic.centre = cyl.point - (a / f) * cyl.w;
  conic.u = glUnit(cyl.w - f * n);
  conic.v = glUnit(cross(n, conic.u));
  conic.w = n;
  conic.a = cyl.radius / std::fabs(f);
  conic.b = cyl.radius;
  out.addCurve(GlentCurve::ofConic(GlentKind::ellipse, conic), false);
  return 0;
}

int glSectionCone(const GlPlane& plane, const GlCone& cone, GlentIntersectionList& out) {
  out.clear();
  // The apex case must come first, since the formulas below scale with the apex's distance from
  // the plane and would shrink to a conic of zero size.
  if (glInPlane(cone.apex, plane)) return coneSectionThroughApex(plane, cone, out);
  const double c = dot(plane.normal, cone.w);
  if (1 - std::fabs(c) < kGlentParallelTol) {
    // x is the plane's height over the apex along w, whichever way the normal points. With the
    // apex at the origin, w = +z and a plane at z = 3 with normal -z, it is -3 * -1 = 3.
    const double x = -dot(cone.apex - plane.point, plane.normal) * (c < 0 ? -1 : 1);
    const GlConic circle{cone.apex + x * cone.w, cone.u, cone.v, cone.w, std::fabs(x) * cone.tanHalf, 0};
    out.addCurve(GlentCurve::ofConic(GlentKind::circle, circle), false);
    return 0;
  }
  out.addCurve(obliqueConeSection(plane, cone), false);
  return 0;
}

GlConeCoordinates glConeCoordinates(const GlCone& cone, const aVector& x) {
  GlConeCoordinates at;
  const aVector rel = x - cone.apex;
  at.height = dot(rel, cone.w);
  const aVector radial = rel - at.height * cone.w;
  if (radial.squaredLength() < kGlentCoincideSquaredTol) return at;
  const aVector r = glUnit(radial);
  at.angle = std::atan2(dot(r, cone.v), dot(r, cone.u));
  // Below the apex the angle changes sign: a point lying in the direction of v reads -pi/2 there.
  if (at.height < 0) at.angle = -at.angle;
  return at;
}

int glConeNormal(const GlCone& cone, const aVector& x, aVector& normal) {
  const double h = dot(x - cone.apex, cone.w);
  if (std::fabs(h) < kGlentLengthTol) {
    normal = cone.u;
    return -1;
  }
  // The surface normal at height h meets the axis at h / cos² from the apex. With a half-angle of
  // 45 degrees, the point 1 out and 1 up uses the axis point at 2, so the normal leads 1 out and 1
  // down.
  const aVector onAxis = cone.apex + (h / (cone.cosHalf * cone.cosHalf)) * cone.w;
  normal = glUnit(x - onAxis);
  return h > 0 ? 2 : 1;
}

int glentIntersectCurveSurface(const GlentEntityList* curveHandle, const GlentEntityList* surface,
                               GlentIntersectionList& out) {
  out.clear();
  GlentCurve curve;
  // The comparison relies on the numbering of the kinds: ellipse, parabola and hyperbola are above
  // circle and answer 1.
  if (!glentCurveOf(curveHandle, curve) || curve.kind > GlentKind::circle) return 1;
  const bool line = curve.kind == GlentKind::line;
  GlPlane plane;
  GlCylinder cylinder;
  GlSphere sphere;
  GlCone cone;
  if (glentPlaneOf(surface, plane)) {
    return line ? glIntersectLinePlane(curve.line, plane, out) : glIntersectCirclePlane(curve.conic, plane, out);
  }
  if (glentCylinderOf(surface, cylinder)) {
    return line ? glIntersectLineCylinder(curve.line, cylinder, out)
                : glIntersectCircleCylinder(curve.conic, cylinder, out);
  }
  if (glentSphereOf(surface, sphere)) {
    return line ? glIntersectLineSphere(curve.line, sphere, out) : glIntersectCircleSphere(curve.conic, sphere, out);
  }
  if (glentConeOf(surface, cone)) {
    return line ? glIntersectLineCone(curve.line, cone, out) : glIntersectCircleCone(curve.conic, cone, out);
  }
  return 1;
}

int glentIntersectSurfaces(const GlentEntityList* a, const GlentEntityList* b, GlentIntersectionList& out) {
  out.clear();
  GlPlane plane, other;
  if (!glentPlaneOf(a, plane)) {
    if (!glentPlaneOf(b, plane)) return 1;
    // plane was just read from b, so after the swap b is the other surface, already known not to
    // be a plane.
    std::swap(a, b);
  }
  if (glentPlaneOf(b, other)) return glIntersectPlanes(plane, other, out);
  GlCylinder cylinder;
  GlSphere sphere;
  GlCone cone;
  if (glentSphereOf(b, sphere)) return glSectionSphere(plane, sphere, out);
  if (glentCylinderOf(b, cylinder)) return glSectionCylinder(plane, cylinder, out);
  if (glentConeOf(b, cone)) return glSectionCone(plane, cone, out);
  return 1;
}
