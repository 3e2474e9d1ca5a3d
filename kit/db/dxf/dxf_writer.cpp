/*
 * Writes a drawing database as a DXF file, text or binary, by sending group-code items to one
 * filer. qvDxfWriteFile picks the filer, prepares the database for the target version and calls
 * writeFile, which surrounds writeSections with reactor notices and a progress meter. The sections
 * go out in a fixed order, and nearly all object data passes through writeObject, where the object
 * writes its own groups. The typed id list is shared state: it starts with the named objects
 * dictionary, grows during the write, and is walked for the OBJECTS section. Long names have to be
 * replaced before the first section, because later names are written through the filer's
 * replacements.
 */
#include "kit/db/dxf/dxf_writer.h"

#include <algorithm>
#include <unordered_set>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/filers/dxf_block_writing.h"
#include "kit/db/core/filers/dxf_real_precision.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dxf/dxf_binary_filer.h"
#include "kit/db/dxf/dxf_header_writer.h"
#include "kit/db/dxf/dxf_messages.h"
#include "kit/db/dxf/dxf_name_cuts.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/versions/version_messages.h"
#include "kit/db/versions/version_preparation.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/progress_meter.h"
#include "kit/rx/raise.h"

namespace {

// Bit 15 of the proxy flags. writeClass clears it for version codes above kQvDwgVersionR13, so
// flags of 33791 (32768 + 1023) then go out as 1023.
constexpr std::uint32_t kProxyFlagR13Only = 32768;

// Class-record groups.
enum ClassGroup : int {
  kClassDxfName = 1,
  kClassName = 2,
  kClassApplication = 3,
  kClassFlags = 90,
  // Written only from kQvDwgVersionR2004Early on.
  kClassInstanceCount = 91,
  // 1 when no registered class has the entry's name, 0 otherwise.
  kClassWasProxy = 280,
  kClassIsEntity = 281,
};
constexpr int kThumbnailSize = 90;
constexpr int kThumbnailBytes = 310;

// A proxy class is asked for its own answer first, before descent from AcDbEntity is tested. If
// AcDbEntity is not registered, every class that is not a proxy counts as no entity.
bool describesEntities(const QvRxClass* cls) {
  if (const auto* proxy = dynamic_cast<const QvProxyClass*>(cls)) return proxy->isEntity();
  const QvRxClass* entity = qvRegisteredClassNamed({u"AcDbEntity"});
  return entity != nullptr && cls->isDescendantOf(entity);
}

// Whether id is a record of a symbol table (which its table writes in TABLES).
bool isTableRecord(QvDbObjectId id) {
  const QvRxClass* record = qvRegisteredClassNamed({u"AcDbSymbolTableRecord"});
  // A null or erased id is never opened; it gives an empty pointer and so the answer false.
  QvDbObjectPtr object = id.isNull() || id.isErased() ? QvDbObjectPtr() : id.openObject(kQvDbForRead);
  return record != nullptr && object && object->runtimeClass()->isDescendantOf(record);
}

// The tables in the order TABLES lists them, each with the last version code without it.
struct TableSlot {
  // A member getter rather than an id, so one constant list serves any database, both for
  // replacing names and for writing TABLES.
  QvDbObjectId (QvDbDatabase::*id)() const;
  // A table is written when the version code is greater than this. With -1 every code from 0 up
  // passes; with kQvDwgVersionR12 the block table first appears in the version after R12.
  int absentUpTo;
};
constexpr TableSlot kTables[] = {
    {&QvDbDatabase::viewportTableId, kQvDwgVersionR9}, {&QvDbDatabase::linetypeTableId, -1},
    {&QvDbDatabase::layerTableId, -1},                 {&QvDbDatabase::textStyleTableId, -1},
    {&QvDbDatabase::viewTableId, -1},                  {&QvDbDatabase::ucsTableId, kQvDwgVersionR9},
    {&QvDbDatabase::regAppTableId, kQvDwgVersionR10},   {&QvDbDatabase::dimStyleTableId, kQvDwgVersionR10},
    {&QvDbDatabase::blockTableId, kQvDwgVersionR12},
};

// Every reactor told of the write; an abort told when it fails.
template <class Write>
void withWriteNotices(QvDbDatabase* database, Write write) {
  // This notice stands outside the try, so an exception thrown while it is sent leaves without an
  // abort notice.
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfWriteStarting(database); });
  try {
    write();
  } catch (...) {
    qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfWriteAborted(database); });
    // The original exception goes on to the caller, so the abort notice does not hide why the
    // write failed.
    throw;
  }
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.dxfWriteEnded(database); });
}

}  // namespace

