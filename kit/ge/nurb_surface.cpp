/*
 * Evaluates a tensor-product NURBS surface, rational when it has weights, and finds the parameters
 * of a given point on it. Evaluation locates the knot span in each direction and sums the control
 * points that act there, weighted by the basis values, before dividing by the summed weight.
 * Inversion takes the nearest sample from the spans whose control points come close to the point,
 * then improves it with damped Newton steps, starting again from a finer grid on failure. The
 * grids are cached in samples_, which const calls fill, so threads sharing one surface must take
 * turns in parameterOf. Whatever changes the definition has to clear that cache.
 */
#include "kit/ge/nurb_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/extents3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/spline_basis.h"
#include "kit/ge/surface_directions.h"

// The samples of one pair of knot spans: (n + 1) by (n + 1) points, n = 15 * 2^(level - 1),
// sample (a, b) at index a (n + 1) + b.
struct QvGeNurbSurface::SampleGrid {
  // 1 to 3 once built, which gives n = 15, 30 or 60.
  int level = 0;
  int n = 0;
  std::vector<QvGePoint3d> points;
};

namespace {

// Row n, column k holds n over k, as the quotient rule in rationalDerivatives needs it.
constexpr double kBinomial[5][5] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
// Matches the three grid levels: on a surface with no cached grids, the attempts use 15, 30 and 60
// intervals in turn.
constexpr int kAttempts = 3;
constexpr int kNewtonSteps = 40;

// Doubling keeps each coarse sample on the finer grid, which lets gridOf copy it.
int samplesAtLevel(int level) { return 15 << (level - 1); }

// The value moved by whole lengths of [lower, upper] until it lies within 1e-10 of it.
double wrapped(double value, double lower, double upper) {
  // With [0, 1], 2.25 exceeds the top by 1.25, is lowered by two lengths and becomes 0.25; 1 +
  // 1e-11 is left alone, so rounding at the end does not throw a value to the other side. A range
  // without length, or a value that is not finite, comes back unchanged.
  const double length = upper - lower;
  if (!(length > 0.0) || !std::isfinite(value)) return value;
  if (value < lower - 1e-10) value += length * std::ceil((lower - 1e-10 - value) / length);
  if (value > upper + 1e-10) value -= length * std::ceil((value - upper - 1e-10) / length);
  return value;
}

}  // namespace

// samples_ is left out: its grids are held by unique_ptr and cannot be copied, and the new surface
// builds its own when parameterOf first needs them.
QvGeNurbSurface::QvGeNurbSurface(const QvGeNurbSurface& other)
    : QvGeSurface(other),
      uDegree_(other.uDegree_), vDegree_(other.vDegree_),
      uProperties_(other.uProperties_), vProperties_(other.vProperties_),
      uCount_(other.uCount_), vCount_(other.vCount_),
      points_(other.points_), weights_(other.weights_),
      uKnots_(other.uKnots_), vKnots_(other.vKnots_), tolerance_(other.tolerance_) {}

QvGeNurbSurface& QvGeNurbSurface::operator=(const QvGeNurbSurface& other) {
  if (this == &other) return *this;
  QvGeSurface::operator=(other);
  uDegree_ = other.uDegree_, vDegree_ = other.vDegree_;
  uProperties_ = other.uProperties_, vProperties_ = other.vProperties_;
  uCount_ = other.uCount_, vCount_ = other.vCount_;
  points_ = other.points_;
  weights_ = other.weights_;
  uKnots_ = other.uKnots_;
  vKnots_ = other.vKnots_;
  tolerance_ = other.tolerance_;
  // The cached grids hold points of the former surface and would start the Newton search in the
  // wrong place.
  samples_.clear();
  return *this;
}

QvGeNurbSurface::QvGeNurbSurface() = default;
// Defined here, where SampleGrid is complete, because unique_ptr needs the full type to delete it.
QvGeNurbSurface::~QvGeNurbSurface() = default;

