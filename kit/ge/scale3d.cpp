/*
 * Converts three axis factors to a scaling matrix and divides them back out of one; toTransform
 * relies on assignTo, while removeFrom can change both the matrix and the factors.
 */
#include "kit/ge/scale3d.h"

#include <cmath>

#include "kit/ge/geometry_error.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"

const QvGeScale3d QvGeScale3d::kUnit{1.0, 1.0, 1.0};

bool QvGeScale3d::isUniform(const QvGeTolerance& tolerance) const {
  return std::fabs(sx - sy) <= tolerance.equalVector && std::fabs(sy - sz) <= tolerance.equalVector;
}

QvGeTransform3d QvGeScale3d::toTransform() const {
  QvGeTransform3d made;
  return assignTo(made);
}

QvGeTransform3d& QvGeScale3d::assignTo(QvGeTransform3d& matrix) const { return matrix.makeScaling(sx, sy, sz); }

QvGeScale3d& QvGeScale3d::removeFrom(QvGeTransform3d& matrix) {
  if (sx == 0.0 || sy == 0.0 || sz == 0.0) {
    qvGeErrorHandler(eQvInvalidInput);
    return *this;
  }
  QvGePoint3d origin;
  QvGeVector3d x, y, z;
  matrix.getFrame(origin, x, y, z);
  // The negated test also sends a NaN determinant here; for a mirroring matrix, factors (2, 2, 2)
  // become (-2, 2, 2).
  if (!(matrix.determinant3() > 0.0)) sx = -sx;
  matrix.setFromFrame(origin, x / sx, y / sy, z / sz);
  return *this;
}
