// The implementation record behind every database: the header variables, the ids of the
// tables and standard dictionaries, the class map, the id table with the handle seed, the host
// services, the database reactors, the values a file carries besides its header and the object
// context manager. The raw stores put a value into its field without notice, undo or check.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/db/core/database/classes_dictionary.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/database/database_file_values.h"
#include "kit/db/core/database/units_formatter.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/header/header_variables.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/ids/pager.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/rx/file_version.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvDbDatabaseReactor;
class QvDbTransactionReactor;
class QvDbHostAppServices;
class QvDbObjectContextManager;

// Bits of the database's undo and recording flags word.
enum QvDbUndoFlag : std::uint32_t {
  kQvUndoReplaying = 0x1,    // an undo or redo replays records
  kQvUndoPartialOpen = 0x2,  // a partial record is open: operation records may follow
  kQvUndoRecordAgain = 0x4,  // the next change records again (set by addObject)
  kQvUndoRecordingOff = 0x8, // switched off: nothing is recorded
  kQvUndoAborting = 0x10,    // an abort replays records back to its transaction's start
  kQvUndoBracketOpen = 0x20, // cleared by the records -4 and -5
  kQvUndoPassingMarks = 0x80,  // a replayed switch-on (-1): marks do not end the replay
};

// The neighbour links of an entity whose class is not built, read from its common part.
struct QvDbKeptEntityLinks {
  QvDbObjectId previous;
  QvDbObjectId next;
};

class QvDbDatabaseImpl : public QvDimensionInfo, public QvDbObjectImpl {
 public:
  // Construction values (imperial; DWGCODEPAGE 0). Code 254 when the object context manager
  // class is not registered; nothing of the record survives.
  QvDbDatabaseImpl();
  // Takes the object paging list down, then releases the id table (every stub and resident
  // object), then the other members.
  ~QvDbDatabaseImpl() override;

  // Every header and dimension variable to its default for measurement (0 imperial, else
  // metric); ids of tables and records, the id table and the file's values stay.
  void setDefaults(int measurement);

  // The header audit: every header variable by its row's rule, then the checks that tie the
  // header to objects (header_audit.cpp). object is the database.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  // The raw stores of the composite variables (points, vectors, ids, texts, colours):
  // storeHeaderNAME puts the value into its field, even an equal one, with no notice, undo or
  // check. Readers, setDefaults and the setters (after their notices) use them.
#define QV_RAW_STORE(NAME, KIND, PART, FIELD) \
  void storeHeader##NAME(const QV_HEADER_TYPE(KIND)& value) { PART FIELD = value; }
#define QV_RAW_STORE_Real(...)
#define QV_RAW_STORE_Flag(...)
#define QV_RAW_STORE_UInt8(...)
#define QV_RAW_STORE_Int8(...)
#define QV_RAW_STORE_Int16(...)
#define QV_RAW_STORE_Int32(...)
#define QV_RAW_STORE_Date(...)
#define QV_RAW_STORE_AnnoScale(...)
#define QV_RAW_STORE_Point3d(NAME, PART, FIELD) QV_RAW_STORE(NAME, Point3d, PART, FIELD)
#define QV_RAW_STORE_Point2d(NAME, PART, FIELD) QV_RAW_STORE(NAME, Point2d, PART, FIELD)
#define QV_RAW_STORE_Vector3d(NAME, PART, FIELD) QV_RAW_STORE(NAME, Vector3d, PART, FIELD)
#define QV_RAW_STORE_Id(NAME, PART, FIELD) QV_RAW_STORE(NAME, Id, PART, FIELD)
#define QV_RAW_STORE_Color(NAME, PART, FIELD) QV_RAW_STORE(NAME, Color, PART, FIELD)
#define QV_RAW_STORE_Text(NAME, PART, FIELD) QV_RAW_STORE(NAME, Text, PART, FIELD)
#define QV_HEADER_VAR(NAME, KIND, FIELD, ...) QV_RAW_STORE_##KIND(NAME, header., FIELD)
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) QV_RAW_STORE_##KIND(NAME, , FIELD)
#include "kit/db/core/header/dim_vars.def"
  // CANNOSCALE: holds scale (null allowed) and releases the one held before; a scale context
  // also becomes the current context of the "ACDB_ANNOTATIONSCALES" collection (a refusal of
  // the collection is passed over).
  void storeHeaderCANNOSCALE(QvRxObject* scale);