void QvGeNurbSurface::getEnvelope(QvGeInterval& u, QvGeInterval& v) const {
  if (uKnots_.isEmpty() || vKnots_.isEmpty()) {
    notImplemented();
    return;
  }
  // The valid range runs from knot number degree to knot number count. With degree 3, 5 control
  // points and knots 0 0 0 0 0.5 1 1 1 1 that is knots 3 and 5, so 0 to 1.
  u.setBounds(uKnots_.knotAt(uDegree_), uKnots_.knotAt(uCount_));
  v.setBounds(vKnots_.knotAt(vDegree_), vKnots_.knotAt(vCount_));
}

// Answers from bit 2 of the stored property word, so the tolerance has no effect on the result.
bool QvGeNurbSurface::isClosedInU(const QvGeTolerance&) const { return (uProperties_ & 2) != 0; }

bool QvGeNurbSurface::isClosedInV(const QvGeTolerance&) const { return (vProperties_ & 2) != 0; }

bool QvGeNurbSurface::uIsPeriodic(double& period) const {
  if ((uProperties_ & 4) == 0) return false;
  period = uKnots_.knotAt(uDegree_ + 1) - uKnots_.knotAt(uDegree_);
  return true;
}

bool QvGeNurbSurface::vIsPeriodic(double& period) const {
  if ((vProperties_ & 4) == 0) return false;
  period = vKnots_.knotAt(vDegree_ + 1) - vKnots_.knotAt(vDegree_);
  return true;
}

bool QvGeNurbSurface::weights(QvArray<double>& weights) const {
  weights = weights_;
  return !weights_.isEmpty();
}

void QvGeNurbSurface::getDefinition(int& uDegree, int& vDegree, int& uProperties, int& vProperties,
                                    int& uCount, int& vCount, QvArray<QvGePoint3d>& points,
                                    QvArray<double>& weights, QvGeKnotVector& uKnots,
                                    QvGeKnotVector& vKnots) const {
  uDegree = uDegree_, vDegree = vDegree_;
  uProperties = uProperties_, vProperties = vProperties_;
  uCount = uCount_, vCount = vCount_;
  points = points_;
  weights = weights_;
  uKnots = uKnots_;
  vKnots = vKnots_;
}

// All checks come before the first assignment, so a rejected definition leaves the surface as it
// was. Sizes that do not fit together and knots out of order are reported with different error
// codes.
QvGeNurbSurface& QvGeNurbSurface::setDefinition(int uDegree, int vDegree, int uProperties, int vProperties,
                                                int uCount, int vCount, const QvArray<QvGePoint3d>& points,
                                                const QvArray<double>& weights, const QvGeKnotVector& uKnots,
                                                const QvGeKnotVector& vKnots, const QvGeTolerance& tol) {
  // A direction needs count + degree + 1 knots, so cubic with 4 control points takes 8. The sum is
  // made in 64 bits because a huge count could overflow an int.
  const auto fits = [](int degree, int count, const QvGeKnotVector& knots) {
    return degree >= 1 && count > degree && std::int64_t(knots.length()) == std::int64_t(count) + degree + 1;
  };
  // 70000 by 70000 control points would already overflow a 32-bit product.
  const std::int64_t netSize = std::int64_t(uCount) * vCount;
  if (!fits(uDegree, uCount, uKnots) || !fits(vDegree, vCount, vKnots) || std::int64_t(points.length()) != netSize ||
      (!weights.isEmpty() && std::int64_t(weights.length()) != netSize)) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  const auto ordered = [](const QvGeKnotVector& knots) {
    for (int i = 1; i < knots.length(); ++i) {
      // Equal neighbours pass, since repeated knots are legal; the negated test also turns away
      // NaN, which fails every comparison.
      if (!(knots.knotAt(i) >= knots.knotAt(i - 1))) return false;
    }
    return true;
  };
  if (!ordered(uKnots) || !ordered(vKnots)) {
    qvGeErrorHandler(eQvGeGeneralModelingFailure);
    return *this;
  }
  uDegree_ = uDegree, vDegree_ = vDegree;
  // The caller's words hold just until analyseProperties succeeds in finding its own.
  uProperties_ = uProperties, vProperties_ = vProperties;
  uCount_ = uCount, vCount_ = vCount;
  points_ = points;
  weights_ = weights;
  uKnots_ = uKnots;
  vKnots_ = vKnots;
  tolerance_ = tol;
  samples_.clear();
  // Has to come last, since it works on this surface with its new net, knots and weights.
  analyseProperties();
  return *this;
}

