/*
 * Implements an ellipse on the conic frame, adding the two radii and the tests that depend on
 * them. The constructor orders the radii so that the major axis lies along u, and the foci, and
 * through them contains, rely on that order. Points map to angles in getParameterOf, which
 * tangentAt also uses, while sampling is left to the base class.
 */
#include "toolkit/solids/geometry/ellipse.h"

#include <cmath>
#include <ostream>
#include <utility>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

c_Ellipse::c_Ellipse(const aPoint& centre, const aVector& u, const aVector& w, double a, double b)
    : c_Conic(centre, u, w),
      majorRadius_(isUsableLength(a) ? a : 1.5),
      minorRadius_(isUsableLength(b) ? b : 1.0) {
  // Runs after the defaults are in place: a = 0, b = 2 first gives 1.5 and 2, then 2 and 1.5. The
  // curve keeps its shape, but the angle t becomes pi/2 - t. The parameters hide the members,
  // hence this->.
  if (majorRadius_ < minorRadius_) {
    std::swap(majorRadius_, minorRadius_);
    std::swap(this->u, this->v);
    this->w = -this->w;
  }
}

c_Ellipse::c_Ellipse(const c_Circle& circle)
    : c_Conic(circle), majorRadius_(circle.getRadius()), minorRadius_(circle.getRadius()) {}

std::ostream& c_Ellipse::print(std::ostream& out) const {
  out << typeName() << "( ";
  centre.print(out);
  for (const aVector* axis : {&u, &v, &w}) {
    out << " , ";
    axis->print(out);
  }
  return out << " , " << majorRadius_ << " , " << minorRadius_ << " )";
}

std::unique_ptr<c_Curve> c_Ellipse::clone() const { return std::make_unique<c_Ellipse>(*this); }

void c_Ellipse::getFoci(aPoint& f1, aPoint& f2) const {
  const double a = majorRadius_, b = minorRadius_;
  const double e = std::sqrt((a - b) * (a + b));  // no overflow for huge radii
  f1 = centre - e * u;
  f2 = centre + e * u;
}

bool c_Ellipse::contains(const aPoint& p) const {
  aPoint f1, f2;
  getFoci(f1, f2);
  const double excess = p.distance(f1) + p.distance(f2) - 2 * majorRadius_;
  // The focal sum alone also holds on a whole spheroid around u, so the plane test is needed.
  return std::fabs(excess) < solidTolerances().distance && inPlane(p);
}

double c_Ellipse::getParameterOf(const aPoint& p) const {
  const aVector q = p - centre;
  // Dividing by the radii undoes the stretch: with a = 2, b = 1, the point 1.414 u + 0.707 v gives
  // pi/4, not its polar angle of 0.464.
  return std::atan2(dot(q, v) / minorRadius_, dot(q, u) / majorRadius_);
}

GlentEntityList c_Ellipse::makeOldStyleEntity() const {
  const double fields[14] = {centre.x, centre.y, centre.z, u.x, u.y, u.z, v.x,
                             v.y,      v.z,      w.x,      w.y, w.z, majorRadius_, minorRadius_};
  return {nullptr, newGlentEntity(GlentKind::ellipse, fields)};
}

bool c_Ellipse::paramInRange(double t, double start, double end, bool forward) const {
  return angleInArc(t, start, end, forward, solidTolerances().angle / majorRadius_);
}

bool c_Ellipse::isEqualTo(const c_Curve& other) const {
  // The cast below is valid only after this check.
  if (!sameTypeAs(other)) return false;
  const auto& e = static_cast<const c_Ellipse&>(other);
  const double tol = solidTolerances().distance;
  return centre.equals(e.centre) && u.isParallelTo(e.u) && v.isParallelTo(e.v) &&
         std::fabs(majorRadius_ - e.majorRadius_) < tol &&
         std::fabs(minorRadius_ - e.minorRadius_) < tol;
}

aVector c_Ellipse::tangentAt(const aPoint& p) const {
  const double t = getParameterOf(p);
  // This is the derivative of pointAt with respect to t, so it points towards increasing angles.
  aVector tangent = -majorRadius_ * std::sin(t) * u + minorRadius_ * std::cos(t) * v;
  tangent.normalize();
  return tangent;
}

int c_Ellipse::samplePoints(double x, std::vector<aPoint>& out, int maxCount, int dir,
                            const std::optional<ConicArc>& arc) const {
  return sample(majorRadius_, minorRadius_, x, out, maxCount, dir, arc);
}
