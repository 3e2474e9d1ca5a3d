#include "kit/db/versions/version_preparation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/blocks/invisible_entities.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/record_names.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/versions/dictionary_variables.h"
#include "kit/db/versions/header_round_trips.h"
#include "kit/db/versions/header_variables_in_dictionary.h"
#include "kit/db/versions/header_variables_left_out.h"
#include "kit/db/versions/left_out_of_older_versions.h"
#include "kit/db/versions/r14_header_round_trip.h"
#include "kit/db/versions/version_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

// The host's SAVEROUNDTRIP (on without host services).
bool savesRoundTrip(const QvDbDatabase& database) {
  const QvDbHostAppServices* services = database.appServices();
  return services == nullptr || services->readSAVEROUNDTRIP();
}

// Whether a save as R13 or R14 keeps the header values those files have no place for: with
// SAVEROUNDTRIP on, in a DWG file or a text DXF file of R14.
bool keepsR14HeaderRoundTrip(const QvDbDatabase& database, int fileType, int version) {
  if (!savesRoundTrip(database) || database.namedObjectsDictionaryId().isErased()) return false;
  return fileType == 0 || (fileType == 1 && version > kQvDwgVersionR13);
}

// The maintenance release a file of version carries.
std::int32_t maintenanceRelease(int version) {
  switch (version) {
    case kQvDwgVersionR14: return 9;
    case kQvDwgVersionR2000: return 6;
    case kQvDwgVersionR2007: return 25;
    case kQvDwgVersionNewest: return kQvDwgMaintenanceNewest;
    default: return 0;
  }
}

using DictionaryGetter = QvDbObjectId (QvDbDatabase::*)(bool);

// Erases each of the standard dictionaries that is there and opens (none is made).
void eraseDictionaries(QvDbDatabase& database, std::initializer_list<DictionaryGetter> getters) {
  for (const DictionaryGetter getter : getters) {
    const QvDbObjectPtr dictionary = (database.*getter)(false).openObject(kQvDbForWrite);
    if (dictionary) dictionary->erase(true);
  }
}

