#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/core/filers/dxf_structure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_nesting.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/filers/dxf_block_loading.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/dxf/dxf_messages.h"
#include "kit/db/dxf/dxf_record_names.h"
#include "kit/db/dxf/registered_class_casts.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/versions/version_messages.h"
#include "kit/db/versions/version_preparation.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/progress_meter.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

// A table of the TABLES section: its name there, the class that holds it, where the database
// keeps it.
struct TableKind {
  const char16_t* name;
  const char16_t* className;
  QvDbObjectId QvDbDatabaseImpl::*slot;
};

constexpr TableKind kTables[] = {
    {u"VPORT", u"AcDbViewportTable", &QvDbDatabaseImpl::viewportTableId},
    {u"LTYPE", u"AcDbLinetypeTable", &QvDbDatabaseImpl::linetypeTableId},
    {u"LAYER", u"AcDbLayerTable", &QvDbDatabaseImpl::layerTableId},
    {u"STYLE", u"AcDbTextStyleTable", &QvDbDatabaseImpl::textStyleTableId},
    {u"VIEW", u"AcDbViewTable", &QvDbDatabaseImpl::viewTableId},
    {u"UCS", u"AcDbUCSTable", &QvDbDatabaseImpl::ucsTableId},
    {u"APPID", u"AcDbRegAppTable", &QvDbDatabaseImpl::regAppTableId},
    {u"DIMSTYLE", u"AcDbDimStyleTable", &QvDbDatabaseImpl::dimStyleTableId},
    {u"BLOCK_RECORD", u"AcDbBlockTable", &QvDbDatabaseImpl::blockTableId},
};

const TableKind* tableNamed(const QvString& name) {
  for (const TableKind& table : kTables)
    if (name == table.name) return &table;
  return nullptr;
}

}  // namespace

QvDbDxfLoader::QvDbDxfLoader(QvDbDxfFiler* filer, QvStreamBuf* stream) : filer_(filer), stream_(stream) {
  if (filer_) filer_->setController(this);
  fillClassMap();
}

QvDbDxfLoader::~QvDbDxfLoader() = default;

int QvDbDxfLoader::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
  return version_;
}

QvDbHostAppServices* QvDbDxfLoader::appServices() const {
  return database() != nullptr ? database()->appServices() : nullptr;
}

void QvDbDxfLoader::finishHook() {
  if (database() == nullptr || !filer_) qvRaise(eQvInvalidInput);
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  const bool readingBefore = impl.readingFile;
  impl.readingFile = true;
  QvDbDatabase* target = database();
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfReadStarting(target); });
  startProgress();
  try {
    readWholeFile();
  } catch (...) {
    impl.readingFile = readingBefore;
    if (QvDbHostAppProgressMeter* meter = progressMeter()) meter->stopMeter();
    qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfReadAborted(target); });
    throw;
  }
  impl.readingFile = readingBefore;
  if (QvDbHostAppProgressMeter* meter = progressMeter()) meter->stopMeter();
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfReadEnded(target); });
}

// The meter goes to a hundred over the stream: it steps once per hundredth read (rounded up,
// so that it never passes its limit).
void QvDbDxfLoader::startProgress() {
  constexpr std::int32_t kSteps = 100;
  progressCount_ = 0;
  progressStep_ = std::max<std::uint64_t>(stream_ ? (stream_->length() + kSteps - 1) / kSteps : 0, 1);
  QvDbHostAppProgressMeter* meter = progressMeter();
  if (meter == nullptr) return;
  QvDbHostAppServices* services = appServices();
  meter->startMeter(services != nullptr ? services->messageText(eQvLoadingDxfFileText) : QvString());
  meter->setMeterLimit(kSteps);
}

void QvDbDxfLoader::stepProgress() {
  QvDbHostAppProgressMeter* meter = progressMeter();
  if (meter == nullptr) return;
  for (const std::uint64_t reached = filer_->tell() / progressStep_; progressCount_ < reached; ++progressCount_)
    meter->stepMeter();
}

