#include "kit/modeler/render/surface_wrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"
#include "kit/ge/sphere.h"
#include "kit/ge/torus.h"
#include "kit/gi/geometry.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr int kDefaultLinePoints = 16;

// counts given: n on a closed direction, n + 1 on an open one.
std::int32_t givenCount(std::int32_t n, bool closed) { return closed ? n : n + 1; }

constexpr double kDegree = 0.017453292519943295;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The step on a radius that keeps a chord within the distance tolerance L.
double chordLimit(double distance, double radius) {
  if (std::abs(distance) > 1e-10 && std::abs((distance / 2) / radius) <= 1) return 2 * std::asin((distance / 2) / radius) / kSqrt2;
  return kNoLimit;
}

// The step the angle tolerance A (degrees) allows.
double angleLimit(double angle) {
  return std::abs(angle) > 1e-10 ? std::clamp(angle * kDegree, 0.0, kTwoPi) : kNoLimit;
}

// The step along a straight direction of a radius's scale.
double lengthLimit(double distance, double scale) {
  return std::abs(distance) > 1e-10 ? std::abs(distance / scale) / kSqrt2 : kNoLimit;
}

// No limit is stored as 0.
double stored(double step) { return std::isinf(step) ? 0.0 : step; }

bool isFullTurn(double from, double to) { return std::abs(from + kPi) <= 1e-10 && std::abs(to - kPi) <= 1e-10; }

}  // namespace

QvBrepIsolineCounts qvBrepCappedCounts(std::int32_t uCount, std::int32_t vCount, bool countsGiven) {
  return {std::clamp(uCount, 0, kQvBrepMostIsolines), std::clamp(vCount, 0, kQvBrepMostIsolines), countsGiven};
}

void QvBrepParamBox::add(const QvGePoint2d& p) {
  low = QvGePoint2d(std::min(low.x, p.x), std::min(low.y, p.y));
  high = QvGePoint2d(std::max(high.x, p.x), std::max(high.y, p.y));
}

QvBrepSurfaceWrapper::QvBrepSurfaceWrapper(std::unique_ptr<QvGeSurface> surface)
    : surface_(std::move(surface)), u_(1e-12), v_(1e-12) {
  surface_->getEnvelope(u_, v_);
  closedU_ = surface_->isClosedInU() && u_.isBounded();
  closedV_ = surface_->isClosedInV() && v_.isBounded();
}

std::int32_t QvBrepSurfaceWrapper::lineCountU(const QvBrepIsolineCounts& counts) const {
  return counts.countsGiven ? givenCount(counts.uCount, closedU_) : counts.uCount;
}

std::int32_t QvBrepSurfaceWrapper::lineCountV(const QvBrepIsolineCounts& counts) const {
  return counts.countsGiven ? givenCount(counts.vCount, closedV_) : counts.vCount;
}

QvBrepGridSpec QvBrepSurfaceWrapper::isolineGrid(const QvBrepParamBox& box, const QvBrepIsolineCounts& counts) const {
  QvBrepGridSpec grid;
  const std::int32_t a = lineCountU(counts), b = lineCountV(counts);
  if (box.isEmpty()) return grid;
  if (a > 0) grid.startU = box.low.x, grid.stepU = (box.high.x - box.low.x) / a;
  if (b > 0) grid.startV = box.low.y, grid.stepV = (box.high.y - box.low.y) / b;
  return grid;
}

int QvBrepSurfaceWrapper::drawLineAtU(double u, double va, double vb, QvGiGeometry& geometry) const {
  return drawSampled(true, u, va, vb, kDefaultLinePoints, geometry);
}

int QvBrepSurfaceWrapper::drawLineAtV(double v, double ua, double ub, QvGiGeometry& geometry) const {
  return drawSampled(false, v, ua, ub, kDefaultLinePoints, geometry);
}

int QvBrepSurfaceWrapper::drawSampled(bool fixedU, double fixed, double from, double to, int count,
                                      QvGiGeometry& geometry) const {
  std::vector<QvGePoint3d> points(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double t = from + k * (to - from) / (count - 1);
    points[std::size_t(k)] = fixedU ? at(fixed, t) : at(t, fixed);
  }
  geometry.drawPolyline(count, points.data(), nullptr, -1);
  return count;
}

