/*
 * Implements the elliptic cone and its circular special case as families of straight rulings
 * through the apex. Iso curves, silhouettes and the curves through the apex all come from ruling,
 * which turns an angle into a line. The circular cone keeps the ratio at 1 and takes its normal
 * from the old-style record instead of the elliptic formula.
 */
#include "toolkit/solids/geometry/cone.h"

#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/angle_solver.h"
#include "toolkit/solids/geometry/axis_surface_text.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/glent_intersections.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// Written so that a NaN fails the comparison and gets the default; the ratio's test below is
// negated for the same reason.
double usableHalfAngle(double alpha) { return alpha >= solidTolerances().angle ? alpha : kSolidPi / 4; }

}  // namespace

c_EllCone::c_EllCone(const aPoint& apex, const aVector& aU, const aVector& axis, double halfAngle, double ratio)
    : c_AxisSurface(apex, aU, axis), halfAngle_(usableHalfAngle(halfAngle)), ratio_(ratio) {
  if (!(ratio_ >= solidTolerances().distance)) ratio_ = 1;
}

c_EllCone::c_EllCone(const aPoint& apex, const aVector& axis, double halfAngle)
    : c_AxisSurface(apex, axis), halfAngle_(usableHalfAngle(halfAngle)) {}

std::ostream& c_EllCone::print(std::ostream& out) const {
  return printAxisSurfaceHead(out, *this) << " , " << halfAngle_ << " , " << ratio_ << " )";
}

std::unique_ptr<c_Line> c_EllCone::ruling(double theta) const {
  const double t = std::tan(halfAngle_);
  // The direction is not of unit length: it advances 1 along w, and its cross-section part is tan
  // alpha along u at theta = 0.
  return std::make_unique<c_Line>(origin, w + (t * std::cos(theta)) * u + (t * ratio_ * std::sin(theta)) * v);
}

int c_EllCone::silhouetteCurves(const aVector& view, CurveList& out) const {
  // The normal at theta is along k cos theta u + sin theta v - k tan alpha w. Setting its product
  // with view to 0 and putting t = tan(theta / 2) gives the quadratic below. With k = 1 and view =
  // u it is t^2 - 1 = 0, hence the rulings at -pi/2 and pi/2.
  const double along = ratio_ * std::tan(halfAngle_) * dot(w, view), across = ratio_ * dot(u, view);
  PolyRoot angles[4];
  const int count = solveAngleQuadratic(along + across, -2 * dot(v, view), along - across, angles);
  // Looking along w gives t^2 + 1 = 0, without a root; a zero view makes the solver answer
  // negative flags.
  if (count <= 0) return 0;
  const double first = angles[0].value;
  const double second = count == 1 ? first + kSolidPi : angles[1].value;
  out.push_back(ruling(first));
  out.push_back(ruling(second));
  return 2;
}

int c_EllCone::rulingsFrom(double first, int count, CurveList& out) const {
  // Also keeps the step below from dividing by zero.
  if (count <= 0) return 0;
  double angle = first;
  for (int i = 0; i < count; ++i, angle += kSolidTwoPi / count) out.push_back(ruling(angle));
  return count;
}

int c_EllCone::generateIsoCurves(int count, CurveList& out) const { return rulingsFrom(0, count, out); }

GlCone c_EllCone::oldStyleRecord() const {
  return {origin - kOrigin, u, v, w, halfAngle_, std::tan(halfAngle_), std::cos(halfAngle_)};
}

GlentEntityList c_EllCone::makeOldStyleEntity() const {
  double fields[15] = {};
  glentFields(oldStyleRecord(), fields);
  return {nullptr, newGlentEntity(GlentKind::cone, fields)};
}

aVector c_EllCone::normalAt(const aPoint& p) const {
  const aVector q = p - origin;
  aVector r = q - dot(q, w) * w;
  // Near the axis r has no usable direction and stays short, so the w term decides the normal.
  if (r.length() >= solidTolerances().distance) r.normalize();
  // The minus sign turns the normal towards the axis: for k = 1, alpha = pi/4 and r = u it is
  // along w - u.
  aVector n = -((ratio_ * dot(r, u)) * u + dot(r, v) * v - (ratio_ * std::tan(halfAngle_)) * w);
  n.normalize();
  return n;
}

int c_EllCone::curvesThrough(const aPoint& p, CurveList& out, int count) const {
  if (p.equals(origin)) return rulingsFrom(0.1334, count, out);
  // p is not checked against the cone; a point off it still gets its line through the apex.
  out.push_back(std::make_unique<c_Line>(p, p - origin));
  return 1;
}

void c_EllCone::algebraicCoefficients(QuadricCoefficients& out) const {
  reportGeometryWarning("c_EllCone::algebraicCoefficients not yet implemented.");
  out = {};
}

c_Cone::c_Cone(const aPoint& apex, const aVector& axis, double halfAngle) : c_EllCone(apex, axis, halfAngle) {}

std::ostream& c_Cone::print(std::ostream& out) const {
  return printAxisSurfaceHead(out, *this) << " , " << halfAngle_ << " )";
}

int c_Cone::generateIsoCurves(int count, CurveList& out) const { return rulingsFrom(0.21678, count, out); }

aVector c_Cone::normalAt(const aPoint& p) const {
  aVector normal;
  glConeNormal(oldStyleRecord(), p - kOrigin, normal);
  normal.normalize();
  return normal;
}

void c_Cone::algebraicCoefficients(QuadricCoefficients& out) const {
  const double c = std::cos(halfAngle_) * std::cos(halfAngle_);
  const aVector q = origin - kOrigin;
  const double qw = dot(q, w);
  // Order: x^2, y^2, z^2, xy, yz, zx, x, y, z, constant. An apex at the origin with w = z and
  // alpha = pi/4 gives 0.5 x^2 + 0.5 y^2 - 0.5 z^2.
  out = {c - w.x * w.x, c - w.y * w.y, c - w.z * w.z, -2 * w.x * w.y, -2 * w.y * w.z, -2 * w.z * w.x,
         -2 * (q.x * c - w.x * qw), -2 * (q.y * c - w.y * qw), -2 * (q.z * c - w.z * qw), c * dot(q, q) - qw * qw};
}
