#include "kit/db/blocks/minsert_block.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbMInsertBlock, QvDbBlockReference, QvDbMInsertBlock::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMInsertBlock, QvDbMInsertBlockImpl)

namespace {

const char16_t kArrayMarker[] = u"AcDbMInsertBlock";
// Up to this version the R12 and DXF forms write the rotation before the z scale.
constexpr int kRotationFirstVersion = 16;

enum Group : int {
  kZScaleGroup = 43,
  kColumnSpacingGroup = 44,
  kRowSpacingGroup = 45,
  kRotationGroup = 50,
  kColumnCountGroup = 70,
  kRowCountGroup = 71,
  kNormalGroup = 210,
};

// One count below 1: reported, and set to 1 when fixing; the number of errors (0 or 1).
int auditCount(QvDbObject* object, QvAuditInfo* info, std::int16_t& count, QvResultCode text) {
  if (count > 0) return 0;
  QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
  info->printObjectError(object, qvAuditMessage(services, text, int(count)), qvAuditMessage(services, eQvNotPositiveText),
                         qvAuditMessage(services, eQvSetToText, 1));
  if (info->shouldFixErrors()) count = 1;
  return 1;
}

void writeArrayCounts(const QvDbMInsertBlockImpl& impl, QvDbDxfFiler* filer) {
  filer->writeInt16(kColumnCountGroup, impl.columnCount);
  filer->writeInt16(kRowCountGroup, impl.rowCount);
  filer->writeDoubleOpt(kColumnSpacingGroup, impl.columnSpacing, 0.0);
  filer->writeDoubleOpt(kRowSpacingGroup, impl.rowSpacing, 0.0);
}

}  // namespace

void QvDbMInsertBlockImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbBlockReferenceImpl::audit(object, info);
  if (object->objectId().isNull() || object->isErasedState()) return;
  int errors = auditCount(object, info, rowCount, eQvNumberOfRowsText);
  errors += auditCount(object, info, columnCount, eQvNumberOfColumnsText);
  if (errors > 0) {
    info->countErrorsFound(errors);
    if (info->shouldFixErrors()) info->countErrorsFixed(errors);
  }
  // A stored array that would make too many copies stays as it is but is reported, so that
  // whoever draws it knows.
  const std::int64_t copies = std::int64_t(rowCount < 1 ? 1 : rowCount) * std::int64_t(columnCount < 1 ? 1 : columnCount);
  if (copies > kLargestCopyCount) {
    QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
    QvString value = qvAuditMessage(services, eQvNumberOfRowsText, int(rowCount));
    value.appendWide(u" ").append(qvAuditMessage(services, eQvNumberOfColumnsText, int(columnCount)));
    info->printObjectError(object, value, qvAuditMessage(services, eQvInvalidText), QvString(u"Kept"));
    info->countErrorsFound(1);
  }
}

std::int16_t QvDbMInsertBlock::rowCount() const {
  requireReadAccess();
  return arrayImpl()->rowCount;
}
std::int16_t QvDbMInsertBlock::columnCount() const {
  requireReadAccess();
  return arrayImpl()->columnCount;
}
double QvDbMInsertBlock::rowSpacing() const {
  requireReadAccess();
  return arrayImpl()->rowSpacing;
}
double QvDbMInsertBlock::columnSpacing() const {
  requireReadAccess();
  return arrayImpl()->columnSpacing;
}
void QvDbMInsertBlock::setRowCount(std::int16_t count) {
  requireWriteAccess();
  arrayImpl()->rowCount = count;
}
void QvDbMInsertBlock::setColumnCount(std::int16_t count) {
  requireWriteAccess();
  arrayImpl()->columnCount = count;
}
void QvDbMInsertBlock::setRowSpacing(double spacing) {
  requireWriteAccess();
  arrayImpl()->rowSpacing = spacing;
}
void QvDbMInsertBlock::setColumnSpacing(double spacing) {
  requireWriteAccess();
  arrayImpl()->columnSpacing = spacing;
}

// ---- filing

QvResultCode QvDbMInsertBlock::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbBlockReference::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbMInsertBlockImpl& impl = *arrayImpl();
  filer->writeInt16(impl.columnCount);
  filer->writeInt16(impl.rowCount);
  filer->writeDouble(impl.columnSpacing);
  filer->writeDouble(impl.rowSpacing);
  return eQvOk;
}

QvResultCode QvDbMInsertBlock::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbBlockReference::readDwgFields(filer); code != eQvOk) return code;
  QvDbMInsertBlockImpl& impl = *arrayImpl();
  impl.columnCount = filer->readInt16();
  impl.rowCount = filer->readInt16();
  impl.columnSpacing = filer->readDouble();
  impl.rowSpacing = filer->readDouble();
  return eQvOk;
}

QvResultCode QvDbMInsertBlock::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  QvDbMInsertBlockImpl& impl = *arrayImpl();
  filer->writeSubclassMarker(kArrayMarker);
  writeDxfPlacement(filer, impl.hasAttributes());
  if (filer->dwgVersion() <= kRotationFirstVersion) {
    filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
    filer->writeDoubleOpt(kZScaleGroup, impl.scale[2], 1.0);
  } else {
    filer->writeDoubleOpt(kZScaleGroup, impl.scale[2], 1.0);
    filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  }
  writeArrayCounts(impl, filer);
  filer->writeVector3dOpt(kNormalGroup, impl.normal, QvGeVector3d(0.0, 0.0, 1.0));
  return eQvOk;
}

void QvDbMInsertBlock::writeDxfR12ArrayGroups(QvDbDxfFiler* filer) const { writeArrayCounts(*arrayImpl(), filer); }

QvResultCode QvDbMInsertBlock::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kArrayMarker)) return eQvOk;
  QvGePoint3d planePoint = arrayImpl()->planePosition();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readDxfPlacementGroup(filer, code, planePoint)) qvSkipDxfGroup(filer);
  }
  // The audit checks the scale factors of a multiple insert.
  finishDxfRead(filer, planePoint, false);
  return eQvOk;
}

QvResultCode QvDbMInsertBlock::applyTransform(const QvGeTransform3d& matrix) {
  if (const QvResultCode code = QvDbBlockReference::applyTransform(matrix); code != eQvOk) return code;
  const double factor = matrix.largestAxisScale();
  arrayImpl()->rowSpacing *= factor;
  arrayImpl()->columnSpacing *= factor;
  return eQvOk;
}
