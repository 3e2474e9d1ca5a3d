#include "kit/db/symtab/symbol_lookups.h"

#include "kit/db/core/object/base_function.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/ids/stub.h"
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

// The table of tableId found in memory where a read open of it and its close would change
// nothing and its class looks names up as the table class does; null otherwise.
const QvDbSymbolTable* tableInPlace(QvDbObjectId tableId) {
  const auto* table =
      static_cast<const QvDbSymbolTable*>(qvDbInPlaceAsReadOpenOf(tableId, QvDbSymbolTable::staticClass()));
  return table != nullptr && qvTakesBaseFunction<&QvDbSymbolTable::lookupRecordId>(*table) ? table : nullptr;
}

QvDbObjectId lookUp(QvDbObjectId tableId, const QvString& name) {
  if (const QvDbSymbolTable* table = tableInPlace(tableId)) return table->tableImpl()->findByName(name, false);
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
    // A space block record whose field the block table lost (a table made again) takes it
    // under the name it was given, not the number a further space block reads with.
    if (const auto* blocks = dynamic_cast<const QvDbBlockTable*>(table.get())) {
      const auto& spaces = *static_cast<const QvDbBlockTableImpl*>(blocks->tableImpl());
      QvDbSymbolTableRecordImpl& impl = *record->recordImpl();
      const QvString given = impl.QvDbSymbolTableRecordImpl::name();
      if (qvIsSpaceBlockName(given) && (isModelSpace(given) ? spaces.modelSpaceId : spaces.paperSpaceId).isNull())
        impl.storeIndexName(given);
    }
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
  void takeSpaceBlocks(QvDbObjectId tableId, QvDbObjectId model, QvDbObjectId paper) override {
    const QvDbSymbolTablePtr table = openTable(tableId, kQvDbForWrite);
    auto* blocks = dynamic_cast<QvDbBlockTable*>(table.get());
    if (blocks == nullptr) qvRaise(eQvNotThatKindOfClass);
    auto& spaces = *static_cast<QvDbBlockTableImpl*>(blocks->tableImpl());
    if (spaces.modelSpaceId.isNull() && model != paper) spaces.modelSpaceId = model;
    if (spaces.paperSpaceId.isNull() && model != paper) spaces.paperSpaceId = paper;
  }
  QvDbObjectId addBlockRecord(QvDbDatabase* database, const QvString& name) override {
    const QvDbSymbolTableRecordPtr record = newRecord(QvString(u"AcDbBlockTableRecord"), name);
    const auto table = QvSmartPtr<QvDbBlockTable>::cast(
        database->blockTableId().safeOpenObject(kQvDbForWrite).get());
    if (!table) qvRaise(eQvNotThatKindOfClass);
    return table->addRecord(record.get());
  }
  QvDbObjectId placeNewRecord(QvDbObjectId tableId, const QvString& recordClass, const QvString& name,
                              QvDbObjectId id) override {
    const QvDbSymbolTableRecordPtr record = newRecord(recordClass, name);
    const QvDbSymbolTablePtr table = openTable(tableId, kQvDbForWrite);
    if (!table) qvRaise(eQvNotThatKindOfClass);
    if (id.isNull()) id = spaceBlockIdOf(*table, name);
    if (id.isNull() || id.stub() == nullptr) return table->addRecord(record.get());
    QvDbStub& stub = *id.stub();
    stub.clearFlags(kQvStubLoadPending);
    stub.setObject(record.get());
    id.safeOpenObject(kQvDbForWrite)->setOwnerId(tableId);
    if (!table->hasRecordId(id)) {
      QvDbSymbolTableImpl& impl = *table->tableImpl();
      impl.appendRecord(id, QvDbSymbolTableImpl::Position(impl.index().size()));
      impl.setSorted(false);
    }
    if (QvDbDatabase* database = table->database(); database != nullptr && id == spaceBlockIdOf(*table, name) &&
                                                      isModelSpace(name))
      database->databaseImpl()->modelSpaceIdCache = id;
    return id;
  }

 private:
  // The block table's own id of the space block name names, null for another name or table.
  static QvDbObjectId spaceBlockIdOf(const QvDbSymbolTable& table, const QvString& name) {
    const auto* blocks = dynamic_cast<const QvDbBlockTable*>(&table);
    if (blocks == nullptr || !qvIsSpaceBlockName(name)) return QvDbObjectId();
    const auto& spaces = *static_cast<const QvDbBlockTableImpl*>(blocks->tableImpl());
    return isModelSpace(name) ? spaces.modelSpaceId : spaces.paperSpaceId;
  }
  static bool isModelSpace(const QvString& name) {
    return qvSameIgnoringCase(name, u"*Model_Space");
  }
  // A new record of the class named (254 when it is not registered), called name.
  static QvDbSymbolTableRecordPtr newRecord(const QvString& className, const QvString& name) {
    const QvRxClass* cls = qvRegisteredClassNamed({className.c_str()});
    if (cls == nullptr) qvRaise(eQvNotInitializedYet);
    const auto record = QvDbSymbolTableRecordPtr::cast(QvRxObjectPtr::adopt(cls->createInstance()).get());
    if (!record) qvRaise(eQvNotThatKindOfClass);
    record->setRecordName(name);
    return record;
  }
};


}  // namespace

QvDbSymbolLookupOps* qvSymtabSymbolLookups() {
  static SymbolLookups lookups;  // made at the first call, not at the program's start
  return &lookups;
}