// A DXF file of R13 or R14 keeps model space and one paper space and no layouts: the layout
// dictionary is emptied and the blocks of the other paper layouts are erased.
void unlistLayouts(QvDbDatabase& database) {
  const auto layouts = QvDbDictionaryPtr::cast(database.layoutDictionaryId(false).openObject(kQvDbForWrite).get());
  if (!layouts) return;
  const QvDbObjectId model = database.modelSpaceId();
  const QvDbObjectId paper = database.paperSpaceId();
  std::vector<QvDbObjectId> entries;
  for (QvDbDictionaryIteratorPtr it = layouts->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
    entries.push_back(it->objectId());
  for (const QvDbObjectId entry : entries) {
    const auto layout = QvDbLayoutPtr::cast(entry.safeOpenObject(kQvDbForRead, true).get());
    const QvDbObjectId block = layout ? layout->blockTableRecordId() : QvDbObjectId();
    if (!block.isNull() && block != model && block != paper) block.safeOpenObject(kQvDbForWrite)->erase(true);
    layouts->removeById(entry);
  }
}

// An R12 file holds model space and one paper space: the host hears of each other layout,
// whose block the file keeps as a plain block of the same name with the layout's entities.
void tellLayoutsR12KeepsAsBlocks(QvDbDatabase& database) {
  QvDbHostAppServices* services = database.appServices();
  const auto layouts = QvDbDictionaryPtr::cast(database.layoutDictionaryId(false).openObject(kQvDbForRead).get());
  if (services == nullptr || !layouts) return;
  const QvDbObjectId model = database.modelSpaceId();
  const QvDbObjectId paper = database.paperSpaceId();
  for (QvDbDictionaryIteratorPtr it = layouts->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const auto layout = QvDbLayoutPtr::cast(it->objectId().openObject(kQvDbForRead).get());
    const QvDbObjectId blockId = layout ? layout->blockTableRecordId() : QvDbObjectId();
    if (blockId.isNull() || blockId == model || blockId == paper) continue;
    const auto block = QvDbSymbolTableRecordPtr::cast(blockId.openObject(kQvDbForRead).get());
    if (!block) continue;
    QvString blockName = block->recordName();
    blockName.makeUpper();  // as the R12 file names it
    services->warnText(qvAuditMessage(services, eQvLayoutKeptAsBlockText, layout->layoutName(), blockName));
  }
}

// What files of older versions cannot hold: the dictionaries of newer objects, kept while
// SAVEROUNDTRIP is on (their data goes into round-trip records); for R13 and R14 without it the
// layouts, the plot settings and the plot style names, and in a DXF file of those versions no
// layouts are listed and no plot style names kept; the layouts an R12 file keeps as blocks are
// told. The save takes all of it back.
void dropWhatOlderVersionsLack(QvDbDatabase& database, int fileType, int version) {
  if (database.namedObjectsDictionaryId().isErased()) return;
  if (version <= kQvDwgVersionR2004 && !savesRoundTrip(database))
    eraseDictionaries(database, {&QvDbDatabase::visualStyleDictionaryId});
  if (version <= kQvDwgVersionR2000 && !savesRoundTrip(database))
    eraseDictionaries(database, {&QvDbDatabase::colorDictionaryId, &QvDbDatabase::materialDictionaryId,
                                 &QvDbDatabase::tableStyleDictionaryId, &QvDbDatabase::mleaderStyleDictionaryId});
  if (version <= kQvDwgVersionR12) tellLayoutsR12KeepsAsBlocks(database);
  if (version > kQvDwgVersionR14 || version <= kQvDwgVersionR12) return;
  if (!savesRoundTrip(database))
    eraseDictionaries(database, {&QvDbDatabase::layoutDictionaryId, &QvDbDatabase::plotSettingsDictionaryId,
                                 &QvDbDatabase::plotStyleNameDictionaryId});
  else if (fileType != 0)
    unlistLayouts(database);
  if (fileType != 0) eraseDictionaries(database, {&QvDbDatabase::plotStyleNameDictionaryId});
}

void registerNamed(QvDbDatabase& database, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names)
    if (QvRxClass* cls = qvRegisteredClassNamed({name})) database.registerDrawingClass(cls, false);
}

// The nine symbol tables in their preparation order: block, layer, text style, linetype,
// view, UCS, viewport, registered application, dimension style.
std::array<QvDbObjectId, 9> tablesOf(const QvDbDatabaseImpl& impl) {
  return {impl.blockTableId,   impl.layerTableId, impl.textStyleTableId, impl.linetypeTableId, impl.viewTableId,
          impl.ucsTableId,     impl.viewportTableId, impl.regAppTableId, impl.dimStyleTableId};
}

// Marks the xref blocks of every table's records whose dependent names are longer than an R14
// target keeps (qvMarkLongXrefName), before any table is prepared: the block table goes first
// and its xref blocks take their short names from the marks the other tables' records make.
// The marks go when this goes, however the conversion ends.
class LongDependentNames {
 public:
  LongDependentNames(const LongDependentNames&) = delete;
  LongDependentNames& operator=(const LongDependentNames&) = delete;
  explicit LongDependentNames(const std::array<QvDbObjectId, 9>& tables) {
    for (const QvDbObjectId& table : tables) {
      if (table.isErased()) continue;
      QvDbSymbolTablePtr opened(table.safeOpenObject(kQvDbForRead));
      for (QvDbSymbolTableIteratorPtr it = opened->createIterator(); !it->done(); it->step()) {
        QvDbSymbolTableRecordPtr record = QvDbSymbolTableRecordPtr::cast(it->getRecordId().openObject(kQvDbForRead).get());
        if (record) qvMarkLongXrefName(record.get(), marked_);
      }
    }
  }
  ~LongDependentNames() {
    for (QvDbStub* stub : marked_) stub->clearFlags(kQvLongXrefNameMark);
  }

 private:
  std::vector<QvDbStub*> marked_;
};