void QvDbDxfLoader::readWholeFile() {
  QvDbDatabase& target = *database();
  QvDbDatabaseImpl& impl = *target.databaseImpl();
  const bool existing = !target.blockTableId().isNull();
  version_ = kQvDwgVersionR12;
  const QvDbDxfHeaderScan scan = qvScanDxfHeader(*filer_);
  // Stamps past the newest version read (AC1027, AC1032...) are refused naming the stamp.
  if (scan.version == kQvDbFileVersionUnknown) throw QvError_About(eQvInvalidDwgVersion, scan.stamp);
  version_ = scan.version;
  if (!existing) {
    const std::int32_t codePage = impl.header.dwgcodepage;
    impl.originalVersion = QvDbFileVersion(version_);
    impl.originalMaintenance = 0;
    if (scan.handseed != 0) impl.storeHandseed(scan.handseed);
    if (version_ <= kQvDwgVersionR12) target.createDefaultContents(0);
    if (scan.found) {
      filer_->seek(std::int64_t(scan.position), kQvSeekFromStart);
      qvReadDxfHeader(*filer_, target, header_);
    }
    if (impl.header.dwgcodepage <= 1) impl.header.dwgcodepage = codePage;
  }
  standardRecordsDue_ = version_ <= kQvDwgVersionR12 && !existing;
  tablesDue_ = version_ > kQvDwgVersionR12 && !existing;
  try {
    readSections();
  } catch (const QvError& error) {
    if (error.code() != eQvUnexpectedEof || auditRecord() == nullptr) throw;
    reportShortFile();
  }
  ensureTablesOnce();
  ensureStandardRecordsOnce();
  if (!existing) qvResolveDxfHeaderValues(target, header_, auditRecord());
  runResolvers();
  bindXrefDependents();
  convertLoadedObjects();
  if (!existing) restoreDatabase();
  reportUnknownRecords();
}

// Proxies first: one that turns back into the object it stands for (an xrecord whose items the
// file's version could not hold) is that object again when the others' conversion looks for
// it, as a material does for the xrecords of its extension dictionary.
void QvDbDxfLoader::convertLoadedObjects() {
  constexpr int kDxfFile = 1;
  std::vector<QvDbObjectId> proxies, others;
  for (const QvDbObjectId id : loaded_) {
    QvDbObjectPtr object;
    if (id.openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    (object->impl()->proxyStuff() != nullptr ? proxies : others).push_back(id);
  }
  for (const std::vector<QvDbObjectId>* ids : {&proxies, &others}) {
    for (const QvDbObjectId id : *ids) {
      QvDbObjectPtr object;
      if (id.openObjectWithResult(object, kQvDbForWrite) != eQvOk) continue;
      object->impl()->convertForVersion(object.get(), kDxfFile, version_);
    }
  }
  loaded_.clear();
}

// A new database takes back what the file kept for later versions (a database read into
// keeps its own header).
void QvDbDxfLoader::restoreDatabase() {
  constexpr int kDxfFile = 1;
  QvDbNestingRaised nesting(*database());
  qvPrepareDatabaseForVersion(database(), kQvDwgVersionNewest, kDxfFile, true);
}

void QvDbDxfLoader::reportShortFile() {
  QvAuditInfo* info = auditRecord();
  QvDbHostAppServices* services = appServices();
  info->countErrorsFound(1);
  info->countErrorsFixed(1);
  if (services == nullptr) return;
  info->printError(u"DXF file", services->messageText(eQvUnexpectedEof), QvString(), QvString());
}

// An R12 file's standard records are made once: right after its tables, or before the first
// section that may use them, or at the end (readWholeFile).
void QvDbDxfLoader::ensureStandardRecordsOnce() {
  if (standardRecordsDue_) ensureStandardRecords();
  standardRecordsDue_ = false;
}

void QvDbDxfLoader::ensureTablesOnce() {
  if (tablesDue_) ensureTables();
  tablesDue_ = false;
}

void QvDbDxfLoader::ensureTables() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  for (const TableKind& kind : kTables) {
    QvDbObjectId& slot = impl.*(kind.slot);
    if (!slot.isNull()) continue;
    const QvRxClass* cls = qvRegisteredClassNamed({kind.className});
    if (cls == nullptr) continue;
    const QvDbObjectId id = newRecordId();
    if (makeObject(*cls, id)) slot = id;
  }
}

