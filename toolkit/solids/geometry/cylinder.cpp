/*
 * Builds rulings, normals, implicit coefficients and exact sections for the elliptic and the
 * circular cylinder, with the shared formulas in file-local helpers that take the surface and its
 * radii. Line intersections reduce to a quadratic in the cross-section plane. A plane section is
 * found from the rulings whose points lie nearest to and farthest from the section's centre, and a
 * circle is met by first cutting the cylinder with the circle's plane. The intersect methods clear
 * their result first, while the methods that fill a CurveList append to it.
 */
#include "toolkit/solids/geometry/cylinder.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "toolkit/solids/geometry/axis_surface_text.h"
#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/glent_intersections.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/polynomial_solver.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// A NaN fails the first comparison and an infinite radius fails isfinite, so both are refused
// along with zero and negative values.
bool usableRadius(double r) { return r >= solidTolerances().distance && std::isfinite(r); }

// count rulings along w through the points of angle first + i 2 pi / count.
int rulings(const c_AxisSurface& s, double ra, double rb, double first, int count, CurveList& out) {
  if (count <= 0) return 0;
  double angle = first;
  for (int i = 0; i < count; ++i, angle += kSolidTwoPi / count) {
    const aPoint at = s.getOrigin() + (ra * std::cos(angle)) * s.getU() + (rb * std::sin(angle)) * s.getV();
    out.push_back(std::make_unique<c_Line>(at, s.getW()));
  }
  return count;
}

GlentEntityList oldStyleCylinder(const c_AxisSurface& s, double radius) {
  double fields[13] = {};
  // The 13 fields are four vectors of three numbers (base point, u, v, w) and then the radius.
  glentFields(GlCylinder{s.getOrigin() - kOrigin, s.getU(), s.getV(), s.getW(), radius}, fields);
  return {nullptr, newGlentEntity(GlentKind::cylinder, fields)};
}

// |X - P|² - ((X - P).w)² - rho² = 0.
void circularCoefficients(const c_AxisSurface& s, double rho, QuadricCoefficients& out) {
  const aVector& w = s.getW();
  const aVector p = s.getOrigin() - kOrigin;
  const double pw = dot(p, w);
  // The order is x², y², z², xy, yz, zx, x, y, z, constant. For the z axis through the origin and
  // rho = 2 this gives 1, 1, 0, six zeros and -4, which is x² + y² - 4 = 0.
  out = {1 - w.x * w.x, 1 - w.y * w.y, 1 - w.z * w.z, -2 * w.x * w.y, -2 * w.y * w.z, -2 * w.z * w.x,
         2 * (w.x * pw - p.x), 2 * (w.y * pw - p.y), 2 * (w.z * pw - p.z), dot(p, p) - pw * pw - rho * rho};
}

// The component of p - origin at right angles to the axis.
aVector radialPart(const c_AxisSurface& s, const aPoint& p) {
  const aVector q = p - s.getOrigin();
  return q - dot(q, s.getW()) * s.getW();
}

// Where the line (point, direction) meets the plane, if it does at one point.
bool meetPlane(const aPoint& point, const aVector& direction, const c_Plane& plane, aVector& at) {
  GlentIntersectionList list;
  const GlPlane p{plane.origin() - kOrigin, plane.normal()};
  if (glIntersectLinePlane({point - kOrigin, direction}, p, list) != 0 || list.empty()) return false;
  at = list.item(0).point;
  return true;
}

