// The base of every symbol table: the ids of its records in the order they were added (after
// a load, the file's order) and an index of item positions sorted lazily by record name. Names
// compare without case through the run time's case mapping; names are not stored in the
// table but asked of each record.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/rx/error.h"

class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbSymbolTableIterator;
class QvDbSymbolTableRecord;
using QvDbSymbolTableIteratorPtr = QvSmartPtr<QvDbSymbolTableIterator>;

// Code 104: the name is taken by the live record recordId.
class QvError_DuplicateRecordName : public QvError {
 public:
  explicit QvError_DuplicateRecordName(QvDbObjectId recordId);
  QvDbObjectId recordId() const { return recordId_; }

 private:
  QvDbObjectId recordId_;
};

class QvDbSymbolTableImpl : public QvDbObjectImpl {
 public:
  // An index position: std::uint32_t into index(); an item position: into items().
  using Position = std::uint32_t;

  QvDbSymbolTableImpl() = default;

  // Brings the index into name order when the sorted flag is clear.
  virtual void sortIndex();
  // The position services of the R12 code. idAtIndex and nameAtIndex raise
  // QvError_InvalidIndex (28) for a position not below the item count (negatives included);
  // indexOfId and indexOfName raise QvError_InvalidKey (38) when nothing is found.
  virtual QvDbObjectId idAtIndex(std::int16_t position) const;
  virtual std::int16_t indexOfId(QvDbObjectId id) const;
  virtual QvString nameAtIndex(std::int16_t position) const;
  virtual std::int16_t indexOfName(const QvString& name);
  // Whether record (or, for null, any record) must have a name no other live record has.
  virtual bool needsUniqueName(const QvDbSymbolTableRecord* record) const;
  // Whether the table takes records of cls.
  virtual bool isRecordClass(const QvRxClass* cls) const;
  // The table's DXF name.
  virtual QvString tableName() const;

  // Checks the references (a record listed twice, an object that is no record or does not
  // open: reported, and dropped when fixing) and the audits of the records, then, for tables
  // of unique names, names two live records share: the later one is reported and, when
  // fixing, named qvAuditGeneratedName of its id.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Both steps pass on to each live record after the base step.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // The index position of the first record of name (a live one unless includeErased).
  bool findPosition(const QvString& name, Position& at, bool includeErased);
  // The lower bound alone: true when the entry there is a record of name, erased or not.
  bool findFirstPosition(const QvString& name, Position& at);
  // The id findPosition finds; the null id when none.
  QvDbObjectId findByName(const QvString& name, bool includeErased);
  // Moves id's index entry from oldName to newName and stores the name in the record:
  // 0, 26 (name or id not in the table) or 104 (a live record has newName; nothing changes).
  QvResultCode renameRecord(const QvString& oldName, const QvString& newName, QvDbObjectId id);
  // Makes id the first item; the index keeps pointing at the same records; clears the
  // sorted flag. Nothing when id is not indexed.
  void moveRecordToFront(QvDbObjectId id);
  // Appends id to the items and its position to the index at indexPlace (past the end:
  // appended). The item position.
  Position appendRecord(QvDbObjectId id, Position indexPlace);
  // Takes id out of the items and the index (later items move up); nothing when absent.
  void removeRecord(QvDbObjectId id);
  // Puts id into the item at position item; index entries pointing there now name id. Clears
  // the sorted flag. QvError_InvalidIndex (28) for a position not below the item count.
  void replaceItem(Position item, QvDbObjectId id);
  // Appends a null item without an index entry (a hole read from a file).
  void appendHole();
  // Appends id without an index entry (an unnamed record, such as a shape-file entry).
  void appendUnindexed(QvDbObjectId id) { items_.push_back(id); }
  // The first index position whose item is id; index().size() when none.
  Position findIndexOfId(QvDbObjectId id) const;
  // Empties items and index and sets the sorted flag (a reader starting over).
  void clearRecords();
  // The DWG record list: the item count (32-bit), then each item as a soft owner. A file
  // filer gets null for an xref-dependent record while VISRETAIN is off.
  void writeRecordList(QvDbDwgFiler* filer) const;
  // Replaces items and index by the list read. A count that is negative or that the bits
  // left cannot hold gives 83 before anything changes; a null id, or one whose stub holds no
  // object, becomes a hole (an item without index entry); a file filer's trailing holes are
  // dropped. The index stays unsorted from the second record on.
  void readRecordList(QvDbDwgFiler* filer);

