/*
 * Fixes the frame of a surface of revolution once, in the constructor, and derives its curves and
 * normals by turning copies of the profile or dropping points onto the axis. Angles run from u
 * towards w, so angle 0 is the profile as given. The stored profile is cloned before it is turned,
 * so one surface can serve many requests.
 */
#include "toolkit/solids/geometry/revolution_surface.h"

#include <cmath>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"

RevolutionSurface::RevolutionSurface(std::unique_ptr<c_Curve> profile, double t0, double t1, const aPoint& axisPoint,
                                     const aVector& axisDirection)
    : profile_(std::move(profile)), t0_(t0), t1_(t1), axisPoint_(axisPoint), axis_(axisDirection) {
  // The axis needs unit length before the axis line and radialPart use it.
  normalizeOr(axis_, kZAxis);
  axisLine_ = c_Line(axisPoint_, axis_);
  // Starting on the axis point gives a missing profile a zero radial part, which leads to the
  // fallback frame below.
  aPoint middle = axisPoint_;
  if (profile_ != nullptr) profile_->getPointAt((t0_ + t1_) / 2, middle);
  u_ = radialPart(middle);
  // Written as a negated comparison so that a NaN length also takes the fallback.
  if (!(u_.length() >= solidTolerances().distance)) {
    reportGeometryError("zero U vector in acis_spl_sur::restore_rot_sur.");
    // completeFrame normalises its third argument in place, so it works on a copy and axis_ keeps
    // the value axisLine_ was built from.
    aVector axis = axis_;
    u_ = aVector();
    completeFrame(u_, w_, axis);
    return;
  }
  u_.normalize();
  w_ = cross(axis_, u_);
  w_.normalize();
}

aVector RevolutionSurface::radialPart(const aPoint& p) const {
  aVector along, across;
  axis_.decompose(p - axisPoint_, along, across);
  return across;
}

std::unique_ptr<c_Curve> RevolutionSurface::meridianAt(double angle) const {
  if (profile_ == nullptr) return nullptr;
  std::unique_ptr<c_Curve> meridian = profile_->clone();
  if (meridian != nullptr) meridian->transform(aMatrix(aMatrix3::rotationAbout(axis_, angle), axisPoint_));
  return meridian;
}

std::unique_ptr<c_Circle> RevolutionSurface::parallelThrough(const aPoint& p) const {
  const aPoint centre = axisLine_.projectPoint(p);
  const double radius = p.distance(centre);
  if (!isUsableLength(radius)) return nullptr;
  return std::make_unique<c_Circle>(centre, p - centre, axis_, radius);
}

int RevolutionSurface::isolines(int n, CurveList& out) const {
  if (n <= 0 || profile_ == nullptr) return 0;
  int made = 0;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<c_Curve> meridian = meridianAt(kFirstMeridianAngle + i * kSolidTwoPi / n);
    if (meridian == nullptr) return made;
    out.push_back(std::move(meridian));
    ++made;
  }
  // With n = 4 over [0, 11] the margin is 1 and the step 3, giving parameters 1, 4, 7 and 10. For
  // n = 1 there is no gap to divide by.
  const double margin = (t1_ - t0_) / 11;
  const double step = n == 1 ? 0.0 : (t1_ - t0_ - 2 * margin) / (n - 1);
  for (int i = 0; i < n; ++i) {
    aPoint p;
    profile_->getPointAt(t0_ + margin + i * step, p);
    if (std::unique_ptr<c_Circle> parallel = parallelThrough(p)) {
      out.push_back(std::move(parallel));
      ++made;
    }
  }
  return made;
}

aVector RevolutionSurface::normalAt(const aPoint& p) const {
  const aVector r = radialPart(p);
  if (r.length() < solidTolerances().distance) return axis_;
  // The components of r along w and u give the angle of p about the axis, and the profile is
  // turned by that angle.
  const std::unique_ptr<c_Curve> meridian = meridianAt(std::atan2(dot(r, w_), dot(r, u_)));
  if (meridian == nullptr) return {};
  aVector tangent = meridian->tangentAt(p);
  tangent.normalize();
  // Taking away the part of r along the tangent leaves it perpendicular to the meridian; the minus
  // sign points it at the axis.
  aVector normal = -(r - dot(r, tangent) * tangent);
  normal.normalize();
  return normal;
}
