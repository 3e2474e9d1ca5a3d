/*
 * Reads and writes the point and transform records field by field, each export mirroring the order
 * of its import. The base entity's fields come first in both directions, and the stream's version
 * and form decide which of a point's optional fields are present. A transform holds its matrix
 * apart from its scale: setFullMatrix splits them and fullMatrix joins them again.
 */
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

void TransformFields::read(StreamIn& in) {
  matrix = in.readMatrix();
  scale = in.readDouble();
  in.readLogical(rotate);
  in.readLogical(reflect);
  in.readLogical(shear);
}

void TransformFields::write(StreamOut& out) const {
  out.writeMatrix(matrix).writeDouble(scale);
  out.writeLogical(rotate).writeLogical(reflect).writeLogical(shear);
}

void Transform::importFields(StreamIn& in) {
  Entity::importFields(in);
  fields_.read(in);
}

void Transform::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  fields_.write(out);
}

QvGeTransform3d Transform::fullMatrix() const {
  return fields_.scale == 1.0 ? fields_.matrix : fields_.matrix * QvGeTransform3d::uniformScaling(fields_.scale);
}

void Transform::setFullMatrix(const QvGeTransform3d& m) {
  fields_.matrix = m;
  fields_.scale = fields_.matrix.largestAxisScale();
  if (std::fabs(fields_.scale) > 1e-10) {
    // Multiplied on the same side as in fullMatrix, so that the two undo each other: a largest
    // axis of 4 gives scale 4 and a matrix multiplied by 0.25.
    fields_.matrix = fields_.matrix * QvGeTransform3d::uniformScaling(1.0 / fields_.scale);
  }
  fields_.reflect.setValue(fields_.matrix.determinant3() < 0.0);
}

}  // namespace ACIS
