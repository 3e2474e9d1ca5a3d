#include "kit/db/symtab/symbol_lookups.h"

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// The table of tableId open in mode; null for a null id.
QvDbSymbolTablePtr openTable(QvDbObjectId tableId, QvDbOpenMode mode) {
  if (tableId.isNull()) return QvDbSymbolTablePtr();
  return QvDbSymbolTablePtr(tableId.safeOpenObject(mode));
}

QvDbObjectId lookUp(QvDbObjectId tableId, const QvString& name) {
  const QvDbSymbolTablePtr table = openTable(tableId, kQvDbForRead);
  return table ? table->lookupRecordId(name) : QvDbObjectId();
}

// A name the table's add would number anew ("*" and more, but for the two space blocks, which
// the block table keeps apart).
bool isAnonymous(const QvString& name) {
  return !name.isEmpty() && name.charAt(0) == u'*' && !qvIsSpaceBlockName(name);
}

class SymbolLookups final : public QvDbSymbolLookupOps {
 public:
  QvDbObjectId regAppIdOfName(QvDbDatabase* database, const QvString& name) const override {
    return lookUp(database->regAppTableId(), name);
  }
  QvDbObjectId layerIdOfName(QvDbDatabase* database, const QvString& name) const override {
    return lookUp(database->layerTableId(), name);
  }
  QvString recordNameOfId(QvDbObjectId id) const override { return qvRecordNameOfId(id); }
  bool isRegAppRecord(const QvDbObject* object) const override {
    return qvIsKindOf(object, QvDbRegAppTableRecord::staticClass());
  }
  QvDbObjectId registerApplication(QvDbDatabase* database, const QvString& name,
                                   bool& created) override {
    created = false;
    const QvDbSymbolTablePtr table = openTable(database->regAppTableId(), kQvDbForWrite);
    if (!table) qvRaise(eQvNoDatabase);
    const QvDbObjectId found = table->lookupRecordId(name);
    if (!found.isNull()) return found;
    QvSmartPtr<QvDbRegAppTableRecord> record = QvDbRegAppTableRecord::newInstance();
    record->setRecordName(name);
    created = true;
    return table->addRecord(record.get());
  }
  bool missesRecord(QvDbObjectId tableId, QvDbObjectId recordId) const override {
    QvDbObjectPtr table, record;
    if (tableId.openObjectWithResult(table, kQvDbForRead) != eQvOk ||
        recordId.openObjectWithResult(record, kQvDbForRead) != eQvOk)
      return false;
    const auto symbolTable = QvDbSymbolTablePtr::cast(table.get());
    return symbolTable && symbolTable->tableImpl()->isRecordClass(record->runtimeClass()) &&
           !symbolTable->hasRecordId(recordId);
  }
  void adoptRecord(QvDbObjectId tableId, QvDbObjectId recordId) override {
    const QvDbSymbolTablePtr table = openTable(tableId, kQvDbForWrite);
    const auto record = QvSmartPtr<QvDbSymbolTableRecord>::cast(recordId.safeOpenObject(kQvDbForWrite).get());
    if (!table || !record) qvRaise(eQvNotThatKindOfClass);
    if (!isAnonymous(record->recordName())) {
      try {
        table->addRecord(record.get());
        return;
      } catch (const QvError&) {
        // a name another record holds: listed as it is, the audit judges the names
      }
    }
    QvDbSymbolTableImpl& impl = *table->tableImpl();
    impl.appendRecord(recordId, QvDbSymbolTableImpl::Position(impl.index().size()));
    impl.setSorted(false);
    record->setOwnerId(tableId);
  }
  QvDbObjectId addBlockRecord(QvDbDatabase* database, const QvString& name) override {
    const QvRxClass* blocks = qvRegisteredClassNamed({u"AcDbBlockTableRecord"});
    if (blocks == nullptr) qvRaise(eQvNotInitializedYet);
    const auto record = QvSmartPtr<QvDbSymbolTableRecord>::cast(
        QvRxObjectPtr::adopt(blocks->createInstance()).get());
    if (!record) qvRaise(eQvNotThatKindOfClass);
    const auto table = QvSmartPtr<QvDbBlockTable>::cast(
        database->blockTableId().safeOpenObject(kQvDbForWrite).get());
    if (!table) qvRaise(eQvNotThatKindOfClass);
    record->setRecordName(name);
    return table->addRecord(record.get());
  }
};

SymbolLookups lookups;

}  // namespace

QvDbSymbolLookupOps* qvSymtabSymbolLookups() { return &lookups; }