// The roots of f over one turn from 0.142296, found by sign changes between 100 samples and
// bisection to 1e-9; at most four.
template <typename F>
std::vector<double> rootsOverATurn(F f) {
  std::vector<double> roots;
  // Only a strict change of sign counts, so a root must fall between two samples. Starting off
  // zero keeps multiples of a quarter turn, the roots for a plane tilted about u or v alone, away
  // from the samples: pi/2 lies between j = 22 and j = 23.
  double previous = 0.142296, fPrevious = f(previous);
  for (int j = 1; j < 100 && roots.size() < 4; ++j) {
    const double at = 0.142296 + j * kSolidTwoPi * 0.01, fAt = f(at);
    if (fPrevious * fAt < 0) {
      double lo = previous, hi = at, fLo = fPrevious;
      // A bracket is one sample step wide, about 0.063, so some 26 halvings bring it below 1e-9.
      while (hi - lo >= 1e-9) {
        const double mid = (lo + hi) / 2, fMid = f(mid);
        if (fLo * fMid < 0) {
          hi = mid;
        } else {
          lo = mid;
          // fLo has to move with lo, because the next test compares signs against the value at the
          // lower end.
          fLo = fMid;
        }
      }
      roots.push_back((lo + hi) / 2);
    }
    previous = at;
    fPrevious = fAt;
  }
  return roots;
}

}  // namespace

c_EllCylinder::c_EllCylinder(const aPoint& point, const aVector& aU, const aVector& axis, double a, double b)
    : c_AxisSurface(point, aU, axis), a_(a), b_(b) {
  // One bad value replaces both semi-axes, and a < b is not exchanged as c_Ellipse does: a = 1, b
  // = 3 becomes a = 2, b = 1.
  if (!usableRadius(a_) || !usableRadius(b_) || a_ < b_) {
    a_ = 2.0;
    b_ = 1.0;
  }
}

std::ostream& c_EllCylinder::print(std::ostream& out) const {
  return printAxisSurfaceHead(out, *this) << " , " << a_ << " , " << b_ << " )";
}

aPoint c_EllCylinder::rulingPoint(double angle) const {
  return origin + (a_ * std::cos(angle)) * u + (b_ * std::sin(angle)) * v;
}

int c_EllCylinder::silhouetteCurves(const aVector& view, CurveList& out) const {
  // b (u.d) cos t + a (v.d) sin t = 0 at the two angles half a turn apart.
  const double cosine = b_ * dot(u, view), sine = a_ * dot(v, view);
  double first = 0;
  // A cosine term near zero leaves sin t = 0, hence the angle 0. With a = 2, b = 1 and view = u,
  // cosine is 1 and sine 0, so first is -pi/2 and the rulings pass through -b v and +b v.
  if (std::fabs(cosine) >= solidTolerances().distance) first = std::atan2(-cosine, sine);
  // Stepping back or forward by half a turn keeps the second angle within [-pi, pi], and the loop
  // then emits the smaller angle first.
  const double second = first > 0 ? first - kSolidPi : first + kSolidPi;
  for (double angle : {std::min(first, second), std::max(first, second)}) {
    out.push_back(std::make_unique<c_Line>(rulingPoint(angle), w));
  }
  return 2;
}

int c_EllCylinder::generateIsoCurves(int count, CurveList& out) const {
  return rulings(*this, a_, b_, 0, count, out);
}

int c_EllCylinder::linePoints(const c_Line& line, aPoint points[2]) const {
  const aVector s = line.getDirection(), q = line.getOrigin() - origin;
  // Only the u and v components matter, because moving along w does not change whether a point is
  // on the cylinder.
  const double su = dot(s, u), sv = dot(s, v), qu = dot(q, u), qv = dot(q, v);
  const double a2 = a_ * a_, b2 = b_ * b_;
  double roots[2] = {0, 0};
  int doubleRoot = 0;
  // Puts x = qu + t su and y = qv + t sv into b²x² + a²y² = a²b². For a = 2, b = 1 and a line
  // along u through the origin this is t² - 4 = 0, so t = -2 and 2.
  const int count = solveQuadratic(b2 * su * su + a2 * sv * sv, 2 * (b2 * su * qu + a2 * sv * qv),
                                   b2 * qu * qu + a2 * qv * qv - a2 * b2, roots, doubleRoot);
  for (int i = 0; i < count; ++i) points[i] = line.getOrigin() + roots[i] * s;
  return count;
}

