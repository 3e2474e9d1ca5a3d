// Fixtures of the symbol-table tests: the kit running with the database, filing and table
// classes registered, a database holding one table open for write, and a record class the
// table takes besides one it refuses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

// A table taking only SymtabTestRecord (and its subclasses).
class SymtabTestTableImpl : public QvDbSymbolTableImpl {
 public:
  bool isRecordClass(const QvRxClass* cls) const override;
  QvString tableName() const override { return QvString(u"TESTREC"); }
};

class SymtabTestTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(SymtabTestTable)
  explicit SymtabTestTable(SymtabTestTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
};

class SymtabTestRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(SymtabTestRecord)
  explicit SymtabTestRecord(QvDbSymbolTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();
};

class SymtabTest : public KitRunTime {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the table by a new empty one of the same database, open for write.
  void useNewTable();
  // A new record named name, not yet in a table.
  static QvSmartPtr<SymtabTestRecord> newRecord(const char16_t* name);
  // A record named name added to the table and closed again; its id.
  QvDbObjectId add(const char16_t* name);
  // Erases (or unerases) the record of id; the code.
  static QvResultCode erase(QvDbObjectId id, bool erasing = true);
  // The names of the records the table's items hold, in item order ("-" for a null item).
  std::vector<std::string> itemNames() const;
  // The names along the index, in index order.
  std::vector<std::string> indexNames() const;
  QvDbSymbolTableImpl* tableImpl() const { return table_->tableImpl(); }

  QvDbDatabasePtr database_;
  QvSmartPtr<QvDbSymbolTable> table_;
  QvDbObjectId tableId_;
};

// The UTF-8 text of a wide string (ASCII in these tests).
std::string symtabNarrow(const QvString& text);
