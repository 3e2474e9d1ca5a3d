#include "kit/db/symtab/dim_style_table_record.h"

#include "kit/db/core/object/object_with_impl.h"

QV_RX_DEFINE_MEMBERS(QvDbDimStyleTableRecord, QvDbSymbolTableRecord,
                     QvDbDimStyleTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimStyleTableRecord, QvDbDimStyleTableRecordImpl)

QvDbDimStyleTableRecord::QvDbDimStyleTableRecord()
    : QvDbSymbolTableRecord(new QvDbDimStyleTableRecordImpl) {}

QvDbDimStyleTableRecord::QvDbDimStyleTableRecord(QvDbDimStyleTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}

void QvDbDimStyleTableRecordImpl::setUndoRecorded(bool on) {
  QvDbSymbolTableRecordImpl::setUndoRecorded(on);
  if (!on) modified = false;
}

QvDbObjectId QvDbDimStyleTableRecord::arrowBlockId(int arrow) const {
  if (valueDIMSAH() != 0) {
    const QvDbObjectId own = arrow == 0 ? valueDIMBLK1() : arrow == 1 ? valueDIMBLK2() : QvDbObjectId();
    if (!own.isNull()) return own;
  }
  return valueDIMBLK();
}

QvResultCode QvDbDimStyleTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  dimStyleImpl()->modified = true;
  dimStyleImpl()->readDwg(filer);
  return 0;
}

QvResultCode QvDbDimStyleTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  dimStyleImpl()->writeDwg(filer);
  return 0;
}

bool qvDimStyleWasModified(const QvDbObject* object) {
  const auto* record = dynamic_cast<const QvDbDimStyleTableRecord*>(object);
  return record != nullptr && record->dimStyleImpl()->modified;
}

QvDbObjectId qvArrowheadBlockId(const QvString& /*name*/, QvDbDatabase* /*database*/) {
  // Arrowhead blocks come with the block records; until then no name finds one.
  return QvDbObjectId();
}
