// The knot vector of a NURBS curve (or of one direction of a NURBS surface) and the
// evaluation of its B-spline basis functions. Knots are stored in single precision, like the
// control points of the NURBS classes; the basis values are computed in double precision.
#pragma once

#include <vector>

// Limits on what a basis accepts; larger counts are refused before anything is allocated.
inline constexpr int kMaxBasisOrder = 32;
inline constexpr int kMaxBasisKnots = 1 << 22;

// An order x order table of basis values (row 0) and their derivatives (row k: the k-th
// derivative); entry (k, r) belongs to control point span - order + 1 + r.
class BasisDerivativeTable {
 public:
  BasisDerivativeTable() = default;
  explicit BasisDerivativeTable(int order) : order_(order), values_(order * order, 0.0) {}
  int order() const { return order_; }
  double& at(int k, int r) { return values_[k * order_ + r]; }
  double at(int k, int r) const { return values_[k * order_ + r]; }

 private:
  int order_ = 0;
  std::vector<double> values_;
};

class c_BSplineBasisFcns {
 public:
  c_BSplineBasisFcns() = default;
  // lastIndex + order + 1 knots copied from values (zeros when values is null). A basis
  // whose counts are not positive, too large, with fewer control points than its order, or
  // whose values decrease or are not finite is refused: it is left empty (both counts 0, no knots).
  c_BSplineBasisFcns(int lastIndex, int order, const float* values);
  // The basis with x inserted once (one more control point, same order). When x lies
  // outside the domain nothing is inserted and the result is a copy.
  c_BSplineBasisFcns(const c_BSplineBasisFcns& basis, double x);
  c_BSplineBasisFcns(const c_BSplineBasisFcns&) = default;
  c_BSplineBasisFcns& operator=(const c_BSplineBasisFcns&) = default;

  int lastIndex() const { return lastIndex_; }
  int order() const { return order_; }
  bool empty() const { return knots_.empty(); }
  const float* knots() const { return knots_.data(); }
  // knots[i], or -9999 when i is out of range.
  double knot(int i) const;
  // lastIndex + order + 1, or 0 without knots.
  int knotCount() const { return static_cast<int>(knots_.size()); }
  // knots[order - 1] and knots[lastIndex + 1]; 0 without knots.
  double minParam() const;
  double maxParam() const;
  // minParam <= t <= maxParam (false without knots).
  bool paramInDomain(double t) const;
  // The number of knots within the basic angle tolerance of x, counting from the first knot
  // and stopping at the first knot beyond that window.
  int knotMultiplicity(double x) const;

  // The span i with knots[i] <= x < knots[i + 1] (up to a tolerance of the domain's length
  // times the basic unit tolerance); the end of the domain belongs to the last span. -1 when
  // x lies outside the domain, is not finite, or the basis is empty.
  int findSpan(double x) const;
  // The order non-zero basis values at x into N (N[r] belongs to control point
  // span - order + 1 + r); answers the span, or -1 (with a warning when N is null).
  int Evaluate(double x, double* N) const;
  // Basis values and their derivatives up to order n (at most order - 1) into table;
  // answers the span or -1 (the table is then left empty).
  int evaluateDerivatives(double x, int n, BasisDerivativeTable& table) const;

 private:
  int lastIndex_ = 0;
  int order_ = 0;
  std::vector<float> knots_;
};

// Whether a knot vector of lastIndex + order + 1 values is acceptable: positive counts within
// the limits above, at least order control points (lastIndex + 1), every value finite and
// none smaller than the one before.
bool acceptableKnotVector(int lastIndex, int order, const float* values);
