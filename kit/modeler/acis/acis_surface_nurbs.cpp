// The analytic surfaces as kit NURBS surfaces: planes and cones cut to the ranges asked,
// spheres and tori whole, as surfaces of revolution of their circles.
#include <cmath>
#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kKnotTolerance = 1e-9;
// A cone section this near its apex is the apex.
constexpr double kApexTolerance = 1e-10;

QvGeKnotVector clampedLinear(const QvGeInterval& range) {
  const double knots[] = {range.lowerBound(), range.lowerBound(), range.upperBound(), range.upperBound()};
  return QvGeKnotVector(4, knots, kKnotTolerance);
}

// The bilinear patch of the plane's points at the corners of the ranges, v running fastest;
// false unless both ranges are bounded.
bool planePatch(const QvGeSurface& plane, const QvGeInterval& u, const QvGeInterval& v, QvGeNurbSurface& out) {
  if (!u.isBounded() || !v.isBounded()) return false;
  QvArray<QvGePoint3d> points;
  for (const double pu : {u.lowerBound(), u.upperBound()})
    for (const double pv : {v.lowerBound(), v.upperBound()}) points.append(plane.evaluatePoint(QvGePoint2d(pu, pv)));
  out.setDefinition(1, 1, 17, 17, 2, 2, points, QvArray<double>(), clampedLinear(u), clampedLinear(v));
  return true;
}

// The circle about the centre in the plane of the normal, angle 0 along the reference, over
// the angles, as a rational curve.
QvGeNurbCurve3d circleForm(const QvGePoint3d& centre, const QvGeVector3d& normal, const QvGeVector3d& reference,
                           double radius, double from, double to) {
  const QvGeVector3d major = reference.unitCopy();
  const QvGeVector3d minor = normal.unitCopy().cross(major);
  return QvGeNurbCurve3d(QvGeEllipArc3d(centre, major, minor, radius, radius, from, to));
}

}  // namespace

bool PlaneDef::getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const {
  const std::unique_ptr<QvGeSurface> plane = createKitSurface();
  return plane != nullptr && planePatch(*plane, u, v, out);
}

// Two rows, the sections at the ends of u (turned round for an outward cone), degree 1 in u;
// each row the rational form of the base ellipse moved along the axis and scaled by the
// cone's angle, the whole row at the apex where the section closes on it.
bool ConeDef::getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const {
  if (axis().isZeroWithin() || majorAxisVector().isZeroWithin()) return false;
  if (isPlanar()) {
    const std::unique_ptr<QvGeSurface> plane = createKitSurface();
    return plane != nullptr && planePatch(*plane, u, v, out);
  }
  if (!u.isBounded()) return false;
  const QvGeInterval heights = cosineAngle() >= 0.0 ? QvGeInterval(-u.upperBound(), -u.lowerBound(), kKnotTolerance)
                                                    : QvGeInterval(u.lowerBound(), u.upperBound(), kKnotTolerance);
  const QvGeEllipArc3d base = wholeEllipse(centre(), axis(), majorAxisVector(), ratio());
  const QvGeNurbCurve3d section(QvGeEllipArc3d(base.center(), base.majorAxis(), base.minorAxis(), base.majorRadius(),
                                               base.minorRadius(), -kPi, kPi));
  const QvGeVector3d unitAxis = axis().unitCopy();
  const bool cylinder = std::fabs(sineAngle()) <= 1e-8;
  const QvGePoint3d apex = base.center() - unitAxis * (base.majorRadius() * cosineAngle() / sineAngle());
  const int nV = section.controlPointCount();
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  bool atApex[2] = {false, false};
  for (int row = 0; row < 2; ++row) {
    const double t = row == 0 ? heights.lowerBound() : heights.upperBound();
    atApex[row] = !cylinder && t * sineAngle() - 1.0 >= -kApexTolerance;
    const QvGeVector3d shift = unitAxis * (-t * base.majorRadius() * cosineAngle());
    const double scale = 1.0 - t * sineAngle();
    for (int j = 0; j < nV; ++j) {
      const QvGeVector3d radial = section.controlPointAt(j) - base.center();
      points.append(atApex[row] ? apex : base.center() + shift + radial * scale);
      weights.append(weightOf(section, j));
    }
  }
  QvGeKnotVector vKnots = section.knotVector();
  vKnots.mapToRange(-kPi, kPi);
  const int uProperties = 1 + (atApex[0] ? 0x20 : 0) + (atApex[1] ? 0x40 : 0) + (!atApex[0] && !atApex[1] ? 0x10 : 0);
  out.setDefinition(1, 2, uProperties, 30, 2, nV, points, weights, clampedLinear(heights), vKnots);
  return out.uControlPointCount() == 2;
}

// The meridian from the south pole to the north pole revolved the whole way round.
bool SphereDef::getNurbSurface(QvGeNurbSurface& out, const QvGeInterval&, const QvGeInterval&) const {
  const QvGeVector3d& reference = vectors_[1];
  const QvGeVector3d& pole = vectors_[2];
  if (reference.isZeroWithin() || pole.isZeroWithin() || !(std::fabs(radius()) > 0.0)) return false;
  const QvGeNurbCurve3d meridian =
      circleForm(centre(), reference, pole.cross(reference), std::fabs(radius()), -kPi / 2.0, kPi / 2.0);
  return revolveCurve(meridian, centre(), -pole, -kPi, kPi, out);
}

// The tube circle, as far as the torus does not pass through itself, revolved the whole way
// round; the circle runs the other way for lemons and apples, and the axis of revolution turns
// with the sign of the minor radius (the other way for apples). A lemon's or apple's tube
// angles are counted from the side of the tube towards the axis, so that the part kept is the
// one the torus itself keeps: a lemon's spindle beyond the axis, an apple's outer skin.
bool TorusDef::getNurbSurface(QvGeNurbSurface& out, const QvGeInterval&, const QvGeInterval&) const {
  if (axis().isZeroWithin() || referenceDirection().isZeroWithin() || !(std::fabs(minorRadius()) > 0.0)) return false;
  const double major = majorRadius(), minor = std::fabs(minorRadius());
  const bool lemon = major < 0.0 && minor + 1e-10 > std::fabs(major);
  const bool apple = major > 0.0 && minor > major;
  const double g = lemon || apple ? std::acos(std::min(1.0, std::fabs(major) / minor)) : 0.0;
  const double from = lemon ? -g : apple ? g : -kPi;
  const double to = lemon ? g : apple ? 2.0 * kPi - g : kPi;
  const QvGeVector3d reference = referenceDirection().unitCopy();
  QvGeNurbCurve3d tube = circleForm(centre() + reference * std::fabs(major), axis().cross(reference),
                                    lemon || apple ? -reference : reference, minor, from, to);
  if (lemon || apple) tube.reverseParameter();
  const bool negated = apple ? minorRadius() > 0.0 : minorRadius() < 0.0;
  return revolveCurve(tube, centre(), negated ? -axis() : axis(), -kPi, kPi, out);
}

bool SplineDef::getNurbSurface(QvGeNurbSurface& out, const QvGeInterval&, const QvGeInterval&) const {
  const std::unique_ptr<QvGeSurface> surface = createKitSurface();
  if (surface == nullptr) return false;
  out = static_cast<const QvGeNurbSurface&>(*surface);
  return true;
}

}  // namespace ACIS
