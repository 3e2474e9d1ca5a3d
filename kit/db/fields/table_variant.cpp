/*
 * Copies and fills the table variant: assign sends the three kinds of its own to their setters and
 * leaves the rest to the base.
 */
#include "kit/db/fields/table_variant.h"

QvTableVariant& QvTableVariant::assign(const QvTableVariant& other) {
  if (&other == this) return *this;
  switch (other.varType()) {
    case kColor: return setColor(other.getColor());
    case kObjectId: return setObjectId(other.getObjectId());
    case kFormatData: return setFormatData(other.getFormatData());
    default: QvVariant::assign(other); return *this;
  }
}

QvTableVariant& QvTableVariant::setColor(const QvCmColor& color) {
  // The argument may refer into this variant's own storage, which setVarType can replace, so it is
  // copied before the switch.
  const QvCmColor copy = color;
  setVarType(kColor);
  std::get<QvCmColor>(own_) = copy;
  return *this;
}

QvTableVariant& QvTableVariant::setObjectId(QvDbObjectId id) {
  setVarType(kObjectId);
  std::get<QvDbObjectId>(own_) = id;
  return *this;
}

QvTableVariant& QvTableVariant::setFormatData(const QvTableFormatData& data) {
  const QvTableFormatData copy = data;
  setVarType(kFormatData);
  std::get<QvTableFormatData>(own_) = copy;
  return *this;
}
