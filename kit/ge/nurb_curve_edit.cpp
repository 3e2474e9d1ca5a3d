// Changing a NURBS curve as a whole: reversing its direction, transforming it and splitting
// it in two by knot insertion.
#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/nurb_curve_members.h"
#include "kit/ge/spline_basis.h"

namespace {

using Size = QvGeDoubleArray::size_type;

// A control point times its weight, with the weight: what knot insertion blends.
struct Homogeneous {
  QvGeVector3d point;
  double weight = 1.0;
  Homogeneous blend(const Homogeneous& next, double alpha) const {
    return {next.point * alpha + point * (1.0 - alpha), next.weight * alpha + weight * (1.0 - alpha)};
  }
};

template <typename T>
QvArray<T> slice(const QvArray<T>& values, int first, int count) {
  QvArray<T> part;
  for (int i = first; i < first + count; ++i) part.append(values[Size(i)]);
  return part;
}

// Boehm's insertion of u r times into span k, where u already stands s times (r + s <= degree),
// on weighted points of the curve (degree p, the given knots); the new knots go into knots.
std::vector<Homogeneous> insertKnot(int p, const QvGeKnotVector& given, const QvGePoint3dArray& controlPoints,
                                    const QvGeDoubleArray& weights, double u, int k, int s, int r,
                                    QvGeDoubleArray& knots) {
  const int m = given.length(), n = int(controlPoints.length());
  const bool rational = !weights.isEmpty();
  std::vector<Homogeneous> P(static_cast<std::size_t>(n)), Q(static_cast<std::size_t>(n + r)),
      R(static_cast<std::size_t>(p + 1));
  for (int i = 0; i < n; ++i) {
    const double w = rational ? weights[Size(i)] : 1.0;
    P[Size(i)] = {controlPoints[Size(i)].asVector() * w, w};
  }
  knots = QvGeDoubleArray();
  for (int i = 0; i <= k; ++i) knots.append(given.knotAt(i));
  for (int i = 0; i < r; ++i) knots.append(u);
  for (int i = k + 1; i < m; ++i) knots.append(given.knotAt(i));
  for (int i = 0; i <= k - p; ++i) Q[Size(i)] = P[Size(i)];
  for (int i = k - s; i < n; ++i) Q[Size(i + r)] = P[Size(i)];
  for (int i = 0; i <= p - s; ++i) R[Size(i)] = P[Size(k - p + i)];
  int L = k - p;
  for (int j = 1; j <= r; ++j) {
    L = k - p + j;
    for (int i = 0; i <= p - j - s; ++i) {
      const double alpha = (u - given.knotAt(L + i)) / (given.knotAt(i + k + 1) - given.knotAt(L + i));
      R[Size(i)] = R[Size(i)].blend(R[Size(i + 1)], alpha);
    }
    Q[Size(L)] = R[0];
    Q[Size(k + r - j - s)] = R[Size(p - j - s)];
  }
  for (int i = L + 1; i < k - s; ++i) Q[Size(i)] = R[Size(i - L)];
  return Q;
}

// The weighted points back as points and weights (no weights for a curve that is not rational).
void cartesianOf(const std::vector<Homogeneous>& weighted, bool rational, QvGePoint3dArray& points,
                 QvGeDoubleArray& weights) {
  for (const Homogeneous& h : weighted) {
    points.append(qvGeOrigin3d + h.point / h.weight);
    if (rational) weights.append(h.weight);
  }
}

}  // namespace

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::applyTransform(const Transform& m) {
  ensureDefinition();
  for (Size i = 0; i < controlPoints_.length(); ++i) controlPoints_.at(i).applyTransform(m);
  if constexpr (std::is_same_v<Point, QvGePoint2d>) {
    const double scale = m.largestAxisScale();
    for (int i = 0; i < knots_.length(); ++i) knots_[i] *= scale;
  }
  return *this;
}

QV_NURB_TEMPLATE
QV_NURB& QV_NURB::reverseParameter() {
  ensureDefinition();
  std::swap(startTangent_, endTangent_);
  const unsigned ends = flags_ & (kStartTangent | kEndTangent);
  flags_ &= ~unsigned(kStartTangent | kEndTangent);
  if ((ends & kStartTangent) != 0) flags_ |= kEndTangent;
  if ((ends & kEndTangent) != 0) flags_ |= kStartTangent;
  weights_.reverse();
  controlPoints_.reverse();
  fitPoints_.reverse();
  knots_.reverseOrder();
  if (interval_.isBounded()) interval_.setBounds(-interval_.upperBound(), -interval_.lowerBound());
  return *this;
}

template QvGeNurbCurve2dImpl& QvGeNurbCurve2dImpl::applyTransform(const QvGeTransform2d&);
template QvGeNurbCurve3dImpl& QvGeNurbCurve3dImpl::applyTransform(const QvGeTransform3d&);
template QvGeNurbCurve2dImpl& QvGeNurbCurve2dImpl::reverseParameter();
template QvGeNurbCurve3dImpl& QvGeNurbCurve3dImpl::reverseParameter();

