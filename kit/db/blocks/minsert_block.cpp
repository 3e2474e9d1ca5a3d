/*
 * Audits, files and transforms a block reference that repeats in rows and columns. The counts and
 * spacings are fields of the block reference's own implementation, so the accessors here go
 * through that implementation and its field rows. The audit repairs counts below 1 but only
 * reports an array with too many copies, and a transform carries the spacings along with the
 * reference.
 */
#include "kit/db/blocks/minsert_block.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbMInsertBlock, QvDbBlockReference, QvDbMInsertBlock::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMInsertBlock, QvDbMInsertBlockImpl)

namespace {

// One count below 1: reported, and set to 1 when fixing; the number of errors (0 or 1).
int auditCount(QvDbObject* object, QvAuditInfo* info, std::int16_t& count, QvResultCode text) {
  // A positive count costs nothing; otherwise the error is printed whether or not it is fixed, and
  // the returned 1 lets the caller add up both counts before telling the audit.
  if (count > 0) return 0;
  QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
  info->printObjectError(object, qvAuditMessage(services, text, int(count)), qvAuditMessage(services, eQvNotPositiveText),
                         qvAuditMessage(services, eQvSetToText, 1));
  if (info->shouldFixErrors()) count = 1;
  return 1;
}

}  // namespace

void QvDbMInsertBlockImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbBlockReferenceImpl::audit(object, info);
  // An object without an id or an erased one gets the base audit only; its counts are neither
  // reported nor changed.
  if (object->objectId().isNull() || object->isErasedState()) return;
  int errors = auditCount(object, info, rowCount, eQvNumberOfRowsText);
  errors += auditCount(object, info, columnCount, eQvNumberOfColumnsText);
  if (errors > 0) {
    // Found and fixed are counted once for both: rows 0 and columns -2 give 2 found and, when
    // fixing, 2 fixed with both counts at 1.
    info->countErrorsFound(errors);
    if (info->shouldFixErrors()) info->countErrorsFixed(errors);
  }
  // A stored array that would make too many copies stays as it is but is reported, so that
  // whoever draws it knows.
  const std::int64_t copies = std::int64_t(rowCount < 1 ? 1 : rowCount) * std::int64_t(columnCount < 1 ? 1 : columnCount);
  // Counts below 1 were taken as 1 in the product, since without fixing they are still there and
  // two negative ones would multiply to a positive number. 400 by 250 makes exactly 100000 and
  // passes; 400 by 300 makes 120000 and is reported.
  if (copies > kLargestCopyCount) {
    QvDbHostAppServices* services = object->database() != nullptr ? object->database()->appServices() : nullptr;
    QvString value = qvAuditMessage(services, eQvNumberOfRowsText, int(rowCount));
    value.appendWide(u" ").append(qvAuditMessage(services, eQvNumberOfColumnsText, int(columnCount)));
    info->printObjectError(object, value, qvAuditMessage(services, eQvInvalidText), QvString(u"Kept"));
    // Only the found total rises, because the array is kept even when the audit is fixing.
    info->countErrorsFound(1);
  }
}

QV_ROW_GETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, rowCount, rowCount)
QV_ROW_GETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, columnCount, columnCount)
QV_ROW_GETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, rowSpacing, rowSpacing)
QV_ROW_GETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, columnSpacing, columnSpacing)
QV_ROW_SETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), rowCount, setRowCount)
QV_ROW_SETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), columnCount,
              setColumnCount)
QV_ROW_SETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), rowSpacing, setRowSpacing)
QV_ROW_SETTER(QvDbMInsertBlock, QvDbBlockReferenceImpl, referenceImpl, qvBlockReferenceFields(), columnSpacing,
              setColumnSpacing)

// ---- filing: the reference's rows, the array among them

// The audit checks the scale factors of a multiple insert.
QV_ROW_FILING_DXF(QvDbMInsertBlock, QvDbEntity, referenceImpl, qvMInsertBlockFiling())

QvResultCode QvDbMInsertBlock::applyTransform(const QvGeTransform3d& matrix) {
  // The reference goes first, and a refused transform returns before the spacings are touched, so
  // they never scale without it.
  if (const QvResultCode code = QvDbBlockReference::applyTransform(matrix); code != eQvOk) return code;
  // One factor serves both spacings: a uniform scale by 2 turns 10 into 20, a pure rotation leaves
  // them alone, and axis scales of 2, 3 and 1 multiply both by 3.
  const double factor = matrix.largestAxisScale();
  arrayImpl()->rowSpacing *= factor;
  arrayImpl()->columnSpacing *= factor;
  return eQvOk;
}
