// One drawing held in memory. The database is itself a persistent object: its stub (handle 0,
// not in the id table) holds one reference, the creator another; the release that leaves only
// the stub's reference tells the event reactors and the database reactors that the database is
// going, then deletes it with every object it still holds. All state lives in the
// implementation record (QvDbDatabaseImpl); this class is the public face over it.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/header/header_var_rows.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/rx/file_version.h"
#include "kit/rx/shared_array.h"

class QvAuditInfo;
class QvDbDatabaseImpl;
class QvDbDatabaseReactor;
class QvDbTransactionReactor;
class QvDbFilerController;
class QvStreamBuf;
class QvDbHostAppServices;
class QvDbIdMapping;
class QvDbUndoFiler;
class QvRxClass;
class QvResBuf;
class QvDbUnitsFormatter;

// The first drawing class number (that of the class map's first entry) and the last one.
inline constexpr std::int32_t kQvFirstDrawingClassNumber = 500;
inline constexpr std::int32_t kQvLastDrawingClassNumber = 0xFFFF;

class QvFileDependencyManager;
class QvDbDatabase : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDatabase)

  // Only the class descriptor's creation function (constructInstance) makes databases. Code
  // 254 when the object context manager class is not registered (the module is not started).
  QvDbDatabase();
  ~QvDbDatabase() override;

  // A new database (a QvDbDatabaseHelper) holding one reference for the caller.
  static QvRxObject* constructInstance();

  // Counting: the release leaving only the stub's reference tears the database down.
  void addReference() override;
  void releaseReference() override;

  QvDbDatabaseImpl* databaseImpl() const { return databaseImpl_; }

  // The host services the creator stored (not owned); null for none.
  QvDbHostAppServices* appServices() const;
  void setAppServices(QvDbHostAppServices* services);

  // Database reactors (not held): duplicates allowed; removal takes the first equal entry.
  void addReactor(QvDbDatabaseReactor* reactor);
  void removeReactor(QvDbDatabaseReactor* reactor);
  const QvArray<QvDbDatabaseReactor*>& reactors() const;

  // Undo. The undo filer the database holds, without making one (null until an undo mark or a
  // transaction makes it).
  QvDbUndoFiler* undoFiler() const;
  // The undo filer while records may go into it: one is held, undo is not disabled (the
  // database's nesting count is 0) and a partial record is open; otherwise null. Every undo
  // record of the database is written only through it.
  QvDbUndoFiler* undoFilerIfRecording() const;

  // Transactions group changes: objects changed inside one stay open (enlisted) until the
  // outermost ends; an abort takes back what changed since its start. Ending or aborting at
  // depth 0 is code 192 (no reactor told). The transaction reactors hear starting and started
  // around a start; ending (with outermost ending before the outermost end closes its objects)
  // and ended around an end; aborting and aborted around an abort.
  void startTransaction();
  void endTransaction();
  void abortTransaction();
  std::int32_t transactionDepth() const;
  // Transaction reactors (not held): duplicates allowed, each entry told; removal takes the
  // first equal entry (nothing when absent). A reactor removed during a notice is not told.
  void addTransactionReactor(QvDbTransactionReactor* reactor);
  void removeTransactionReactor(QvDbTransactionReactor* reactor);
  // The close notices of the objects a replay inside a transaction changed wait in a list
  // until the outermost transaction ends or is aborted (or the next transaction, undo mark or
  // recording switch): each object still opened for change then runs its close hook and sends
  // its close notices, and the list empties.
  void queueCloseNotices(QvDbObject& object);
  void flushPendingCloseNotices();
  // Ends the undo step in progress and starts the next one (dropping what a redo could
  // bring back); code 193 inside a transaction.
  void startUndoMark();
  // Takes back the changes since the last undo mark; what the undo changes can be redone.
  // Code 193 inside a transaction, 289 with nothing to undo. A failure of the replay aborts
  // the undo's own transaction and reaches the caller.
  void undo();
  // Brings back what the last undo took back; nothing without it. Code 193 inside a
  // transaction.
  void redo();
  // Undo marks were started: changes are recorded.
  bool hasUndo() const;
  // Undo steps held (0 without an undo filer).
  std::int32_t undoStepCount() const;
  // Switches recording off or on again; code 193 inside a transaction (but while undo
  // replays). While records are taken the switch leaves a record (-2 off, -1 on) and sets the
  // undo filer's recording state (1 off, 2 on). Undo replays across the span recording was
  // off: the marks set meanwhile do not end the step.
  void setUndoRecordingOff(bool off);
  bool isUndoRecordingOff() const;
  // The records -3, -4 and -5 of the database, each the other's inverse in replay (-3 and -4
  // each other's, -5 that of switching recording off). -4 and -5 clear the bracket flag; -5
  // also switches recording on again, and after a replayed switch-on (-1) it only ends the
  // span marks are passed in.
  void recordDatabaseOpcodeMinus3();
  void recordDatabaseOpcodeMinus4();
  void recordDatabaseOpcodeMinus5();
  // Applies one undo record of the database: its marks and its header variables; records of
  // another class tag go to the object base.
  void replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) override;

  // The id mapping of a merge of another drawing's records in progress: held (the one held
  // before is released) with its prefix record id cached; null ends it and the cache.
  void setIdMappingInUse(QvDbIdMapping* mapping);
  QvDbIdMapping* idMappingInUse() const;
  QvDbObjectId idMappingPrefixRecordId() const;
  // The undo record of an id mapping (its databases, context, policy, prefix record and pairs
  // with their stub marks), of this database as the mapping's origin. Replay makes the
  // recorded mapping the one in use (its cached prefix record id left) and records a stub
  // mark record.
  void recordIdMappingUndo(const QvDbIdMapping& mapping);
  // The undo record of the marking step of a merge (no payload). Replay clears the stub marks.
  void recordStubMarkUndo();
  // The undo records of a merge (3) and an unmerge (4) of another drawing's records for a block
  // record of this database: its id, whether it holds its drawing and its flag bit 1 (63 for
  // an object that is no block record). Replay merges or unmerges again, or sets the bit back
  // (database_merges.h).
  void recordMergeUndo(const QvDbObject& blockRecord);
  void recordUnmergeUndo(const QvDbObject& blockRecord);
  // Ends the marking of a merge: records the id mapping in use (when there is one) for undo and
  // lets it go, whose marks then leave the stubs; the cached ids of the standard records,
  // materials, text and dimension styles and the multiline style dictionary are looked up
  // again.
  void clearStubMarks();
  // The long transaction in progress (the null id for none). Setting it records the id it
  // replaces for undo; replay sets that id again.
  QvDbObjectId activeLongTransaction() const;
  void setActiveLongTransaction(QvDbObjectId id);
  // The "*U" block a merge of another drawing's records uses: made and added to the block
  // table on first use (again once it is erased), kept after. The block table's open codes
  // (21 without one); 254 while the symbol tables are not installed.
  QvDbObjectId scratchAnonymousBlockId();

  // The version of the file the database was read from (29 and maintenance 6 for none).
  QvDbFileVersion originalFileVersion(std::int32_t* maintenance = nullptr) const;
  // The version the database stands for now and its maintenance release: 29 and 6, except
  // while a save prepares it for the version it writes. Setting the pair records the pair it
  // replaces for undo (code 62 unless the database is open for write).
  QvDbFileVersion fileVersion(std::int32_t* maintenance = nullptr) const;
  void setFileVersionPair(std::int32_t version, std::int32_t maintenance);
  // The undo record of a switch of the current layout: the layout current before it and the
  // paper-space block it displaced (null when the paper-space block stays). Replay makes that
  // layout current again and, when it is the model layout, that block the paper-space block.
  void recordCurrentLayoutUndo(QvDbObjectId layout, QvDbObjectId paperSpaceBlock);
  // The undo record of a group of dimension variables: chain holds pairs of a buffer with the
  // group code and one with the value to restore, ended by a group code 0. Replay restores
  // each value and records the values it replaces in turn.
  void recordDimVarGroupUndo(const QvResBuf* chain);

  // Makes the dimension style record of id current (DIMSTYLE, undo code 8) and sets the
  // header's dimension variables from it, inside a transaction of its own that an error
  // aborts. The same id changes nothing; the open's code (21 for the null id) and 63 for an
  // object of another class.
  void assignDIMSTYLE(const QvDbObjectId& id);
  // Sets every dimension variable of the header from the dimension style record through its
  // setter (checks, notices, undo); code 20 for null, 63 for another object. A value a setter
  // refuses stops the copy with its error.
  void assignDimensionVariablesFrom(const QvDbObject* dimStyle);
  // Copies the header's dimension variables into the dimension style record as they are (its
  // whole state recorded for undo first); code 20 for null, 63 for another object.
  void copyDimensionVariablesTo(QvDbObject* dimStyle);

  // Files.
  // Reads the drawing of stream into this database (one made without default contents): the
  // controller the stream's first bytes pick reads the file's structure; with partialLoad
  // (granted without an audit record only) the objects load when opened, else all of them now.
  // Code 5 for a null stream; the reader's codes (42, 58, 81, 169…) pass through, and the
  // database then holds no controller.
  void readFile(QvStreamBuf* stream, bool partialLoad = false, QvAuditInfo* auditInfo = nullptr,
                const QvString& password = QvString(), int shareMode = 0);
  // Writes the database to stream: fileType 0 DWG, 1 ASCII DXF, 2 binary DXF; version a file
  // version code. A database still loading on demand loads the rest first. Code 5 for a null
  // stream or another file type, 42 for a DWG version without a writer.
  // The save's preparation for the version written changes the database; those changes are
  // recorded from an undo mark (also while recording is switched off, which it is again
  // afterwards) and taken back after the write, so that the database is afterwards as before.
  void writeFile(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                 bool savePreview = false, int dxfPrecision = 16);
  // writeFile for a database dropped once written (a copy made for another program to read):
  // the same file, but the preparation's changes stay in the database instead of being
  // replayed back at once. They are recorded as writeFile records them, the objects' images
  // written to nowhere (QvDbUndoFiler::dropOuterImages), so the database can no longer undo.
  void writeFileKeepingPreparation(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                                   bool savePreview = false, int dxfPrecision = 16);
  // The same save under the name the front end calls it by.
  void writeToStream(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                     bool savePreview = false, int dxfPrecision = 16);
  // Fills the database with the contents of a valid empty drawing (measurement 0 imperial,
  // else metric): tables, standard records and dictionaries and the header values naming them
  // (a loader of an old format, reading, gets only what such files lack). Made by the maker
  // the database module installs (code 3 without it); the classes' creation codes (254…) pass
  // through and what was added before stays.
  void createDefaultContents(std::int32_t measurement);
  // Audits the database with info, repairing what it finds when info asks: the file
  // controller is let go (what is left loads), then every live object in handle order, opened
  // for write when fixing, runs its own audit; one whose audit throws is reported ("Audit
  // Failed") and erased when fixing (a check not built yet, code 3, leaves it as it is). Then
  // info prints the two summary lines (453, 454). Code 20 without info.
  void audit(QvAuditInfo* info) override;
  // Lets the file controller go after its finishing step (loaders load what is left).
  void closeFileController();
  // The controller the database holds (the loader of a partial load); null for none.
  QvDbFilerController* fileController() const;
  // The name of the file last read or written (empty for none).
  QvString filename() const;
  // The files the drawing depends on: its manager, made on first use.
  QvSmartPtr<QvFileDependencyManager> fileDependencyManager();

  // Objects and handles.
  // Makes object resident under owner with handle (0: the next free handle). The null id for a
  // null object or one resident here already; code 15 for a handle the id table holds.
  QvDbObjectId addObject(QvDbObject* object, QvDbObjectId owner = QvDbObjectId(),
                         QvDbHandle handle = 0);
  // The id of handle; with create an empty stub is made when there is none. Handle 0 gives
  // the null id, or code 5 with create.
  QvDbObjectId idFromHandle(QvDbHandle handle, bool create = false);
  // The next free handle (the larger of the id table's seed and the seed read from a file).
  QvDbHandle handseed() const;
  // True while a file is being read into the database.
  bool isReadingFile() const;
  // True while objects may still come from a file: a file is being read, or a loader stays
  // attached to load objects when they are opened.
  bool isLoadingObjects() const;
  // True while the database is being written to a file (from the save preparation to the last
  // byte); after-load steps of objects read meanwhile know it is no load.
  bool isBeingSaved() const;

  // Drawing classes (the class map; entry p carries class number 500 + p).
  // Enters the object's class unless it is built in; a proxy enters the class it stands for.
  void ensureClassRegistered(const QvDbObject* object);
  // Enters cls by name; present and move: its entry's class is appended again (next number).
  void registerDrawingClass(QvRxClass* cls, bool move);
  // Enters cls so that it carries number: the map padded with empty entries up to it, or the
  // empty entry of number filled (with the class of cls's name when another entry holds the
  // name, as registerDrawingClass with move). A number below the first or held by another class
  // gives cls the next number instead. Code 5 for a null class or a number above kQvLastDrawingClassNumber.
  void registerDrawingClassAt(std::int32_t number, QvRxClass* cls);
  // Adds a registered application record of name to the application table; false when a live
  // one exists. 254 until the symbol tables are loaded, 122 when there is no such table.
  bool registerApplication(const QvString& name);

  // Ids of the tables and the named-object dictionary (null until set by the default
  // contents or a file reader).
  QvDbObjectId blockTableId() const;
  QvDbObjectId dimStyleTableId() const;
  QvDbObjectId layerTableId() const;
  QvDbObjectId linetypeTableId() const;
  QvDbObjectId textStyleTableId() const;
  QvDbObjectId ucsTableId() const;
  QvDbObjectId viewTableId() const;
  QvDbObjectId viewportTableId() const;
  QvDbObjectId regAppTableId() const;
  QvDbObjectId vxTableId() const;
  QvDbObjectId namedObjectsDictionaryId() const;
  // The object context manager (a reference added): it holds the annotation scale collection
  // and its view collection once the annotation classes are registered.
  QvDbObjectContextManagerPtr objectContextManager() const;
  // The font table open for write; when the database holds none, a new one (made through the
  // "AcDbFontTable" descriptor: 254 while it is not registered) is added without owner and
  // kept.
  QvDbObjectPtr fontTable();

  // The standard dictionaries: the cached id while it is not erased, else the entry of the
  // named-object dictionary (created with create when absent). The open's code when that
  // dictionary cannot be opened (21 without one); plotStyleNameDictionaryId then answers its
  // cache instead.