int QvBrepSurfaceWrapper::drawStraight(bool fixedU, double fixed, double from, double to, QvGiGeometry& geometry) const {
  return drawSampled(fixedU, fixed, from, to, 2, geometry);
}

int QvBrepSurfaceWrapper::drawArc(bool fixedU, double fixed, double from, double to, QvGiGeometry& geometry) const {
  const double middle = (from + to) / 2;
  const QvGePoint3d first = fixedU ? at(fixed, from) : at(from, fixed);
  const QvGePoint3d second = fixedU ? at(fixed, middle) : at(middle, fixed);
  const QvGePoint3d third = fixedU ? at(fixed, to) : at(to, fixed);
  const QvGeVector3d normal = (second - first).cross(third - first);
  if (normal.length() <= 1e-12 * std::max(1.0, (third - first).lengthSqrd())) {
    const QvGePoint3d points[3] = {first, second, third};
    geometry.drawPolyline(3, points, nullptr, -1);
  } else {
    geometry.drawArc3Points(first, second, third, 0);
  }
  return 3;
}

int QvBrepSurfaceWrapper::drawCircle(bool fixedU, double fixed, double from, QvGiGeometry& geometry) const {
  QvGePoint3d points[3];
  for (int k = 0; k < 3; ++k) {
    const double t = from + k * kTwoPi / 3;
    points[k] = fixedU ? at(fixed, t) : at(t, fixed);
  }
  if (points[0].distance(points[1]) <= 1e-10) return 0;  // the line is a pole
  geometry.drawCircle3Points(points[0], points[1], points[2]);
  return 3;
}

namespace {

// Lines of both directions straight; drawn only when counts are given.
class PlaneWrapper : public QvBrepSurfaceWrapper {
 public:
  using QvBrepSurfaceWrapper::QvBrepSurfaceWrapper;
  std::int32_t lineCountU(const QvBrepIsolineCounts& c) const override { return c.countsGiven ? c.uCount + 1 : 0; }
  std::int32_t lineCountV(const QvBrepIsolineCounts& c) const override { return c.countsGiven ? c.vCount + 1 : 0; }
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override { return drawStraight(true, u, va, vb, g); }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override { return drawStraight(false, v, ua, ub, g); }
  void stepLimits(const QvBrepTessellationSettings& s, double& du, double& dv) const override {
    du = dv = stored(lengthLimit(s.distanceTolerance, 1.0));
  }
};

// Cylinders and cones: u along the axis, v around it; rulings straight, circles round.
class RuledWrapper : public QvBrepSurfaceWrapper {
 public:
  RuledWrapper(std::unique_ptr<QvGeSurface> surface, bool circular)
      : QvBrepSurfaceWrapper(std::move(surface)), circular_(circular) {}
  std::int32_t lineCountU(const QvBrepIsolineCounts& c) const override {
    return c.countsGiven ? givenCount(c.uCount, closedU()) : 0;
  }
  QvBrepGridSpec isolineGrid(const QvBrepParamBox& box, const QvBrepIsolineCounts& counts) const override {
    QvBrepGridSpec grid;
    const std::int32_t a = lineCountU(counts), b = lineCountV(counts);
    if (a > 0 && !box.isEmpty()) grid.stepU = (box.high.x - box.low.x) / a;
    if (b > 0) grid.stepV = kTwoPi / b;
    return grid;
  }
  // Only a surface whose range ends at the apex has it as a pole; a cone cut below it spaces
  // its circles over the face's own height.
  void addPoles(QvBrepParamBox& box) const override {
    QvGePoint3d apex;
    if (!apexOf(apex)) return;
    const QvGePoint2d p = surface().parameterOf(apex);
    if (std::abs(p.x - rangeU().lowerBound()) <= 1e-10 || std::abs(p.x - rangeU().upperBound()) <= 1e-10) box.add(p);
  }
  bool isPole(const QvGePoint2d& p) const override {
    QvGePoint3d apex;
    // The scale is the distance of the base's point at angle 0 from the apex.
    return apexOf(apex) && at(p.x, p.y).distance(apex) <= 1e-9 * std::max(1.0, at(0, 0).distance(apex));
  }
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override {
    if (!circular_) return QvBrepSurfaceWrapper::drawLineAtU(u, va, vb, g);
    if (!isFullTurn(va, vb)) return drawArc(true, u, va, vb, g);
    const QvGePoint3d p0 = at(u, 0), p1 = at(u, kPi);
    const QvGePoint3d centre = p0 + (p1 - p0) / 2;
    const auto* cylinder = dynamic_cast<const QvGeCylinder*>(&surface());
    const auto* cone = dynamic_cast<const QvGeCone*>(&surface());
    const QvGeVector3d axis = cylinder != nullptr ? cylinder->axisOfSymmetry() : cone->axisOfSymmetry();
    g.drawCircle(centre, p0.distance(p1) / 2, axis);
    return 3;
  }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override { return drawStraight(false, v, ua, ub, g); }
  void stepLimits(const QvBrepTessellationSettings& s, double& du, double& dv) const override {
    const double L = s.distanceTolerance;
    double radius = 1, cosine = 1;
    if (const auto* cylinder = dynamic_cast<const QvGeCylinder*>(&surface())) radius = cylinder->radius();
    if (const auto* cone = dynamic_cast<const QvGeCone*>(&surface())) {
      double sine = 0;
      cone->halfAngleCosineSine(cosine, sine);
      radius = cone->baseRadius();
    }
    if (const auto* elliptic = dynamic_cast<const QvGeEllipCylinder*>(&surface()))
      radius = elliptic->minorRadius() / elliptic->majorRadius();
    du = stored(lengthLimit(L / cosine, radius));
    dv = stored(std::min(std::abs(chordLimit(L, radius)), angleLimit(s.angleTolerance)));
  }

