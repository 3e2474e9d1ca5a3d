/*
 * Each setter switches the kind first, because std::get throws std::bad_variant_access while own_
 * holds another alternative than the one asked for.
 */
#include "kit/db/fields/field_variant.h"

QvFieldVariant& QvFieldVariant::setObjectId(QvDbObjectId id) {
  setVarType(kObjectId);
  std::get<QvDbObjectId>(own_) = id;
  return *this;
}

QvFieldVariant& QvFieldVariant::setPoint2d(const QvGePoint2d& point) {
  setVarType(kPoint2d);
  std::get<QvGePoint2d>(own_) = point;
  return *this;
}

QvFieldVariant& QvFieldVariant::setPoint3d(const QvGePoint3d& point) {
  setVarType(kPoint3d);
  std::get<QvGePoint3d>(own_) = point;
  return *this;
}