// From here on the filer reaches the version, and the database while one is being written, through
// this writer as its controller.
QvDbDxfWriter::QvDbDxfWriter(QvDbDxfFiler* filer, QvDbFileVersion version, int maintenanceRelease)
    : filer_(filer), version_(version), maintenanceRelease_(maintenanceRelease) {
  filer_->setController(this);
}

// The filer can outlive the writer, so the link back is cut here; otherwise it would keep a
// pointer to a destroyed controller.
QvDbDxfWriter::~QvDbDxfWriter() { filer_->setController(nullptr); }

int QvDbDxfWriter::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = maintenanceRelease_;
  return version_;
}

// Null outside writeFile, when no database is set, and when the database has no services. Each
// method here that warns tests for it and stays silent.
QvDbHostAppServices* QvDbDxfWriter::appServices() const {
  return database() != nullptr ? database()->appServices() : nullptr;
}

namespace {

// The host's meter over a write, limited by the drawing's handles in use, stopped however the
// write ends.
class WriteMeter {
 public:
  WriteMeter(QvDbDatabase& database, const QvString& fileName) {
    QvDbHostAppServices* services = database.appServices();
    meter = services != nullptr ? services->progressMeter() : nullptr;
    // Without a meter nothing is started, and the destructor has nothing to stop.
    if (meter == nullptr) return;
    meter->setMeterLimit(database.databaseImpl()->idTable().stubCount());
    const QvFormatArg args[] = {QvFormatArg(fileName)};
    meter->startMeter(services->formatMessageArgs(eQvSavingText, QvFormatArgs(args)));
  }
  ~WriteMeter() {
    // A meter that fails to stop (memory running out) is left as it is: a destructor must
    // not throw, and the write's own result is what the caller hears.
    try {
      if (meter != nullptr) meter->stopMeter();
    } catch (...) {
    }
  }
  // A copy would stop the same meter a second time.
  WriteMeter(const WriteMeter&) = delete;
  WriteMeter& operator=(const WriteMeter&) = delete;
  QvDbHostAppProgressMeter* meter = nullptr;
};

}  // namespace

void QvDbDxfWriter::writeFile(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  database_ = database;
  // Ids left from an earlier write would otherwise be walked again in OBJECTS.
  typedIds().clear();
  // Declared outside the try, so the meter is stopped only after meter_ has been cleared on either
  // way out.
  WriteMeter running(*database, fileName_);
  meter_ = running.meter;
  try {
    withWriteNotices(database, [this] { writeSections(); });
  } catch (...) {
    // Both pointers are borrowed for one write, so a failed write drops them too before passing
    // the exception on.
    database_ = nullptr;
    meter_ = nullptr;
    throw;
  }
  database_ = nullptr;
  meter_ = nullptr;
}

void QvDbDxfWriter::writeSections() {
  // The root of the OBJECTS section: the dictionary is first in the queue and is therefore written
  // first.
  typedIds().push_back({database()->namedObjectsDictionaryId(), kQvHardOwnerRef});
  // Runs ahead of the header so that a name used there and its table entry both go out as the same
  // replacement.
  renameLongNames();
  qvWriteDxfHeader(*filer_, *database());
  if (version_ > kQvDwgVersionR12) writeClasses();
  qvWarnOfDxfCutTexts(*filer_, appServices(), nullptr, kQvClassListPlace);  // the header told its own
  // Null stands for the header and class list, as no single object owns these names.
  tellNamesWithLineBreaks(nullptr);
  writeTables();
  writeBlocks();
  writeEntities();
  if (version_ >= kQvDwgVersionR13) writeObjects();
  if (version_ >= kQvDwgVersionR2000) writeThumbnail();
  filer_->writeString(kQvDxfRecordStart, u"EOF");
  // Comes last, so that the count covers the thumbnail as well as the objects.
  tellSplitItems();
}