int c_EllCylinder::intersect(const c_Line& line, GlentIntersectionList& result) const {
  result.clear();
  // Along the axis su and sv vanish and the quadratic loses its t terms, so this case leaves
  // before the solver.
  if (line.getDirection().isParallelTo(w)) return 1;
  aPoint points[2];
  const int count = linePoints(line, points);
  for (int i = 0; i < count; ++i) result.addPoint(points[i] - kOrigin, count == 1);
  return result.empty() ? 1 : 2;
}

int c_EllCylinder::intersect(const c_Plane& plane, GlentIntersectionList& result) const {
  result.clear();
  const aVector n = plane.normal();
  const double c = dot(w, n);
  // The divisions by c below depend on this test.
  if (std::fabs(c) < solidTolerances().unit) return 1;  // a plane along the axis: no section
  aVector centre;
  // The axis meets the plane at the centre of the section, from which the distances below are
  // measured.
  if (!meetPlane(origin, w, plane, centre)) {
    reportGeometryError("c_EllCylinder::intersect(plane): axis did not intersect plane.");
    return 1;
  }
  const aVector a = (origin - kOrigin) - centre, q = plane.origin() - origin;
  const double un = dot(u, n), vn = dot(v, n);
  const double d = dot(q, n) / c + dot(a, w);
  // f is half the derivative of the squared distance from centre to the point where the ruling at
  // angle t meets the plane, so its roots are the ends of the section's axes. The k2 and k3 terms
  // combine the cross-section with the height -(a un cos t + b vn sin t) / c along w. As centre
  // lies on the axis, k0 and k1 are zero apart from rounding.
  const double k0 = b_ * (dot(a, v) - d * vn / c), k1 = a_ * (dot(a, u) - d * un / c);
  const double k2 = (vn * vn * b_ * b_ - un * un * a_ * a_) / (c * c) + (b_ * b_ - a_ * a_);
  const double k3 = un * vn * a_ * b_ / (c * c);
  const auto f = [&](double t) {
    const double cs = std::cos(t), sn = std::sin(t);
    return k0 * cs + k1 * sn + k2 * sn * cs + k3 * (cs * cs - sn * sn);
  };
  const std::vector<double> roots = rootsOverATurn(f);
  GlConic section;
  section.centre = centre;
  section.w = n;
  // An ellipse has four extremes a quarter turn apart, so the first two roots give one end of each
  // axis. When the distance is constant f has no sign change, which is accepted only for a circle
  // cut squarely.
  if (roots.size() < 2) {
    // A circular cylinder cut at right angles: every point is an extreme.
    if (std::fabs(a_ - b_) >= solidTolerances().distance || std::fabs(std::fabs(c) - 1) >= solidTolerances().unit) {
      reportGeometryError("c_EllCylinder::intersect(plane): no maxima.");
      return 1;
    }
    section.u = u;
    section.v = v;
    section.a = a_;
    result.addCurve(GlentCurve::ofConic(GlentKind::circle, section), false);
    return 2;
  }
  aVector ends[2];
  double lengths[2];
  for (int i = 0; i < 2; ++i) {
    aVector at;
    // The extreme ruling is followed along w to the plane, which turns the angle into a point of
    // the section.
    if (!meetPlane(rulingPoint(roots[static_cast<size_t>(i)]), w, plane, at)) return 1;
    ends[i] = at - centre;
    lengths[i] = ends[i].normalize();
  }
  // Either extreme can come first, and the longer one must be the major axis. With a = b = 2, vn =
  // 0 and |c| = 0.5 the roots are pi/2 and pi, with lengths 2 and 4, so they are exchanged to a =
  // 4, b = 2.
  if (lengths[0] < lengths[1]) {
    std::swap(lengths[0], lengths[1]);
    std::swap(ends[0], ends[1]);
  }
  section.u = ends[0];
  section.v = ends[1];
  // Semi-axes that agree within the distance tolerance become a circle with their mean as radius.
  const bool ellipse = std::fabs(lengths[0] - lengths[1]) >= solidTolerances().distance;
  section.a = ellipse ? lengths[0] : (lengths[0] + lengths[1]) / 2;
  section.b = ellipse ? lengths[1] : 0;
  result.addCurve(GlentCurve::ofConic(ellipse ? GlentKind::ellipse : GlentKind::circle, section), false);
  return 2;
}

