/*
 * Keeps the samples of edges in step across several parallel arrays: mesh point indices and
 * parameters in the edge's record, and one (u, v) point per sample in each use. sampleEdge fills
 * the first two and appends to the shared mesh points; insertSample and removeSample then change a
 * sample in every array together. qvBrepEdgePointUV supplies the face images, both for inserted
 * samples and for the search in qvBrepFindSeamCrossing.
 */
#include "kit/modeler/render/edge_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/modeler/render/surface_wrapper.h"
#include "kit/rx/raise.h"

namespace {

// Stands in u for a point without an image; the seam search recognises it by testing whether u is
// finite.
constexpr double kUnmappable = -std::numeric_limits<double>::infinity();

// Moves a value by whole periods only. With range [0, 10] and period 10, 23 is 13 above, so two
// periods come off and 3 remains; -4 becomes 6. A value on either bound stays there, and a
// direction without a positive period is left alone.
double intoRange(double value, const QvGeInterval& range, double period) {
  if (!(period > 0) || !std::isfinite(value)) return value;
  if (value < range.lowerBound()) value += std::ceil((range.lowerBound() - value) / period) * period;
  if (value > range.upperBound()) value -= std::ceil((value - range.upperBound()) / period) * period;
  return value;
}

}  // namespace

QvGePoint2d qvBrepEdgePointUV(const QvGeNurbCurve2d* paramCurve, double t, const QvBrepSurfaceWrapper& face,
                              const QvGePoint3d& point) {
  if (paramCurve != nullptr) {
    QvGePoint2d uv = paramCurve->evaluatePoint(t);
    uv.x = intoRange(uv.x, face.rangeU(), face.periodU());
    uv.y = intoRange(uv.y, face.rangeV(), face.periodV());
    return uv;
  }
  const QvGeSurface& surface = face.surface();
  const QvGePoint2d uv = surface.parameterOf(point);
  const double scale = std::max({1.0, std::abs(point.x), std::abs(point.y), std::abs(point.z)});
  // The inversion is trusted only if it leads back to the point, within 1e-6 scaled by the largest
  // coordinate (5e-4 at 500). The negated comparison also rejects a NaN distance.
  if (!(surface.evaluatePoint(uv).distance(point) <= 1e-6 * scale)) return QvGePoint2d(kUnmappable, 0);
  return uv;
}

bool QvBrepEdgeTable::findEdge(const void* edge, std::size_t& index) const {
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].edge == edge) {
      index = i;
      return true;
    }
  return false;
}

const QvBrepPointLoop* QvBrepEdgeTable::findPointLoop(const QvBrLoop& loop) const {
  for (const QvBrepPointLoop& record : pointLoops_)
    if (record.loop.isSameAs(loop)) return &record;
  return nullptr;
}

std::size_t QvBrepEdgeTable::appendEdge(QvBrepEdgeRecord record) {
  // Growing the vector can move the records, so references taken from edgeAt earlier do not
  // outlast this call; indices do.
  edges_.push_back(std::move(record));
  return edges_.size() - 1;
}

void QvBrepEdgeTable::sampleEdge(const QvGeCurve3d& curve, bool fixedCountAllowed, std::int32_t fixedCount,
                                 QvBrepEdgeRecord& record, double t0, double t1) {
  const auto add = [&](double t, const QvGePoint3d& p) {
    record.params.push_back(t);
    meshPoints_.push_back(p);
    record.pointIndices.push_back(std::int32_t(meshPoints_.size() - 1));
  };
  if (curve.kind() == kLineSeg3d) {
    add(t0, curve.evaluatePoint(t0));
    add(t1, curve.evaluatePoint(t1));
    return;
  }
  std::int32_t n = 6;
  if (fixedCountAllowed) {
    if (fixedCount == 0) {
      QvGePoint3dArray points;
      QvGeDoubleArray params;
      curve.addSamplePoints(t0, t1, 0.0, points, &params);
      // If the curve's own sampling returns unmatched arrays, nothing has been added yet and the
      // even spacing below takes over with 6 samples.
      if (params.length() == points.length()) {
        for (int i = 0; i < points.length(); ++i) add(params[i], points[i]);
        return;
      }
    }
    n = std::max(fixedCount, 6);
  }
  // A damaged count cannot make an edge take for ever: no more samples than a mesh could use.
  n = std::min(n, 100000);
  // n samples make n - 1 steps: from 0 to 1 with n = 6 the step is 0.2, the loop adds 0.2 to 0.8,
  // and the ends are added separately. A range that does not increase gets its two ends only.
  const double step = (t1 - t0) / (n - 1);
  add(t0, curve.evaluatePoint(t0));
  if (step > 0)
    for (std::int32_t k = 1; k < n - 1 && t0 + k * step < t1; ++k) add(t0 + k * step, curve.evaluatePoint(t0 + k * step));
  add(t1, curve.evaluatePoint(t1));
}

