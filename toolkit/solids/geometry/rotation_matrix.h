// The curve and surface library's 3 x 3 matrices: rotations about an axis and the pieces
// they are built from.
#pragma once

#include "toolkit/solids/geometry/point_vector.h"

// Nine doubles m[row][column]; all zero by default. A plain value.
class aMatrix3 {
 public:
  double m[3][3] = {};

  constexpr aMatrix3() = default;
  // Row by row.
  constexpr aMatrix3(double m00, double m01, double m02, double m10, double m11, double m12,
                     double m20, double m21, double m22)
      : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

  // m[i][j] = a_i b_j.
  static aMatrix3 outerProduct(const aVector& a, const aVector& b);
  // The matrix that maps w onto v x w.
  static aMatrix3 crossMatrix(const aVector& v);
  // The rotation by angle radians about axis, right-handed (Rodrigues' formula). An axis
  // shorter than kSolidDegenerateLength, or a non-finite axis or angle, gives the identity.
  static aMatrix3 rotationAbout(const aVector& axis, double angle);

  aMatrix3 operator+(const aMatrix3& b) const;
  // Component i of the answer is row i . v.
  aVector operator*(const aVector& v) const;
};

// Every element multiplied by s.
aMatrix3 operator*(double s, const aMatrix3& a);

inline constexpr aMatrix3 kIdentityMatrix3{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr aMatrix3 kZeroMatrix3{};