int c_EllCylinder::intersect(const c_Circle& circle, GlentIntersectionList& result) const {
  result.clear();
  GlentIntersectionList section;
  // Points common to the circle and the cylinder must lie in the circle's plane, so its section
  // holds them all. A plane without a section ends the search here.
  if (intersect(c_Plane(circle.getCentre(), circle.getW()), section) != 2) return 1;
  const GlConic record{circle.getCentre() - kOrigin, circle.getU(), circle.getV(), circle.getW(), circle.getRadius(), 0};
  int answer = 1;
  for (const GlentIntersectionItem& item : section) {
    GlentIntersectionList part;
    // Stays 1 for a kind that no branch handles, so such an item is skipped like one that does not
    // meet the circle.
    int found = 1;
    if (item.kind == static_cast<int>(GlentKind::line)) {
      found = glIntersectLineCircle(item.curve.line, record, part);
    } else if (item.kind == static_cast<int>(GlentKind::circle)) {
      found = glIntersectCircles(item.curve.conic, record, part);
    } else if (item.kind == static_cast<int>(GlentKind::ellipse)) {
      found = glIntersectCircleConic(record, item.curve, part);
    }
    if (found != 0) continue;
    result.appendItems(part);
    answer = 2;
  }
  return answer;
}

GlentEntityList c_EllCylinder::makeOldStyleEntity() const { return oldStyleCylinder(*this, (a_ + b_) / 2); }

aVector c_EllCylinder::normalAt(const aPoint& p) const {
  aVector e = radialPart(*this, p);
  // On the axis the radial part has no direction to scale, so the zero vector is answered.
  if (e.normalize() < solidTolerances().distance) return {};
  return (b_ * dot(e, u)) * u + (a_ * dot(e, v)) * v;
}

void c_EllCylinder::algebraicCoefficients(QuadricCoefficients& out) const {
  reportGeometryWarning("(c_EllCylinder::algebraicCoefficients): returning cylinder algebraic coefficients.");
  circularCoefficients(*this, a_, out);
}

c_Cylinder::c_Cylinder(const aPoint& point, const aVector& axis, double radius)
    : c_AxisSurface(point, axis), radius_(usableRadius(radius) ? radius : 1.0) {}

std::ostream& c_Cylinder::print(std::ostream& out) const { return printAxisSurfaceHead(out, *this) << " , " << radius_ << " )"; }

int c_Cylinder::silhouetteCurves(const aVector& view, CurveList& out) const {
  // e is at right angles to both view and w, so the normals at the two rulings are too. Looking
  // along the axis makes the product vanish, and a perpendicular of w stands in for it.
  aVector e = cross(view, w);
  if (e.normalize() < kSolidDegenerateLength) e = glPerpendicular(w);
  out.push_back(std::make_unique<c_Line>(origin + radius_ * e, w));
  out.push_back(std::make_unique<c_Line>(origin - radius_ * e, w));
  return 2;
}

int c_Cylinder::generateIsoCurves(int count, CurveList& out) const {
  return rulings(*this, radius_, radius_, 0.2162, count, out);
}

GlentEntityList c_Cylinder::makeOldStyleEntity() const { return oldStyleCylinder(*this, radius_); }

aVector c_Cylinder::normalAt(const aPoint& p) const {
  aVector e = radialPart(*this, p);
  e.normalize();
  return e;
}

void c_Cylinder::algebraicCoefficients(QuadricCoefficients& out) const { circularCoefficients(*this, radius_, out); }
