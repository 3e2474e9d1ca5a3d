// The parameter of a point on a NURBS curve: per-span polynomial roots refined by Newton
// steps for low degrees, and bisection between samples for the rest.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "kit/ge/nurb_curve_members.h"
#include "kit/ge/polynomial.h"

namespace {

using Size = QvGeDoubleArray::size_type;

// The sampling search's step is a tenth of the shortest control edge, but never finer than
// this share of the curve's size: a curve whose coordinates dwarf its edges' default is not
// sampled to the sampler's limit.
constexpr double kFinestStepOfSide = 1e-9;
// The steps one sampling search may spend, each span looked at and each halving counting one:
// a drawn curve takes a small part of it; a hostile one stops with the nearest point found so
// far.
constexpr long kSearchBudget = 4'000'000;
// Farther than any point found, whatever the curve's size.
constexpr double kFarther = std::numeric_limits<double>::infinity();

double coordinate(const QvGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }
double coordinate(const QvGePoint2d& p, int k) { return k == 0 ? p.x : p.y; }

QvGePolynomial linear(double constant, double slope) {
  QvGePolynomial c;
  c.append(constant);
  c.append(slope);
  return c;
}

QvGePolynomial scaled(const QvGePolynomial& c, double factor) {
  QvGePolynomial result = c;
  for (Size i = 0; i < result.length(); ++i) result.at(i) *= factor;
  return result;
}

// The power-basis polynomials of the degree + 1 basis functions that are non-zero on span i
// (element j for function i - p + j); linear factors over knot gaps within 1e-10 are dropped.
std::vector<QvGePolynomial> spanBasisPolynomials(const QvGeKnotVector& t, int p, int i) {
  std::vector<QvGePolynomial> n(std::size_t(p) + 2);
  n[Size(p)] = linear(1.0, 0.0);
  n[Size(p)].resize(1);
  for (int r = 1; r <= p; ++r)
    for (int j = i - r; j <= i; ++j) {
      const int at = j - (i - p);
      QvGePolynomial sum, term;
      const double left = t.knotAt(j + r) - t.knotAt(j);
      if (left > 1e-10 && !n[Size(at)].isEmpty()) {
        qvPolyMultiply(term, n[Size(at)], linear(-t.knotAt(j) / left, 1.0 / left));
        qvPolyAdd(sum, sum, term);
      }
      const double right = t.knotAt(j + r + 1) - t.knotAt(j + 1);
      if (right > 1e-10 && !n[Size(at + 1)].isEmpty()) {
        qvPolyMultiply(term, n[Size(at + 1)],
                       linear(t.knotAt(j + r + 1) / right, -1.0 / right));
        qvPolyAdd(sum, sum, term);
      }
      n[Size(at)] = sum;
    }
  n.pop_back();
  return n;
}

}  // namespace

QV_NURB_TEMPLATE
bool QV_NURB::parameterBySpanRoots(const Point& point, double tolerance,
                                   double& parameter) const {
  constexpr int dims = std::is_same_v<Point, QvGePoint2d> ? 2 : 3;
  const int p = degree_, m = knots_.length();
  const bool rational = !weights_.isEmpty();
  const double lo = knots_.knotAt(p), hi = knots_.knotAt(m - p - 1);
  double best = kFarther, bestParameter = 0.0;
  int bestSpan = -1;
  QvGePolynomial bestPolynomial;
  for (int i = p; i <= m - p - 2 && best > tolerance; ++i) {
    if (knots_.knotAt(i + 1) - knots_.knotAt(i) < knots_.tolerance()) continue;
    const std::vector<QvGePolynomial> basis = spanBasisPolynomials(knots_, p, i);
    QvGePolynomial weight, coord[dims], term;
    for (int j = 0; j <= p; ++j) {
      const double w = rational ? weights_[Size(i - p + j)] : 1.0;
      const Point& c = controlPoints_[Size(i - p + j)];
      qvPolyAdd(weight, weight, scaled(basis[Size(j)], w));
      for (int k = 0; k < dims; ++k)
        qvPolyAdd(coord[k], coord[k], scaled(basis[Size(j)], w * coordinate(c, k)));
    }
    int chosen = 0;
    for (int k = 0; k < dims; ++k) {
      if (rational) {
        qvPolyAdd(term, coord[k], scaled(weight, -coordinate(point, k)));
        coord[k] = term;
      } else if (!coord[k].isEmpty()) {
        coord[k].at(0) -= coordinate(point, k);
      }
      if (qvPolyLargestCoefficient(coord[k]) > qvPolyLargestCoefficient(coord[chosen]))
        chosen = k;
    }
    QvGePolynomial f = coord[chosen];
    qvPolyTrimLeading(f, 1e-9);
    QvGePolynomial monic = f;
    QvArray<double> roots;
    if (monic.length() >= 2) {
      qvPolyMakeMonic(monic);
      qvPolyRealRoots(monic, roots);
      if (roots.isEmpty() && monic.length() == 3) roots.append(-monic[1] / 2);
    }
    for (double u : roots) {
      u = u < lo ? lo : u >= hi ? hi - 1e-10 : u;
      const double distance = (this->evaluatePoint(u) - point).length();
      if (distance < best) best = distance, bestParameter = u, bestSpan = i, bestPolynomial = f;
    }
  }
  if (best > tolerance && bestSpan >= 0) {
    QvGePolynomial slope;
    qvPolyDerivative(bestPolynomial, slope);
    double u = bestParameter;
    int steps = 0;
    while (steps < 10) {
      const double value = qvPolyEvaluate(bestPolynomial, u), d = qvPolyEvaluate(slope, u);
      if (std::fabs(value) <= tolerance || std::fabs(d) <= tolerance) break;
      u -= value / d;
      ++steps;
    }
    const double distance = (pointInSpan(u, bestSpan) - point).length();
    if (steps >= 1 && steps <= 9 && distance < best) best = distance, bestParameter = u;
  }
  parameter = bestParameter;
  return best <= tolerance;
}