void QvDbDxfLoader::readSections() {
  for (QvString name = nextSection(); !name.isEmpty(); name = nextSection()) {
    if (name == u"BLOCKS" || name == u"ENTITIES" || name == u"OBJECTS") {
      ensureTablesOnce();
      ensureStandardRecordsOnce();
    }
    if (name == u"CLASSES") {
      readClasses();
    } else if (name == u"TABLES") {
      readTables();
      ensureTablesOnce();
      ensureStandardRecordsOnce();
    } else if (name == u"BLOCKS") {
      readBlocks();
    } else if (name == u"ENTITIES") {
      readEntities();
    } else if (name == u"OBJECTS") {
      readObjects();
    } else if (name == u"THUMBNAILIMAGE") {
      readPreview();
    } else if (!(qvUpperRecordName(name) == u"HEADER")) {
      tellSkippedSection(name);
    }
    stepProgress();
  }
}

// A section of a name the loader reads none of is passed over whole, and told (the header, read
// before the sections, is passed over here without a word).
void QvDbDxfLoader::tellSkippedSection(const QvString& name) {
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  const QvFormatArg args[] = {QvFormatArg(name)};
  services->warnText(services->formatMessageArgs(eQvUnknownDxfSectionText, QvFormatArgs(args)));
}

QvString QvDbDxfLoader::nextSection() {
  for (;;) {
    if (filer_->nextGroupCode() != kQvDxfRecordStart) continue;
    const std::u16string& text = recordNameOfItem();
    if (text == u"EOF") return QvString();
    if (!(text == u"SECTION")) continue;
    if (filer_->nextGroupCode() != kQvDxfEntryName) qvRaise(eQvBadDxfSequence);
    return filer_->readStringValue();
  }
}

const std::u16string& QvDbDxfLoader::nextRecordName() {
  if (filer_->nextGroupCode() != kQvDxfRecordStart) qvRaise(eQvInvalidGroupCode);
  return recordNameOfItem();
}

const std::u16string& QvDbDxfLoader::recordNameOfItem() {
  qvRecordNameKeyOfInto(*filer_, recordKey_);
  return recordKey_;
}

void QvDbDxfLoader::skipRecord() {
  while (filer_->nextGroupCode() != kQvDxfRecordStart) {
  }
  filer_->pushBackItem();
}

// CLASSES: each CLASS record makes a class record of the drawing, standing for the registered
// class of its name when there is one; its record name maps to it from here on. Each takes the
// next class number, a name listed again too (as a writer pads the numbers it keeps), so that
// the numbers the file's records give classes (500 on, in the order listed) name them; past the
// last number a file can give, a class enters by name (in the place of an entry of its name).
void QvDbDxfLoader::readClasses() {
  for (;;) {
    const std::u16string& record = nextRecordName();
    if (record == u"ENDSEC") {
      qvFinishFileClasses(*database());
      mapListedRecordNames();
      return;
    }
    if (record != u"CLASS") qvRaise(eQvBadDxfSequence);
    QvProxyClassPtr made = QvProxyClass::newInstance();
    if (!made) qvRaise(eQvNotInitializedYet);
    for (int code = filer_->nextGroupCode(); code != kQvDxfRecordStart; code = filer_->nextGroupCode()) {
      switch (code) {
        case 1: made->setDxfRecordName(filer_->readStringValue()); break;
        case 2: made->setClassName(filer_->readNameValue()); break;
        case 3: made->setApplicationName(filer_->readStringValue()); break;
        case 90: made->setProxyFlags(std::uint32_t(filer_->readInt32())); break;
        case 280: made->setZombie(filer_->readInt16() != 0); break;
        case 281: made->setEntity(filer_->readInt16() != 0); break;
        default: break;
      }
    }
    filer_->pushBackItem();
    const std::int64_t number = kQvFirstDrawingClassNumber + std::int64_t(fileClasses_.size());
    QvRxClass* entered =
        qvRegisterFileClass(*database(), made.get(), number <= kQvLastDrawingClassNumber ? std::int32_t(number) : -1);
    fileClasses_.push_back(made);
    if (!made->dxfRecordName().isEmpty() && !classIndex_.isBuiltIn(qvRecordNameKey(made->dxfRecordName())))
      setDxfClass(made->dxfRecordName(), entered != nullptr ? entered : made.get());
  }
}