void QvDbDxfWriter::tellSplitItems() {
  const std::uint32_t split = filer_->takeSplitItemCount();
  QvDbHostAppServices* services = appServices();
  if (split == 0 || services == nullptr) return;
  // One split item has its own message, which takes only the item size. For three, the other
  // message gets 3 and then the size.
  if (split == 1) {
    const QvFormatArg args[] = {QvFormatArg(kQvDxfChunkItemBytes)};
    services->warnText(services->formatMessageArgs(eQvDxfBinaryItemSplitText, QvFormatArgs(args)));
    return;
  }
  const QvFormatArg args[] = {QvFormatArg(std::int32_t(split)), QvFormatArg(kQvDxfChunkItemBytes)};
  services->warnText(services->formatMessageArgs(eQvDxfBinaryItemsSplitText, QvFormatArgs(args)));
}

void QvDbDxfWriter::beginSection(const char16_t* name) {
  filer_->writeString(kQvDxfRecordStart, u"SECTION");
  filer_->writeName(kQvDxfEntryName, name);
}

void QvDbDxfWriter::endSection() { filer_->writeString(kQvDxfRecordStart, u"ENDSEC"); }

// Class numbers 500 on keep their places: an empty entry is written as the first class the
// list holds (the list may begin with empty entries).
void QvDbDxfWriter::writeClasses() {
  beginSection(u"CLASSES");
  const std::vector<const QvRxClass*> classes = qvDatabaseFileClasses(*database());
  const auto first = std::find_if(classes.begin(), classes.end(), [](const QvRxClass* c) { return c != nullptr; });
  for (const QvRxClass* cls : classes) {
    if (cls == nullptr && first != classes.end()) cls = *first;
    if (cls != nullptr) writeClass(cls);
  }
  endSection();
}

void QvDbDxfWriter::writeClass(const QvRxClass* entry) {
  // The registered class of the same name is preferred to the list's entry; the entry itself is
  // used only when there is none.
  const QvRxClass* registered = qvFindRegisteredClass(entry->className());
  const QvRxClass* cls = registered != nullptr ? registered : entry;
  const QvDbDatabaseImpl::FileClassRecord record = qvFileClassRecordOf(*database(), cls);
  std::uint32_t flags = record.proxyFlags;
  if (version_ > kQvDwgVersionR13) flags &= ~kProxyFlagR13Only;
  filer_->writeString(kQvDxfRecordStart, u"CLASS");
  filer_->writeString(kClassDxfName, cls->dxfRecordName());
  filer_->writeName(kClassName, cls->className());
  filer_->writeString(kClassApplication, record.applicationName);
  filer_->writeUInt32(kClassFlags, flags);
  if (version_ >= kQvDwgVersionR2004Early) filer_->writeInt32(kClassInstanceCount, std::int32_t(cls->referenceCount()));
  filer_->writeUInt8(kClassWasProxy, registered == nullptr ? 1 : 0);
  filer_->writeUInt8(kClassIsEntity, describesEntities(cls) ? 1 : 0);
}

void QvDbDxfWriter::renameLongNames() {
  std::vector<QvDbObjectId> tables;
  // Uses the same version test as writeTables, so only tables that reach the file have their names
  // replaced.
  for (const TableSlot& slot : kTables)
    if (version_ > slot.absentUpTo) tables.push_back((database()->*slot.id)());
  const std::vector<QvDxfTableRenames> renames = qvReplaceLongDxfNames(*filer_, tables);
  QvDbHostAppServices* services = appServices();
  // The names are already replaced by now; a missing host loses only the warnings.
  if (services == nullptr) return;
  for (const QvDxfTableRenames& renamed : renames) {
    if (renamed.count == 1) {
      const QvFormatArg args[] = {QvFormatArg(renamed.table)};
      services->warnText(services->formatMessageArgs(eQvDxfNameCutText, QvFormatArgs(args)));
      continue;
    }
    const QvFormatArg args[] = {QvFormatArg(renamed.count), QvFormatArg(renamed.table)};
    services->warnText(services->formatMessageArgs(eQvDxfNamesCutText, QvFormatArgs(args)));
  }
}

void QvDbDxfWriter::writeTables() {
  beginSection(u"TABLES");
  for (const TableSlot& slot : kTables)
    if (version_ > slot.absentUpTo) writeObject((database()->*slot.id)());
  endSection();
}

