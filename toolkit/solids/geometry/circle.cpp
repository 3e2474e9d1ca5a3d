/*
 * Implements the circle on top of the conic's centre and frame u, v, w, adding just a radius.
 * Parameters are angles measured from u towards v, so getParameterOf and the arc test depend on
 * the frame, while contains, snapToCurve and tangentAt need only centre, normal and radius. The
 * tolerances are read from the shared settings at each call.
 */
#include "toolkit/solids/geometry/circle.h"

#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/solid_tolerances.h"

c_Circle::c_Circle(const aPoint& centre, const aVector& u, const aVector& w, double r)
    : c_Conic(centre, u, w), radius_(isUsableLength(r) ? r : 1.0) {}

c_Circle::c_Circle(const aPoint& centre, const aVector& w, double r)
    : c_Circle(centre, kZeroVector, w, r) {}

std::ostream& c_Circle::print(std::ostream& out) const {
  out << typeName() << "( C=";
  centre.print(out);
  out << " , u=";
  u.print(out);
  out << " , v=";
  v.print(out);
  out << " , w=";
  w.print(out);
  return out << " , r=" << radius_ << " )";
}

std::unique_ptr<c_Curve> c_Circle::clone() const { return std::make_unique<c_Circle>(*this); }

bool c_Circle::contains(const aPoint& p) const {
  // The difference of squares is about 2 r times the radial gap, so the gap allowed shrinks as the
  // radius grows.
  const double off = std::fabs(p.squaredDistance(centre) - radius_ * radius_);
  return off < solidTolerances().distanceSquared && inPlane(p);
}

double c_Circle::getParameterOf(const aPoint& p) const {
  aVector q = p - centre;
  q.normalize();
  // The part of q along w drops out of both products, so p need not lie in the plane.
  return std::atan2(dot(q, v), dot(q, u));
}

GlentEntityList c_Circle::makeOldStyleEntity() const {
  const double fields[13] = {centre.x, centre.y, centre.z, u.x, u.y, u.z, v.x,
                             v.y,      v.z,      w.x,      w.y, w.z, radius_};
  return {nullptr, newGlentEntity(GlentKind::circle, fields)};
}

bool c_Circle::paramInRange(double t, double start, double end, bool forward) const {
  return angleInArc(t, start, end, forward, solidTolerances().angle);
}

void c_Circle::snapToCurve(aPoint& p) const {
  aVector out = p - centre;
  out = out - dot(out, w) * w;  // into the plane first, so that p lands on the circle
  if (isUsableLength(out.normalize())) p = centre + radius_ * out;
}

bool c_Circle::isEqualTo(const c_Curve& other) const {
  // Must come before the cast below, which is valid for another circle alone.
  if (!sameTypeAs(other)) return false;
  const auto& c = static_cast<const c_Circle&>(other);
  // u is not compared: equal circles may give the same point different parameters.
  return centre.equals(c.centre) && w.isParallelTo(c.w) &&
         std::fabs(radius_ - c.radius_) < solidTolerances().distance;
}

aVector c_Circle::tangentAt(const aPoint& p) const {
  // Points counter-clockwise about w.
  aVector tangent = cross(w, p - centre);
  tangent.normalize();
  return tangent;
}

int c_Circle::samplePoints(double x, std::vector<aPoint>& out, int maxCount, int dir,
                           const std::optional<ConicArc>& arc) const {
  return sample(radius_, radius_, x, out, maxCount, dir, arc);
}