void QvGeNurbSurface::analyseProperties() {
  QvGeExtents3d box;
  for (const QvGePoint3d& point : points_) box.addPoint(point);
  // The closeness limit grows with the model: a control box with a diagonal of 50 gives 0.005.
  const double s = 1e-4 * box.maxPoint().distance(box.minPoint());
  const QvGeNetWeights net{weights_, uCount_, vCount_};
  int u = 0, v = 0;
  if (qvSampleNurbSurface(*this, u, v, {s, s}, &net)) {
    uProperties_ = u;
    vProperties_ = v;
  }
}

// Sums weighted points and weights separately and divides once at the end. Two points at 0 and 1
// with weights 1 and 3 and basis values 0.5 each give 1.5 / 2 = 0.75. Without weights each counts
// as 1. When no span is found the result is false and point is untouched.
bool QvGeNurbSurface::pointAt(double u, double v, QvGePoint3d& point) const {
  const int uSpan = qvGeFindKnotSpan(u, uKnots_, uDegree_);
  const int vSpan = qvGeFindKnotSpan(v, vKnots_, vDegree_);
  if (uSpan < 0 || vSpan < 0) return false;
  std::vector<double> nu, nv;
  qvGeBasisValues(uSpan, u, uDegree_, uKnots_, nu);
  qvGeBasisValues(vSpan, v, vDegree_, vKnots_, nv);
  QvGeVector3d sum;
  double weightSum = 0.0;
  for (int l = 0; l <= vDegree_; ++l) {
    QvGeVector3d row;
    double rowWeight = 0.0;
    for (int k = 0; k <= uDegree_; ++k) {
      const auto index = std::uint32_t(controlPointIndex(uSpan - uDegree_ + k, vSpan - vDegree_ + l));
      const double w = weights_.isEmpty() ? 1.0 : weights_[index];
      row = row + points_[index].asVector() * (w * nu[std::size_t(k)]);
      rowWeight += w * nu[std::size_t(k)];
    }
    sum = sum + row * nv[std::size_t(l)];
    weightSum += rowWeight * nv[std::size_t(l)];
  }
  const QvGeVector3d at = sum / weightSum;
  point = {at.x, at.y, at.z};
  return true;
}

QvGePoint3d QvGeNurbSurface::evaluatePoint(const QvGePoint2d& parameter) const {
  double u = parameter.x, v = parameter.y;
  // Just a closed direction is wrapped into its range; a value in an open direction is passed on
  // as it is, and if it falls in no span the error is reported.
  if (isClosedInU() || isClosedInV()) {
    QvGeInterval uRange, vRange;
    getEnvelope(uRange, vRange);
    if (isClosedInU()) u = wrapped(u, uRange.lowerBound(), uRange.upperBound());
    if (isClosedInV()) v = wrapped(v, vRange.lowerBound(), vRange.upperBound());
  }
  QvGePoint3d point;
  if (!pointAt(u, v, point)) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return QvGePoint3d();
  }
  return point;
}

