#include "toolkit/core/bspline_basis.h"

#include <cmath>

namespace {

struct Knots {
  const double* t;
  double last;
  double tolerance;

  double ratio(double numerator, double gap) const { return std::fabs(gap) <= tolerance ? 0.0 : numerator / gap; }
};

HctBasisValue basis(const Knots& k, size_t i, int degree, double u) {
  const double* t = k.t;
  if (degree == 0) {
    const bool inSpan = (t[i] <= u && u < t[i + 1]) || (u == t[i + 1] && u == k.last && t[i] < t[i + 1]);
    return {inSpan ? 1.0 : 0.0, 0.0, 0.0};
  }
  const HctBasisValue a = basis(k, i, degree - 1, u), b = basis(k, i + 1, degree - 1, u);
  const double left = k.ratio(1.0, t[i + degree] - t[i]), right = k.ratio(1.0, t[i + degree + 1] - t[i + 1]);
  const double p = degree;
  return {(u - t[i]) * left * a.value + (t[i + degree + 1] - u) * right * b.value,
          p * (left * a.value - right * b.value), p * (left * a.first - right * b.first)};
}

}  // namespace

HctBasisValue hctBSplineBasis(const double* knots, size_t knotCount, size_t i, int degree, double u,
                              double knotTolerance) {
  return basis({knots, knots[knotCount - 1], knotTolerance}, i, degree, u);
}
