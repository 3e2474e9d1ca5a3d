// QvGeTransform2d: a 3-by-3 matrix acting on column vectors from the left. Entry (i, j) is
// element 3i + j; columns 0 and 1 hold the images of the axes, column 2 the translation. The
// product a b applies b first. A default matrix is the identity.
#pragma once

#include "kit/ge/point2d.h"

class QvGeTransform2d {
 public:
  constexpr QvGeTransform2d() {
    for (int i = 0; i < 3; ++i) entry[i][i] = 1.0;
  }

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }

  QvGeTransform2d& setToIdentity() { return *this = QvGeTransform2d(); }
  // this = a b (a or b may be this matrix).
  QvGeTransform2d& setToProductOf(const QvGeTransform2d& a, const QvGeTransform2d& b);
  QvGeTransform2d timesTransform(const QvGeTransform2d& b) const;
  double determinant2() const { return entry[0][0] * entry[1][1] - entry[1][0] * entry[0][1]; }
  // The affine inverse; a determinant within 1e-100 of 0 reports code 5 through the geometry
  // error hook (identity when it returns).
  QvGeTransform2d inverted() const;

  QvGeTransform2d& setTranslationPart(const QvGeVector2d& v);
  QvGeVector2d translationPart() const { return {entry[0][2], entry[1][2]}; }
  QvGeTransform2d& makeTranslation(const QvGeVector2d& v);
  // Counter-clockwise about center.
  QvGeTransform2d& makeRotation(double angle, const QvGePoint2d& center = qvGeOrigin2d);
  QvGeTransform2d& makeUniformScaling(double s, const QvGePoint2d& center = qvGeOrigin2d);
  QvGeTransform2d& setFromFrame(const QvGePoint2d& origin, const QvGeVector2d& xAxis,
                                const QvGeVector2d& yAxis);
  void getFrame(QvGePoint2d& origin, QvGeVector2d& xAxis, QvGeVector2d& yAxis) const;
  // The mirroring in the line through point along direction; a zero direction counts as
  // the x direction.
  QvGeTransform2d& makeMirroring(const QvGePoint2d& point, const QvGeVector2d& direction);
  static QvGeTransform2d mirroring(const QvGePoint2d& point, const QvGeVector2d& direction);

  // The larger magnitude of the two axis columns.
  double largestAxisScale() const;
  // Neither axis zero, |X.Y| at most equalVector and the lengths within equalVector.
  bool isUniformScaledOrthogonal(const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Each element differs by at most equalVector.
  bool equalsWithin(const QvGeTransform2d& m,
                    const QvGeTolerance& tol = qvGeDefaultTolerance) const;

  double entry[3][3] = {};

 private:
  QvGeVector2d column(int j) const { return {entry[0][j], entry[1][j]}; }
  void setColumn(int j, const QvGeVector2d& v);
};

inline QvGeTransform2d operator*(const QvGeTransform2d& a, const QvGeTransform2d& b) {
  return a.timesTransform(b);
}
QvGeTransform2d qvTransform2dTranslation(QvGeVector2d v);
QvGeTransform2d qvTransform2dRotation(double angle, const QvGePoint2d& center = qvGeOrigin2d);
QvGeTransform2d qvTransform2dScaling(double s, const QvGePoint2d& center = qvGeOrigin2d);

inline constexpr QvGeTransform2d qvGeIdentity2d{};
