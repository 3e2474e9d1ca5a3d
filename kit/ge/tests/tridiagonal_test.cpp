#include "kit/ge/tridiagonal.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeTridiagonalTest, SolutionSatisfiesTheSystem) {
  // Rows: (4 1 . .), (1 4 1 .), (. 2 5 1), (. . 1 3), stored at 2r + c.
  const double stored[] = {4, 1, 1, 4, 1, 2, 5, 1, 1, 3};
  QvArray<double> band;
  for (double v : stored) band.append(v);
  const QvGePoint3d x[] = {{1, 0, -1}, {2, 1, 0}, {-1, 3, 2}, {0.5, -2, 1}};
  auto dense = [&](int r, int c) { return std::abs(r - c) <= 1 ? stored[2 * r + c] : 0.0; };
  QvArray<QvGePoint3d> rhs;
  for (int r = 0; r < 4; ++r) {
    QvGeVector3d sum;
    for (int c = 0; c < 4; ++c) sum = sum + x[c].asVector() * dense(r, c);
    rhs.append({sum.x, sum.y, sum.z});
  }
  QvArray<QvGePoint3d> solution;
  qvGeSolveTridiagonal(band, rhs, solution);
  ASSERT_EQ(solution.length(), 4u);
  for (int r = 0; r < 4; ++r) expectPoint(solution[r], x[r], 1e-12);
}

TEST(GeTridiagonalTest, MismatchedSizesRaiseIndexErrors) {
  QvArray<double> band;
  QvArray<QvGePoint3d> rhs, solution;
  rhs.append({1, 1, 1});
  band.append(2);
  EXPECT_EQ(qvCodeThrownBy([&] { qvGeSolveTridiagonal(band, rhs, solution); }), 28u);
  rhs.append({1, 1, 1});
  for (int i = 0; i < 3; ++i) band.append(1);  // four: 2 rows need exactly 4
  band.append(1);
  EXPECT_EQ(qvCodeThrownBy([&] { qvGeSolveTridiagonal(band, rhs, solution); }), 28u);
  EXPECT_TRUE(solution.isEmpty());
}

}  // namespace
