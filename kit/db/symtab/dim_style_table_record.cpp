#include "kit/db/symtab/dim_style_table_record.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbDimStyleTableRecord, QvDbSymbolTableRecord,
                     QvDbDimStyleTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimStyleTableRecord, QvDbDimStyleTableRecordImpl)

namespace {

// The save kind (a DXF save's) whose preparation an arrowhead block built while the database
// stands for a file older than R13c3 gets at once.
constexpr int kPreparedArrowSaveKind = 1;

}  // namespace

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

QvDbObjectId qvFindArrowheadBlock(const QvString& name, QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  if (name.isEmpty() || name == u".") return QvDbObjectId();
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(database->blockTableId().openObject(kQvDbForRead).get());
  if (blocks.isNull()) return QvDbObjectId();
  QvDbObjectId id = blocks->lookupRecordId(name);
  if (id.isNull() && name.c_str()[0] != u'_') id = blocks->lookupRecordId(QvString(u"_").append(name));
  return id;
}

QvDbObjectId qvArrowheadBlockId(const QvString& name, QvDbDatabase* database) {
  // A record read through a filer without database (a copy) keeps the name unresolved.
  if (database == nullptr) return QvDbObjectId();
  const QvDbObjectId found = qvFindArrowheadBlock(name, database);
  if (!found.isNull() || name.isEmpty() || name == u".") return found;
  const QvDbArrowheadBlockMaker build = qvDbServices().arrowheadBlocks;
  if (build == nullptr) return QvDbObjectId();
  const QvDbObjectId built = build(*database, name);
  // A block built while a file older than R14 is written takes that file's form at once.
  const int version = database->fileVersion();
  if (!built.isNull() && version < kQvDwgVersionR13c3) {
    // Renaming the record for the version needs its table open for write (a save may hold it so).
    const QvDbObjectPtr table = database->blockTableId().openObject(kQvDbForWrite);
    const QvDbObjectPtr record = built.safeOpenObject(kQvDbForWrite);
    record->impl()->prepareForSave(record.get(), kPreparedArrowSaveKind, version);
  }
  return built;
}

QvString qvArrowheadNameOfId(QvDbObjectId id) {
  if (id.isNull()) return QvString();
  QvString name = qvRecordNameOfId(id);
  if (!name.isEmpty() && name.c_str()[0] == u'_') return QvString(name.c_str() + 1);
  return name;
}