QV_NURB_TEMPLATE
double QV_NURB::parameterBySamples(const Point& point, double tolerance) const {
  const int p = degree_, m = knots_.length();
  double shortest = 1e10;
  for (Size i = 1; i < controlPoints_.length(); ++i) {
    const double edge = (controlPoints_[i] - controlPoints_[i - 1]).length();
    if (edge > tolerance) shortest = std::min(shortest, edge);
  }
  PointArray samples;
  QvGeDoubleArray params;
  const double step = std::max(shortest * 0.1, controlBoxSide() * kFinestStepOfSide);
  sampleAtTolerance(knots_.firstKnot(), knots_.lastKnot(), step, samples, &params);
  double best = kFarther, answer = 0.0;
  long budget = kSearchBudget;
  // The span search starts at the last span found while the sample parameters rise: no
  // earlier span can hold a later pair's end, nor has a knot it could meet.
  int from = p;
  for (Size k = 0; k + 1 < samples.length() && budget > 0; ++k) {
    double pa = params[k], pb = params[k + 1];
    if (pb < pa) from = p;
    int span = -1;
    for (int v = from; v <= m - p - 2 && span < 0; ++v, --budget) {
      if (pb == knots_.knotAt(v + 1)) pb -= 0.1 * tolerance;
      if (knots_.knotAt(v) < pb && pb < knots_.knotAt(v + 1)) span = v;
    }
    if (span < 0) continue;
    from = span;
    Point a = samples[k], b = pointInSpan(pb, span);
    double mid = (pa + pb) / 2;
    for (int halving = 0; halving < 200 && (a - b).length() > tolerance; ++halving, --budget) {
      mid = (pa + pb) / 2;
      const Point middle = pointInSpan(mid, span);
      if ((b - point).length() > (a - point).length()) {
        if (mid == pb && samePoint(b, middle, qvGeDefaultTolerance)) break;
        b = middle, pb = mid;
      } else {
        if (mid == pa && samePoint(a, middle, qvGeDefaultTolerance)) break;
        a = middle, pa = mid;
      }
    }
    const double distance = (pointInSpan(mid, span) - point).length();
    if (distance < best) best = distance, answer = mid;
  }
  return answer;
}

QV_NURB_TEMPLATE
double QV_NURB::parameterOf(const Point& point, const QvGeTolerance& tol) const {
  ensureDefinition();
  if (controlPoints_.isEmpty() || knots_.isEmpty()) return 0.0;
  if (samePoint(point, controlPoints_[0], tol)) return knots_.firstKnot();
  if (samePoint(point, controlPoints_[controlPoints_.length() - 1], tol))
    return knots_.lastKnot();
  double lo = 0.0, hi = 0.0;
  if (!naturalRange(lo, hi) || !(hi > lo) ||
      knots_.length() != int(controlPoints_.length()) + degree_ + 1)
    return 0.0;
  double parameter = 0.0;
  if (degree_ < 5 && parameterBySpanRoots(point, tol.equalPoint, parameter)) return parameter;
  return parameterBySamples(point, tol.equalPoint);
}

template double QvGeNurbCurve2dImpl::parameterOf(const QvGePoint2d&, const QvGeTolerance&) const;
template double QvGeNurbCurve3dImpl::parameterOf(const QvGePoint3d&, const QvGeTolerance&) const;
template bool QvGeNurbCurve2dImpl::parameterBySpanRoots(const QvGePoint2d&, double, double&) const;
template bool QvGeNurbCurve3dImpl::parameterBySpanRoots(const QvGePoint3d&, double, double&) const;
template double QvGeNurbCurve2dImpl::parameterBySamples(const QvGePoint2d&, double) const;
template double QvGeNurbCurve3dImpl::parameterBySamples(const QvGePoint3d&, double) const;