// Once the list is read, each record name listed maps to the class the map keeps for its class
// name: a class listed again (at a number or by name, under another record name) makes the
// objects of all its listings' record names of its one class, not of one it replaced. A record
// name of the kit's own classes (LINE, CIRCLE, ...) keeps its class: a listing of another class
// under it is told and its records read as before.
void QvDbDxfLoader::mapListedRecordNames() {
  const QvRxClassesDictionaryImpl& map = database()->databaseImpl()->classMap();
  for (const QvProxyClassPtr& listed : fileClasses_) {
    if (listed->dxfRecordName().isEmpty()) continue;
    const std::u16string key = qvRecordNameKey(listed->dxfRecordName());
    if (classIndex_.isBuiltIn(key)) {
      const QvRxClass* builtIn = dxfClass(key);
      if (builtIn->className() != listed->className()) tellListedBuiltInName(*listed, *builtIn);
      continue;
    }
    if (QvRxClass* kept = qvAsClassDescriptor(map.itemByName(listed->className()).get()))
      setDxfClass(listed->dxfRecordName(), kept);
  }
}

void QvDbDxfLoader::tellListedBuiltInName(const QvProxyClass& listed, const QvRxClass& builtIn) {
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  const QvFormatArg args[] = {QvFormatArg(listed.className()), QvFormatArg(listed.dxfRecordName()),
                              QvFormatArg(builtIn.className())};
  tellFixedError(u"CLASSES", services->formatMessageArgs(eQvListedBuiltInRecordNameText, QvFormatArgs(args)));
}

// A fault of the file the read mends: an error found and fixed in the audit record when there is
// one, else a warning.
void QvDbDxfLoader::tellFixedError(const QvString& where, const QvString& text) {
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  if (QvAuditInfo* info = auditRecord()) {
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    info->printError(where, text, services->messageText(eQvInvalidText), QvString());
  } else {
    services->warnText(text);
  }
}

void QvDbDxfLoader::readTables() {
  for (;;) {
    const std::u16string& record = nextRecordName();
    if (record == u"ENDSEC") return;
    if (record != u"TABLE") qvRaise(eQvBadDxfSequence);
    while (filer_->nextGroupCode() != kQvDxfEntryName) {
    }
    readTable(qvUpperRecordName(filer_->readStringValue()));
  }
}

void QvDbDxfLoader::readTable(const QvString& tableName) {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  const TableKind* kind = tableNamed(tableName);
  QvDbObjectPtr table;
  if (kind == nullptr) return skipUnknownTable(tableName);
  QvDbObjectId& slot = impl.*(kind->slot);
  if (!slot.isNull()) {
    table = slot.safeOpenObject(kQvDbForWrite);
  } else {
    const QvDbObjectId id = recordId();
    const QvRxClass* cls = qvRegisteredClassNamed({kind->className});
    table = cls != nullptr ? makeObject(*cls, id) : QvDbObjectPtr();
    if (!table) return skipRecord();
    slot = id;
  }
  currentId_ = table->objectId();
  table->readDxf(filer_.get());
}

// A table no kind of the kit's is passed over up to its ENDTAB, and told with the number of
// records it held through the host's warnings whatever the audit; an audit record also counts it
// found and fixed under "Database".
void QvDbDxfLoader::skipUnknownTable(const QvString& tableName) {
  std::int32_t records = 0;
  for (;;) {
    while (filer_->nextGroupCode() != kQvDxfRecordStart) {
    }
    if (recordNameOfItem() == u"ENDTAB") break;
    ++records;
  }
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  const QvFormatArg args[] = {QvFormatArg(tableName), QvFormatArg(records)};
  services->warnText(services->formatMessageArgs(eQvUnknownDxfTableText, QvFormatArgs(args)));
  if (QvAuditInfo* info = auditRecord()) {
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    info->printError(services->messageText(eQvDatabaseText),
                     services->formatMessageArgs(eQvUnknownSymbolTableText, QvFormatArgs(args)),
                     services->messageText(eQvInvalidText), services->messageText(eQvIgnoredText));
  }
}

