#include "kit/db/symtab/linetype_table_record.h"

#include <cmath>

#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbLinetypeTableRecord, QvDbSymbolTableRecord,
                     QvDbLinetypeTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinetypeTableRecord, QvDbLinetypeTableRecordImpl)

double QvDbLinetypeTableRecordImpl::patternLength() {
  if (patternLengthValid()) return storedPatternLength;
  double sum = 0.0;
  for (const QvLinetypeDash& dash : dashes) sum += std::fabs(dash.dashLength);
  storedPatternLength = sum;
  patternFlags |= kPatternLengthValid;
  return sum;
}

void QvDbLinetypeTableRecordImpl::storePatternLength(double length) {
  storedPatternLength = length;
  if (std::fabs(length) > 1e-10) {
    patternFlags |= kPatternLengthValid;
  } else {
    invalidatePatternLength();
  }
}

QvLinetypeDash& QvDbLinetypeTableRecordImpl::dashAt(int index) {
  if (index < 0 || std::size_t(index) >= dashes.size()) qvRaise(eQvInvalidIndex);
  return dashes[std::size_t(index)];
}

QvDbLinetypeTableRecord::QvDbLinetypeTableRecord()
    : QvDbSymbolTableRecord(new QvDbLinetypeTableRecordImpl) {}

QvDbLinetypeTableRecord::QvDbLinetypeTableRecord(QvDbLinetypeTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}

std::uint32_t QvDbLinetypeTableRecord::setDrawTraits(QvGiDrawableTraits*) const {
  QV_NOT_BUILT_NOOP("drawing traits: hand the linetype's flags, dashes and pattern length to "
                    "the Gi linetype traits");
  return 0;
}

int QvDbLinetypeTableRecord::numDashes() const {
  requireReadAccess();
  return int(linetypeImpl()->dashes.size());
}

double QvDbLinetypeTableRecord::patternLength() const {
  requireReadAccess();
  return linetypeImpl()->patternLength();
}

double QvDbLinetypeTableRecord::dashLength(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).dashLength;
}

QvDbObjectId QvDbLinetypeTableRecord::shapeStyleAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).styleId;
}

std::int16_t QvDbLinetypeTableRecord::shapeNumberAt(int index) const {
  requireReadAccess();
  const QvLinetypeDash& dash = linetypeImpl()->dashAt(index);
  return dash.isShape() ? dash.shapeNumber : std::int16_t(0);
}

QvGeVector2d QvDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).offset;
}

double QvDbLinetypeTableRecord::shapeScaleAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).shapeScale;
}

bool QvDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const {
  requireReadAccess();
  return (linetypeImpl()->dashAt(index).elementType & QvLinetypeDash::kAbsoluteRotation) != 0;
}

double QvDbLinetypeTableRecord::shapeRotationAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).rotation;
}

QvString QvDbLinetypeTableRecord::textAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).text;
}

QvString QvDbLinetypeTableRecord::description() const {
  requireReadAccess();
  return linetypeImpl()->description;
}

void QvDbLinetypeTableRecord::setDescription(const QvString& text) {
  requireWriteAccess();
  linetypeImpl()->description = text;
}