// Entry [k][l] receives the derivative taken k times in u and l times in v, for k + l up to order.
// An order other than 1 or 2 is refused before the array is touched; a parameter without a span
// leaves it zeroed.
bool QvGeNurbSurface::rationalDerivatives(const QvGePoint2d& parameter, int order,
                                          QvGeVector3d derivatives[3][3]) const {
  if (order != 1 && order != 2) return false;
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 3; ++l) derivatives[k][l] = qvGeZeroVector3d;
  }
  // Basis derivatives above the degree are zero, so they are not computed and their sums stay
  // zero. The quotient loop below still runs to the full order, because the weights can make a
  // rational surface of degree 1 curve.
  const int du = std::min(order, uDegree_), dv = std::min(order, vDegree_);
  std::vector<std::vector<double>> nu, nv;
  const int uSpan = qvGeBasisDerivatives(uKnots_, uDegree_, parameter.x, du, nu);
  const int vSpan = qvGeBasisDerivatives(vKnots_, vDegree_, parameter.y, dv, nv);
  if (uSpan < 0 || vSpan < 0) return false;
  QvGeVector3d a[3][3];
  double w[3][3] = {};
  std::vector<QvGeVector3d> temp(std::size_t(vDegree_) + 1);
  std::vector<double> tempW(std::size_t(vDegree_) + 1);
  // The u sums are made once per row of the net and k, then reused for each l, so the net is not
  // walked again for every derivative.
  for (int k = 0; k <= du; ++k) {
    for (int s = 0; s <= vDegree_; ++s) {
      temp[std::size_t(s)] = qvGeZeroVector3d;
      tempW[std::size_t(s)] = 0.0;
      for (int r = 0; r <= uDegree_; ++r) {
        const auto index = std::uint32_t(controlPointIndex(uSpan - uDegree_ + r, vSpan - vDegree_ + s));
        const double weight = weights_.isEmpty() ? 1.0 : weights_[index];
        const double basis = nu[std::size_t(k)][std::size_t(r)];
        temp[std::size_t(s)] = temp[std::size_t(s)] + points_[index].asVector() * (basis * weight);
        tempW[std::size_t(s)] += basis * weight;
      }
    }
    for (int l = 0; l <= std::min(order - k, dv); ++l) {
      for (int s = 0; s <= vDegree_; ++s) {
        a[k][l] = a[k][l] + temp[std::size_t(s)] * nv[std::size_t(l)][std::size_t(s)];
        w[k][l] += tempW[std::size_t(s)] * nv[std::size_t(l)][std::size_t(s)];
      }
    }
  }
  // Quotient rule: from the derivative of the weighted sum, subtract the terms that pair weight
  // derivatives with lower surface derivatives, then divide by the weight. With sum 6 and weight 2
  // the value is 3; with first derivatives 10 and 1 the slope is (10 - 1 * 3) / 2 = 3.5. k and l
  // must rise, as each entry reads those already finished.
  for (int k = 0; k <= order; ++k) {
    for (int l = 0; l <= order - k; ++l) {
      QvGeVector3d value = a[k][l];
      for (int j = 1; j <= l; ++j) value = value - derivatives[k][l - j] * (kBinomial[l][j] * w[0][j]);
      for (int i = 1; i <= k; ++i) {
        value = value - derivatives[k - i][l] * (kBinomial[k][i] * w[i][0]);
        for (int j = 1; j <= l; ++j) {
          value = value - derivatives[k - i][l - j] * (kBinomial[k][i] * kBinomial[l][j] * w[i][j]);
        }
      }
      derivatives[k][l] = value / w[0][0];
    }
  }
  return true;
}

QvGePoint3d QvGeNurbSurface::evaluateWithNormal(const QvGePoint2d& parameter, int,
                                                QvArray<QvGeVector3d>& derivatives,
                                                QvGeVector3d& normal) const {
  // No derivatives are handed back whatever order is asked for: the array is emptied, and the
  // unnamed argument is not read.
  derivatives.resize(0);
  QvGeVector3d s[3][3];
  if (!rationalDerivatives(parameter, 1, s)) {
    normal = qvGeZeroVector3d;
    return QvGePoint3d();
  }
  // u tangent cross v tangent fixes the side the normal points to; swapping the two would flip it.
  normal = s[1][0].cross(s[0][1]);
  if (isNormalReversed()) normal = -normal;
  normal.normalizeReturningLength();
  return QvGePoint3d() + s[0][0];
}