// The handle of the record that starts here: group 5 or 105 right after the name from R13 on;
// in R12 files anywhere in the record's data, when free. A record without one gets a new handle.
QvDbObjectId QvDbDxfLoader::recordId() {
  QvDbDatabase& target = *database();
  paperSpaceMark_ = false;
  if (version_ > kQvDwgVersionR12) {
    const int code = filer_->nextGroupCode();
    if (code == kQvDxfHandle || code == kQvDxfDimStyleHandle) {
      const QvDbHandle handle = filer_->readHandle();
      if (handle != kQvDbNullHandle) {
        const QvDbObjectId id = target.idFromHandle(handle, true);
        if (id.stub() == nullptr || id.stub()->object() == nullptr) return id;
        // A handle a record before this one holds: this record gets a new one, told to the host.
        if (QvDbHostAppServices* services = appServices()) services->warnCodeForObject(eQvDuplicateKey, handle, QvString());
        return newRecordId();
      }
    } else {
      filer_->pushBackItem();
    }
    return newRecordId();
  }
  const std::uint64_t start = filer_->tell();
  QvDbHandle found = kQvDbNullHandle;
  while (!filer_->atSubclassDataEnd()) {
    const int code = filer_->nextGroupCode();
    if (code == kQvDxfHandle || code == kQvDxfDimStyleHandle) found = filer_->readHandle();
    if (code == kQvDxfSpaceMark) paperSpaceMark_ = filer_->readInt16() != 0;
  }
  filer_->seek(std::int64_t(start), kQvSeekFromStart);
  const bool useFound = target.databaseImpl()->fileHandseed() != 0 && found != kQvDbNullHandle &&
                        target.idFromHandle(found).isNull();
  return useFound ? target.idFromHandle(found, true) : newRecordId();
}

QvDbObjectId QvDbDxfLoader::newRecordId() {
  QvDbDatabase& target = *database();
  return target.idFromHandle(target.databaseImpl()->nextHandle(), true);
}

