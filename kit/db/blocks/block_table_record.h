// A block definition: a named record of the block table owning a list of entities, its block
// begin and block end markers, its origin and description, and the block references that
// insert it. Model space and the paper spaces are block records too.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/symtab/text_style_table_record.h"

#include <memory>
#include <vector>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/ge/point3d.h"

class QvDbBlockTableRecordImpl;
class QvDbBlockTableRecord;
class QvDbDatabase;

// The drawing an external reference block shows once resolved: the database read from its
// file and the id mapping of the merge, whose pairs redirect that database's merged records to
// the host's. Letting it go ends the redirection before the mapping and the database go.
struct QvDbXrefAttachment {
  QvSmartPtr<QvDbDatabase> database;
  QvDbIdMappingPtr mapping;
  QvDbXrefAttachment() = default;
  QvDbXrefAttachment(const QvDbXrefAttachment&) = delete;
  QvDbXrefAttachment& operator=(const QvDbXrefAttachment&) = delete;
  ~QvDbXrefAttachment();
  // Redirects every key of the mapping paired with a value to that value (flag 0x100 of its
  // stub): the external database's ids then resolve to the host's records.
  void startRedirection();
  // Clears the redirection of every key of the mapping.
  void endRedirection();
};

// The block record's entity list: any entity but the markers, sequence ends, vertices, face
// records and attributes.
class QvDbBlockEntities final : public QvEntityContainer {
 public:
  explicit QvDbBlockEntities(QvDbBlockTableRecordImpl& owner) : owner_(owner) {}
  QvDbObjectImpl* ownerImpl() const override;
  bool isAllowedEntityClass(const QvRxClass* cls) const override;

 private:
  QvDbBlockTableRecordImpl& owner_;
};

class QvDbBlockTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  // Bits of the flags byte.
  static constexpr std::uint8_t kAnonymous = 0x01;
  static constexpr std::uint8_t kHasAttributes = 0x02;
  static constexpr std::uint8_t kXref = 0x04;
  static constexpr std::uint8_t kOverlay = 0x08;
  // Bits of blockFlags.
  static constexpr std::uint32_t kUnloaded = 0x2;
  static constexpr std::uint32_t kNotStandardName = 0x4;
  static constexpr std::uint32_t kDrawing = 0x8;
  // An external reference whose drawing failed to load; whose file was not found.
  static constexpr std::uint32_t kXrefLoadFailed = 0x1;
  static constexpr std::uint32_t kXrefFileNotFound = 0x10;

  QvDbBlockTableRecordImpl();

  QvOwnedEntities* entityContainer() const override { return const_cast<QvDbBlockEntities*>(&entities); }
  // The base audit, the markers, the description, the entity list and the attribute flag.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // What versions up to 2004 lack fields for, written before such a save and read back after
  // such a load: the scaling and explodability in the xrecord "Edit" of the dictionary
  // "AcDbBlockTableRecordData" in the extension dictionary, and the insert units in the
  // record's "ACAD" extended data (0 without them). The load takes the xrecord's items back
  // and leaves it emptied under its handle; a save in such a version fills it again.
  void writeBlockDataXrecord(QvDbObject* record);
  void readBlockDataXrecord(QvDbObject* record);
  // Whether the record's extension dictionary holds the xrecord "Edit", emptied or not.
  bool holdsBlockDataXrecord(const QvDbObject* record) const;
  void writeDesignCenterXData();
  std::int16_t readDesignCenterUnits() const;
  // An unloaded xref saved as R14 or older carries the entry "ACAD_UNLOAD" in its extension
  // dictionary; loading such a file sets the unloaded bit again and drops the entry, and drops
  // "ACAD_BLKREFS" of any record.
  void writeUnloadMarker(QvDbObject* record);
  void readOlderEntries(QvDbObject* record);
  // The name the table knows (numbered for an anonymous block).
  const QvString& name() const override { return indexName; }
  // Both names.
  void storeName(const QvString& name) override;
  // The full name alone.
  void storeIndexName(const QvString& name) override { indexName = name; }
  // The spaces and anonymous records, which the table keeps apart or numbers, store the name;
  // others go through the table's index.
  void setName(const QvString& name) override;
  QvString nameForFiling() const override { return indexName; }
  bool writesDxfFlags() const override { return false; }
  // A name read from a file: "*U12" keeps "*U" as its base name and "*U12" as the full one.
  void storeLoadedName(const QvString& name, int version);
  // The spaces and the anonymous records take their shortened full name as a load stores it
  // (setRecordName refuses a numbered anonymous name); others as every record does.
  void takeShortName(QvDbSymbolTableRecord* record, const QvString& shortName, int version) override;
  // The numbered full name for position n of the table's list (anonymous records only).
  void numberAnonymousName(std::size_t position) override;
  // A bound name: none for an external reference that is no overlay, nor for an overlay but
  // under policies 1 and 4; other named records take the base record's (policy 4 for an
  // overlay), an anonymous one appends "|REF" under policy 3 with kind 4. The full name then
  // becomes the name as set.
  bool bindName(int kind, int policy, const QvString& baseName, int n, const QvString& prefix) override;
  // The base record's step; an external reference or overlay is then listed among the nested
  // references of the block the mapping's prefix record names (63 when that is no block record).
  bool addToTable(QvDbIdMappingPair& pair, QvDbSymbolTable& table, QvDbIdMapping& mapping,
                  QvDbSymbolTableRecord& record) override;
  // A member of the record was modified and closed: object must be a block record (63
  // otherwise); nothing else happens.
  void memberModified(QvDbObject* object, const QvDbObject* member) override;
  bool isAnonymous() const { return (flags() & kAnonymous) != 0; }
  bool isXrefOrOverlay() const { return (flags() & (kXref | kOverlay)) != 0; }

  QvDbBlockEntities entities{*this};
  QvDbObjectId layoutId;
  std::uint32_t blockFlags = kNotStandardName;
  QvGePoint3d origin;
  QvString description;
  QvString indexName;
  QvArray<std::uint8_t> previewBytes;
  std::vector<QvDbObjectId> referenceIds;
  QvDbObjectId blockBeginId;
  QvDbObjectId blockEndId;
  QvString xrefPath;
  // The path's entry in the database's file dependencies ("Acad:XRef").
  QvFontFileDependency xrefPathEntry = [] {
    QvFontFileDependency entry;
    entry.feature = QvString(kQvXrefFeature);
    return entry;
  }();
  std::vector<QvDbObjectId> nestedXrefIds;
  // The resolved drawing of an external reference; the one an undo took off, kept for a redo.
  std::shared_ptr<QvDbXrefAttachment> xref;
  std::shared_ptr<QvDbXrefAttachment> parkedXref;
  std::int16_t insertUnits = 0;
  std::uint8_t blockScaling = 0;
  bool explodable = true;
};