 private:
  // A cone's apex, circular or elliptic; false on a cylinder.
  bool apexOf(QvGePoint3d& out) const {
    if (const auto* cone = dynamic_cast<const QvGeCone*>(&surface())) return out = cone->apex(), true;
    if (const auto* cone = dynamic_cast<const QvGeEllipCone*>(&surface())) return out = cone->apex(), true;
    return false;
  }
  bool circular_;
};

// u the latitude from pole to pole, v the longitude.
class SphereWrapper : public QvBrepSurfaceWrapper {
 public:
  using QvBrepSurfaceWrapper::QvBrepSurfaceWrapper;
  std::int32_t lineCountU(const QvBrepIsolineCounts& c) const override {
    if (c.countsGiven) return givenCount(c.uCount, closedU());
    return std::int32_t(std::uint32_t(c.vCount / 2 - c.vCount / 10 + 1));
  }
  QvBrepGridSpec isolineGrid(const QvBrepParamBox&, const QvBrepIsolineCounts& counts) const override {
    QvBrepGridSpec grid;
    const std::int32_t a = lineCountU(counts), b = lineCountV(counts);
    if (a > 0) grid.startU = -kHalfPi, grid.stepU = kPi / (a + 1);
    if (b > 0) grid.startV = -kPi, grid.stepV = kTwoPi / b;
    return grid;
  }
  bool isPole(const QvGePoint2d& p) const override { return std::abs(std::abs(p.x) - kHalfPi) <= 1e-9; }
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override {
    if (vb - va >= kTwoPi - 1e-10) return drawCircle(true, u, 0, g);
    return drawArc(true, u, va, vb, g);
  }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override { return drawArc(false, v, ua, ub, g); }
  void stepLimits(const QvBrepTessellationSettings& s, double& du, double& dv) const override {
    const double radius = std::abs(dynamic_cast<const QvGeSphere&>(surface()).radius());
    du = dv = stored(std::min(chordLimit(s.distanceTolerance, radius), angleLimit(s.angleTolerance)));
  }
};

// u around the tube, v around the axis.
class TorusWrapper : public QvBrepSurfaceWrapper {
 public:
  using QvBrepSurfaceWrapper::QvBrepSurfaceWrapper;
  std::int32_t lineCountU(const QvBrepIsolineCounts& c) const override {
    return c.countsGiven ? givenCount(c.uCount, closedU()) : c.vCount;
  }
  QvBrepGridSpec isolineGrid(const QvBrepParamBox&, const QvBrepIsolineCounts& counts) const override {
    QvBrepGridSpec grid;
    const std::int32_t a = lineCountU(counts), b = lineCountV(counts);
    if (a > 0) grid.stepU = kTwoPi / a;
    if (b > 0) grid.stepV = kTwoPi / b;
    return grid;
  }
  // Where the tube meets the axis (a torus whose tube crosses or touches it), v means nothing.
  bool isPole(const QvGePoint2d& p) const override {
    const auto& torus = dynamic_cast<const QvGeTorus&>(surface());
    const double scale = std::max(1.0, std::abs(torus.majorRadius()) + std::abs(torus.minorRadius()));
    return at(p.x, p.y).distance(at(p.x, p.y + kPi)) <= 1e-9 * scale;
  }
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override {
    if (std::abs(va - vb) <= 1e-6) return 0;
    return isFullTurn(va, vb) ? drawCircle(true, u, 0, g) : drawArc(true, u, va, vb, g);
  }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override {
    return isFullTurn(ua, ub) ? drawCircle(false, v, 0, g) : drawArc(false, v, ua, ub, g);
  }
  void stepLimits(const QvBrepTessellationSettings& s, double& du, double& dv) const override {
    const auto& torus = dynamic_cast<const QvGeTorus&>(surface());
    const double angle = angleLimit(s.angleTolerance);
    du = stored(std::min(chordLimit(s.distanceTolerance, torus.minorRadius()), angle));
    dv = stored(std::min(chordLimit(s.distanceTolerance, torus.majorRadius() + torus.minorRadius()), angle));
  }
};

// NURBS surfaces: each isoline is the surface's curve at the fixed parameter, sampled to the
// drawing's deviation between the ends of the piece.
class NurbsWrapper : public QvBrepSurfaceWrapper {
 public:
  using QvBrepSurfaceWrapper::QvBrepSurfaceWrapper;
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override { return drawIso(false, u, va, vb, g); }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override { return drawIso(true, v, ua, ub, g); }

