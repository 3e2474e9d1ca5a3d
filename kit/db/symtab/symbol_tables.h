// The concrete symbol tables. Each is a pair (object_with_impl.h) of its public class and a
// table implementation made from the class's row: the table's DXF name, the class of the
// records it takes and whether their names must be unique. The block table's row names none
// (block records are defined above the tables, in kit/db/blocks): it takes any record. Tables
// that keep ids of their own (block, linetype, dimension style) add them to their
// implementation; the other behaviour of each table comes with its records.
#pragma once

#include <vector>

#include "kit/db/core/xdata/res_buf.h"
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

// The block table keeps the model-space and paper-space records in fields of their own,
// outside its ordinary list (see QvDbBlockTableImpl).
class QvDbBlockTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbBlockTable)
  explicit QvDbBlockTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // After the table's part: the model-space and paper-space records as hard owners.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // The first "*Model_Space" and "*Paper_Space" records fill their fields (and the database's
  // model-space id), outside the list and the name index; an anonymous record ("*U") is
  // numbered by its position in the list. 5 for a record of another class.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
  // The two fixed records answer under their names too (in any letter case).
  QvDbObjectId lookupRecordId(const QvString& name, bool includeErased = false) const override;
  bool hasRecordId(QvDbObjectId id) const override;
  bool hasRecordName(const QvString& name) const override;
  // Walks the model-space and paper-space records before the others (after them backwards);
  // a space the table does not hold is passed over.
  QvDbSymbolTableIteratorPtr createIterator(bool atBeginning = true, bool skipErased = true) const override;
  // Makes the record of id, one of the ordinary records, the paper-space record: it and the
  // former paper-space record trade places, id taking the name "*Paper_Space" and the former
  // one that name numbered by the list position it moves into ("*Paper_Space3"). A database
  // whose file named the former record as its paper space names id from then on. 62 without
  // write access, 2 when no index entry holds id, the open's error when either record does
  // not open for write (nothing changed then).
  void makePaperSpaceBlock(QvDbObjectId id);
};
// Whether name is "*Model_Space" or "*Paper_Space", in any letter case.
bool qvIsSpaceBlockName(const QvString& name);
// Whether name is "*Paper_Space" followed by digits only, in any letter case: the block of a
// paper layout, the active one's or another's ("*Paper_Space0").
bool qvIsPaperLayoutBlockName(const QvString& name);
QV_DB_DECLARE_TABLE_CLASS(QvDbLayerTable)
// Besides named styles the text style table holds unnamed shape-file entries: listed with the
// records (filed and iterated), kept out of the name index.
class QvDbTextStyleTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbTextStyleTable)
  explicit QvDbTextStyleTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // A named style as every table adds it; a shape-file entry (62 without write access) keeps
  // an id it has (changing owner) or gets one, and is appended without looking at its name.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
};
class QvDbFontTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbFontTable)
  explicit QvDbFontTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // Adds a font record named after the host's alternate font (FONTALT); nothing when that
  // is empty or the table has no database.
  void addAlternateFontRecord();
};
// The linetype table keeps the "ByBlock" and "ByLayer" records in slots of their own, outside
// its ordinary list and name index; they are found, added and filed as members (see below).
class QvDbLinetypeTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbLinetypeTable)
  explicit QvDbLinetypeTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // "ByBlock" and "ByLayer" (in any case) answer their slots; other names the list.
  QvDbObjectId lookupRecordId(const QvString& name, bool includeErased = false) const override;
  bool hasRecordId(QvDbObjectId id) const override;
  bool hasRecordName(const QvString& name) const override;
  // A record named "ByBlock" or "ByLayer" fills its empty slot (and the database's cached id);
  // a filled slot throws QvError_DuplicateRecordName naming its record.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
  // Walks the ByBlock and ByLayer records before the ordinary ones (after them backwards).
  QvDbSymbolTableIteratorPtr createIterator(bool atBeginning = true,
                                            bool skipErased = true) const override;
  // Files newer than R12 list the ByBlock and ByLayer records before the ordinary ones; R12
  // files leave them out.
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override;
  // After the table's part: the ByBlock and ByLayer slots as hard owners.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
};
// The common base of the view and viewport tables: a symbol table with nothing of its own.
// Its descriptor makes an empty table (drawing version 19).
class QvDbAbstractViewTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbAbstractViewTable)
  explicit QvDbAbstractViewTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
};
class QvDbViewTable : public QvDbAbstractViewTable {
  QV_RX_DECLARE_MEMBERS(QvDbViewTable)
  explicit QvDbViewTable(QvDbSymbolTableImpl* impl) : QvDbAbstractViewTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;
};
QV_DB_DECLARE_TABLE_CLASS(QvDbUCSTable)
// Records of the viewport table may share a name: a viewport configuration is one record per
// tiled viewport, all named after the configuration. The configuration shown is "*Active"; its
// first record in item order is the active viewport.
class QvDbViewportTable : public QvDbAbstractViewTable {
  QV_RX_DECLARE_MEMBERS(QvDbViewportTable)
  explicit QvDbViewportTable(QvDbSymbolTableImpl* impl) : QvDbAbstractViewTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // As the base's add without the duplicate check: a record of a name already used goes into
  // the index before the earlier records of that name.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
  // The first live record in item order named "*Active" in any letter case; null when none.
  QvDbObjectId activeRecordId() const;
  // Makes the record of id the first item, hence the active record when it is named "*Active".
  // Nothing when it is the active record already; 26 when id is no record of this table,
  // QvError_NotThatKindOfClass when it is no viewport record.
  void makeRecordActive(QvDbObjectId id);
};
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
// One record per paper-space viewport of the current layout (DWG files up to R2000). Its
// records need no names: only the second is named "1" and indexed by name.
class QvDbVXTable : public QvDbSymbolTable {
  QV_RX_DECLARE_MEMBERS(QvDbVXTable)
  explicit QvDbVXTable(QvDbSymbolTableImpl* impl) : QvDbSymbolTable(impl) {}
  static QvRxObject* constructInstance();
  static const QvDbTableRow kRow;

