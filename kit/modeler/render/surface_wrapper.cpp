#include "kit/modeler/render/surface_wrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/brep_handles.h"
#include "kit/ge/brep_interfaces.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"
#include "kit/ge/sphere.h"
#include "kit/ge/surface_directions.h"
#include "kit/ge/torus.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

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
  gapU_ = closedU_ ? 0.75 * u_.length() : kNoLimit;
  gapV_ = closedV_ ? 0.75 * v_.length() : kNoLimit;
}

bool QvBrepSurfaceWrapper::addPoleRun(const QvGePoint3d& point, std::vector<QvGePoint2d>& run) const {
  run.clear();
  const double period = periodV() > 0 ? periodV() : periodU();
  if (!(period > 0)) return false;
  const QvGePoint2d p = surface_->parameterOf(point);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const double scale = std::max({1.0, std::abs(point.x), std::abs(point.y), std::abs(point.z)});
  if (!(surface_->evaluatePoint(p).distance(point) <= 1e-6 * scale) || !isPole(p)) return false;
  // The run from the range's start to its end, a node a quarter turn apart so that the run
  // keeps to the pole's side however it is later cut.
  const bool alongV = periodV() > 0;
  const double start = alongV ? v_.lowerBound() : u_.lowerBound();
  for (int k = 0; k <= 4; ++k) {
    const double at = start + period * k / 4;
    run.push_back(alongV ? QvGePoint2d(p.x, at) : QvGePoint2d(at, p.y));
  }
  return true;
}

