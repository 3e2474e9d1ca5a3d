#include "kit/db/entities/explode_sink_variants.h"

#include <algorithm>
#include <cmath>

#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/tolerance.h"
#include "kit/gi/polyline.h"
#include "kit/rx/error.h"

namespace {

// Curves sampled for an R12 file take at most this many points.
constexpr std::int64_t kMostSamples = 32767;

constexpr double kQuartersPerRadian = 2.0 / M_PI;

}  // namespace

// ---- R12 kinds

// No viewport drawing is asked for.
void QvGiDrawObjectForExplodeAsR12::drawEntity(const QvDbEntity& entity) { entity.drawThroughOverrules(this); }

void QvGiDrawObjectForExplodeAsR12::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) { drawRay(first, second); }

void QvGiDrawObjectForExplodeAsR12::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  const QvGePoint3d ends[2] = {base, through};
  makePolyline(2, ends, true);
}

// Never a copy: down the conveyor.
void QvGiDrawObjectForExplodeAsR12::drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) {
  QvGiBaseVectorizer::drawPline(polyline, firstSegment, segmentCount);
}

QvGePoint3dArray QvGiDrawObjectForExplodeAsR12::samples(const QvGeCurve3d& curve, std::int64_t count) const {
  count = std::clamp<std::int64_t>(count, 2, kMostSamples);
  QvGeInterval range;
  curve.getInterval(range);
  QvGePoint3dArray points;
  if (r12Deviation_ > 0.0) curve.samplePointsOverRange(&range, r12Deviation_, points, nullptr);
  if (points.length() >= count) return points;
  points = QvGePoint3dArray();
  const double from = range.lowerBound(), to = range.upperBound();
  if (!std::isfinite(from) || !std::isfinite(to)) return points;
  for (std::int64_t i = 0; i < count; ++i) points.append(curve.evaluatePoint(from + (to - from) * double(i) / double(count - 1)));
  return points;
}

void QvGiDrawObjectForExplodeAsR12::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                                    const QvGeVector3d* extrusion) {
  const double sweep = arc.endAngle() - arc.startAngle();
  if (!std::isfinite(sweep)) {
    drop();
    return;
  }
  const QvGePoint3dArray sampled = samples(arc, std::int64_t(std::floor(accuracy_ * sweep * kQuartersPerRadian + 1.5)));
  if (sampled.length() < 2) {
    drop();
    return;
  }
  std::vector<QvGePoint3d> points(sampled.begin(), sampled.end());
  if (endPoints != nullptr) {
    points.front() = endPoints[0];
    points.back() = endPoints[1];
  }
  const bool hasPlane = arc.majorRadius() > 0.0 && arc.minorRadius() > 0.0;
  const QvGeVector3d normal = hasPlane ? arc.normal() : QvGeVector3d();
  arcOut(arcKind, arc.center(), points, hasPlane ? &normal : nullptr, extrusion);
}

void QvGiDrawObjectForExplodeAsR12::onNurbs(const QvGeNurbCurve3d& curve) {
  if (curve.controlPointCount() < 1) return;
  const QvGePoint3dArray points = samples(curve, std::int64_t(accuracy_) * (curve.controlPointCount() - 1) + 1);
  if (points.length() < 2) {
    drop();
    return;
  }
  simplifier().onPolyline(std::int32_t(points.length()), points.begin(), nullptr, nullptr, -1);
}

// ---- dimensions and leaders

void QvGiDrawObjectForExplodeDimension::drawDrawable(const QvGiDrawable* drawable) {
  const auto* point = dynamic_cast<const QvDbPoint*>(drawable);
  if (point != nullptr && point->runtimeClass() == QvDbPoint::staticClass()) return;
  QvGiDrawObjectForExplode::drawDrawable(drawable);
}

void QvGiDrawObjectForExplodeLeader::drawNurbs(const QvGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray controlPoints;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, controlPoints, weights);
  knots.setTolerance(1e-9);
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  try {
    spline->assignNurbs(degree, rational, curve.isClosed(), periodic, controlPoints, knots, weights,
                        qvGeDefaultTolerance.equalPoint);
  } catch (const QvError&) {
    drop();
    return;
  }
  addEntity(spline.get(), true);
}
