/*
 * Prepares the state each symbol-table test starts from: the registered classes, a database, and
 * one open table whose id is kept beside its pointer. Records made by newRecord enter the table
 * through add, and erase reaches them again by id. The two listings read names back, one from the
 * table's items and one from its index, whose entries are positions in those items.
 */
#include "kit/db/symtab/tests/symtab_fixture.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(SymtabTestTable, QvDbSymbolTable, SymtabTestTable::constructInstance)
QV_RX_DEFINE_MEMBERS(SymtabTestRecord, QvDbSymbolTableRecord, SymtabTestRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(SymtabTestTable, SymtabTestTableImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(SymtabTestRecord, QvDbSymbolTableRecordImpl)

bool SymtabTestTableImpl::isRecordClass(const QvRxClass* cls) const {
  // A null class is refused before its ancestry is asked for.
  return cls != nullptr && cls->isDescendantOf(SymtabTestRecord::staticClass());
}

void SymtabTest::SetUp() {
  KitRunTime::SetUp();
  symtabRegisterClasses();
  SymtabTestTable::registerClass();
  SymtabTestRecord::registerClass();
  database_ = QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  useNewTable();
}

void SymtabTest::useNewTable() {
  table_ = SymtabTestTable::newInstance().get();
  tableId_ = database_->addObject(table_.get());
}

void SymtabTest::TearDown() {
  // Both pointers are let go while their classes are still registered; the classes then go in the
  // reverse of the SetUp order, derived ones before their bases.
  table_.release();
  database_.release();
  SymtabTestRecord::unregisterClass();
  SymtabTestTable::unregisterClass();
  symtabUnregisterClasses();
  KitRunTime::TearDown();
}

QvSmartPtr<SymtabTestRecord> SymtabTest::newRecord(const char16_t* name) {
  QvSmartPtr<SymtabTestRecord> record = SymtabTestRecord::newInstance();
  record->setRecordName(QvString(name));
  return record;
}

QvDbObjectId SymtabTest::add(const char16_t* name) {
  // The temporary pointer ends with this statement, so the caller gets the id of a record nobody
  // holds open, and erase can open it for write.
  return table_->addRecord(newRecord(name).get());
}

QvResultCode SymtabTest::erase(QvDbObjectId id, bool erasing) {
  // Erased records are opened too, since erase(id, false) has to reach a record that is already
  // erased.
  QvDbObjectPtr record = id.safeOpenObject(kQvDbForWrite, true);
  return record->erase(erasing);
}

std::vector<std::string> SymtabTest::itemNames() const {
  std::vector<std::string> names;
  for (QvDbObjectId id : tableImpl()->items()) {
    names.push_back(id.isNull() ? "-" : symtabNarrow(qvRecordNameOfId(id)));
  }
  return names;
}

std::vector<std::string> SymtabTest::indexNames() const {
  std::vector<std::string> names;
  for (auto position : tableImpl()->index()) {
    names.push_back(symtabNarrow(qvRecordNameOfId(tableImpl()->items()[position])));
  }
  return names;
}

std::string symtabNarrow(const QvString& text) {
  std::string narrow;
  // Each character is cut to one char, so only ASCII text comes through unchanged.
  for (int i = 0; i < text.length(); ++i) narrow.push_back(char(text.c_str()[i]));
  return narrow;
}