class QvDbBlockTableRecord;
// Replays an undo record of entities moved into record (3: they go back to their blocks) or
// out of it (4: they come in again); false for another opcode.
bool qvReplayBlockMove(QvDbBlockTableRecord& record, std::int16_t opcode, QvDbDwgFiler& filer);

class QvDbBlockTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbBlockTableRecord)

  explicit QvDbBlockTableRecord(QvDbBlockTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();
  QvDbBlockTableRecordImpl* blockImpl() const { return static_cast<QvDbBlockTableRecordImpl*>(impl()); }

  // Appends entity (write access): its id, or null while the record is outside a database.
  QvDbObjectId appendEntity(QvDbEntity* entity);
  // Moves the entities of ids from their block records into this one (write access), recorded
  // for undo. 74 for a record outside a database; for an id that does not open for write its
  // open's code, 101 for no entity, 122 outside a database, 40 in another database, 25 for a
  // viewport or block marker, 131 when its owner is no block record: the first failure is
  // answered and nothing moves.
  QvResultCode takeEntities(const std::vector<QvDbObjectId>& ids);
  // Whether any block reference inserts this block (a drawing still loading on demand from an
  // R14 or older file is loaded whole first).
  bool hasReferences() const;
  // The block's origin as stored.
  QvGePoint3d storedPoint() const;
  // The entities in append order, or, when sorted and the record's extension dictionary holds
  // a draw-order table ("ACAD_SORTENTS"), in draw order.
  QvDbObjectIteratorPtr newEntityIterator(bool forward = true, bool skipErased = true, bool sorted = false);
  // The markers opened in mode; made when missing and the record is in a database (null
  // outside one).
  QvDbObjectPtr blockBegin(QvDbOpenMode mode);
  QvDbObjectPtr blockEnd(QvDbOpenMode mode);
  // A record of a database closed after it was opened for write gets the markers it still
  // lacks (not while the database reads a file, whose records name their own; not while the
  // marker classes are not registered).
  void onClose() override;
  QvResultCode checkErase(bool erasing) const override;
  void onHandOver(QvDbObject* newObject) override;
  bool hasAttributeDefinitions() const;
  bool isExternalReference() const;
  bool isOverlayReference() const;
  bool isExternalReferenceWithPath() const override;
  bool isLayout() const;
  // Whether block references may explode this block.
  bool isExplodable() const;
  // An xref whose drawing is not loaded (blockFlags bit 1).
  bool isUnloaded() const;
  void setUnloaded(bool unloaded);
  // The stored path of an external reference's drawing. Setting another path (compared
  // exactly) clears kXrefFileNotFound and, in a database, puts it in the old path's place among
  // the file dependencies ("Acad:XRef"); the record's close enters a path not entered yet, an
  // erase takes it out and an unerase puts it back.
  QvString pathName() const;
  void setPathName(const QvString& path);
  // The external references nested in this one's drawing (write access for the changes).
  std::vector<QvDbObjectId> nestedXrefIds() const;
  void addNestedXrefId(QvDbObjectId id);
  void clearNestedXrefIds();
  // The bits of blockFlags telling why the last resolution failed (kXrefLoadFailed,
  // kXrefFileNotFound), set or cleared (write access).
  std::uint32_t xrefFailureFlags() const;
  void setXrefFailureFlags(std::uint32_t bits, bool on);
  // Whether an external database is attached (the resolved mark).
  bool isResolved() const;
  // The attached external database, or null.
  QvDbDatabase* xrefDatabase() const;
  QvDbIdMapping* xrefMapping() const;
  // The object the record holds (its attached drawing), or null; and bit 1 of its flag word
  // (kUnloaded), which the undo records of merges keep. Setting the bit takes write access and
  // records nothing itself.
  QvRxObject* heldObject() const;
  bool flagBit1() const;
  void setFlagBit1(bool on);
  // Attaches a resolved drawing (write access): the record records its state for undo, takes
  // the database's INSBASE as its origin, is marked resolved and loses kXrefLoadFailed. An
  // undo takes the drawing off again, a redo puts it back.
  void attachXref(std::shared_ptr<QvDbXrefAttachment> attachment);
  // Takes the drawing off (write access, recorded for undo): the redirection ends, the mark
  // and kXrefLoadFailed go.
  void detachXref();
  // Undo: an operation record of the record's external-reference state (flags and whether a
  // drawing is attached), written before a change of it.
  void recordXrefStateUndo();
  void replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) override;
  QvDbObjectId layoutId() const;
  void setLayoutId(QvDbObjectId id);
  QvGePoint3d origin() const;
  void setOrigin(const QvGePoint3d& origin);
  QvString comments() const;
  void setComments(const QvString& text);
  // Empties the entity list without touching the entities.
  void clearEntityList();
  // The live block references that insert this block (directOnly) or also, each block once,
  // those that insert the blocks holding them.
  std::vector<QvDbObjectId> collectReferenceIds(bool directOnly = true);

  // Names: a name beginning with "*" other than the spaces' is anonymous; the table numbers it.
  // 106 for an empty name.
  void setRecordName(const QvString& name) override;

  // R12 files define blocks in their BLOCKS section: reading a record is not applicable (4, as
  // for any object).
  QV_ROW_FILING_OVERRIDES;

  // No traits of its own (block_drawing.cpp).
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // Each live entity in append order as a nested drawable; a block drawn again from inside
  // itself (a reference to itself) draws nothing the second time.
  bool drawWorld(QvGiWorldDraw* draw) const override;

 private:
  QvDbObjectPtr marker(QvDbObjectId& id, const char16_t* className, QvDbOpenMode mode);
};

