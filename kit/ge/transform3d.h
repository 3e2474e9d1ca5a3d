// QvGeTransform3d: a 4-by-4 matrix acting on column vectors from the left. Entry (i, j) is
// element 4i + j; columns 0 to 2 hold the images of the axes, column 3 the translation. The
// product a b applies b first. A default matrix is the identity.
#pragma once

#include "kit/ge/point3d.h"

class QvGePlane;

class QvGeTransform3d {
 public:
  constexpr QvGeTransform3d() {
    for (int i = 0; i < 4; ++i) entry[i][i] = 1.0;
  }

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }

  QvGeTransform3d& setToIdentity() { return *this = QvGeTransform3d(); }
  // this = a b (a or b may be this matrix).
  QvGeTransform3d& setToProductOf(const QvGeTransform3d& a, const QvGeTransform3d& b);
  QvGeTransform3d& preMultiplyBy(const QvGeTransform3d& m) { return setToProductOf(m, *this); }
  QvGeTransform3d& postMultiplyBy(const QvGeTransform3d& m) { return setToProductOf(*this, m); }

  // Writes the inverse of the affine part into the first three rows of out; false, out
  // untouched, when |det| of the 3-by-3 part is below threshold. A perspective row is ignored.
  bool invertAffine(QvGeTransform3d& out, double threshold) const;
  // The inverse; code 147 through the hook for a singular matrix (identity when it returns).
  QvGeTransform3d inverted() const;
  QvGeTransform3d& invertInPlace() { return *this = inverted(); }
  QvGeTransform3d transposed() const;
  double determinant3() const;

  QvGeTransform3d& setTranslationPart(const QvGeVector3d& v);
  QvGeVector3d translationPart() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
  QvGeVector3d axisX() const { return column(0); }
  QvGeVector3d axisY() const { return column(1); }
  QvGeVector3d axisZ() const { return column(2); }
  QvGeTransform3d& setFromFrame(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                const QvGeVector3d& yAxis, const QvGeVector3d& zAxis);
  void getFrame(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis,
                QvGeVector3d& zAxis) const;

  QvGeTransform3d& makeTranslation(const QvGeVector3d& v);
  // Counter-clockwise about axis through center. |angle| < 1e-10 gives the identity exactly;
  // |angle| > 1e10 reports code 5 (identity when the hook returns). An axis other than +z
  // (within the default tolerance) goes through planeToWorld, which normalises it.
  QvGeTransform3d& makeRotation(double angle, const QvGeVector3d& axis,
                                const QvGePoint3d& center = qvGeOrigin3d);
  QvGeTransform3d& makeUniformScaling(double s, const QvGePoint3d& center = qvGeOrigin3d);
  QvGeTransform3d& makeScaling(double fx, double fy, double fz,
                               const QvGePoint3d& center = qvGeOrigin3d);
  // The matrix taking the first frame onto the second: frame2 inverse(frame1) (code 147 when
  // the first frame is singular).
  QvGeTransform3d& alignFrames(const QvGePoint3d& origin1, const QvGeVector3d& x1,
                               const QvGeVector3d& y1, const QvGeVector3d& z1,
                               const QvGePoint3d& origin2, const QvGeVector3d& x2,
                               const QvGeVector3d& y2, const QvGeVector3d& z2);
  // The frame of a plane through the origin with that normal by the arbitrary-axis rule of
  // drawing files (an entity's object coordinate system); code 5 for a zero normal.
  QvGeTransform3d& makePlaneToWorld(const QvGeVector3d& normal);
  QvGeTransform3d& makeWorldToPlane(const QvGeVector3d& normal);

  // The frame of a plane: origin, u axis, v axis and normal as the plane stores them.
  QvGeTransform3d& makePlaneToWorldOfPlane(const QvGePlane& plane);
  // Its inverse (code 147 when singular).
  QvGeTransform3d& makeWorldToPlaneOfPlane(const QvGePlane& plane);
  // The mirroring in the plane; exact sign flips for the coordinate plane constants.
  QvGeTransform3d& makeMirroring(const QvGePlane& plane);
  // The parallel projection onto the plane along direction; a direction that does not meet
  // the plane reports code 148 (identity when the hook returns).
  QvGeTransform3d& makeProjection(const QvGePlane& plane, const QvGeVector3d& direction);

  static QvGeTransform3d translation(const QvGeVector3d& v);
  static QvGeTransform3d rotation(double angle, const QvGeVector3d& axis,
                                  const QvGePoint3d& center = qvGeOrigin3d);
  static QvGeTransform3d uniformScaling(double s, const QvGePoint3d& center = qvGeOrigin3d);
  static QvGeTransform3d scaling(double fx, double fy, double fz,
                                 const QvGePoint3d& center = qvGeOrigin3d);
  static QvGeTransform3d alignment(const QvGePoint3d& origin1, const QvGeVector3d& x1,
                                   const QvGeVector3d& y1, const QvGeVector3d& z1,
                                   const QvGePoint3d& origin2, const QvGeVector3d& x2,
                                   const QvGeVector3d& y2, const QvGeVector3d& z2);
  static QvGeTransform3d planeToWorld(const QvGeVector3d& normal);
  static QvGeTransform3d worldToPlane(const QvGeVector3d& normal);
  static QvGeTransform3d planeToWorldOfPlane(const QvGePlane& plane);
  static QvGeTransform3d worldToPlaneOfPlane(const QvGePlane& plane);
  static QvGeTransform3d mirroring(const QvGePlane& plane);
  static QvGeTransform3d projection(const QvGePlane& plane, const QvGeVector3d& direction);

  // An axis column zero within the tolerance, or a pair of axes parallel within it.
  bool hasDegenerateAxes(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The three axis pairs are perpendicular.
  bool isScaledOrthogonal(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // And the axis lengths pairwise differ by at most equalVector.
  bool isUniformScaledOrthogonal(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Any of m30, m31, m32 outside [-equalVector, equalVector].
  bool hasPerspectiveRow(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // The length of the longest axis column.
  double largestAxisScale() const;
  // Sets every element within [-equalPoint, equalPoint] to 0.
  QvGeTransform3d& zeroTinyEntries(const QvGeTolerance& tol = qvGeDefaultTolerance);
  // Each element differs by at most equalVector.
  bool equalsWithin(const QvGeTransform3d& m,
                    const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  bool operator==(const QvGeTransform3d& m) const { return equalsWithin(m); }
  bool operator!=(const QvGeTransform3d& m) const { return !equalsWithin(m); }

  double entry[4][4] = {};

 private:
  QvGeVector3d column(int j) const { return {entry[0][j], entry[1][j], entry[2][j]}; }
  void setColumn(int j, const QvGeVector3d& v);
};

// a b: applies b first.
QvGeTransform3d qvTransformProduct(const QvGeTransform3d& a, const QvGeTransform3d& b);
inline QvGeTransform3d operator*(const QvGeTransform3d& a, const QvGeTransform3d& b) {
  return qvTransformProduct(a, b);
}

inline constexpr QvGeTransform3d qvGeIdentity3d{};
