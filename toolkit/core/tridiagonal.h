// Tridiagonal systems of linear equations whose unknowns are points.
#pragma once

#include <cstddef>

#include "toolkit/core/geometry.h"

// One row of a tridiagonal system: its entries at columns row - 1, row and row + 1 (the first
// row's lower and the last row's upper entry unused) and its right side.
struct HctTridiagonalRow {
  double lower = 0.0, diagonal = 1.0, upper = 0.0;
  HctPoint3d value{};
};

// Solves the count rows in place by forward elimination and back substitution without
// pivoting: afterwards each row's value is its unknown. False at a zero pivot or a result not
// finite (the rows then hold no solution).
bool hctSolveTridiagonal(HctTridiagonalRow* rows, size_t count);