using QvDbBlockTableRecordPtr = QvSmartPtr<QvDbBlockTableRecord>;

// A block reference came to use or left the block (its list of references).
bool qvAddBlockReference(QvDbBlockTableRecord* record, QvDbObjectId referenceId);
void qvRemoveBlockReference(QvDbObjectId recordId, QvDbObjectId referenceId);
// Whether name is an anonymous name of the standard form for version ("*U12", "*D3"...), and
// the full and the base name it splits into.
bool qvSplitAnonymousName(const QvString& name, QvString& fullName, QvString& baseName, int version);

// Walks a block's entities in the order of a draw-order table (which lives above the blocks; the
// database module puts the maker in place): null when table is no draw-order table.
using QvSortedEntityIteratorMaker = QvDbObjectIteratorPtr (*)(QvDbObject& table, QvDbObjectId block, bool forward,
                                                              bool skipErased);
QvSortedEntityIteratorMaker& qvSortedEntityIteratorMaker();
// Brings a draw-order table's pending changes into its sort map and drops the list it built, so
// that the block's next walk in draw order lists the block's entities as they are then;
// nothing for an object that is no draw-order table (the database module puts it in place).
using QvDrawOrderFlusher = void (*)(QvDbObject& table);
QvDrawOrderFlusher& qvDrawOrderFlusher();
// Flushes the record's draw order (before every append, after entities move between blocks):
// nothing without a database, while a file is read, or without an extension dictionary that
// holds a draw-order table.
void qvFlushDrawOrder(QvDbBlockTableRecord& record);

// Resolves an external reference block (loads its drawing and merges what it needs into the
// host), answering a result code; the external reference area puts it in place at the
// database module's start. A block drawn while unresolved and not failed before asks it.
using QvXrefResolver = QvResultCode (*)(QvDbBlockTableRecord* record);
QvXrefResolver& qvXrefResolver();

// Whether SORTENTS of database asks that blocks draw their entities in their draw order on a
// display (false without a database).
bool qvSortsEntitiesForDisplay(QvDbDatabase* database);

// A new block begin or block end marker through its class (254 while it is not registered).
QvDbObjectPtr qvNewBlockBegin();
QvDbObjectPtr qvNewBlockEnd();
