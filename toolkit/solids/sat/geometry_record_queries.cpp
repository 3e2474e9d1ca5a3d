// What the straight, ellipse, cone and spline records answer about their geometry.
#include <cmath>

#include "toolkit/solids/geometry/cone.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/spline_subtype.h"

namespace {

// The curve's point at t; false for a parameter that is not a number.
bool finitePointAt(const c_Curve& curve, double t, aPoint& out) {
  // Infinite parameters are refused as well as NaN, and out is left untouched.
  if (!std::isfinite(t)) return false;
  curve.getPointAt(t, out);
  return true;
}

}  // namespace

bool acis_Straight::getPointAt(double t, aPoint& out) const { return finitePointAt(line, t, out); }

// A line's range test takes its bounds in increasing order; an edge running against the
// line (not forward) goes down from t0 to t1.
bool acis_Straight::paramInInterval(double t, double t0, double t1, bool forward) const {
  // An edge running from 5 down to 2 asks for the range 2 to 5 with false as the last argument.
  return forward ? line.paramInRange(t, t0, t1, true) : line.paramInRange(t, t1, t0, false);
}

bool acis_Ellipse::getPlane(c_Plane& plane) const {
  plane = c_Plane(ellipse.getCentre(), ellipse.getW());
  return true;
}

bool acis_Ellipse::getPointAt(double t, aPoint& out) const { return finitePointAt(ellipse, t, out); }

bool acis_Ellipse::paramInInterval(double t, double t0, double t1, bool forward) const {
  return ellipse.paramInRange(t, t0, t1, forward);
}

// Turns the base ellipse, sine and cosine into one of five shapes, held in quadric or in plane
// while the other stays null. base must be set and both numbers read before the call.
void acis_Cone::buildSurface() {
  quadric.reset();
  plane.reset();
  const c_Ellipse& e = base->ellipse;
  const aPoint centre = e.getCentre();
  const aVector u = e.getU(), axis = e.getW();
  const double a = e.getMajorRadius(), b = e.getMinorRadius();
  // Radii that differ by no more than a thousandth of the major one count as a circle: 10 and
  // 9.995 do, 10 and 9.98 do not.
  const bool elliptic = std::fabs(a - b) > 0.001 * a;
  // With no cosine the surface doesn't advance along the axis and is flat; with no sine its radius
  // doesn't change and it is a cylinder.
  if (std::fabs(cosine) < kConeFlatTolerance) {
    plane = std::make_unique<c_Plane>(centre, axis);
  } else if (std::fabs(sine) < kConeFlatTolerance) {
    if (elliptic) quadric = std::make_unique<c_EllCylinder>(centre, u, axis, a, b);
    else quadric = std::make_unique<c_Cylinder>(centre, axis, a);
  } else {
    // The apex lies where the radius shrinks to zero: a = 2 with equal sine and cosine puts it 2
    // back along the axis, and opposite signs put it 2 forward. Sines near zero have gone to the
    // cylinder branch, so they never divide here.
    const aPoint apex = centre - (a * cosine / sine) * axis;
    // The absolute values keep the half angle between 0 and a quarter turn; the signs act through
    // the apex alone.
    const double halfAngle = std::atan2(std::fabs(sine), std::fabs(cosine));
    if (elliptic) quadric = std::make_unique<c_EllCone>(apex, u, axis, halfAngle, b / a);
    else quadric = std::make_unique<c_Cone>(apex, axis, halfAngle);
  }
}

// Null until buildSurface has run.
const c_Surface* acis_Cone::glentSurface() const {
  if (quadric != nullptr) return quadric.get();
  return plane.get();
}

aVector acis_Cone::normalAt(const aPoint& p) const {
  if (quadric != nullptr) return quadric->normalAt(p);
  if (plane != nullptr) return plane->normal();
  return {};
}

// Null both for no subtype and for one of another class, so the queries below need just this one
// test.
const acis_SplineSubtype* acis_Spline::splineSurface() const {
  return dynamic_cast<const acis_SplineSubtype*>(splineSubtype);
}

const c_Surface* acis_Spline::glentSurface() const {
  const acis_SplineSubtype* subtype = splineSurface();
  return subtype != nullptr ? subtype->glentSurface() : nullptr;
}

bool acis_Spline::getPointAt(double u, double v, aPoint& out) const {
  const acis_SplineSubtype* subtype = splineSurface();
  return subtype != nullptr && subtype->surfacePointAt(u, v, out);
}

bool acis_Spline::isRotSur() const {
  const acis_SplineSubtype* subtype = splineSurface();
  return subtype != nullptr && subtype->isRotSur();
}

const c_NURBSSurface* acis_Spline::getNURBSSurface() const {
  const acis_SplineSubtype* subtype = splineSurface();
  return subtype != nullptr ? subtype->nurbsSurface() : nullptr;
}

aVector acis_Spline::normalAt(const aPoint& p) const {
  const acis_SplineSubtype* subtype = splineSurface();
  return subtype != nullptr ? subtype->normalAt(p) : aVector();
}
