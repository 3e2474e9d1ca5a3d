/*
 * Builds rotations by adding up three simpler matrices: a scaled identity, an outer product and a
 * cross-product matrix. The sum is a rotation only for a unit axis, so rotationAbout normalises
 * the axis first and falls back to the identity when it cannot.
 */
#include "toolkit/solids/geometry/rotation_matrix.h"

#include <algorithm>
#include <cmath>

#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

// The unit vector along v, or false when v is too short or not finite. v is scaled by its
// largest component first so that huge components do not overflow the length.
bool unitAxis(const aVector& v, aVector& unit) {
  // For (3e200, 4e200, 0) the squares would overflow; divided by 4e200 the vector is (0.75, 1, 0)
  // with length 1.25, and the unit vector comes out as (0.6, 0.8, 0).
  const double scale = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  // Leaving here also keeps a zero vector from being divided by zero.
  if (!std::isfinite(scale) || scale < kSolidDegenerateLength) return false;
  const aVector scaled = v / scale;
  const double length = scaled.length() * scale;
  if (length < kSolidDegenerateLength) return false;
  unit = scaled / scaled.length();
  return true;
}

}  // namespace

aMatrix3 aMatrix3::outerProduct(const aVector& a, const aVector& b) {
  aMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.component(i) * b.component(j);
  return r;
}

aMatrix3 aMatrix3::crossMatrix(const aVector& v) {
  return {0, -v.z, v.y, v.z, 0, -v.x, -v.y, v.x, 0};
}

aMatrix3 aMatrix3::rotationAbout(const aVector& axis, double angle) {
  aVector u;
  if (!std::isfinite(angle) || !unitAxis(axis, u)) return kIdentityMatrix3;
  const double c = std::cos(angle), s = std::sin(angle);
  // A quarter turn about z has c = 0 and s = 1, which leaves the rows (0, -1, 0), (1, 0, 0), (0,
  // 0, 1) and takes x to y.
  return c * kIdentityMatrix3 + (1 - c) * outerProduct(u, u) + s * crossMatrix(u);
}

aMatrix3 aMatrix3::operator+(const aMatrix3& b) const {
  aMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j] + b.m[i][j];
  return r;
}

aVector aMatrix3::operator*(const aVector& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

aMatrix3 operator*(double s, const aMatrix3& a) {
  aMatrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = s * a.m[i][j];
  return r;
}