// The curve runs along u, so the value given is the fixed v.
void QvGeNurbSurface::isoCurveU(double v, QvGeNurbCurve3d& curve) const { isoCurve(true, v, curve); }

void QvGeNurbSurface::isoCurveV(double u, QvGeNurbCurve3d& curve) const { isoCurve(false, u, curve); }

// Each control point of the iso-curve is the row's (or column's) curve across the fixed
// direction evaluated at the value: its homogeneous sums give the point and the weight.
void QvGeNurbSurface::isoCurve(bool fixedV, double value, QvGeNurbCurve3d& curve) const {
  const QvGeKnotVector& across = fixedV ? vKnots_ : uKnots_;
  const int degree = fixedV ? vDegree_ : uDegree_;
  const int span = qvGeFindKnotSpan(value, across, degree);
  // A value that falls in no span yields a default curve and no error report.
  if (span < 0) {
    curve = QvGeNurbCurve3d();
    return;
  }
  std::vector<double> basis;
  qvGeBasisValues(span, value, degree, across, basis);
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  const int count = fixedV ? uCount_ : vCount_;
  for (int c = 0; c < count; ++c) {
    QvGeVector3d sum;
    double weightSum = 0.0;
    for (int l = 0; l <= degree; ++l) {
      const int k = span - degree + l;
      const auto index = std::uint32_t(fixedV ? controlPointIndex(c, k) : controlPointIndex(k, c));
      const double w = weights_.isEmpty() ? 1.0 : weights_[index];
      sum = sum + points_[index].asVector() * (w * basis[std::size_t(l)]);
      weightSum += w * basis[std::size_t(l)];
    }
    points.append(QvGePoint3d() + sum / weightSum);
    // The summed weight has to go with its point, or the curve would leave the surface between
    // control points. Without surface weights the sums are 1 up to rounding, and the curve is kept
    // non-rational.
    if (!weights_.isEmpty()) weights.append(weightSum);
  }
  curve = fixedV ? QvGeNurbCurve3d(uDegree_, uKnots_, points, weights)
                 : QvGeNurbCurve3d(vDegree_, vKnots_, points, weights);
}

// ---- point inversion

bool QvGeNurbSurface::spanNearPoint(int uSpan, int vSpan, const QvGePoint3d& point, double reach) const {
  // With positive weights the patch lies inside the box of the control points that act on it, so a
  // point outside the box by more than reach on one axis cannot be within reach of the patch. For
  // a box from 0 to 10 in x and a reach of 0.1, 10.05 passes and 10.2 does not.
  QvGeExtents3d box;
  for (int i = std::max(uSpan - uDegree_, 0); i <= uSpan; ++i) {
    for (int j = std::max(vSpan - vDegree_, 0); j <= vSpan; ++j) {
      box.addPoint(points_[std::uint32_t(controlPointIndex(i, j))]);
    }
  }
  const QvGePoint3d low = box.minPoint(), high = box.maxPoint();
  return high.x >= point.x - reach && low.x <= point.x + reach && high.y >= point.y - reach &&
         low.y <= point.y + reach && high.z >= point.z - reach && low.z <= point.z + reach;
}

