// The concrete symbol tables. Each is a pair (object_with_impl.h) of its public class and a
// table implementation made from the class's row: the table's DXF name, the class of the
// records it takes and whether their names must be unique. A row's record class is null while
// that record class is not built: the table then takes any record. Tables that keep ids of
// their own (block, linetype, dimension style) add them to their implementation; the other
// behaviour of each table comes with its records.
#pragma once

#include <vector>

#include "kit/db/symtab/symbol_table.h"

struct QvDbTableRow {
  const char16_t* dxfName;
  // The descriptor of the records' class; null for any record.
  QvRxClass* (*recordClass)();
  bool uniqueNames;

  // Whether cls is (or derives from) the row's record class; any record class for a null one.
  bool takesRecordClass(const QvRxClass* cls) const;
};

// A table implementation answering from Table::kRow.
template <class Table>
class QvDbTableImplOf : public QvDbSymbolTableImpl {
 public:
  QvString tableName() const override { return QvString(Table::kRow.dxfName); }
  bool isRecordClass(const QvRxClass* cls) const override {
    return Table::kRow.takesRecordClass(cls);
  }
  bool needsUniqueName(const QvDbSymbolTableRecord* record) const override {
    return Table::kRow.uniqueNames && QvDbSymbolTableImpl::needsUniqueName(record);
  }
};

#define QV_DB_DECLARE_TABLE_CLASS(Class)                             \
  class Class : public QvDbSymbolTable {                             \
    QV_RX_DECLARE_MEMBERS(Class)                                     \
    explicit Class(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {} \
    static QvRxObject* constructInstance();                          \
    static const QvDbTableRow kRow;                                  \
  };

QV_DB_DECLARE_TABLE_CLASS(QvDbBlockTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbLayerTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbTextStyleTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbFontTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbLinetypeTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbViewTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbUCSTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbViewportTable)
QV_DB_DECLARE_TABLE_CLASS(QvDbRegAppTable)
// The dimension style table also keeps the ids of its records in the order they were added or
// read (DWG files after R14: a byte count and hard pointers, written empty; DXF: subclass
// "AcDbDimStyleTable" with 71 the count and one 340 per id).
class QvDbDimStyleTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbDimStyleTable)
  explicit QvDbDimStyleTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // The base's add, then the id appended to the list.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
QV_DB_DECLARE_TABLE_CLASS(QvDbVXTable)

// The block table keeps its model-space and paper-space records apart; null when new.
class QvDbBlockTableImpl : public QvDbTableImplOf<QvDbBlockTable> {
 public:
  QvDbObjectId modelSpaceId;
  QvDbObjectId paperSpaceId;
};

// The linetype table keeps its ByBlock and ByLayer records apart; null when new.
class QvDbLinetypeTableImpl : public QvDbTableImplOf<QvDbLinetypeTable> {
 public:
  QvDbObjectId byBlockId;
  QvDbObjectId byLayerId;
};

// The dimension style table's list of record ids in add or read order; empty when new.
class QvDbDimStyleTableImpl : public QvDbTableImplOf<QvDbDimStyleTable> {
 public:
  std::vector<QvDbObjectId> extraRecordIds;
};