// The names of the tables' records before an R12 or R14 save shortens them, taken in capitals
// (a name those files keep only in capitals is not renamed); each table whose records were
// renamed is told once, with their count.
class RecordRenames {
 public:
  explicit RecordRenames(const std::array<QvDbObjectId, 9>& tables) {
    for (const QvDbObjectId& id : tables) {
      const QvDbSymbolTablePtr table = QvDbSymbolTablePtr::cast(id.openObject(kQvDbForRead).get());
      if (!table) continue;
      Table& names = tables_.emplace_back(Table{table->tableImpl()->tableName(), {}});
      for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step())
        names.records.emplace_back(it->getRecordId(), capitalNameOf(it->getRecordId()));
    }
  }

  void tell(QvDbHostAppServices* services) const {
    if (services == nullptr) return;
    for (const Table& table : tables_) {
      const auto renamed = std::count_if(table.records.begin(), table.records.end(), [](const auto& record) {
        return !(capitalNameOf(record.first) == record.second);
      });
      if (renamed == 1)
        services->warnText(qvAuditMessage(services, eQvTableRecordRenamedText, table.name));
      else if (renamed > 1)
        services->warnText(qvAuditMessage(services, eQvTableRecordsRenamedText, std::int32_t(renamed), table.name));
    }
  }

 private:
  struct Table {
    QvString name;
    std::vector<std::pair<QvDbObjectId, QvString>> records;
  };
  static QvString capitalNameOf(QvDbObjectId id) {
    QvString name = qvRecordNameOfId(id);
    name.makeUpper();
    return name;
  }
  std::vector<Table> tables_;
};

void prepareOpened(QvDbObjectId id, int fileType, int version) {
  if (id.isErased()) return;
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  object->impl()->prepareForSave(object.get(), fileType, version);
}

// An R12 file has no invisible entities: an invisible entity of a block is left out and told,
// its vertices or attributes with it; whether it was.
bool leftOutAsInvisible(QvDbObject& object, int version) {
  return version <= kQvDwgVersionR12 && qvLeaveOutInvisibleEntity(object, eQvInvisibleLeftOutOfR12Text);
}

// Every other live object, in handle order: what no table or dictionary reaches (extension
// dictionaries of such objects, objects kept by id only, space records and their entities)
// is prepared like the rest, but for the invisible entities an R12 file leaves out. Objects
// already prepared in this save are passed over.
void prepareTheRest(QvDbDatabase& database, int fileType, int version) {
  std::vector<QvDbObjectId> rest;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance())
    if (!it.currentStub()->hasFlags(kQvStubVisited | kQvStubErased | kQvStubErasedForGood))
      rest.push_back(QvDbObjectId(it.currentStub()));
  for (QvDbObjectId id : rest) {
    if (id.stub()->hasFlags(kQvStubVisited)) continue;
    QvDbObjectPtr object = id.openObject(kQvDbForWrite);
    if (!object || object.get() == static_cast<QvDbObject*>(&database) || leftOutAsInvisible(*object, version)) continue;
    object->impl()->prepareForSave(object.get(), fileType, version);
  }
}

// After a DXF or R12 DWG load (the same steps for both): the header variables the file kept in
// its round-trip records come back, and the dimension variables older files lack take the values
// those versions stood for.
void restoreAfterDxfLoad(QvDbDatabase& database) {
  const int version = int(database.originalFileVersion());
  qvReadHeaderRoundTrips(database, version, nullptr);
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  if (version < kQvDwgVersionR13) impl.dimdec = impl.dimtdec = impl.header.luprec;
  if (version < kQvDwgVersionR2000) impl.dimtmove = 2;
}

// What the preparation counted of something the file's version has no place for (counted, set
// back to 0), told once: one's text, or many's with the count.
void tellCountLeftOut(QvDbDatabase& database, std::int64_t& counted, QvResultCode one, QvResultCode many) {
  const std::int64_t count = std::exchange(counted, 0);
  QvDbHostAppServices* services = database.appServices();
  if (count == 0 || services == nullptr) return;
  services->warnText(count == 1 ? qvAuditMessage(services, one)
                                : qvAuditMessage(services, many, std::int32_t(std::min<std::int64_t>(count, INT32_MAX))));
}