const QvGeNurbSurface::SampleGrid& QvGeNurbSurface::gridOf(int uSpan, int vSpan, int attempt) const {
  // One slot per span pair, v running fastest: with both degrees 3 and 6 control points in v there
  // are 3 v spans, so spans (4, 5) use slot 1 * 3 + 2 = 5.
  std::unique_ptr<SampleGrid>& slot =
      samples_[std::size_t((uSpan - uDegree_) * (vCount_ - vDegree_) + (vSpan - vDegree_))];
  // The first attempt accepts a cached grid of any level; later ones ask for the next level until
  // the third. Building a finer grid frees the old one, so a reference returned earlier for this
  // slot must not be kept.
  if (slot && (attempt == 0 || slot->level >= 3)) return *slot;
  auto grid = std::make_unique<SampleGrid>();
  grid->level = slot ? slot->level + 1 : 1;
  grid->n = samplesAtLevel(grid->level);
  const int n = grid->n;
  grid->points.resize(std::size_t(n + 1) * std::size_t(n + 1));
  const double u0 = uKnots_.knotAt(uSpan), du = uKnots_.knotAt(uSpan + 1) - u0;
  const double v0 = vKnots_.knotAt(vSpan), dv = vKnots_.knotAt(vSpan + 1) - v0;
  const int ratio = slot ? n / slot->n : 0;
  for (int a = 0; a <= n; ++a) {
    for (int b = 0; b <= n; ++b) {
      QvGePoint3d& sample = grid->points[std::size_t(a) * std::size_t(n + 1) + std::size_t(b)];
      // Going from 15 to 30 intervals the ratio is 2, so samples with even a and b exist already:
      // 256 of the 961 are copied and 705 evaluated.
      if (ratio > 0 && a % ratio == 0 && b % ratio == 0) {
        sample = slot->points[std::size_t(a / ratio) * std::size_t(slot->n + 1) + std::size_t(b / ratio)];
      } else {
        pointAt(u0 + a * du / n, v0 + b * dv / n, sample);
      }
    }
  }
  // The old grid is replaced after the loops, since they still copy from it.
  slot = std::move(grid);
  return *slot;
}

double QvGeNurbSurface::intoDomain(double value, bool closed, const QvGeKnotVector& knots, int degree,
                                   int count) const {
  const double lower = knots.knotAt(degree), upper = knots.knotAt(count);
  const double length = upper - lower;
  // For the range [0, 1], 1.3 becomes 0.3 in a closed direction and 1 in an open one.
  if (closed && length > 0.0) {
    if (value < lower) value += length * std::ceil((lower - value) / length);
    if (value > upper) value -= length * std::ceil((value - upper) / length);
    return value;
  }
  return std::clamp(value, std::min(lower, upper), std::max(lower, upper));
}

// Looks for the minimum of the distance, not for a zero of it, so true can also mean a nearest
// point away from the surface. parameter is overwritten even when the result is false.
bool QvGeNurbSurface::refine(const QvGePoint3d& point, const QvGeTolerance& tol, QvGePoint2d& parameter) const {
  const double tp = tol.equalPoint, tv = tol.equalVector;
  const double uLow = uKnots_.knotAt(uDegree_), uHigh = uKnots_.knotAt(uCount_);
  const double vLow = vKnots_.knotAt(vDegree_), vHigh = vKnots_.knotAt(vCount_);
  double u = parameter.x, v = parameter.y;
  for (int step = 0; step < kNewtonSteps; ++step) {
    QvGeVector3d s[3][3];
    if (!rationalDerivatives({u, v}, 2, s)) return false;
    const QvGeVector3d r = s[0][0] - point.asVector();
    parameter = {u, v};
    if (r.length() <= tp) return true;
    const QvGeVector3d &su = s[1][0], &sv = s[0][1];
    // A direction is settled when its tangent has practically no length, when the offset is nearly
    // perpendicular to it, or when the parameter sits on an edge of the range.
    const bool uPass = su.lengthSqrd() <= tp * tp || std::fabs(su.dot(r)) <= tv ||
                       std::fabs(u - uLow) <= 1e-10 || std::fabs(u - uHigh) <= 1e-10;
    const bool vPass = sv.lengthSqrd() <= tp * tp || std::fabs(sv.dot(r)) <= tv ||
                       std::fabs(v - vLow) <= 1e-10 || std::fabs(v - vHigh) <= 1e-10;
    // Grid samples often lie on an edge, where both tests pass at once; requiring a step first
    // lets the search move off it.
    if (uPass && vPass && step > 0) return true;
    // a, b and c are the second derivatives of half the squared distance, k and m its negated
    // slopes. With a = 4, b = 0, c = 1, k = 2 and m = 1 the determinant is 4 and the step is (0.5,
    // 1). A determinant near zero leaves the step at zero.
    const double a = su.lengthSqrd() + r.dot(s[2][0]), b = su.dot(sv) + r.dot(s[1][1]);
    const double c = sv.lengthSqrd() + r.dot(s[0][2]);
    const double k = -r.dot(su), m = -r.dot(sv);
    const double det = a * c - b * b;
    double du = 0.0, dv = 0.0;
    if (std::fabs(det) > 1e-10) {
      du = (k * c - b * m) / det;
      dv = (a * m - b * k) / det;
    }
    // The target is brought into the range before any shortening, so the shortened steps, lying
    // between two values in range, stay inside too.
    const double stepU = intoDomain(u + du, isClosedInU(), uKnots_, uDegree_, uCount_) - u;
    const double stepV = intoDomain(v + dv, isClosedInV(), vKnots_, vDegree_, vCount_) - v;
    const double f0 = r.length(), descent = (du * k + dv * m) / 2.0;
    double alpha = 1.0;
    // Halving stops at the point tolerance, and after as many halvings as a double has bits.
    for (int halving = 0;; ++halving) {
      QvGePoint3d trial;
      const bool inside = pointAt(u + alpha * stepU, v + alpha * stepV, trial);
      // The gain demanded shrinks with the step: for a distance of 2 and a descent of 1, the full
      // step must reach 1.9 and the half step 1.95.
      if (inside && trial.distance(point) <= f0 - 0.1 * alpha * descent) break;
      alpha /= 2.0;
      if (alpha <= tp || halving >= 64) return false;
    }
    // Tangents times parameter steps estimate the movement in space; once that is within the point
    // tolerance, more steps would not change the answer noticeably.
    if ((su * (stepU * alpha) + sv * (stepV * alpha)).lengthSqrd() <= tp * tp) return true;
    u += alpha * stepU;
    v += alpha * stepV;
  }
  return false;
}

