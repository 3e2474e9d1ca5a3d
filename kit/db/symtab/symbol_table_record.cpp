#include "kit/db/symtab/symbol_table_record.h"

#include "kit/db/core/database.h"
#include "kit/db/core/dwg_filer.h"
#include "kit/db/core/dxf_filer.h"
#include "kit/db/core/object_result_codes.h"
#include "kit/db/core/object_with_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symtab_result_codes.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbSymbolTableRecord, QvDbObject, QvDbSymbolTableRecord::constructInstance,
                     0, 0, 0, u"SYMBOL_TABLE_RECORD", u"AutoCAD 2000")

namespace {

// The owning table of a record implementation opened in mode; null when the owner is no table
// or cannot be opened.
QvDbSymbolTablePtr openOwnerTable(const QvDbObjectImpl& impl, QvDbOpenMode mode) {
  QvDbObjectId owner = impl.ownerIdOfStub();
  if (owner.isNull()) return nullptr;
  return QvDbSymbolTablePtr::cast(owner.openObject(mode, true).get());
}

}  // namespace

bool QvDbSymbolTableRecordImpl::keepsXDataFor(int version) const {
  return QvDbObjectImpl::keepsXDataFor(version) && version > kQvDwgVersionR12;
}

void QvDbSymbolTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
}

void QvDbSymbolTableRecordImpl::resolveXrefBlockId(QvDbSymbolTable* blockTable) {
  int bar = name_.findCharFrom(u'|', 1);
  if (bar < 0 || blockTable == nullptr) return;
  xrefBlockId_ = blockTable->lookupRecordId(name_.leftChars(bar), false);
}

void QvDbSymbolTableRecordImpl::auditName(QvDbSymbolTableRecord*, QvAuditInfo*) {
  QV_NOT_BUILT("the record name audit");
}

void QvDbSymbolTableRecordImpl::setXrefBlockId(QvDbObjectId id) {
  xrefBlockId_ = id;
  if (id.isNull()) {
    flags_ = std::uint8_t(flags_ & ~kXrefDependent);
  } else {
    flags_ = std::uint8_t(flags_ | kXrefDependent);
  }
}

void QvDbSymbolTableRecordImpl::setName(const QvString& name) {
  if (name == name_) return;
  if (database() == nullptr) {
    storeName(name);
    return;
  }
  if (name.isEmpty()) qvRaise(eQvEmptyRecordName);
  QvDbSymbolTablePtr table = openOwnerTable(*this, kQvDbForRead);
  if (!table) {
    storeName(name);
    return;
  }
  if (!table->isWriteEnabled()) qvRaise(eQvNotOpenForWrite);
  QvDbSymbolTableImpl* tableImpl = table->tableImpl();
  QvResultCode result = tableImpl->renameRecord(name_, name, objectId());
  if (result == eQvKeyNotFound) {
    storeName(name);
  } else if (result == eQvDuplicateRecordName) {
    throw QvError_DuplicateRecordName(tableImpl->findByName(name, false));
  }
}

void QvDbSymbolTableRecordImpl::dropDependenceWithoutBar() {
  if ((flags_ & kXrefDependent) == 0) return;
  if (name_.findChar(u'|') >= 0) return;
  flags_ = std::uint8_t(flags_ & ~(kXrefDependent | kXrefResolved));
}

bool QvDbSymbolTableRecordImpl::invalidateOwnerIndex() {
  if (QvDbSymbolTablePtr table = openOwnerTable(*this, kQvDbForRead)) {
    table->tableImpl()->setSorted(false);
  }
  return true;
}

QvDbSymbolTableRecord::QvDbSymbolTableRecord(QvDbSymbolTableRecordImpl* impl) : QvDbObject(impl) {}

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSymbolTableRecord, QvDbSymbolTableRecordImpl)

QvResultCode QvDbSymbolTableRecord::checkErase(bool erasing) const {
  if (erasing) return eQvOk;
  QvDbSymbolTablePtr table = openOwnerTable(*impl(), kQvDbForRead);
  if (!table || !table->tableImpl()->needsUniqueName(nullptr)) return eQvOk;
  if (!table->hasRecordName(recordImpl()->name())) return eQvOk;
  return eQvDuplicateRecordName;
}

void QvDbSymbolTableRecord::onSwapIdWith(QvDbObjectId, bool, bool) {
  recordImpl()->invalidateOwnerIndex();
}

QvResultCode QvDbSymbolTableRecord::readDwgFields(QvDbDwgFiler*) {
  QV_NOT_BUILT("the record's DWG fields");
}

QvResultCode QvDbSymbolTableRecord::writeDwgFields(QvDbDwgFiler*) const {
  QV_NOT_BUILT("the record's DWG fields");
}

QvResultCode QvDbSymbolTableRecord::readDxfFields(QvDbDxfFiler*) {
  QV_NOT_BUILT("the record's DXF fields");
}

QvResultCode QvDbSymbolTableRecord::writeDxfFields(QvDbDxfFiler*) const {
  QV_NOT_BUILT("the record's DXF fields");
}

QvResultCode QvDbSymbolTableRecord::writeDxfR12Fields(QvDbDxfFiler*) const {
  QV_NOT_BUILT("the record's R12 DXF fields");
}

QvString QvDbSymbolTableRecord::recordName() const {
  requireReadAccess();
  return recordImpl()->name();
}

void QvDbSymbolTableRecord::setRecordName(const QvString& name) {
  requireWriteAccess();
  recordImpl()->setName(name);
}

bool QvDbSymbolTableRecord::flagBit4() const {
  requireReadAccess();
  return (recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0;
}

bool QvDbSymbolTableRecord::flagBit5() const {
  requireReadAccess();
  return (recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefResolved) != 0;
}

QvString qvRecordNameOfId(QvDbObjectId id) {
  if (id.isNull()) return QvString();
  QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
  auto record = QvDbSymbolTableRecordPtr::cast(object.get());
  return !record ? QvString() : record->recordImpl()->name();
}

void qvAssignRecordName(QvDbSymbolTableRecord* record, const QvString& name) {
  record->recordImpl()->storeName(name);
}