#undef QV_RAW_STORE
#undef QV_RAW_STORE_Real
#undef QV_RAW_STORE_Flag
#undef QV_RAW_STORE_UInt8
#undef QV_RAW_STORE_Int8
#undef QV_RAW_STORE_Int16
#undef QV_RAW_STORE_Int32
#undef QV_RAW_STORE_Date
#undef QV_RAW_STORE_AnnoScale
#undef QV_RAW_STORE_Point3d
#undef QV_RAW_STORE_Point2d
#undef QV_RAW_STORE_Vector3d
#undef QV_RAW_STORE_Id
#undef QV_RAW_STORE_Color
#undef QV_RAW_STORE_Text

  // The handle the next new object takes: the larger of the id table's seed and the seed read
  // from a file (the id table's on a tie).
  QvDbHandle nextHandle() const;
  // The raw store of the handle seed read from a file.
  void storeHandseed(QvDbHandle seed) { fileHandseed_ = seed; }
  QvDbHandle fileHandseed() const { return fileHandseed_; }
  // An object whose add was undone gives its handle back: its stub is marked and the id table's
  // seed comes down over every marked stub at its top, so that the objects made next take the
  // same handles again (a save taken back leaves no gap in the handles).
  void giveHandleBack(QvDbStub* stub);
  // An object whose handle was given back comes back: the mark goes and the seed rises above
  // it. Nothing for an unmarked stub.
  void takeHandleAgain(QvDbStub* stub);
  // The stub a new object takes at handle: a new one, or one whose handle was given back (the
  // redo that could bring its old object back is dropped). Code 15 when the handle is in use.
  QvDbStub* stubForNewObject(QvDbHandle handle);

  // The object paging list, made on first use when the host services hand out a page
  // controller (told this database) that asks for one (pager.h); null otherwise. Made when a
  // file controller is attached and when the default contents are made.
  QvDbPager* pager();
  // The list made before, or null; never makes one.
  QvDbPager* existingPager() const { return pager_.get(); }

  QvStubBTree& idTable() { return idTable_; }
  const QvStubBTree& idTable() const { return idTable_; }
  QvRxClassesDictionaryImpl& classMap() { return classMap_; }
  const QvRxClassesDictionaryImpl& classMap() const { return classMap_; }
  QvDbObjectContextManager* contextManager() const { return contextManager_.get(); }

  QvDbHostAppServices* hostServices = nullptr;
  // The units formatter, told its database by the database's constructor.
  QvStaticRxObject<QvDbUnitsFormatterImpl> unitsFormatter;
  QvArray<QvDbDatabaseReactor*> reactors;
  std::uint32_t undoFlags = kQvUndoPartialOpen;
  // The undo filer (none until an undo mark or a transaction makes one).
  QvDbUndoFilerPtr undoFiler;
  // The transaction depth (0: none open) and the objects changed in the open transactions,
  // each held open with a reference until the outermost transaction ends.
  std::int32_t transactionDepth = 0;
  // Counts the undo marks set outside transactions: the step an object's full record belongs to.
  std::uint32_t undoStep = 0;
  std::vector<QvDbObjectPtr> enlisted;
  QvArray<QvDbTransactionReactor*> transactionReactors;
  // The objects whose close notices a replay left for later, oldest first.
  std::list<QvDbObjectId> pendingCloseNotices;
  // The id mapping of a merge in progress and its prefix record id.
  QvDbIdMappingPtr idMappingInUse;
  QvDbObjectId idMappingPrefixRecordId;
  // The long transaction in progress.
  QvDbObjectId activeLongTransaction;
  // The "*U" block a merge uses, null until first asked.
  QvDbObjectId scratchBlockId;
  // Set while a file is read (no loader record is built yet).
  bool readingFile = false;
  // Set while the database is written to a file.
  bool savingFile = false;

  // How the file being read is read: -1 no file (as constructed), 1 by a DXF loader, 0 by any
  // other (the default contents of an R12 file leave out the standard records).
  std::int8_t sourceFormat = -1;

  // Table and named-object dictionary ids.
  QvDbObjectId blockTableId, dimStyleTableId, layerTableId, linetypeTableId, textStyleTableId,
      ucsTableId, viewTableId, viewportTableId, regAppTableId, vxTableId, namedObjectsDictId,
      fontTableId;

  // Cached ids of the standard dictionaries and records (null until first asked).
