/*
 * Solves a tridiagonal system in the caller's rows: the downward loop folds each row's lower entry
 * into its diagonal and value, then the upward loop turns values into unknowns.
 */
#include "toolkit/core/tridiagonal.h"

namespace {

HctPoint3d scaled(const HctPoint3d& p, double k) { return {p.x * k, p.y * k, p.z * k}; }
// Gives a + k * b; a negative k subtracts.
HctPoint3d sum(const HctPoint3d& a, const HctPoint3d& b, double k) {
  return {a.x + k * b.x, a.y + k * b.y, a.z + k * b.z};
}

}  // namespace

bool hctSolveTridiagonal(HctTridiagonalRow* rows, size_t count) {
  for (size_t i = 1; i < count; ++i) {
    if (rows[i - 1].diagonal == 0.0) return false;
    const double m = rows[i].lower / rows[i - 1].diagonal;
    rows[i].diagonal -= m * rows[i - 1].upper;
    rows[i].value = sum(rows[i].value, rows[i - 1].value, -m);
  }
  for (size_t i = count; i-- > 0;) {
    if (rows[i].diagonal == 0.0) return false;
    // The last row has no successor, so a zero point cancels its unused upper entry.
    const HctPoint3d next = i + 1 < count ? rows[i + 1].value : HctPoint3d{};
    rows[i].value = scaled(sum(rows[i].value, next, -rows[i].upper), 1.0 / rows[i].diagonal);
    if (!hctIsFinitePoint(rows[i].value)) return false;
  }
  return true;
}