double wrMergedKnotGap(const QvGeKnotVector& knots, std::vector<double>& merged, double gap) {
  merged.clear();
  QvArray<double> distinct;
  knots.distinctKnots(distinct);
  for (std::size_t i = 0; i < distinct.length(); ++i) merged.push_back(distinct[i]);
  std::sort(merged.begin(), merged.end());
  double result = kNoLimit;
  std::size_t i = 0;
  while (merged.size() > 1 && i < merged.size() - 1) {
    const double d = merged[i + 1] - merged[i];
    if (i == 0) result = d;
    // Two values alone are the first and the last knot: both stay, however close.
    if (d < gap && merged.size() > 2) {
      if (i == 0) merged.erase(merged.begin() + 1);
      else if (i + 1 == merged.size() - 1) merged.erase(merged.begin() + std::ptrdiff_t(i));
      else merged.erase(merged.begin() + std::ptrdiff_t(i) + 1);
      continue;
    }
    result = std::min(result, d);
    ++i;
  }
  return result;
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

double QvBrepSurfaceWrapper::lineDeviationAt(const QvGePoint3d& point) const {
  if (lineContext_ == nullptr) return lineDeviation_;
  const double deviation = lineContext_->deviation(1, point);
  return std::isfinite(deviation) && deviation > 0 ? deviation : lineDeviation_;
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

// The pole sides of a mask: 4 the u start, 1 the u end, 8 the v start, 2 the v end.
bool onPoleSide(int mask, const QvGePoint2d& p, const QvGeInterval& u, const QvGeInterval& v) {
  const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
  return ((mask & 4) && u.isBoundedBelow() && near(p.x, u.lowerBound())) ||
         ((mask & 1) && u.isBoundedAbove() && near(p.x, u.upperBound())) ||
         ((mask & 8) && v.isBoundedBelow() && near(p.y, v.lowerBound())) ||
         ((mask & 2) && v.isBoundedAbove() && near(p.y, v.upperBound()));
}

// NURBS surfaces: the poles read off the property words, the mesh steered by the knots (its
// steps the smallest merged knot span cut into gridDivisions + 1, its grid lines on the knots
// and gridDivisions values inside each span), no isolines in a direction of two control points,
// and each isoline the surface's curve at the fixed parameter, sampled to the drawing's
// deviation between the ends of the piece.
class NurbsWrapper : public QvBrepSurfaceWrapper {
 public:
  explicit NurbsWrapper(std::unique_ptr<QvGeSurface> surface)
      : QvBrepSurfaceWrapper(std::move(surface)), nurbs_(dynamic_cast<const QvGeNurbSurface&>(this->surface())) {}

  bool skipLinesU(const QvBrepIsolineCounts&) const override { return nurbs_.uControlPointCount() == 2; }
  bool skipLinesV(const QvBrepIsolineCounts&) const override { return nurbs_.vControlPointCount() == 2; }
  bool isPole(const QvGePoint2d& p) const override { return onPoleSide(poleMask(), p, rangeU(), rangeV()); }
  int drawLineAtU(double u, double va, double vb, QvGiGeometry& g) const override { return drawIso(false, u, va, vb, g); }
  int drawLineAtV(double v, double ua, double ub, QvGiGeometry& g) const override { return drawIso(true, v, ua, ub, g); }

  void stepLimits(const QvBrepTessellationSettings& s, double& du, double& dv) const override {
    const double steps = double(s.gridDivisions) + 1;
    std::vector<double> scratch;
    QvGeKnotVector knots;
    nurbs_.uKnots(knots);
    du = stored(wrMergedKnotGap(knots, scratch, knotSpacing(true)) / steps);
    nurbs_.vKnots(knots);
    dv = stored(wrMergedKnotGap(knots, scratch, knotSpacing(false)) / steps);
  }

  bool gridValues(bool u, const QvBrepParamBox& box, const QvBrepTessellationSettings& s,
                  std::vector<double>& values) const override {
    values.clear();
    QvGeKnotVector knots;
    u ? nurbs_.uKnots(knots) : nurbs_.vKnots(knots);
    std::vector<double> merged;
    wrMergedKnotGap(knots, merged, knotSpacing(u));
    const int k = s.gridDivisions;
    for (std::size_t i = 0; i < merged.size(); ++i) {
      values.push_back(merged[i]);
      if (i + 1 == merged.size()) break;
      for (int j = 1; j <= k; ++j) values.push_back(merged[i] + (merged[i + 1] - merged[i]) * j / (k + 1));
    }
    const double low = u ? box.low.x : box.low.y, high = u ? box.high.x : box.high.y;
    std::size_t first = 0, last = values.size();
    while (first < last && values[first] <= low + 1e-4) ++first;
    while (last > first && values[last - 1] >= high - 1e-4) --last;
    values = std::vector<double>(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(last));
    return true;
  }

  // A vertex on a pole side is seen along the whole side: two points, from the side's one
  // end to the other in the face's direction of travel.
  bool addPoleRun(const QvGePoint3d& point, std::vector<QvGePoint2d>& run) const override {
    run.clear();
    const QvGeInterval& u = rangeU();
    const QvGeInterval& v = rangeV();
    if (!u.isBounded() || !v.isBounded()) return false;
    QvGePoint2d p;
    try {
      p = surface().parameterOf(point);
    } catch (const QvError& error) {
      if (error.code() != eQvGeDegenerateGeometry) throw;
      return false;  // a point without an image
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const double uLo = u.lowerBound(), uHi = u.upperBound(), vLo = v.lowerBound(), vHi = v.upperBound();
    const bool s = faceSense();
    const int mask = poleMask();
    if (mask & 5) {
      const bool hi = std::abs(p.x - uHi) <= 1e-10, lo = std::abs(p.x - uLo) <= 1e-10;
      if (hi || lo) {
        const double at = hi ? uHi : uLo;
        if (s ? lo : hi) run.insert(run.end(), {QvGePoint2d(at, vHi), QvGePoint2d(at, vLo)});
        else run.insert(run.end(), {QvGePoint2d(at, vLo), QvGePoint2d(at, vHi)});
      }
    }
    if (mask & 10) {
      const bool hi = std::abs(p.y - vHi) <= 1e-10, lo = std::abs(p.y - vLo) <= 1e-10;
      if (hi || lo) {
        const double at = hi ? vHi : vLo;
        if (s ? hi : lo) run.insert(run.end(), {QvGePoint2d(uHi, at), QvGePoint2d(uLo, at)});
        else run.insert(run.end(), {QvGePoint2d(uLo, at), QvGePoint2d(uHi, at)});
      }
    }
    return !run.empty();
  }

  // The knot vector's span over the number of its distinct values, each direction worked
  // out once.
  double knotSpacing(bool u) const {
    if (std::abs(knotSpacingU_ + 1.0) <= 1e-10 || std::abs(knotSpacingV_ + 1.0) <= 1e-10) {
      const auto spacing = [](const QvGeKnotVector& knots) {
        QvArray<double> distinct;
        knots.distinctKnots(distinct);
        if (distinct.length() == 0) return 0.0;
        return (distinct[distinct.length() - 1] - distinct[0]) / double(distinct.length());
      };
      QvGeKnotVector knots;
      nurbs_.uKnots(knots);
      knotSpacingU_ = spacing(knots);
      nurbs_.vKnots(knots);
      knotSpacingV_ = spacing(knots);
    }
    return u ? knotSpacingU_ : knotSpacingV_;
  }

  // 4 a pole at the start of u, 1 at its end, 8 and 2 alike for v; none in a direction the
  // words say has no poles.
  int poleMaskFromProps() const {
    const int pu = nurbs_.uProperties(), pv = nurbs_.vProperties();
    int m = 0;
    if (!(pu & 0x10)) {
      if (pu & 0xA0) m = 4;
      if (pu & 0xC0) m += 1;
    }
    if (!(pv & 0x10)) {
      if (pv & 0xA0) m += 8;
      if (pv & 0xC0) m += 2;
    }
    return m;
  }

 private:
  int poleMask() const {
    if (poleMask_ < 0) poleMask_ = poleMaskFromProps();
    return poleMask_;
  }

  // The curve at the fixed value (of v when fixedV, else of u) from one end to the other; a
  // value off the knots by more than a hair draws nothing.
  int drawIso(bool fixedV, double value, double from, double to, QvGiGeometry& g) const {
    QvGeKnotVector knots;
    fixedV ? nurbs_.vKnots(knots) : nurbs_.uKnots(knots);
    if (knots.length() < 2) return 0;
    const double first = knots.knotAt(0), last = knots.lastKnot();
    if (std::abs(value - last) <= 1e-10) value = last;
    else if (std::abs(value - first) <= 1e-10) value = first;
    if (!(value >= first && value <= last)) return 0;
    QvGeNurbCurve3d curve;
    fixedV ? nurbs_.isoCurveU(value, curve) : nurbs_.isoCurveV(value, curve);
    // The drawing's deviation at the curve's first control point, in model units.
    const double scale = g.modelToWorldTransform().largestAxisScale();
    const double world = lineDeviationAt(curve.controlPointAt(0));
    const double deviation = scale > 0 ? world / scale : world;
    QvGePoint3dArray points;
    curve.addSamplePoints(from, to, deviation, points, nullptr);
    if (points.length() < 2) return 0;
    g.drawPolyline(std::int32_t(points.length()), points.begin(), nullptr, -1);
    return points.length();
  }

  const QvGeNurbSurface& nurbs_;
  mutable double knotSpacingU_ = -1.0, knotSpacingV_ = -1.0;
  mutable int poleMask_ = -1;
};

// Any other surface: its poles found by sampling it, nothing else known of its shape.
class UnknownWrapper : public QvBrepSurfaceWrapper {
 public:
  using QvBrepSurfaceWrapper::QvBrepSurfaceWrapper;
  bool isPole(const QvGePoint2d& p) const override { return onPoleSide(poleMask(), p, rangeU(), rangeV()); }

 private:
  int poleMask() const {
    if (poleMask_ < 0) {
      int uFlags = 0, vFlags = 0;
      poleMask_ = 0;
      if (qvSampleNurbSurface(surface(), uFlags, vFlags, QvGeTolerance{1e-4, 1e-4})) {
        // Poles at both ends of a direction (0x80) count as a pole at each.
        if (uFlags & 0xA0) poleMask_ = 4;
        if (uFlags & 0xC0) poleMask_ += 1;
        if (vFlags & 0xA0) poleMask_ += 8;
        if (vFlags & 0xC0) poleMask_ += 2;
      }
    }
    return poleMask_;
  }
  mutable int poleMask_ = -1;
};

}  // namespace

bool qvBrepFaceRunsWithSurface(const QvBrFace& face) {
  const auto* side = dynamic_cast<const QvIBrFace*>(face.implementation());
  return side == nullptr || side->isForward();
}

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
      return std::make_unique<UnknownWrapper>(std::move(surface));
    default:
      return std::make_unique<UnknownWrapper>(std::move(surface));
  }
}