#define QV_STANDARD_DICTIONARY(getter, name, quiet) QvDbObjectId getter(bool create = false);
#include "kit/db/core/database/standard_dictionaries.def"
#undef QV_STANDARD_DICTIONARY
  // The standard records: the cached id while it is not erased, else looked up in its table
  // (the open's code when the table cannot be opened).
#define QV_STANDARD_RECORD(getter, table, name) QvDbObjectId getter();
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD
  // The materials "ByLayer", "ByBlock" and "Global" of the material dictionary (null while
  // it is missing; it is neither created nor does its absence throw).
  QvDbObjectId byLayerMaterialId();
  QvDbObjectId byBlockMaterialId();
  QvDbObjectId globalMaterialId();
  // The current paper-space block record (never cached: it follows the current layout). The
  // block table's open code when it cannot be opened.
  QvDbObjectId paperSpaceId();

  // Layouts (the operations of the layouts' library, code 3 while it has not put them in
  // place). The current layout is the layout of the current space block: model space while
  // TILEMODE is 1, else the current paper-space block.
  QvDbObjectId currentSpaceId();
  QvDbObjectId activeLayoutId();
  // Makes the layout current (TILEMODE and the paper-space block follow); nothing when it is.
  virtual void setCurrentLayoutById(QvDbObjectId layout);
  // 227 when no layout has the name.
  virtual void setCurrentLayout(const QvString& name);
  // The name of the current layout (allowModel) or of the current paper layout; "" when none.
  virtual QvString currentLayoutName(bool allowModel);
  // The layout of the name (without case), null when none; the dictionary is made when missing.
  virtual QvDbObjectId findLayout(const QvString& name);
  virtual void eraseLayout(const QvString& name);
  // A new paper layout with a new paper-space block (its id into blockRecord when given); it
  // does not become current.
  virtual QvDbObjectId createLayout(const QvString& name, QvDbObjectId* blockRecord = nullptr);
  virtual std::int32_t layoutCount();
  virtual void changeLayoutName(const QvString& oldName, const QvString& newName);

  // The database's own record: the header variables in the DWG order of the filer's version
  // (header_order.h). Reading drops the DIMBLK names of old versions.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;

  // The header variables' getters and setters (generated from the header tables).