  // The second record is named "1" and added as any record (the base's checks); every other
  // one is appended whatever its name, leaving the index to be sorted again. 62 without
  // write access.
  QvDbObjectId addRecord(QvDbSymbolTableRecord* record) override;
};

// Shape-file entries need no name; a record of another class is refused (NotThatKindOfClass).
class QvDbTextStyleTableImpl : public QvDbTableImplOf<QvDbTextStyleTable> {
 public:
  bool needsUniqueName(const QvDbSymbolTableRecord* record) const override;
};

// The block table keeps its model-space and paper-space records apart; null when new.
class QvDbBlockTableImpl : public QvDbTableImplOf<QvDbBlockTable> {
 public:
  QvDbObjectId modelSpaceId;
  QvDbObjectId paperSpaceId;
};

// The linetype table keeps its ByBlock and ByLayer records apart; null when new. Positions
// 32767 and 32766 name them (the null id counts as ByLayer).
class QvDbLinetypeTableImpl : public QvDbTableImplOf<QvDbLinetypeTable> {
 public:
  static constexpr std::int16_t kByLayerIndex = 32767;
  static constexpr std::int16_t kByBlockIndex = 32766;

  QvDbObjectId idAtIndex(std::int16_t position) const override;
  std::int16_t indexOfId(QvDbObjectId id) const override;
  QvString nameAtIndex(std::int16_t position) const override;
  std::int16_t indexOfName(const QvString& name) override;
  // After the table's audit: each slot must hold the record of its name (an empty slot throws
  // the open's error). Swapped records change slots; a record of another name joins the
  // ordinary list; a record of a slot's name in the ordinary list leaves it (and fills its
  // slot when that was emptied); an emptied slot without a record gets a new one. Then
  // "Continuous" must be present and first.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  QvDbObjectId byBlockId;
  QvDbObjectId byLayerId;
};

// The layer table's audit keeps layer "0" present and first (made when missing).
class QvDbLayerTableImpl : public QvDbTableImplOf<QvDbLayerTable> {
 public:
  void audit(QvDbObject* object, QvAuditInfo* info) override;
};

// The viewport table's save and load steps carry the newer viewport settings in older files.
class QvDbViewportTableImpl : public QvDbTableImplOf<QvDbViewportTable> {
 public:
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load, the round-trip entries taken back out of the table's xrecord into the
  // records of the viewports they name.
  void convertForVersion(QvDbObject* object, int context, int version) override;
};

// The viewport table's round-trip entries a save of version 21 to 25 keeps: per distinct
// record rectangle, the visual style with grid and lighting settings when the style opens, and
// the sun when it opens, each under a 102 key made of the record's prefix; null for none.
QvResBufPtr qvViewportTableRoundTrip(const QvDbViewportTable* table, int version);

// The dimension style table's list of record ids in add or read order; empty when new.
class QvDbDimStyleTableImpl : public QvDbTableImplOf<QvDbDimStyleTable> {
 public:
  std::vector<QvDbObjectId> extraRecordIds;
};
