// The base of every symbol-table record: a name, a flags byte and the block record of the
// external reference the record depends on. A change of name of a resident record goes
// through its owning table, which keeps its name index in step.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/row_filing_overrides.h"

class QvDbIdMapping;
struct QvDbIdMappingPair;
class QvDbSymbolTable;
class QvDbSymbolTableRecord;

class QvDbSymbolTableRecordImpl : public QvDbObjectImpl {
 public:
  // Bits of the flags byte the base knows; the others belong to the concrete records.
  static constexpr std::uint8_t kXrefDependent = 0x10;
  static constexpr std::uint8_t kXrefResolved = 0x20;
  static constexpr std::uint8_t kDwgFlag64 = 0x40;

  QvDbSymbolTableRecordImpl() = default;

  // An erased record stays with its table (it may be unerased and still answers its name).
  bool mayDeleteOnErase() const override { return false; }
  // Records carry no extended data into R12 files.
  bool keepsXDataFor(int version) const override;
  // The base step, then the name shortening of old target versions (see record_names.h); a
  // DWG save keeps the long name in the round-trip xrecord while SAVEROUNDTRIP is on.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load of an R14 or older file (not while being saved): a long name the round-trip
  // xrecord keeps for the record's name is given back, and the xrecord loses it.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // Looks the text before a vertical bar at index 1 or later up in blockTable (erased records
  // left out) and stores what it finds (null when nothing) as the xref block id.
  virtual void resolveXrefBlockId(QvDbSymbolTable* blockTable);
  // The name audit (see record_names.h).
  virtual void auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info);
  // The xref block of a dependent record must be an external reference with a path (found
  // again by the name's prefix when it is missing, else the dependence is removed); a record
  // that is not dependent keeps no xref block (or becomes dependent when its name's prefix
  // names that block).
  void auditXrefDependence(QvDbSymbolTableRecord* record, QvAuditInfo* info);
  virtual std::uint8_t flags() const { return flags_; }
  virtual void setFlags(std::uint8_t flags) { flags_ = flags; }
  // Stores id; the dependent bit follows whether it is null.
  virtual void setXrefBlockId(QvDbObjectId id);
  QvDbObjectId xrefBlockId() const { return xrefBlockId_; }
  // The plain store of the readers; flags stay.
  void setXrefBlockIdOnly(QvDbObjectId id);
  virtual const QvString& name() const { return name_; }
  // Every change of name: nothing for the same name (exact comparison); a record outside a
  // database, or whose owner is no table, stores it; a resident record refuses an empty name
  // (106); otherwise the owning table, which must be open for write (62), moves the record's
  // index entry, a live record of the name giving QvError_DuplicateRecordName (104).
  virtual void setName(const QvString& name);
  // The plain store; touches no index.
  virtual void storeName(const QvString& name) { name_ = name; }
  // The plain store of the name the table's index knows, which block records keep apart from
  // the name as set (for a numbered name); touches no index.
  virtual void storeIndexName(const QvString& name) { name_ = name; }
  // The name as written to files.
  virtual QvString nameForFiling() const { return name_; }
  // Whether DXF may carry an empty name (text style records of shape files).
  virtual bool mayFileEmptyName() const { return false; }
  // Whether the DXF name is followed by 70 with the flags (block records write their own).
  virtual bool writesDxfFlags() const { return true; }
  // Gives the record (open for write) the name shortened for an old target version: through
  // setRecordName, a name another record holds made unique. Block records override it for the
  // names their table numbers.
  virtual void takeShortName(QvDbSymbolTableRecord* record, const QvString& shortName, int version);
  // Numbers an anonymous name for the record's position in its table's list (block records:
  // "*U" at position 12 becomes "*U12"); nothing for other records.
  virtual void numberAnonymousName(std::size_t /*position*/) {}
  // The name a record bound or attached under an external reference takes (the plain store of
  // qvBoundRecordName of kind, policy, the current name, baseName, n and prefix): true. Block
  // records and registered applications answer for themselves (false: the name stays).
  virtual bool bindName(int kind, int policy, const QvString& baseName, int n, const QvString& prefix);
  // Adds record (a clone, this its implementation) to table by the mapping's duplicate policy
  // (see qvAddClonedRecord): true when added; the record the pair then stands for is resolved
  // when it depends on an external reference. Block records add more.
  virtual bool addToTable(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                          QvDbSymbolTableRecord& record);
  // A dependent record whose name has no vertical bar loses the dependent and resolved bits.
  void dropDependenceWithoutBar();
  // Opens the owner and, when it is a table, clears its index-sorted flag; true.
  bool invalidateOwnerIndex();

 private:
  std::uint8_t flags_ = kDwgFlag64;
  QvDbObjectId xrefBlockId_;
  QvString name_;
};

class QvDbSymbolTableRecord : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSymbolTableRecord)

  // Over impl (the pair's embedded record, see object_with_impl.h).
  explicit QvDbSymbolTableRecord(QvDbSymbolTableRecordImpl* impl);
  // A new record with a fresh implementation (flags 0x40, null xref block, empty name).
  static QvRxObject* constructInstance();

  // Erasing is always allowed; unerasing answers 104 when the owning table asks for unique
  // names and already has a live record of this name.
  QvResultCode checkErase(bool erasing) const override;
  // A clone (open for write) added to owner, a table, by the mapping's duplicate-record
  // policy: 4 names it "$n$name" with the first n the table takes, 5 strips such a prefix,
  // any other adds it as it is. A name the table holds maps the source to that record (pair
  // .value): under policy 2 the clone takes the record's id, else the clone is left owned by
  // the database. An owner that is no table: the object base's rule.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;
  // Clears the owning table's sorted flag.
  void onSwapIdWith(QvDbObjectId otherId, bool swapExtensionData, bool swapExtDict) override;

  // DWG, after the object's part: the name, then the flags byte (in-memory filers) or, in
  // files, the 64-flag, the resolved bit and the dependent bit (up to 2004) or the dependence
  // word 0x100 (2007 on), then the xref block as a hard pointer (null unless dependent). A
  // dependent record read from a file naming its xref is erased while VISRETAIN is off (88).
  // DXF: 100 "AcDbSymbolTableRecord", 100 the class name, 2 the name for filing (an empty one
  // refused with 37), 70 the flags without the 64-flag; R12: 2 and 70 alone. Reading passes
  // over the "AcDbSymbolTableRecord" subclass; names and flags are the concrete records' to
  // read.
  QV_ROW_FILING_OVERRIDES;
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override;

  // Whether the record is the block record of an external reference or overlay with a path
  // (block records answer).
  virtual bool isExternalReferenceWithPath() const { return false; }
  // The name; requires read access (61).
  virtual QvString recordName() const;
  // Requires write access (62); see QvDbSymbolTableRecordImpl::setName.
  virtual void setRecordName(const QvString& name);
  // Xref-dependent and xref-resolved; require read access.
  bool flagBit4() const;
  bool flagBit5() const;

  QvDbSymbolTableRecordImpl* recordImpl() const {
    return static_cast<QvDbSymbolTableRecordImpl*>(impl());
  }
};

using QvDbSymbolTableRecordPtr = QvSmartPtr<QvDbSymbolTableRecord>;

// The name of the record of id, opened for read even when erased; empty for a null id, a
// failed open or an object that is no record.
QvString qvRecordNameOfId(QvDbObjectId id);
// The record's plain name store, without checks.
void qvAssignRecordName(QvDbSymbolTableRecord* record, const QvString& name);