// The entities the preparation met with a transparency the file's version has no place for,
// the hatches whose gradients it has none for, the splines whose fit data a DWG record has no
// place for beside their control data and the annotative entities saved in the form it holds
// them in, each told once with their count.
void tellCountsLeftOut(QvDbDatabase& database) {
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  tellCountLeftOut(database, impl.transparenciesLeftOut, eQvTransparencyLeftOutText, eQvTransparenciesLeftOutText);
  tellCountLeftOut(database, impl.gradientsLeftOut, eQvGradientLeftOutText, eQvGradientsLeftOutText);
  tellCountLeftOut(database, impl.splineFitDataLeftOut, eQvSplineFitDataLeftOutText, eQvSplinesFitDataLeftOutText);
  tellCountLeftOut(database, impl.annotativeObjectsDecomposed, eQvAnnotativeObjectDecomposedText,
                   eQvAnnotativeObjectsDecomposedText);
}

// Whether object carries extended data of any application.
bool hasExtendedData(const QvDbObject& object) {
  const QvDbXDataBlock* block = object.impl()->xdataBlock();
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  return block != nullptr && block->nextRecord(offset, entry);
}

// An R12 file keeps no extended data of a table record: each table whose live records carry
// some is told once, with their count.
void tellTableRecordsXDataLeftOut(QvDbDatabase& database) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  for (const QvDbObjectId& id : tablesOf(*database.databaseImpl())) {
    const QvDbSymbolTablePtr table = QvDbSymbolTablePtr::cast(id.openObject(kQvDbForRead).get());
    if (!table) continue;
    std::int32_t count = 0;
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step())
      if (const QvDbObjectPtr record = it->getRecordId().openObject(kQvDbForRead); record && hasExtendedData(*record))
        ++count;
    const QvString name = table->tableImpl()->tableName();
    if (count == 1)
      services->warnText(qvAuditMessage(services, eQvTableRecordXDataLeftOutText, name));
    else if (count > 1)
      services->warnText(qvAuditMessage(services, eQvTableRecordsXDataLeftOutText, count, name));
  }
}

}  // namespace

void qvPrepareDatabaseForVersion(QvDbDatabase* database, int version, int fileType, bool restore) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  QvDbConversionMeter& meter = database->databaseImpl()->conversionMeter;
  meter.setOwner(database);
  meter.startMeter(QvString());
  try {
    if (restore) {
      restoreAfterDxfLoad(*database);
    } else {
      qvConvertDatabaseForSave(database, fileType, version);
    }
    qvRegisterVersionClasses(database, version);
  } catch (...) {
    meter.stopMeter();
    throw;
  }
  std::int32_t maintenance = 0;
  if (database->fileVersion(&maintenance) != version || maintenance != maintenanceRelease(version))
    database->setFileVersionPair(version, maintenanceRelease(version));
  meter.stopMeter();
}