QvGeNurbCurve3d& QvGeNurbCurve3d::applyTransform(const QvGeTransform3d& m) {
  if (hasFitData() && m.isUniformScaledOrthogonal(qvGeDefaultTolerance) &&
      !m.hasPerspectiveRow()) {
    clearControlData();
    for (Size i = 0; i < fitPoints_.length(); ++i) fitPoints_.at(i).applyTransform(m);
    QvGeVector3d start = startTangent_, end = endTangent_;
    setFitTangents(start.applyTransform(m), end.applyTransform(m));
    return *this;
  }
  ensureDefinition();
  dropFitPoints();
  if (!m.hasPerspectiveRow()) {
    for (Size i = 0; i < controlPoints_.length(); ++i) controlPoints_.at(i).applyTransform(m);
    return *this;
  }
  if (weights_.isEmpty()) weights_.resize(controlPoints_.length(), 1.0);
  for (Size i = 0; i < controlPoints_.length(); ++i) {
    const double w = weights_[i];
    const QvGePoint3d p = controlPoints_[i];
    const double h[4] = {w * p.x, w * p.y, w * p.z, w};
    double row[4] = {};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) row[r] += m.entry[r][c] * h[c];
    controlPoints_.at(i) = {row[0] / row[3], row[1] / row[3], row[2] / row[3]};
    weights_.at(i) = row[3];
  }
  return *this;
}

void QvGeNurbCurve3d::splitAt(double u, QvGeCurve3d*& first, QvGeCurve3d*& second) const {
  ensureDefinition();
  first = second = nullptr;
  const int p = degree_, m = knots_.length(), n = int(controlPoints_.length());
  const double tol = knots_.tolerance();
  if (n == 0 || m != n + p + 1) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return;
  }
  const auto whole = [this] {
    return new QvGeNurbCurve3d(degree_, knots_, controlPoints_, weights_);
  };
  if (std::fabs(u - knots_.knotAt(p)) <= tol) {
    second = whole();
    return;
  }
  if (std::fabs(u - knots_.knotAt(m - p - 1)) <= tol) {
    first = whole();
    return;
  }
  if (u > knots_.knotAt(n) || u < knots_.knotAt(p)) {
    qvGeErrorHandler(eQvInvalidInput);
    return;
  }
  for (int i = 0; i < m; ++i)
    if (std::fabs(knots_.knotAt(i) - u) <= 1e-10) {
      u = knots_.knotAt(i);
      break;
    }
  const int k = qvGeFindKnotSpan(u, knots_, p);
  if (k < p) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return;
  }
  int s = 0;
  while (s < p && k - s >= 0 && std::fabs(knots_.knotAt(k - s) - u) <= tol) ++s;
  const int r = p - s;
  const bool rational = !weights_.isEmpty();
  QvGeDoubleArray knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  cartesianOf(insertKnot(p, knots_, controlPoints_, weights_, u, k, s, r, knots), rational, points, weights);
  const int J = k + r;
  QvGeDoubleArray firstKnots = slice(knots, 0, J + 1);
  firstKnots.append(u);
  QvGeDoubleArray secondKnots;
  for (int i = 0; i < p; ++i) secondKnots.append(u);
  for (int i = J; i < int(knots.length()); ++i) secondKnots.append(knots[Size(i)]);
  const int firstCount = J - p + 1, secondCount = n + r - (J - p);
  if (firstCount > 0)
    first = new QvGeNurbCurve3d(p, QvGeKnotVector(firstKnots), slice(points, 0, firstCount),
                                rational ? slice(weights, 0, firstCount) : weights);
  if (secondCount > 0)
    second = new QvGeNurbCurve3d(p, QvGeKnotVector(secondKnots),
                                 slice(points, J - p, secondCount),
                                 rational ? slice(weights, J - p, secondCount) : weights);
}

QvGeNurbCurve3d QvGeNurbCurve3d::withKnotInserted(double u, int times) const {
  ensureDefinition();
  const int p = degree_, m = knots_.length(), n = int(controlPoints_.length());
  const double tol = knots_.tolerance();
  if (n == 0 || m != n + p + 1 || !(u > knots_.knotAt(p) && u < knots_.knotAt(n))) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  const int k = qvGeFindKnotSpan(u, knots_, p);
  int s = 0;
  while (s < p && k - s >= 0 && std::fabs(knots_.knotAt(k - s) - u) <= tol) ++s;
  if (s > 0) u = knots_.knotAt(k);
  const int r = std::min(times, p - s);
  if (r <= 0) return QvGeNurbCurve3d(p, knots_, controlPoints_, weights_);
  const bool rational = !weights_.isEmpty();
  QvGeDoubleArray knots, weights;
  QvGePoint3dArray points;
  cartesianOf(insertKnot(p, knots_, controlPoints_, weights_, u, k, s, r, knots), rational, points, weights);
  return QvGeNurbCurve3d(p, QvGeKnotVector(knots, knots_.tolerance()), points, weights);
}
