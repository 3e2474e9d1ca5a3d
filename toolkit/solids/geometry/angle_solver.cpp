#include "toolkit/solids/geometry/angle_solver.h"

#include <algorithm>
#include <cmath>

#include "toolkit/solids/geometry/point_vector.h"

namespace {

constexpr int kMaxAngles = 4;
constexpr double kAngleTolerance = 1e-5;

// The angles found so far.
class AngleList {
 public:
  explicit AngleList(PolyRoot* angles) : angles_(angles) {}

  // The angle of root t of the pass with the given offset (0 or pi); t beyond +-1 is dropped.
  void addRoot(double t, int multiplicity, double offset) {
    if (!(std::fabs(t) <= 1)) return;
    double angle;
    if (std::fabs(t + 1) < kAngleTolerance) angle = offset - kSolidHalfPi;
    else if (std::fabs(t - 1) < kAngleTolerance) angle = offset + kSolidHalfPi;
    else angle = 2 * std::atan(t) + offset;
    if (angle > kSolidPi) angle -= kSolidTwoPi;
    for (int i = 0; i < count_; ++i)
      if (std::fabs(angles_[i].value - angle) < kAngleTolerance) return;
    if (count_ < kMaxAngles) angles_[count_++] = {angle, multiplicity};
  }

  int count() const { return count_; }

  void sortPair() {
    if (count_ == 2 && angles_[0].value > angles_[1].value) std::swap(angles_[0], angles_[1]);
  }

 private:
  PolyRoot* angles_;
  int count_ = 0;
};

// One pass of the quadratic; answers 0 or the pass's flag (no solution or every angle).
int quadraticPass(double a, double b, double c, double offset, AngleList& list) {
  const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  const double tolerance = largest * 1e-6;
  if (std::fabs(a) >= tolerance) {
    // b^2 - 4ac within largest x 1e-8 of 0 is a double root. Divided by largest^2 so that
    // huge coefficients do not overflow when squared.
    const double as = a / largest, bs = b / largest, cs = c / largest;
    const double discriminant = bs * bs - 4 * as * cs, small = 1e-8 / largest;
    if (std::fabs(discriminant) <= small) {
      list.addRoot(-bs / (2 * as), 2, offset);
    } else if (discriminant > small) {
      const double root = std::sqrt(discriminant);
      list.addRoot((-bs - root) / (2 * as), 1, offset);
      list.addRoot((root - bs) / (2 * as), 1, offset);
    }
    return 0;
  }
  if (std::fabs(b) >= tolerance) {
    list.addRoot(-c / b, 1, offset);
    return 0;
  }
  return std::fabs(c) >= tolerance ? kAngleNoSolution : kAngleEverySolution;
}

int quarticAngles(const double* c, bool negateOddShifted, PolyRoot* angles) {
  AngleList list(angles);
  const double sign = negateOddShifted ? -1 : 1;
  const double passes[2][5] = {{c[0], c[1], c[2], c[3], c[4]},
                               {c[4], sign * c[1], c[2], sign * c[3], c[0]}};
  for (int pass = 0; pass < 2; ++pass) {
    PolyRoot roots[4];
    const int count = solvePolynomial(passes[pass], 4, roots);
    for (int i = 0; i < count; ++i) list.addRoot(roots[i].value, roots[i].multiplicity, pass * kSolidPi);
  }
  list.sortPair();
  return list.count();
}

}  // namespace

int solveAngleQuadratic(double a, double b, double c, PolyRoot* angles) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
    return kAngleNoSolution + kAngleNoSolutionShifted;
  if (a == 0 && b == 0 && c == 0) return kAngleEverySolution + kAngleEverySolutionShifted;
  AngleList list(angles);
  const int first = quadraticPass(a, b, c, 0, list);
  const int second = quadraticPass(c, -b, a, kSolidPi, list);
  if (first != 0 || second != 0) return first + 2 * second;  // pass 2's flags are doubled
  list.sortPair();
  return list.count();
}

int solveAngleQuartic(const double* c, PolyRoot* angles) { return quarticAngles(c, true, angles); }

int solveAngleQuarticUnsigned(const double* c, PolyRoot* angles) {
  return quarticAngles(c, false, angles);
}