#include "kit/db/core/header/database_header_members.inc"

  // The value of the system variable name (any case) as its getter gives it: a new result
  // buffer the caller owns. Code 5 for a name no variable has, before anything runs; code 3
  // while the database module (which holds the variables) is not started.
  QvSmartPtr<QvResBuf> valueByName(const QvString& name);

  // The database's units formatter (it lives as long as the database; never null).
  QvDbUnitsFormatter* unitsFormatter() const;

  // The model-space UCS group (UCSORG, UCSXDIR, UCSYDIR, UCSNAME, UCSORTHOVIEW) set together:
  // the reactors hear one change named "UCS". False, with nothing told or stored, when every
  // value equals the stored one (origin and axes within the default tolerance); code 62 when
  // the database is not open for write. assignPaperUcsGroup: the paper-space group ("PUCS").
  bool assignUcsGroup(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis,
                      QvDbObjectId namedUcs, std::int16_t orthoView);
  bool assignPaperUcsGroup(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis,
                           QvDbObjectId namedUcs, std::int16_t orthoView);

 private:
  void registerContextCollections();
  // writeFile, its preparation taken back or kept.
  void saveFile(QvStreamBuf* stream, int fileType, QvDbFileVersion version, bool savePreview, int dxfPrecision,
                bool takeBack);

  QvDbDatabaseImpl* databaseImpl_;
};

using QvDbDatabasePtr = QvSmartPtr<QvDbDatabase>;

// The class the database descriptor creates: a database and nothing more.
class QvDbDatabaseHelper final : public QvDbDatabase {};

// A database made through services' database class, holding one reference for the caller,
// with services as its host services, their tag and their new drawing GUID as FINGERPRINTGUID,
// and with defaults the default contents, without only DWGCODEPAGE the system's code page; the
// event reactors then hear of it. Code 254 when the database class is not registered.
QvDbDatabasePtr qvCreateDatabase(QvDbHostAppServices* services, bool defaults,
                                 std::int32_t measurement);

// What createDefaultContents runs (the database module puts it in the services record).
using QvDbDefaultContentsMaker = void (*)(QvDbDatabase& database, std::int32_t measurement);