void qvConvertDatabaseForSave(QvDbDatabase* database, int fileType, int version) {
  database->databaseImpl()->transparenciesLeftOut = 0;
  database->databaseImpl()->gradientsLeftOut = 0;
  database->databaseImpl()->splineFitDataLeftOut = 0;
  database->databaseImpl()->annotativeObjectsDecomposed = 0;
  // Counted in the drawing as it is, before the preparation adds its own round-trip records.
  std::vector<QvString> leftOut;
  if (version <= kQvDwgVersionR12)
    leftOut = qvWhatR12LeavesOut(*database);
  else if (version <= kQvDwgVersionR2000 && (fileType != 0 || !savesRoundTrip(*database)))
    leftOut = qvTrueColoursLeftOut(*database, version <= kQvDwgVersionR14);
  // DWG files up to R2000 carry the viewport entity header table of the current layout.
  if (const QvDbVXTableRebuild rebuild = qvDbServices().vxTableRebuild; fileType == 0 && version <= kQvDwgVersionR2000 && rebuild)
    rebuild(*database);
  dropWhatOlderVersionsLack(*database, fileType, version);
  if (version <= kQvDwgVersionR14) {
    if (version > kQvDwgVersionR12 && keepsR14HeaderRoundTrip(*database, fileType, version))
      qvWriteR14HeaderRoundTrip(*database);
    if (version > kQvDwgVersionR12 && fileType != 0)
      eraseDictionaries(*database, {&QvDbDatabase::tableStyleDictionaryId});
  }
  std::optional<LongDependentNames> longNames;
  if (version <= kQvDwgVersionR14) longNames.emplace(tablesOf(*database->databaseImpl()));
  qvTellHeaderVariablesLeftOut(*database, version, savesRoundTrip(*database));
  if (!database->namedObjectsDictionaryId().isErased()) {
    if (version > kQvDwgVersionR2000)
      qvSaveHeaderVarsForNewerVersion(*database);
    else if (savesRoundTrip(*database))
      qvSaveHeaderVarsForOlderVersion(*database);
    else
      qvDropHeaderVarsForOlderVersion(*database);
  }
  if (version > kQvDwgVersionR12 && version <= kQvDwgVersionR2000)
    if (const auto toDwgProps = qvDbServices().summaryInfo.toDwgProps) toDwgProps(database);
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  std::optional<RecordRenames> renames;
  if (version <= kQvDwgVersionR14) renames.emplace(tablesOf(impl));
  for (QvDbObjectId table : tablesOf(impl)) prepareOpened(table, fileType, version);
  if (renames) renames->tell(database->appServices());
  if (version <= kQvDwgVersionR12) tellTableRecordsXDataLeftOut(*database);
  if (!impl.namedObjectsDictId.isErased()) {
    QvDbDictionaryPtr named(impl.namedObjectsDictId.safeOpenObject(kQvDbForWrite));
    QvDbDictionaryPtr variables =
        QvDbDictionaryPtr::cast(named->openEntry(kQvVariableDictionaryName, kQvDbForRead).get());
    // The current annotation scale goes out by name once it has been asked for; a drawing
    // whose scale nobody asked for keeps the name it was read with.
    if (const QvDbObjectContextPtr current = QvDbObjectContextPtr::cast(impl.header.cannoscale.get()))
      qvSetDictionaryVarText(*database, variables, u"CANNOSCALE", current->getName(), QvString());
    if (version == kQvDwgVersionR2007 && int(database->originalFileVersion()) < kQvDwgVersionR2007)
      qvSetDictionaryVarText(*database, variables, u"LIGHTINGUNITS", u"0", QvString());
    named->impl()->prepareForSave(named.get(), fileType, version);
  }
  prepareTheRest(*database, fileType, version);
  tellCountsLeftOut(*database);
  if (QvDbHostAppServices* services = database->appServices())
    for (const QvString& line : leftOut) services->warnText(line);
}

void qvRegisterVersionClasses(QvDbDatabase* database, int version) {
  if (version <= kQvDwgVersionR12) return;
  switch (version) {
    case kQvDwgVersionR13:
      registerNamed(*database, {u"AcDbXrecord"});
      if (savesRoundTrip(*database)) registerNamed(*database, {u"AcDbPolyline", u"AcDbHatch", u"AcDbPlaceHolder", u"AcDbLayout"});
      break;
    case kQvDwgVersionR14:
      registerNamed(*database, {u"AcDbXrecord", u"AcDbPolyline", u"AcDbHatch"});
      if (savesRoundTrip(*database)) registerNamed(*database, {u"AcDbPlaceHolder", u"AcDbLayout"});
      break;
    case kQvDwgVersionR2000:
      registerNamed(*database, {u"AcDbPlaceHolder", u"AcDbLayout"});
      break;
    default:
      break;
  }
  const QvDbObjectId namedId = database->databaseImpl()->namedObjectsDictId;
  if (namedId.isErased()) return;
  QvDbDictionaryPtr named(namedId.safeOpenObject(kQvDbForRead));
  if (!named->lookupId(u"ACAD_VBA").isNull()) registerNamed(*database, {u"AcDbVbaProject"});
}

void qvClearSaveMarks(QvDbDatabase* database) {
  for (QvStubBTreeIterator it(database->databaseImpl()->idTable()); !it.isDone(); it.advance())
    it.currentStub()->clearFlags(kQvStubVisited);
}
