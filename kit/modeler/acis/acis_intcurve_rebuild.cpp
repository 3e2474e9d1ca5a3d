// A summary intersection curve stores the parameters of its approximation but not the curve.
// Older versions cannot hold a summary, so the curve is made again where its data allows:
// when one of its parameter-space curves keeps one parameter fixed, the curve is that
// parameter line of the surface.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "kit/ge/nurb_surface.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/rx/error.h"

namespace ACIS {

namespace {

constexpr double kFixedTolerance = 1e-6;  // control points this close share a parameter
constexpr double kEndTolerance = 1e-10;
constexpr int kMaxPeriodSteps = 1000;     // a value further off than this many periods is not moved

// 0 when every control point has the same first parameter, 1 the same second, else -1.
int fixedDirection(const QvGeNurbCurve2d& pcurve) {
  bool u = true, v = true;
  for (int i = 1; i < pcurve.controlPointCount(); ++i) {
    const QvGePoint2d a = pcurve.controlPointAt(i - 1), b = pcurve.controlPointAt(i);
    u = u && std::fabs(a.x - b.x) <= kFixedTolerance;
    v = v && std::fabs(a.y - b.y) <= kFixedTolerance;
  }
  return u ? 0 : v ? 1 : -1;
}

double coordinate(const QvGePoint2d& point, int direction) { return direction == 0 ? point.x : point.y; }

// The value moved by whole periods into the range; false when it cannot be.
bool intoRange(double& value, const QvGeInterval& range, double period) {
  for (int step = 0; step < kMaxPeriodSteps && range.lowerBound() > value; ++step) value += period;
  for (int step = 0; step < kMaxPeriodSteps && range.upperBound() < value; ++step) value -= period;
  return value >= range.lowerBound() && value <= range.upperBound();
}

// lo and hi moved together by whole periods so that they start within the range, an end within
// 1e-10 of the range's taken as that end.
void shiftIntoPeriod(double& lo, double& hi, const QvGeInterval& range, double period) {
  if (lo < range.lowerBound()) {
    if (range.lowerBound() - lo <= kEndTolerance) {
      lo = range.lowerBound();
      return;
    }
    for (int step = 0; step < kMaxPeriodSteps && lo < range.lowerBound(); ++step) lo += period, hi += period;
  } else if (hi > range.upperBound()) {
    if (hi - range.upperBound() <= kEndTolerance) {
      hi = range.upperBound();
      return;
    }
    for (int step = 0; step < kMaxPeriodSteps && hi > range.upperBound(); ++step) lo -= period, hi -= period;
  }
}

// The piece of the curve from lo to hi; false when the curve does not reach over them.
bool cutTo(QvGeNurbCurve3d& curve, double lo, double hi) {
  QvGeInterval whole;
  curve.getInterval(whole);
  if (std::fabs(whole.length() - (hi - lo)) <= kEndTolerance) return true;
  try {
    QvGeCurve3d *before = nullptr, *after = nullptr;
    curve.splitAt(lo, before, after);
    std::unique_ptr<QvGeCurve3d> keep(after);
    delete before;
    auto* from = dynamic_cast<QvGeNurbCurve3d*>(keep.get());
    if (from == nullptr) return false;
    from->splitAt(hi, before, after);
    std::unique_ptr<QvGeCurve3d> piece(before);
    delete after;
    auto* cut = dynamic_cast<QvGeNurbCurve3d*>(piece.get());
    if (cut == nullptr) return false;
    curve = *cut;
    return true;
  } catch (const QvError&) {
    return false;
  }
}

// The curve's knots moved onto lower..upper, its control points and shape kept.
void mapKnotsTo(QvGeNurbCurve3d& curve, double lower, double upper) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, points, weights);
  knots.mapToRange(lower, upper);
  curve.setDefinition(degree, knots, points, weights, periodic);
}