  // A name read from a record by opening it, with the object it was read from: the name is
  // the record's still while its stub holds that object, of that class, whose name shares the
  // kept name's text (see symbol_table_names.cpp).
  struct KnownName {
    const QvRxObject* held = nullptr;
    const QvRxClass* heldClass = nullptr;
    const QvDbSymbolTableRecord* record = nullptr;
    QvString name;
  };

  const std::vector<QvDbObjectId>& items() const { return items_; }
  const std::vector<Position>& index() const { return index_; }
  bool isSorted() const { return sorted_; }
  void setSorted(bool sorted) { sorted_ = sorted; }

 private:
  // The audit's two passes; each answers its error count.
  int auditReferences(QvDbObject* table, QvAuditInfo* info);
  int auditNames(QvAuditInfo* info);
  // Item becomes a hole and loses its index entry.
  void dropItem(Position item);
  // Position of the first index entry whose record does not order before name; holds tells
  // whether that entry's record has name.
  Position lowerBound(const QvString& name, bool& holds) const;
  Position lowerBound(const QvString& name) const;
  bool nameAtEntryEquals(Position at, const QvString& name) const;
  // The name of the record at item position item, as qvRecordNameOfId gives it.
  const QvString& itemName(Position item) const;

  bool sorted_ = true;
  std::vector<QvDbObjectId> items_;
  std::vector<Position> index_;
  mutable std::vector<KnownName> knownNames_;  // by item position, filled as names are asked
  mutable Position lastBound_ = 0;  // the index position lowerBound found last
};

class QvDbSymbolTable : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSymbolTable)

  // Over impl (the concrete table pair's embedded record, see object_with_impl.h).
  explicit QvDbSymbolTable(QvDbSymbolTableImpl* impl);

  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override;
  // DWG: the record list. DXF: 2 the table name, the object's common part (5 handle,
  // reactors, extension dictionary, 330 owner), 100 "AcDbSymbolTable", 70 the item count;
  // R12 DXF: 2 and 70. The readings pass over the groups.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  // Each requires read access (61).
  // The id of the record of name (a live one unless includeErased); null when none.
  virtual QvDbObjectId lookupRecordId(const QvString& name, bool includeErased = false) const;
  // That record opened in mode; null when none, when the open fails or when it is no record.
  virtual QvSmartPtr<QvDbSymbolTableRecord> openRecord(const QvString& name, QvDbOpenMode mode,
                                                       bool openErased = false) const;
  // Whether an index entry holds id, erased records included.
  virtual bool hasRecordId(QvDbObjectId id) const;
  // Whether a live record has name.
  virtual bool hasRecordName(const QvString& name) const;
  virtual QvDbSymbolTableIteratorPtr createIterator(bool atBeginning = true,
                                                    bool skipErased = true) const;
  // Adds record; its id. 122 when the table is not in a database, 63 for a record class the
  // table does not take, 62 without write access, 106 for an empty name,
  // QvError_DuplicateRecordName (104) when a live record has the name. A record not yet
  // resident is added to the database with the table as owner.
  virtual QvDbObjectId addRecord(QvDbSymbolTableRecord* record);

  // The records after the table in a DXF file: each live record's DXF form (xref-dependent
  // ones left out of files while VISRETAIN is off), then 0 "ENDTAB". The records are those of
  // createIterator, or of the iterator given.
  void writeRecordsDxf(QvDbDxfFiler* filer) const;
  void writeRecordsDxf(QvDbDxfFiler* filer, QvDbSymbolTableIterator& iterator) const;
  // Reads records through the filer's controller up to 0 "ENDTAB" and adds them. An item not
  // of group 0 gives 69, an object that is no record 63. A duplicate name (newer than R12) or
  // an empty name is reported to the filer's audit record, else warned, and the record left
  // out of the table; in R12 a duplicate gives its state to the older record and is erased.
  QvResultCode readRecordsDxf(QvDbDxfFiler* filer);

  QvDbSymbolTableImpl* tableImpl() const { return static_cast<QvDbSymbolTableImpl*>(impl()); }

 protected:
  // addRecord's checks before the name is looked at: 122, 63, 62 and 106 as there.
  void checkRecordToAdd(QvDbSymbolTableRecord* record);
  // Adds the record to the database with the table as owner (or, resident, makes the table
  // its owner) and appends it with its index entry at place at; its id.
  QvDbObjectId insertRecord(QvDbSymbolTableRecord* record, QvDbSymbolTableImpl::Position at);

 private:
  void addReadRecord(QvDbDxfFiler* filer, QvDbSymbolTableRecord* record);
};

using QvDbSymbolTablePtr = QvSmartPtr<QvDbSymbolTable>;

