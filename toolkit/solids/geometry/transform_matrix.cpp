/*
 * Builds column-form 4 x 4 matrices and applies them: points take the translation and the division
 * by w, vectors take neither, and isFinite screens both results.
 */
#include "toolkit/solids/geometry/transform_matrix.h"

#include <cmath>

#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

bool isFinite(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

}  // namespace

aMatrix aMatrix::fromRowVectorForm(const std::array<double, 16>& rowByRow) {
  aMatrix columnForm;
  // Index i lands in row i % 4, column i / 4: the value at 12, first of the bottom row, goes to
  // m[0][3], the x translation.
  for (int i = 0; i < 16; ++i) columnForm.m[i % 4][i / 4] = rowByRow[static_cast<size_t>(i)];
  return columnForm;
}

aMatrix::aMatrix(const aMatrix3& rotation, const aPoint& centre) : m{} {
  const aVector c(centre);
  // This translation keeps the centre fixed: a half turn about z with centre (1, 0, 0) gives (2,
  // 0, 0).
  setRotationAndTranslation(rotation, c - rotation * c);
}

void aMatrix::setRotationAndTranslation(const aMatrix3& rotation, const aVector& t) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = rotation.m[i][j];
    m[i][3] = t.component(i);
    m[3][i] = 0;
  }
  m[3][3] = 1;
}

aPoint aMatrix::transformPoint(const aPoint& p) const {
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
  if (std::fabs(r[3]) > kSolidDegenerateLength)
    for (int i = 0; i < 3; ++i) r[i] /= r[3];
  return isFinite(r[0], r[1], r[2]) ? aPoint(r[0], r[1], r[2]) : kOrigin;
}

aVector aMatrix::transformVector(const aVector& v) const {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z;
  return isFinite(r[0], r[1], r[2]) ? aVector(r[0], r[1], r[2]) : kZeroVector;
}