void QvBrepEdgeTable::insertSample(QvBrepEdgeRecord& record, std::int32_t pointIndex, const QvGeSurface& surface,
                                   std::size_t i, double t, const QvGePoint2d& uv, const QvGePoint3d& point) {
  // An index equal to the size is allowed and appends the sample.
  if (i > record.pointIndices.size() || i > record.params.size()) qvRaiseInvalidIndex();
  record.pointIndices.insert(record.pointIndices.begin() + std::ptrdiff_t(i), pointIndex);
  record.params.insert(record.params.begin() + std::ptrdiff_t(i), t);
  for (QvBrepEdgeUse& use : record.uses) {
    if (i > use.points.size()) qvRaiseInvalidIndex();
    const bool same = use.face != nullptr && &use.face->surface() == &surface;
    // Uses are matched by the address of their surface. The offset converts the edge's parameter
    // into that of the use's own 2D curve.
    const QvGePoint2d image = same || use.face == nullptr ? uv : qvBrepEdgePointUV(use.paramCurve.get(), t - use.paramOffset, *use.face, point);
    use.points.insert(use.points.begin() + std::ptrdiff_t(i), image);
  }
}

void QvBrepEdgeTable::removeSample(QvBrepEdgeRecord& record, std::size_t i) {
  if (i >= record.pointIndices.size() || i >= record.params.size()) qvRaiseInvalidIndex();
  // Every use is checked before anything is erased, so a bad index leaves the record as it was.
  for (const QvBrepEdgeUse& use : record.uses)
    if (i >= use.points.size()) qvRaiseInvalidIndex();
  record.pointIndices.erase(record.pointIndices.begin() + std::ptrdiff_t(i));
  record.params.erase(record.params.begin() + std::ptrdiff_t(i));
  for (QvBrepEdgeUse& use : record.uses) use.points.erase(use.points.begin() + std::ptrdiff_t(i));
}

bool qvBrepFindSeamCrossing(int k, double tA, double tB, const QvGeCurve3d& curve, const QvGeNurbCurve2d* paramCurve,
                            double paramOffset, const QvBrepSurfaceWrapper& face, double low, double high, bool startsHigh,
                            QvGePoint2d& image, double& t, QvGePoint3d& point) {
  // tA must be below tB, and its image on the starting half. The outputs are overwritten by each
  // trial, so they describe a crossing only when the result is true.
  const double middle = (low + high) / 2, length = high - low;
  double h = std::abs(tA - tB) / 2;
  // Each round halves the step or moves tA on by it: a few hundred rounds reach 1e-11.
  for (int round = 0; round < 4000; ++round) {
    if (std::abs(h) <= 1e-11 || std::abs(tA - tB) <= 1e-10) return false;
    t = std::min(tB, tA + h);
    point = curve.evaluatePoint(t);
    image = qvBrepEdgePointUV(paramCurve, t - paramOffset, face, point);
    if (!std::isfinite(image.x)) return false;
    const double q = k == 0 ? image.x : image.y;
    // Folding the upper half down by one length brings both sides of the seam close to low: in [0,
    // 10], 9.9999995 and 0.0000005 both pass the test below.
    const double m = q >= middle ? q - length : q;
    if (std::abs(m - low) <= 1e-6) return true;
    // tA advances only while the trial stays on the starting half; otherwise the step is halved
    // and tried again from the same tA. In [0, 10], starting at 8 and rising 8 per unit over t
    // from 0 to 1, the trial at 0.5 wraps to 2, the step drops to 0.25, and that trial lands on
    // the seam.
    if (startsHigh ? q >= middle : q < middle) tA = t;
    else h /= 2;
  }
  return false;
}
