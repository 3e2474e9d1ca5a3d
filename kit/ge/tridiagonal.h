// The solver of tridiagonal systems with 3D right-hand sides that fitting a curve through
// points uses.
#pragma once

#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"

// Solves A X = B for a matrix A of n rows (n = rhs length, at least 2) stored as 3n - 2 doubles,
// element (row r, column c) for |r - c| <= 1 at 2r + c. Forward elimination and back
// substitution without pivoting; a zero pivot gives non-finite points, not an error. The
// solution is resized to n. Fewer than two rows or a band of another length raise
// QvError_InvalidIndex (28) and leave the solution as it was.
void qvGeSolveTridiagonal(const QvArray<double>& band, const QvArray<QvGePoint3d>& rhs,
                          QvArray<QvGePoint3d>& solution);
