// The curve and surface library's 4 x 4 transformation matrix. Points are columns
// (x, y, z, 1) and the translation is the fourth column; the renderer's stored transform is
// the transposed (row-vector) form and must be converted, not copied, into this one.
#pragma once

#include <array>

#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/rotation_matrix.h"

class aMatrix {
 public:
  double m[4][4];

  // The identity.
  constexpr aMatrix() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  // Sixteen values row by row.
  constexpr explicit aMatrix(const std::array<double, 16>& rowByRow) : m{} {
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = rowByRow[static_cast<size_t>(i)];
  }
  // The rotation by rotation about the point centre: upper block rotation, translation
  // column centre - rotation centre.
  aMatrix(const aMatrix3& rotation, const aPoint& centre);
  // The matrix of a transform stored in row-vector form (points as rows, p' = p M, the
  // translation in the bottom row), sixteen values row by row: their transpose.
  static aMatrix fromRowVectorForm(const std::array<double, 16>& rowByRow);
  ~aMatrix() = default;
  aMatrix(const aMatrix&) = default;
  aMatrix& operator=(const aMatrix&) = default;

  // Upper block rotation, translation column t, last row (0, 0, 0, 1).
  void setRotationAndTranslation(const aMatrix3& rotation, const aVector& t);

  // m (x, y, z, 1), divided by the resulting w when |w| exceeds kSolidDegenerateLength and
  // taken as it is otherwise; a result that is not finite (overflow, non-finite input) is
  // the origin.
  aPoint transformPoint(const aPoint& p) const;
  // The upper 3 x 3 block times v; a result that is not finite is the zero vector.
  aVector transformVector(const aVector& v) const;
};

inline constexpr aMatrix kIdentityMatrix{};
inline constexpr aMatrix kZeroMatrix{std::array<double, 16>{}};