 private:
  // The curve at the fixed value (of v when fixedV, else of u) from one end to the other; a
  // value off the knots by more than a hair draws nothing.
  int drawIso(bool fixedV, double value, double from, double to, QvGiGeometry& g) const {
    const auto& nurbs = dynamic_cast<const QvGeNurbSurface&>(surface());
    QvGeKnotVector knots;
    fixedV ? nurbs.vKnots(knots) : nurbs.uKnots(knots);
    if (knots.length() < 2) return 0;
    const double first = knots.knotAt(0), last = knots.lastKnot();
    if (std::abs(value - last) <= 1e-10) value = last;
    else if (std::abs(value - first) <= 1e-10) value = first;
    if (!(value >= first && value <= last)) return 0;
    QvGeNurbCurve3d curve;
    fixedV ? nurbs.isoCurveU(value, curve) : nurbs.isoCurveV(value, curve);
    const double scale = g.modelToWorldTransform().largestAxisScale();
    const double deviation = scale > 0 ? lineDeviation() / scale : lineDeviation();
    QvGePoint3dArray points;
    curve.addSamplePoints(from, to, deviation, points, nullptr);
    if (points.length() < 2) return 0;
    g.drawPolyline(std::int32_t(points.length()), points.begin(), nullptr, -1);
    return points.length();
  }
};

}  // namespace

std::unique_ptr<QvBrepSurfaceWrapper> qvBrepCreateSurfaceWrapper(std::unique_ptr<QvGeSurface> surface) {
  if (surface == nullptr) return nullptr;
  switch (surface->kind()) {
    case kPlane:
    case kBoundedPlane:
      return std::make_unique<PlaneWrapper>(std::move(surface));
    case kCylinder:
    case kCone:
      return std::make_unique<RuledWrapper>(std::move(surface), true);
    case kEllipCylinder:
    case kEllipCone:
      return std::make_unique<RuledWrapper>(std::move(surface), false);
    case kSphere:
      return std::make_unique<SphereWrapper>(std::move(surface));
    case kTorus:
      return std::make_unique<TorusWrapper>(std::move(surface));
    case kNurbSurface:
      if (dynamic_cast<const QvGeNurbSurface*>(surface.get()) != nullptr) return std::make_unique<NurbsWrapper>(std::move(surface));
      return std::make_unique<QvBrepSurfaceWrapper>(std::move(surface));
    default:
      return std::make_unique<QvBrepSurfaceWrapper>(std::move(surface));
  }
}