namespace {

// A new object of cls (fileClass when it is a class of the file); for a class the kit has not
// built, a proxy standing for it, which keeps the record's items. Null when neither can be made.
QvRxObjectPtr newObjectOrProxy(const QvRxClass& cls, const QvProxyClass* fileClass) {
  const QvRxClass* maker = &cls;
  if (fileClass != nullptr) maker = qvFindRegisteredClass(fileClass->className());
  if (maker == nullptr) return QvRxObjectPtr::adopt(cls.createInstance());
  if (maker->creationFunction() != nullptr) return QvRxObjectPtr::adopt(maker->createInstance());
  const bool entity = maker->isDescendantOf(qvRegisteredClassNamed({u"AcDbEntity"}));
  QvRxObjectPtr proxy = qvCreateObjectByClassName(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject");
  const auto object = QvDbObjectPtr::cast(proxy.get());
  QvProxyClassLink* link = object ? object->impl()->proxyStuff() : nullptr;
  if (link == nullptr) return QvRxObjectPtr();
  link->setOriginalClass(const_cast<QvRxClass*>(maker));
  return proxy;
}

}  // namespace

const QvProxyClass* QvDbDxfLoader::fileClassOf(const QvRxClass& cls) {
  const auto [known, added] = fileClassOf_.try_emplace(&cls, nullptr);
  if (added) known->second = qvAsProxyClass(cls);
  return known->second;
}

QvDbObjectPtr QvDbDxfLoader::makeObject(const QvRxClass& cls, QvDbObjectId id) {
  QvRxObjectPtr made = newObjectOrProxy(cls, fileClassOf(cls));
  auto object = QvDbObjectPtr::cast(made.get());
  if (!object) {
    id.stub()->markClassNotBuilt(&cls);
    return QvDbObjectPtr();
  }
  {
    QvDbNestingRaised nesting(*database());
    id.stub()->setObject(object.get());
  }
  object.release();
  return id.safeOpenObject(kQvDbForWrite);
}

QvDbObjectPtr QvDbDxfLoader::makeNamedObject(QvRememberedClass& remembered, const char16_t* className, QvDbObjectId id) {
  const QvRxClass* cls = qvRegisteredClassNamed(remembered, {className});
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  QvDbObjectPtr object = makeObject(*cls, id);
  if (!object) qvRaise(eQvNotInitializedYet);
  return object;
}

namespace {

// The class the entities of blocks and spaces are of, its look-up kept.
const QvRxClass* entityClassOfBlocks() {
  thread_local QvRememberedClass remembered;
  return qvRegisteredClassNamed(remembered, {u"AcDbEntity"});
}

}  // namespace

// BLOCKS: per block a BLOCK record (the block begin, owned by its block record), the block's
// entities, appended to the record, and an ENDBLK record.
void QvDbDxfLoader::readBlocks() {
  for (;;) {
    const std::u16string& record = nextRecordName();
    if (record == u"ENDSEC") return;
    if (record != u"BLOCK") qvRaise(eQvBadDxfSequence);
    if (!readBlock()) return;
  }
}

namespace {

// The first non-empty group 2 of the record's data, or of the whole record (the stream put
// back).
QvString peekBlockName(QvDbDxfFiler& filer, bool wholeRecord) {
  const std::uint64_t start = filer.tell();
  QvString name;
  while (name.isEmpty() && !(wholeRecord ? filer.atObjectEnd() : filer.atSubclassDataEnd()))
    if (filer.nextGroupCode() == kQvDxfEntryName) name = filer.readNameValue();
  filer.seek(std::int64_t(start), kQvSeekFromStart);
  return name;
}

// R12 files name the space blocks "$MODEL_SPACE" and "$PAPER_SPACE".
QvString spaceBlockName(const QvString& name) {
  const QvString upper = qvUpperRecordName(name);
  if (upper == u"$MODEL_SPACE") return u"*Model_Space";
  if (upper == u"$PAPER_SPACE") return u"*Paper_Space";
  return name;
}

}  // namespace

bool QvDbDxfLoader::readBlock() {
  const QvDbDxfBlockLoadPE& blocks = qvDxfBlockLoading();
  QvDbDatabase& target = *database();
  QvDbObjectId owner;
  QvDbObjectId beginId;
  if (version_ <= kQvDwgVersionR12) {
    owner = blocks.recordOfName(target, spaceBlockName(peekBlockName(*filer_, false)));
    beginId = newRecordId();
  } else {
    beginId = recordId();
  }
  const QvString blockName = peekBlockName(*filer_, true);
  thread_local QvRememberedClass beginClass;
  QvDbObjectPtr begin = makeNamedObject(beginClass, u"AcDbBlockBegin", beginId);
  if (!owner.isNull()) begin->setOwnerId(owner);
  currentId_ = beginId;
  begin->readDxf(filer_.get());
  QvDbObjectPtr record;
  // A block whose owner is no block record belongs to the record of its name, when there is one.
  if (begin->ownerId().openObjectWithResult(record, kQvDbForWrite) != eQvOk || !blocks.isBlockRecord(record.get())) {
    const QvDbObjectId named = blockName.isEmpty() ? QvDbObjectId() : blocks.recordOfName(target, blockName);
    if (named.isNull()) qvRaise(eQvBadDxfSequence);
    begin->setOwnerId(named);
    record = named.safeOpenObject(kQvDbForWrite);
  }
  blocks.setBlockBegin(record.get(), beginId);
  begin.release();
  const QvRxClass* entityClass = entityClassOfBlocks();
  for (;;) {
    const std::u16string& name = nextRecordName();
    if (name == u"ENDBLK") break;
    if (name == u"BLOCK") return false;
    filer_->pushBackItem();
    QvDbObjectPtr object = loadObject(filer_.get());
    if (object && qvIsKindOf(object.get(), entityClass)) blocks.appendEntity(record.get(), object.get());
  }
  const QvDbObjectId endId = recordId();
  thread_local QvRememberedClass endClass;
  QvDbObjectPtr end = makeNamedObject(endClass, u"AcDbBlockEnd", endId);
  currentId_ = endId;
  end->readDxf(filer_.get());
  end->setOwnerId(record->objectId());
  blocks.setBlockEnd(record.get(), endId);
  return true;
}

// ENTITIES: every entity goes to its space.
void QvDbDxfLoader::readEntities() {
  const QvDbDxfBlockLoadPE& blocks = qvDxfBlockLoading();
  QvDbDatabase& target = *database();
  const QvRxClass* entityClass = entityClassOfBlocks();
  QvDbObjectPtr space;
  for (;;) {
    if (nextRecordName() == u"ENDSEC") return;
    filer_->pushBackItem();
    QvDbObjectPtr object = loadObject(filer_.get());
    skipRecord();
    if (!object || !qvIsKindOf(object.get(), entityClass)) continue;
    const QvDbObjectId spaceId = blocks.spaceOf(target, object.get(), paperSpaceMark_);
    if (spaceId.isNull()) continue;
    if (!space || space->objectId() != spaceId) space = spaceId.safeOpenObject(kQvDbForWrite);
    blocks.appendEntity(space.get(), object.get());
  }
}

// OBJECTS: the first object is the named-objects dictionary.
void QvDbDxfLoader::readObjects() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  bool first = true;
  for (;;) {
    if (nextRecordName() == u"ENDSEC") return;
    filer_->pushBackItem();
    QvDbObjectPtr object = loadObject(filer_.get());
    skipRecord();
    if (first && object) impl.namedObjectsDictId = object->objectId();
    first = false;
  }
}