QvGePoint2d QvGeNurbSurface::parameterOf(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double reach = 10.0 * tol.equalPoint;
  // Slots start out empty and a grid is built when a span first comes near a queried point, so
  // spans far from all queries cost no samples.
  if (samples_.empty()) samples_.resize(std::size_t(std::max(0, (vCount_ - vDegree_) * (uCount_ - uDegree_))));
  for (int attempt = 0; attempt < kAttempts && !samples_.empty(); ++attempt) {
    double best = 1e10;
    bool candidate = false;
    QvGePoint2d start;
    for (int i = uDegree_; i < uCount_; ++i) {
      const double du = uKnots_.knotAt(i + 1) - uKnots_.knotAt(i);
      // Repeated knots leave spans of no length, which carry no surface to search.
      if (!(std::fabs(du) > 1e-10)) continue;
      for (int j = vDegree_; j < vCount_; ++j) {
        const double dv = vKnots_.knotAt(j + 1) - vKnots_.knotAt(j);
        if (!(std::fabs(dv) > 1e-10) || !spanNearPoint(i, j, point, reach)) continue;
        candidate = true;
        const SampleGrid& grid = gridOf(i, j, attempt);
        for (int a = 0; a <= grid.n; ++a) {
          for (int b = 0; b <= grid.n; ++b) {
            const double distance = grid.points[std::size_t(a) * std::size_t(grid.n + 1) + std::size_t(b)].distance(point);
            if (distance < best) {
              best = distance;
              // Must use the same spacing as gridOf, or the start would not belong to the sample
              // that was measured.
              start = {uKnots_.knotAt(i) + a * du / grid.n, vKnots_.knotAt(j) + b * dv / grid.n};
            }
          }
        }
      }
    }
    // The control boxes do not depend on the attempt, so a finer grid would find no candidate
    // either.
    if (!candidate) break;
    if (refine(point, tol, start)) return start;
  }
  qvGeErrorHandler(eQvGeDegenerateGeometry);
  // Minus infinity in both parameters marks the failure, since a valid result is finite.
  const double none = -std::numeric_limits<double>::infinity();
  return {none, none};
}