void QvDbDxfWriter::writeBlocks() {
  beginSection(u"BLOCKS");
  const QvDbDxfBlockWritePE& blocks = qvDxfBlockWriting();
  for (QvDbObjectId recordId : blocks.recordIds(*database())) {
    QvDbObjectPtr record = recordId.safeOpenObject(kQvDbForRead);
    const QvDbDxfBlockContents contents = blocks.contentsOf(record.get());
    const bool space = contents.modelSpace || contents.paperSpace;
    // Up to R10 the model and paper space blocks are left out of BLOCKS altogether.
    if (space && version_ <= kQvDwgVersionR10) continue;
    // A block without its begin object ends the whole write, unlike an object that cannot be
    // opened, which is only reported.
    if (contents.begin.isNull()) qvRaise(eQvNullObjectPointer);
    writeObject(contents.begin);
    // The entities of the two spaces go to ENTITIES instead, and an external block gets only its
    // begin and end.
    if (!space && !contents.external) writeEach(contents.entities);
    writeObject(contents.end);
  }
  endSection();
}

void QvDbDxfWriter::writeEntities() {
  beginSection(u"ENTITIES");
  const QvDbDxfBlockWritePE& blocks = qvDxfBlockWriting();
  const auto spaceEntities = [&](QvDbObjectId spaceId) {
    QvDbObjectPtr record = spaceId.safeOpenObject(kQvDbForRead);
    writeEach(blocks.contentsOf(record.get()).entities);
  };
  spaceEntities(database()->modelSpaceId());
  // R10 and earlier get model space entities only.
  if (version_ > kQvDwgVersionR10) spaceEntities(database()->paperSpaceId());
  endSection();
}

// The queue grows while it is walked: an index, never an iterator. An object whose owner went
// out here but names it under no owner group (a wrapper of an older file's proxy whose data
// holds a null pointer) follows its owner, as a DWG file keeps it, rather than being lost; so
// does one a table record owns without naming it. Entities are no records of this section.
void QvDbDxfWriter::writeObjects() {
  beginSection(u"OBJECTS");
  std::unordered_set<const QvDbStub*> queued;
  // Kept outside the lambda, so a later walk goes on where the last one ended.
  std::size_t next = 0;
  const auto walk = [&] {
    // The size is read anew on each turn because writeObject can append ids. The id is copied out
    // for the same reason: growth may move the elements.
    for (; next < typedIds().size(); ++next) {
      const QvDbObjectId id = typedIds()[next].id;
      // An object referred to several times is written once, at its first place in the queue.
      if (!queued.insert(id.stub()).second) continue;
      writeObject(id);
    }
  };
  walk();
  // Repeats until a pass adds nothing, since an object just written may own others. If the first
  // walk ends at 40 and a pass finds two, next becomes 42; the following pass finds none, next
  // stays 42 and the loop ends.
  for (std::size_t before = 0; before != next;) {
    before = next;
    // Collected first and queued after the iteration, so no object is written while the iterator
    // stands in the id table.
    std::vector<QvDbObjectId> owned;
    for (QvStubBTreeIterator it(database()->databaseImpl()->idTable()); !it.isDone(); it.advance()) {
      const QvDbStub* stub = it.currentStub();
      if (stub->hasFlags(kQvStubErasedBits) || queued.count(stub) != 0) continue;
      const QvDbObjectId id(const_cast<QvDbStub*>(stub));
      QvDbObjectPtr object = id.openObject(kQvDbForRead);
      // Skips what cannot be opened, the database object itself, and entities.
      if (!object || object.get() == static_cast<QvDbObject*>(database()) || describesEntities(object->runtimeClass())) continue;
      if (queued.count(object->ownerId().stub()) != 0 || isTableRecord(object->ownerId())) owned.push_back(id);
    }
    for (QvDbObjectId id : owned) typedIds().push_back({id, kQvHardOwnerRef});
    walk();
  }
  endSection();
}

void QvDbDxfWriter::writeThumbnail() {
  // No preview means no section at all, not an empty one.
  if (preview_.length() == 0) return;
  beginSection(u"THUMBNAILIMAGE");
  const auto total = std::uint32_t(preview_.length());
  filer_->writeInt32(kThumbnailSize, std::int32_t(total));
  // The size group holds the total; the data follows in full items and a shorter rest. A total of
  // two items and 5 bytes gives three chunks, the last of 5 bytes.
  for (std::uint32_t start = 0; start < total; start += kQvDxfChunkItemBytes)
    filer_->writeBinaryChunk(kThumbnailBytes, preview_.begin() + start, std::min(kQvDxfChunkItemBytes, total - start));
  endSection();
}