// The period of a surface that closes on itself in the direction (0 u, 1 v): the length of its
// range there; 0 for an open direction.
double periodOf(const QvGeNurbSurface& surface, int direction, const QvGeInterval& range) {
  double period = 0.0;
  const bool closed = direction == 0 ? surface.isClosedInU() || surface.uIsPeriodic(period)
                                     : surface.isClosedInV() || surface.vIsPeriodic(period);
  return closed && range.isBounded() ? range.length() : 0.0;
}

// The closed curve traced over the period before its own, its own and the period after: three
// copies of its knots and control points joined where one ends and the next starts (each join
// keeps the degree as its multiplicity, so the curve passes through the shared point). A later
// copy's weights are scaled so that the shared point keeps one weight; the shape of a rational
// curve does not change when all its weights are scaled alike. False for a curve that is not
// clamped at both ends or not closed.
bool extendToThreePeriods(QvGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, points, weights);
  const int n = int(points.length());
  if (periodic || degree < 1 || n < 2 || knots.length() != n + degree + 1) return false;
  const double a = knots.firstKnot(), b = knots.lastKnot(), period = b - a;
  for (int i = 0; i <= degree; ++i) {
    if (knots.knotAt(i) != a || knots.knotAt(n + i) != b) return false;
  }
  if (!(period > 0.0) || !points[0].equalsWithin(points[std::uint32_t(n - 1)])) return false;
  const bool weighted = !weights.isEmpty();
  const double scale = weighted ? weights[std::uint32_t(n - 1)] / weights[0] : 1.0;
  if (!std::isfinite(scale) || !(scale > 0.0)) return false;
  QvArray<double> extended;
  QvGePoint3dArray net;
  QvGeDoubleArray extendedWeights;
  const auto interior = [&](double shift) {
    for (int i = degree + 1; i < n; ++i) extended.append(knots.knotAt(i) + shift);
  };
  const auto repeat = [&](double value, int times) {
    for (int i = 0; i < times; ++i) extended.append(value);
  };
  repeat(a - period, degree + 1);
  interior(-period);
  repeat(a, degree);
  interior(0.0);
  repeat(b, degree);
  interior(period);
  repeat(b + period, degree + 1);
  double factor = 1.0;
  for (int copy = 0; copy < 3; ++copy, factor *= scale) {
    for (int i = copy == 0 ? 0 : 1; i < n; ++i) {
      net.append(points[std::uint32_t(i)]);
      if (weighted) extendedWeights.append(weights[std::uint32_t(i)] * factor);
    }
  }
  curve.setDefinition(degree, QvGeKnotVector(extended, knots.tolerance()), net, extendedWeights, false);
  return true;
}

// The surface's line of the pcurve's fixed parameter, from the pcurve's first to its last
// point; its direction turned when the pcurve runs back. A range that crosses the seam of a
// surface periodic along the line is taken from the line traced over three periods.
bool isoParameterCurve(const QvGeNurbCurve2d& pcurve, const QvGeNurbSurface& surface, int fixed,
                       QvGeNurbCurve3d& out) {
  QvGeInterval u, v;
  surface.getEnvelope(u, v);
  const double fixedPeriod = periodOf(surface, fixed, fixed == 0 ? u : v);
  const double freePeriod = periodOf(surface, 1 - fixed, fixed == 0 ? v : u);
  const bool fixedPeriodic = fixedPeriod > 0.0, freePeriodic = freePeriod > 0.0;
  const QvGePoint2d first = pcurve.controlPointAt(0), last = pcurve.controlPointAt(pcurve.controlPointCount() - 1);
  double value = coordinate(first, fixed);
  if (fixedPeriodic && !intoRange(value, fixed == 0 ? u : v, fixedPeriod)) return false;
  if (fixed == 0) {
    surface.isoCurveV(value, out);
  } else {
    surface.isoCurveU(value, out);
  }
  const int free = 1 - fixed;
  const double t0 = coordinate(first, free), t1 = coordinate(last, free);
  double lo = std::min(t0, t1), hi = std::max(t0, t1);
  if (freePeriodic) {
    shiftIntoPeriod(lo, hi, free == 0 ? u : v, freePeriod);
    QvGeInterval traced;
    out.getInterval(traced);
    const bool inside = lo >= traced.lowerBound() - kEndTolerance && hi <= traced.upperBound() + kEndTolerance;
    if (!inside && !extendToThreePeriods(out)) return false;
  }
  if (!cutTo(out, lo, hi)) return false;
  if (t1 < t0) {
    // Turned round over the same parameters.
    out.reverseParameter();
    const QvGeKnotVector& knots = out.knotVector();
    mapKnotsTo(out, knots.firstKnot() + lo + hi, knots.lastKnot() + lo + hi);
  }
  return out.controlPointCount() > 0;
}