#define QV_STANDARD_DICTIONARY(getter, name, quiet) QvDbObjectId getter##Cache;
#include "kit/db/core/database/standard_dictionaries.def"
#undef QV_STANDARD_DICTIONARY
#define QV_STANDARD_RECORD(getter, table, name) QvDbObjectId getter##Cache;
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD
  QvDbObjectId standardTextStyleCache, standardDimStyleCache;
  QvDbObjectId byLayerMaterialCache, byBlockMaterialCache, globalMaterialCache;

  // The controller the database is attached to (a loader until it has loaded everything).
  QvDbFilerControllerPtr fileController;
  // The name of the file last read or written.
  QvString fileName;
  // The version of the file the database was read from, and its maintenance release.
  QvDbFileVersion originalVersion = kQvDwgVersionNewest;
  std::int32_t originalMaintenance = kQvDwgMaintenanceNewest;
  // The version the database stands for now (a save's target while it prepares and writes).
  QvDbFileVersion currentVersion = kQvDwgVersionNewest;
  std::int32_t currentMaintenance = kQvDwgMaintenanceNewest;
  // The first of the file header's value pairs (the host services' new-database tag).
  std::int32_t databaseTag = 0;
  // The general header variables (the dimension variables are the QvDimensionInfo part).
  QvDbHeaderVariables header;
  // What a DWG file carries besides its header variables.
  QvDbFileValues fileValues;
  // USERS1 to USERS5 and BINDTYPE: kept with the drawing but outside its header record, set
  // only by name (empty and 0 in a new database).
  static constexpr int kUserTextCount = 5;
  QvString userTexts[kUserTextCount];
  std::int16_t bindType = 0;
  // The links of R13-R2000 entities of classes not built, by stub, so that the linked entity
  // lists of their blocks walk through them (the entities themselves stay unread).
  std::unordered_map<const QvDbStub*, QvDbKeptEntityLinks> keptEntityLinks;
  // Counts the objects a save preparation prepares (kit/db/versions); runs while it works.
  QvDbConversionMeter conversionMeter;
  // The entities a save preparation met with a transparency the file's version has no place
  // for; the preparation tells their count when it is done.
  std::int64_t transparenciesLeftOut = 0;
  // The gradient hatches a save preparation met for a file of a version without gradients,
  // each then filled in its gradient's first colour; the preparation tells their count.
  std::int64_t gradientsLeftOut = 0;
  // The splines a save preparation met holding control data beside fit data for a DWG file,
  // whose record holds one of them: written with their control data; the preparation tells
  // their count.
  std::int64_t splineFitDataLeftOut = 0;
  // The annotative entities a save preparation saved as older versions hold them: moved to a
  // layer of their annotation scale, or replaced by a block of their copies at each scale; the
  // preparation tells their count.
  std::int64_t annotativeObjectsDecomposed = 0;
  // The preview images a DWG file holds (header data, device-independent bitmap, metafile),
  // read only when previewWanted is set before the load.
  bool previewWanted = false;
  std::array<QvArray<std::uint8_t>, 3> preview;
  // The summary information (drawing properties), made on first need by the object areas.
  QvRxObjectPtr summaryInfo;
  // The entities changed in each block whose indexes are kept up to date, noted since their
  // last update; made by the first block watched.
  QvRxObjectPtr watchedBlocks;
  QvRxObjectPtr fileDependencies;  // the file dependency manager, made on first use
  // The names of the header round-trip entries a load of an R13/R14 file read into the header
  // (and took out of their dictionary), in their reading order; the next audit says them.
  std::vector<QvString> headerRoundTripTaken;
  // The proxy flags and application names of the file's class records whose names the kit has
  // registered classes for, by class name: written back in place of the registered class's own,
  // so that a class list read from a file is written as the file had it.
  struct FileClassRecord {
    std::uint32_t proxyFlags = 0;
    QvString applicationName;
  };
  std::map<QvString, FileClassRecord, QvKeyLess> fileClassRecords;
  // The classes that classes listed by name replaced in the newest entry of their name, each
  // with the name, while a file's class list is read: qvFinishFileClasses replaces them at the
  // other entries holding them too.
  std::vector<std::pair<QvRxObjectPtr, QvString>> classesReplacedByName;
  // The numbers a DWG file of version gives the class map's classes, as of the map's revision
  // (kept for the proxies of a save); listings counts the times they were worked out.
  struct FileClassNumbers {
    int version = -1;
    std::uint64_t revision = 0;
    std::unordered_map<const QvRxClass*, std::int32_t> numbers;
    std::uint64_t listings = 0;
  };
  FileClassNumbers fileClassNumbers;

 private:
  QvStaticRxObject<QvRxClassesDictionaryImpl> classMap_;
  QvDbObjectContextManagerPtr contextManager_;
  QvDbHandle fileHandseed_ = 0;
  // Last, so that it goes first: every resident object is released before the rest.
  QvStubBTree idTable_;
  // Taken down first of all (see the destructor).
  std::unique_ptr<QvDbPager> pager_;
};