void QvDbDxfWriter::writeEach(const std::vector<QvDbObjectId>& ids) {
  for (QvDbObjectId id : ids) writeObject(id);
}

void QvDbDxfWriter::writeObject(QvDbObjectId id) {
  QvDbObjectPtr object;
  const QvResultCode opened = id.openObjectWithResult(object, kQvDbForRead);
  // Nothing of this object has been written yet, so it can be left out with a warning and the file
  // goes on.
  if (opened != eQvOk) return reportLeftOut(id, opened);
  // Here some of the object's groups may already be in the stream, so a failure ends the whole
  // write.
  if (const QvResultCode written = object->writeDxf(filer_.get()); written != eQvOk) qvRaise(written);
  // Both warnings are given straight after each object, so that they name the object whose texts
  // or names they concern.
  qvWarnOfDxfCutTexts(*filer_, appServices(), object.get());
  tellNamesWithLineBreaks(object.get());
}

void QvDbDxfWriter::tellNamesWithLineBreaks(const QvDbObject* object) {
  // Taken before the test for services: with the text filer this empties the list, so names do not
  // carry over to the next object even when nobody is warned.
  const std::vector<QvString> names = filer_->takeNamesWithLineBreaks();
  QvDbHostAppServices* services = appServices();
  if (names.empty() || services == nullptr) return;
  const QvString place = object != nullptr ? qvAuditObjectText(object) : QvString(kQvHeaderOrClassListPlace);
  for (const QvString& name : names) {
    const QvFormatArg args[] = {QvFormatArg(place), QvFormatArg(name)};
    services->warnText(services->formatMessageArgs(eQvDxfNameLineBreaksText, QvFormatArgs(args)));
  }
}

// The warning names the object by its handle, since the object itself could not be opened.
void QvDbDxfWriter::reportLeftOut(QvDbObjectId id, QvResultCode code) {
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  const QvString handle = qvHandleHexText(id.handle());
  const QvString reason = services->messageText(code);
  const QvFormatArg args[] = {QvFormatArg(handle), QvFormatArg(reason)};
  services->warnText(services->formatMessageArgs(eQvDxfObjectLeftOutText, QvFormatArgs(args)));
}

void qvDxfWriteFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int maintenance,
                    int fileType, bool preview, int precision) {
  // File type 1 is the text form and 2 the binary form; any other value is refused before a byte
  // is written.
  if (database == nullptr || stream == nullptr || (fileType != 1 && fileType != 2)) qvRaise(eQvInvalidInput);
  QvSmartPtr<QvDbDxfFiler> filer;
  if (fileType == 1) {
    filer = QvSmartPtr<QvDbDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(stream));
    // A negative precision other than kQvDxfShortestPrecision leaves the filer's own default. The
    // binary filer is given no precision.
    if (precision >= 0 || precision == kQvDxfShortestPrecision) filer->setPrecision(precision);
  } else {
    // The sentinel has to be the first bytes of a binary file, ahead of any group.
    stream->putBytes(kQvBinaryDxfSentinel, kQvBinaryDxfSentinelLength);
    filer = QvSmartPtr<QvDbDxfFiler>::adopt(new QvRxObjectImpl<QvDbBinaryDxfFiler>(stream));
  }
  // Declared after the filer and so destroyed before it, which lets the writer's destructor still
  // reach the filer.
  QvDbFilerControllerPtr controller = QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDbDxfWriter>(filer.get(), version, maintenance));
  auto& writer = static_cast<QvDbDxfWriter&>(*controller);
  // Of the drawing's preview images (header data, bitmap, metafile) a DXF file keeps the bitmap.
  constexpr std::size_t kPreviewBitmap = 1;
  if (preview) writer.setPreview(database->databaseImpl()->preview[kPreviewBitmap]);
  // Used only in the progress meter's text, and needed before writeFile starts the meter.
  writer.setFileName(qvStreamFileName(*stream));
  try {
    qvClearSaveMarks(database);  // a load leaves the reference marks of what it read
    qvPrepareDatabaseForVersion(database, int(version), fileType, false);
    // Cleared again after the preparation, so the write starts without marks left by it.
    qvClearSaveMarks(database);
    writer.writeFile(database);
  } catch (...) {
    // The marks are cleared on failure as well, so the database does not keep them after a broken
    // write.
    qvClearSaveMarks(database);
    throw;
  }
  qvClearSaveMarks(database);
}
