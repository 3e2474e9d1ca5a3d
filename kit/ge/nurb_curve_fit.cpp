// The cubic through the fit points of a 3D NURBS curve: chord-length knots and a tridiagonal
// system for the control points, solved when the control data is first needed.
#include <cmath>
#include <vector>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/spline_basis.h"
#include "kit/ge/tridiagonal.h"

namespace {

using Size = QvGeDoubleArray::size_type;

// Knots closer than this are one knot; so are fit points whose chord is no longer.
constexpr double kKnotTolerance = 1e-9;

// The band of a tridiagonal system of n rows (element (r, c) at 2r + c) and its right side.
struct FitSystem {
  explicit FitSystem(int rows) {
    band.resize(Size(3 * rows - 2), 0.0);
    rhs.resize(Size(rows));
  }
  void set(int row, int column, double value) { band.at(Size(2 * row + column)) = value; }
  QvArray<double> band;
  QvGePoint3dArray rhs;
};

// Writes the cubic basis functions of u (values, or the second derivatives for order 2) that
// fall on columns first .. first + 2 into the row.
void setBasisRow(FitSystem& system, int row, int first, const QvGeKnotVector& knots, double u,
                 int order) {
  std::vector<std::vector<double>> basis;
  const int span = qvGeBasisDerivatives(knots, 3, u, order, basis);
  if (span < 0) return;  // left zero: the solution is not finite and is refused
  for (int column = first; column <= first + 2; ++column) {
    const int index = column - (span - 3);
    if (index >= 0 && index <= 3) system.set(row, column, basis[Size(order)][Size(index)]);
  }
}

bool allFinite(const QvGePoint3dArray& points) {
  for (const QvGePoint3d& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

}  // namespace

QvGePoint3dArray QvGeNurbCurve3d::distinctFitPoints() const {
  QvGePoint3dArray points;
  for (const QvGePoint3d& p : fitPoints_)
    if (points.isEmpty() || (p - points[points.length() - 1]).length() > kKnotTolerance) points.append(p);
  return points;
}

void QvGeNurbCurve3d::ensureDefinition() const {
  if (!controlPoints_.isEmpty() || fitPoints_.length() < 2) return;
  const QvGePoint3dArray f = distinctFitPoints();
  const int n = int(f.length());
  if (n < 2 || !allFinite(fitPoints_)) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return;
  }
  QvGeKnotVector knots(kKnotTolerance);
  knots.setLength(n + 6);
  for (int j = 1; j < n; ++j) knots[3 + j] = knots.knotAt(2 + j) + (f[j] - f[j - 1]).length();
  for (int i = n + 3; i < n + 6; ++i) knots[i] = knots.knotAt(n + 2);

  FitSystem system(n + 2);
  system.set(0, 0, 1.0);
  system.rhs.at(0) = f[0];
  if ((flags_ & kStartTangent) != 0) {
    system.set(1, 0, -1.0);
    system.set(1, 1, 1.0);
    system.rhs.at(1) = qvGeOrigin3d + startTangent_ * (knots.knotAt(4) / 3.0);
  } else {
    setBasisRow(system, 1, 0, knots, knots.knotAt(0), 2);
  }
  for (int j = 1; j <= n - 2; ++j) {
    setBasisRow(system, j + 1, j, knots, knots.knotAt(3 + j), 0);
    system.rhs.at(Size(j + 1)) = f[Size(j)];
  }
  if ((flags_ & kEndTangent) != 0) {
    system.set(n, n, -1.0);
    system.set(n, n + 1, 1.0);
    const double lastChord = knots.knotAt(n + 2) - knots.knotAt(n + 1);
    system.rhs.at(Size(n)) = qvGeOrigin3d + endTangent_ * (lastChord / 3.0);
  } else {
    setBasisRow(system, n, n - 1, knots, knots.knotAt(n + 2), 2);
  }
  system.set(n + 1, n + 1, 1.0);
  system.rhs.at(Size(n + 1)) = f[Size(n - 1)];

  QvGePoint3dArray solution;
  qvGeSolveTridiagonal(system.band, system.rhs, solution);
  if (!allFinite(solution)) {
    qvGeErrorHandler(eQvGeDegenerateGeometry);
    return;
  }
  weights_.resize(0);
  knots_ = knots;
  controlPoints_ = solution;
  degree_ = 3;
}
