/*
 * Answers geometric requests about a sphere from its centre and radius alone, mostly by building
 * circles. Curves are appended to the caller's list and what it already holds stays; the return
 * value counts the additions.
 */
#include "toolkit/solids/geometry/sphere.h"

#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/rotation_matrix.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

c_Sphere::c_Sphere(const aPoint& centre, double radius) : centre_(centre), radius_(radius) {
  // The negated test also catches NaN and negative radii.
  if (!(radius_ >= solidTolerances().distance)) radius_ = 1.0;
}

std::ostream& c_Sphere::print(std::ostream& out) const {
  out << typeName() << "( ";
  centre_.print(out);
  return out << " , " << radius_ << " )";
}

int c_Sphere::silhouetteCurves(const aVector& view, CurveList& out) const {
  // Seen along view, the outline is the great circle whose plane is perpendicular to view.
  out.push_back(std::make_unique<c_Circle>(centre_, view, radius_));
  return 1;
}

int c_Sphere::generateIsoCurves(int count, CurveList& out) const {
  if (count <= 0) return 0;
  const double step = 2 * radius_ / (count + 1);
  // Offsets start 0.93 of a step in from one pole. For count = 3 and radius 1 the step is 0.5 and
  // the offsets are -0.535, -0.035 and 0.465, so they stay inside the sphere.
  double offset = 0.93 * step - radius_;
  for (int i = 0; i < count; ++i, offset += step) {
    // Pythagoras gives the radius of the cut at this offset, about 0.845 for -0.535; the clamp
    // keeps rounding from putting a negative number under the root.
    const double rho = std::sqrt(std::max(0.0, radius_ * radius_ - offset * offset));
    for (const aVector& axis : {kXAxis, kYAxis, kZAxis}) {
      out.push_back(std::make_unique<c_Circle>(centre_ + offset * axis, axis, rho));
    }
  }
  return 3 * count;
}

GlentEntityList c_Sphere::makeOldStyleEntity() const {
  const double fields[4] = {centre_.x, centre_.y, centre_.z, radius_};
  return {nullptr, newGlentEntity(GlentKind::sphere, fields)};
}

aVector c_Sphere::normalAt(const aPoint& p) const {
  aVector n = p - centre_;
  n.normalize();
  return n;
}

int c_Sphere::curvesThrough(const aPoint& p, CurveList& out, int count) const {
  const aVector r = p - centre_;
  // A normal perpendicular to r puts both the centre and p in the circle's plane. Turning it about
  // r keeps that true.
  aVector normal = aMatrix3::rotationAbout(r, 0.21552) * r.perpendicular();
  out.push_back(std::make_unique<c_Circle>(centre_, r, normal, radius_));
  if (count < 2) return 1;
  double turn = 0.31124;
  for (int k = 1; k < count; ++k, turn += kSolidTwoPi / count) {
    normal = aMatrix3::rotationAbout(r, turn) * normal;
    out.push_back(std::make_unique<c_Circle>(centre_, r, normal, radius_));
  }
  return count;
}

void c_Sphere::algebraicCoefficients(QuadricCoefficients& out) const {
  const aVector c = centre_ - kOrigin;
  // This is |p - c|² - r² multiplied out: centre (1, 0, 0) and radius 2 give x = -2 and constant =
  // -3, and (3, 0, 0) yields 9 - 6 - 3 = 0.
  out = {1, 1, 1, 0, 0, 0, -2 * c.x, -2 * c.y, -2 * c.z, c.squaredLength() - radius_ * radius_};
}

double c_Sphere::signedPower(const aPoint& p) const { return p.squaredDistance(centre_) - radius_ * radius_; }
