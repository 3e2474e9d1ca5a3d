#include "kit/modeler/acis/acis_point_transform.h"

#include <cmath>

namespace ACIS {

void Point::importFields(StreamIn& in) {
  Entity::importFields(in);
  if (in.version() >= 700) extraRef_ = in.readPointer();
  position_ = in.readPosition();
  if (!in.standardForm()) keptLong_ = in.readLong();
}

void Point::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  if (out.version() >= 700) out.writePointer(extraRef_);
  out.writePosition(position_);
  if (!out.standardForm()) out.writeLong(keptLong_);
}

void Point::resolveReferences(bool collect) {
  Entity::resolveReferences(collect);
  resolve(extraRef_);
}

void Transform::importFields(StreamIn& in) {
  Entity::importFields(in);
  matrix_ = in.readMatrix();
  scale_ = in.readDouble();
  in.readLogical(rotate_);
  in.readLogical(reflect_);
  in.readLogical(shear_);
}

// SAB keeps the values as tagged tokens, as the SAB data of the drawings holds them (a reader
// also takes them from a text block).
void Transform::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  out.writeMatrix(matrix_).writeDouble(scale_);
  out.writeLogical(rotate_).writeLogical(reflect_).writeLogical(shear_);
}

QvGeTransform3d Transform::fullMatrix() const {
  return scale_ == 1.0 ? matrix_ : matrix_ * QvGeTransform3d::uniformScaling(scale_);
}

void Transform::setFullMatrix(const QvGeTransform3d& m) {
  matrix_ = m;
  scale_ = matrix_.largestAxisScale();
  if (std::fabs(scale_) > 1e-10) matrix_ = matrix_ * QvGeTransform3d::uniformScaling(1.0 / scale_);
  reflect_.setValue(matrix_.determinant3() < 0.0);
}

}  // namespace ACIS
