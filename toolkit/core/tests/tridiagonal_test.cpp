// Tridiagonal systems of known solution, and the ones that have none.
#include "toolkit/core/tridiagonal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row holds the coefficient below the diagonal, the diagonal, the one above it, then the
// right-hand side, whose x, y and z are solved against the same matrix. In "symmetric" the first
// row reads 2 * 1 + 1 * 2 = 4 for x.
TEST(SolveTridiagonal, SolvesKnownSystems) {
  struct Case {
    const char* name;
    std::vector<HctTridiagonalRow> rows;
    std::vector<HctPoint3d> solution;
  };
  const Case cases[] = {
      {"one row", {{0, 4, 0, {8, -4, 2}}}, {{2, -1, 0.5}}},
      {"the identity", {{0, 1, 0, {1, 2, 3}}, {0, 1, 0, {4, 5, 6}}, {0, 1, 0, {7, 8, 9}}},
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"symmetric",
       {{0, 2, 1, {4, -1.5, 0}}, {1, 2, 1, {8, 2, 0}}, {1, 2, 0, {8, 4.5, 0}}},
       {{1, -1, 0}, {2, 0.5, 0}, {3, 2, 0}}},
      {"not symmetric",
       {{0, 4, 1, {5, 2, 1}}, {2, 5, 1, {8, -5, 0.75}}, {3, 6, 2, {11, 4, 2}}, {0.5, 7, 0, {7.5, -26.5, 1.875}}},
       {{1, 1, 0.25}, {1, -2, 0}, {1, 3, 0.25}, {1, -4, 0.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The solver overwrites each value with its unknown, so it gets a copy of the const case.
    std::vector<HctTridiagonalRow> rows = c.rows;
    ASSERT_TRUE(hctSolveTridiagonal(rows.data(), rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(rows[i].value.x, c.solution[i].x, 1e-12) << i;
      EXPECT_NEAR(rows[i].value.y, c.solution[i].y, 1e-12) << i;
      EXPECT_NEAR(rows[i].value.z, c.solution[i].z, 1e-12) << i;
    }
  }
}

// A zero pivot is refused even where a solution exists, as in the first two cases: rows are not
// exchanged. In the second, elimination leaves 1 - 1 * 1 = 0 on the middle diagonal. In the last,
// 1e300 / 1e-300 exceeds the range of a double.
TEST(SolveTridiagonal, RefusesZeroPivotsAndResultsNotFinite) {
  struct Case {
    const char* name;
    std::vector<HctTridiagonalRow> rows;
  };
  const Case cases[] = {
      {"a zero first pivot", {{0, 0, 1, {1, 0, 0}}, {1, 0, 0, {1, 0, 0}}}},
      {"a pivot made zero by the elimination", {{0, 1, 1, {1, 0, 0}}, {1, 1, 1, {1, 0, 0}}, {0, 1, 1, {1, 0, 0}}}},
      {"a zero last pivot", {{0, 1, 0, {1, 0, 0}}, {0, 0, 0, {1, 0, 0}}}},
      {"an overflowing unknown", {{0, 1e-300, 0, {1e300, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctTridiagonalRow> rows = c.rows;
    EXPECT_FALSE(hctSolveTridiagonal(rows.data(), rows.size()));
  }
}

}  // namespace