// The approximation from the pcurve on the surface, laid on the summary's values when its
// extent is theirs.
std::unique_ptr<BS3_Curve> buildFrom(const QvGeNurbCurve2d& pcurve, const QvGeNurbSurface& surface,
                                     const std::vector<double>& summary) {
  if (pcurve.controlPointCount() == 0) return nullptr;
  const int fixed = fixedDirection(pcurve);
  QvGeNurbCurve3d curve;
  if (fixed < 0 || !isoParameterCurve(pcurve, surface, fixed, curve)) return nullptr;
  if (!summary.empty()) {
    const QvGeKnotVector& knots = curve.knotVector();
    const double extent = summary.back() - summary.front();
    if (!knots.isEmpty() && std::fabs(extent - (knots.lastKnot() - knots.firstKnot())) <= kEndTolerance &&
        std::fabs(summary.front() - knots.firstKnot()) > kEndTolerance)
      mapKnotsTo(curve, summary.front(), summary.back());
  }
  return std::make_unique<BS3_Curve>(curve);
}

// The bounding box of the control points' first and second parameters; false without any.
bool controlBox(const QvGeNurbCurve2d& pcurve, QvGeInterval& first, QvGeInterval& second) {
  if (pcurve.controlPointCount() == 0) return false;
  double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  double hi[2] = {-lo[0], -lo[1]};
  for (int i = 0; i < pcurve.controlPointCount(); ++i) {
    const QvGePoint2d point = pcurve.controlPointAt(i);
    lo[0] = std::min(lo[0], point.x), hi[0] = std::max(hi[0], point.x);
    lo[1] = std::min(lo[1], point.y), hi[1] = std::max(hi[1], point.y);
  }
  first = QvGeInterval(lo[0], hi[0], 1e-12);
  second = QvGeInterval(lo[1], hi[1], 1e-12);
  return true;
}

bool usable(const BS2_Curve& pcurve) { return !pcurve.isNull() && pcurve.controlPointCount() > 0; }

}  // namespace

// The first parameter-space curve on its surface whole, else the second on its surface, a
// plane or cone cut to the box of that curve's control points.
bool Int_cur::rebuildApproximation() const {
  if (approximation_ == nullptr) return false;
  if (!approximation_->isNull()) return true;
  QvGeNurbSurface surface;
  std::unique_ptr<BS3_Curve> made;
  if (usable(pcurve1_) && surface1_ != nullptr && surface1_->getNurbSurface(surface, QvGeInterval(), QvGeInterval())) {
    made = buildFrom(pcurve1_.kitCurve(), surface, summary_.values());
  } else if (usable(pcurve2_) && surface2_ != nullptr) {
    QvGeInterval u, v;
    if (!controlBox(pcurve2_.kitCurve(), u, v)) return false;
    const bool planar = dynamic_cast<const PlaneDef*>(surface2_.get()) != nullptr;
    const bool cone = dynamic_cast<const ConeDef*>(surface2_.get()) != nullptr;
    const bool got = planar || cone ? surface2_->getNurbSurface(surface, u, planar ? v : QvGeInterval())
                                    : surface2_->getNurbSurface(surface, QvGeInterval(), QvGeInterval());
    if (got) made = buildFrom(pcurve2_.kitCurve(), surface, summary_.values());
  }
  if (made == nullptr) return false;
  approximation_ = std::move(made);
  return true;
}

}  // namespace ACIS
