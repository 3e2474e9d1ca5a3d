#include "kit/db/dwg/dwg_recover.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_sentinels.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

std::uint32_t readShort(QvStreamBuf& stream) {
  std::uint8_t bytes[2] = {};
  stream.getBytes(bytes, 2);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8;
}

// Classes whose damaged objects are removed rather than kept as far as they were read.
bool removedWhenDamaged(const QvRxClass* cls) {
  static constexpr std::u16string_view kNames[] = {u"AcDbProxyEntity", u"AcDbProxyObject", u"AcDbRegion",
                                                   u"AcDbMline", u"AcDbOle2Frame", u"AcDbXrecord",
                                                   u"AcDbSpatialIndex", u"AcDbLayerIndex"};
  for (; cls != nullptr; cls = cls->parentClass()) {
    const QvString name = cls->className();
    const std::u16string_view text(name.c_str(), std::size_t(name.length()));
    if (std::find(std::begin(kNames), std::end(kNames), text) != std::end(kNames)) return true;
  }
  return false;
}

// "Layout" and number.
QvString layoutName(std::int32_t number) {
  std::u16string name = u"Layout";
  for (const char digit : std::to_string(number)) name += char16_t(digit);
  return QvString(name.c_str());
}

}  // namespace

void QvDwgRecover::attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) {
  setAuditInfo(auditRecord());
  QvDwgFileLoader::attachDatabase(database, meter);
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  impl.originalVersion = dwgVersion();
  startRecovery(*database);
}

std::uint64_t QvDwgRecover::fileLength() const { return checkedFile().length(); }

std::uint64_t QvDwgRecover::objectAreaEnd() const {
  const std::uint64_t map = locators[kObjectMap].address;
  return map != 0 && map < fileLength() ? map : fileLength();
}

void QvDwgRecover::finishHook() {
  try {
    recoverFileStructure();
    typedIds().clear();  // the references the header noted: the objects load below
    requireBlockTable();
    loadEveryObject();
    constexpr int kLastRecordKind = kTableKinds - 2;  // the VX table is looked at on its own
    recoverRootTables(0, kLastRecordKind);
    // A record of the wrong class is set right before the records missing from their tables
    // join them, so that it does not join the table of its class.
    for (int kind = 0; kind <= kLastRecordKind; ++kind) checkRecordClasses(kind, false);
    for (int kind = 0; kind <= kLastRecordKind; ++kind) adoptRecords(kind);
    requireSpaceBlocks();
    requireStandardRecords();
    if (errorCount() != 0) {
      if (dwgVersion() > kQvDwgVersionR14) layoutFurtherPaperSpaces();
    } else {
      recoverRootTables(kTableKinds - 1, kTableKinds - 1);
      checkRecordClasses(kTableKinds - 1, true);
      adoptRecords(kTableKinds - 1);
    }
    eraseDanglingIds();
    finishRead();
  } catch (const QvError&) {
    reportSummary();
    printInfo(message(eQvRecoveryFailedText));
    throw;
  }
  reportSummary();
}

void QvDwgRecover::reportSummary() {
  printInfo(message(eQvObjectMapCountText, counts_.total));
  printInfo(message(eQvLoadedObjectsText, counts_.loaded, counts_.loadedWithErrors, counts_.invalid));
  printInfo(message(eQvRecoverErrorCountText, errorCount()));
}

void QvDwgRecover::recoverFileStructure() {
  recoverFileHeader();
  recoverSecondHeader(recoverFreeSpace());
  recoverClasses();
  recoverObjectMap();
  recoverHeaderVariables();
  recoverTemplate();
  try {
    readPreviewIfWanted();
  } catch (const QvError&) {
    reportFinding(message(eQvPreviewImageText), eQvSkipText);
  }
  releaseFile();
}

void QvDwgRecover::recoverFileHeader() {
  try {
    readFileHeader();
  } catch (const QvError&) {
    reportFinding(message(eQvLocatorRecordsText), eQvSkipText);
  }
}

void QvDwgRecover::fileHeaderRead() {
  const std::array<std::pair<int, QvResultCode>, 3> records = {
      {{kHeaderVariables, eQvHeaderLocatorText}, {kClasses, eQvClassesLocatorText}, {kObjectMap, eQvObjectMapLocatorText}}};
  for (const auto& [record, text] : records)
    if (locators[record].address == 0) reportFinding(message(text), eQvSkipText);
}

void QvDwgRecover::checkValueMismatch(QvDwgCheckedPart part) {
  switch (part) {
    case kQvDwgFileHeaderPart: reportFinding(message(eQvCrcMismatchInText, message(eQvSectionsText)), eQvOk); break;
    case kQvDwgHeaderPart: reportFinding(message(eQvCrcMismatchInText, message(eQvHeaderText)), eQvOk); break;
    case kQvDwgClassesPart: break;  // not tested: its data are checked as they are read
    case kQvDwgObjectPart: {
      if (reading_.empty()) break;
      reading_.back().damaged = true;
      const QvString name = message(eQvObjectMapObjectText, qvAuditIdText(QvDbObjectId(reading_.back().stub)));
      reportFinding(message(eQvCrcMismatchInText, name), eQvOk);
      break;
    }
  }
}

void QvDwgRecover::locateSection(int record, QvResultCode name, const std::uint8_t* sentinel) {
  Locator& locator = locators[record];
  const std::uint64_t length = fileLength();
  if (locator.address != 0 && locator.address < length) {
    const std::uint64_t room = length - locator.address;
    if (locator.size == 0 || locator.size > room) locator.size = std::uint32_t(room);
    return;
  }
  if (locator.address != 0) reportFinding(message(eQvSectionAddressText, message(name), locator.address), eQvSkipText);
  const Locator& second = secondLocators_[record];
  if (second.address != 0 && second.address < length) {
    locator = {second.address, std::uint32_t(std::min<std::uint64_t>(length - second.address, second.size == 0 ? length : second.size))};
    return;
  }
  if (sentinel != nullptr) {
    const std::uint64_t found = findInFile(checkedFile(), std::string_view(reinterpret_cast<const char*>(sentinel), kQvDwgSentinelSize));
    if (found != 0) {
      locator = {std::uint32_t(found), std::uint32_t(length - found)};
      return;
    }
  }
  reportFinding(message(eQvSectionAddressLostText, message(name)), eQvFailedText);
  qvRaise(eQvRecoveryFailed);
}

void QvDwgRecover::recoverClasses() {
  try {
    locateSection(kClasses, eQvClassesText, kQvDwgClassesStart);
    loadClasses();
  } catch (const QvError&) {
    reportFinding(message(eQvClassesListText), eQvSkipText);
  }
}

void QvDwgRecover::recoverHeaderVariables() {
  try {
    locateSection(kHeaderVariables, eQvHeaderText, kQvDwgHeaderStart);
    loadHeaderVariables();
    checkHandseed();
  } catch (const QvError&) {
    reportFinding(message(eQvHeaderHasErrorsText), eQvSkipText);
  }
}

// A handle seed below a handle the object map holds is reported; nothing is changed, as new
// objects take handles above both.
void QvDwgRecover::checkHandseed() {
  const QvDbDatabaseImpl& impl = *database()->databaseImpl();
  const QvDbHandle seed = impl.fileHandseed(), next = impl.nextHandle();
  if (next > seed)
    reportFinding(message(eQvHandseedBelowNextHandleText, qvHandleHexText(seed), qvHandleHexText(next)), eQvOk);
}

void QvDwgRecover::recoverTemplate() {
  try {
    readTemplate();
  } catch (const QvError&) {
    reportFinding(message(eQvTemplateSectionText), eQvSkipText);
  }
}

void QvDwgRecover::recoverObjectMap() {
  try {
    Locator& map = locators[kObjectMap];
    if (map.address == 0 || map.address >= fileLength()) map = secondLocators_[kObjectMap];
    if (map.address == 0) qvRaise(eQvDwgFileNeedsRecovery);
    readObjectMap();
  } catch (const QvError&) {
    reportFinding(message(eQvObjectMapHasErrorsText), eQvReconstructText);
    rebuildObjectMap();
  }
  counts_.total += int(mapEntries_.size());
}

// The smallest offset the map gave (its last entry, often cut short, only when alone); else
// past the classes section, found by its end sentinel (170 when absent).
std::uint64_t QvDwgRecover::scanStart() {
  std::uint64_t start = 0;
  const std::size_t count = mapEntries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0 && i + 1 == count) break;
    const std::uint64_t offset = mapEntries_[i].second;
    if (offset != 0 && (start == 0 || offset < start)) start = offset;
  }
  if (start != 0) return start;
  locators[kObjectMap].address = 0;
  const std::uint64_t found = findInFile(checkedFile(), qvDwgSentinelBytes(kQvDwgClassesEnd));
  if (found == 0) qvRaise(eQvRecoveryFailed);
  // Records follow 512 bytes after the sentinel; writers that leave less room put them at the
  // first place where two records in a row read.
  if (recordsStartAt(found + kObjectsAfterClassesEnd)) return found + kObjectsAfterClassesEnd;
  for (std::uint64_t at = found + kQvDwgSentinelSize; at < found + kObjectsAfterClassesEnd; ++at)
    if (recordsStartAt(at)) return at;
  return found + kObjectsAfterClassesEnd;
}

// Whether a record whose head reads stands at at, and another right after it.
bool QvDwgRecover::recordsStartAt(std::uint64_t at) {
  QvArray<std::uint8_t> bytes;
  const std::uint64_t end = objectAreaEnd();
  for (int record = 0; record < 2; ++record) {
    if (at >= end || end - at < 4) return false;
    QvStreamWithCrc& in = checkedFile();
    in.seek(std::int64_t(at), kQvSeekFromStart);
    const std::uint32_t size = readShort(in);
    if (size == 0 || (size & 0x8000) != 0 || size + 4 > end - at) return false;
    bytes.resize(size);
    in.getBytes(bytes.mutableData(), size);
    try {
      if (recordHead(bytes).handle == 0) return false;
    } catch (const QvError&) {
      return false;
    }
    at += 2 + size + 2;
  }
  return true;
}

void QvDwgRecover::rebuildObjectMap() {
  printInfo(message(eQvObjectMapRebuiltText));
  mapRebuilt_ = true;
  const std::uint64_t start = scanStart();
  const std::uint64_t end = objectAreaEnd();
  QvDbDatabase& owner = *database();
  QvStubBTree& ids = owner.databaseImpl()->idTable();
  for (const auto& [handle, offset] : mapEntries_) {
    QvDbStub* stub = ids.stubForHandle(&owner, handle, false);
    if (stub == nullptr || !stub->hasFlags(kQvStubLoadPending)) continue;
    stub->setObjectSlot(nullptr);
    stub->clearFlags(kQvStubLoadPending);
  }
  mapEntries_.clear();
  QvArray<std::uint8_t> bytes;
  for (std::uint64_t at = start; at < end;) {
    try {
      scanRecord(at, end, bytes);
    } catch (const QvError&) {
      break;
    }
  }
  if (mapEntries_.empty()) qvRaise(eQvRecoveryFailed);
}

// The record at at: its object's handle gets a stub waiting for it, unless the handle is
// taken. at moves past the record; a size of 0 ends the scan (5).
void QvDwgRecover::scanRecord(std::uint64_t& at, std::uint64_t end, QvArray<std::uint8_t>& bytes) {
  QvStreamWithCrc& in = checkedFile();
  if (end - at < 2) qvRaise(eQvInvalidInput);
  in.seek(std::int64_t(at), kQvSeekFromStart);
  const std::uint32_t first = readShort(in);
  std::uint64_t size = first & 0x7FFF;
  std::uint64_t sizeBytes = 2;
  if ((first & 0x8000) != 0) {
    if (end - at < 4) qvRaise(eQvInvalidInput);
    size |= std::uint64_t(readShort(in)) << 15;
    sizeBytes = 4;
  }
  const std::uint64_t left = end - at - sizeBytes;
  if (size + 2 > left) {
    reportFinding(message(eQvRecordInvalidSizeText, std::uint32_t(at), std::int64_t(size)), eQvResizeText);
    if (left <= 2) qvRaise(eQvInvalidInput);
    size = left - 2;
  } else if (size == 0) {
    reportFinding(message(eQvRecordInvalidSizeText, std::uint32_t(at), 0), eQvSkipText);
    qvRaise(eQvInvalidInput);
  }
  const std::uint64_t record = at;
  at += sizeBytes + size + 2;
  bytes.resize(std::uint32_t(size));
  in.getBytes(bytes.mutableData(), std::uint32_t(size));
  try {
    const RecordHead head = recordHead(bytes);
    if (head.handle == 0) return;
    QvDbDatabase& owner = *database();
    QvDbStub* stub = owner.databaseImpl()->idTable().stubForHandle(&owner, head.handle, true);
    if (stub->object() != nullptr) {
      ++counts_.invalid;  // a handle an earlier record carries
      return;
    }
    leaveResolver(stub, record);
    mapEntries_.emplace_back(head.handle, record);
  } catch (const QvError&) {
    // a record whose type or handle cannot be read is passed over
  }
}

QvDbObjectId QvDwgRecover::idOfUnclaimedHandle(QvDbHandle handle) {
  QvDbDatabase* owner = database();
  if (!mapRebuilt_ || owner == nullptr || handle >= owner->handseed()) return QvDbObjectId();
  const QvDbObjectId id = owner->idFromHandle(handle, true);
  danglingIds_.push_back(id);
  return id;
}

void QvDwgRecover::eraseDanglingIds() {
  for (const QvDbObjectId& id : danglingIds_) {
    QvDbStub* stub = id.stub();
    if (stub != nullptr && stub->object() == nullptr && !stub->hasFlags(kQvStubLoadPending)) stub->setFlags(kQvStubErased);
  }
  danglingIds_.clear();
}

void QvDwgRecover::readObjectAt(QvDbStub* stub, std::uint64_t offset) {
  reading_.push_back({stub, false});
  try {
    QvDwgFileLoader::readObjectAt(stub, offset);
  } catch (const QvError& error) {
    reading_.pop_back();
    dropObject(stub, error.description());
    return;
  }
  ++counts_.loaded;
  if (reading_.back().damaged) ++counts_.loadedWithErrors;
  reading_.pop_back();
  const QvDbObjectPtr object = stub->hasFlags(kQvStubLoadPending) ? QvDbObjectPtr() : QvDbObjectPtr::cast(stub->object());
  if (object && object->runtimeClass()->className() == u"AcDbBlockTableRecord") blocks_.push_back(QvDbObjectId(stub));
}

void QvDwgRecover::dropObject(QvDbStub* stub, const QvString& reason) {
  const QvDbObjectId id(stub);
  QvDbObjectPtr object = stub->hasFlags(kQvStubLoadPending) ? QvDbObjectPtr() : QvDbObjectPtr::cast(stub->object());
  if (!object) {
    reportFinding(message(eQvObjectEntryText, qvAuditIdText(id)), eQvSkipText, reason);
    stub->setObjectSlot(nullptr);
    stub->clearFlags(kQvStubLoadPending);
    stub->setFlags(kQvStubErasedForGood);
    ++counts_.invalid;
    return;
  }
  const QvString text = message(eQvObjectInvalidDataText, qvAuditObjectText(object.get()));
  if (removedWhenDamaged(object->runtimeClass())) {
    reportFinding(text, eQvRemovedText, reason);
    stub->markErasedPermanently();
    ++counts_.invalid;
    return;
  }
  reportFinding(text, eQvRecoverText, reason);
  ++counts_.loaded;
  ++counts_.loadedWithErrors;
}

void QvDwgRecover::loadEveryObject() {
  for (QvDbStub* stub : pendingStubs()) {
    if (!stub->hasFlags(kQvStubLoadPending)) continue;
    QvDbObjectPtr object;
    try {
      QvDbObjectId(stub).openObjectWithResult(object, kQvDbForRead);
    } catch (const QvError&) {
      // reported where the record was read
    }
  }
}

namespace {

// The root tables in the order the header lists them, each with the class of its records.
struct RootTable {
  QvDbObjectId QvDbDatabaseImpl::*id;
  const char16_t* tableClass;
  const char16_t* recordClass;
};
constexpr RootTable kRootTables[] = {
    {&QvDbDatabaseImpl::blockTableId, u"AcDbBlockTable", u"AcDbBlockTableRecord"},
    {&QvDbDatabaseImpl::layerTableId, u"AcDbLayerTable", u"AcDbLayerTableRecord"},
    {&QvDbDatabaseImpl::textStyleTableId, u"AcDbTextStyleTable", u"AcDbTextStyleTableRecord"},
    {&QvDbDatabaseImpl::linetypeTableId, u"AcDbLinetypeTable", u"AcDbLinetypeTableRecord"},
    {&QvDbDatabaseImpl::viewTableId, u"AcDbViewTable", u"AcDbViewTableRecord"},
    {&QvDbDatabaseImpl::ucsTableId, u"AcDbUCSTable", u"AcDbUCSTableRecord"},
    {&QvDbDatabaseImpl::viewportTableId, u"AcDbViewportTable", u"AcDbViewportTableRecord"},
    {&QvDbDatabaseImpl::regAppTableId, u"AcDbRegAppTable", u"AcDbRegAppTableRecord"},
    {&QvDbDatabaseImpl::dimStyleTableId, u"AcDbDimStyleTable", u"AcDbDimStyleTableRecord"},
    {&QvDbDatabaseImpl::vxTableId, u"AcDbVXTable", u"AcDbVXTableRecord"},
};

// The object of id when it opens as an object of exactly the class named.
QvDbObjectPtr openedAs(QvDbObjectId id, const char16_t* className) {
  QvDbObjectPtr object;
  if (id.isNull() || id.isErased() || id.openObjectWithResult(object, kQvDbForRead) != eQvOk) return QvDbObjectPtr();
  return object->runtimeClass()->className() == className ? object : QvDbObjectPtr();
}

// Whether name is the class of a root table's records.
bool isRootRecordClass(const QvString& name) {
  return std::any_of(std::begin(kRootTables), std::end(kRootTables),
                     [&](const RootTable& root) { return name == root.recordClass; });
}

}  // namespace

void QvDwgRecover::recoverRootTables(int firstKind, int lastKind) {
  static_assert(std::size(kRootTables) == kTableKinds);
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  const QvDbNamedLookups* lookups = qvNamedLookups();
  for (int k = firstKind; k <= lastKind; ++k) {
    const RootTable& root = kRootTables[k];
    TableKind& kind = tableKinds_[k];
    QvDbObjectId& cached = impl.*root.id;
    if (!openedAs(cached, root.tableClass)) {
      QvDbObjectId found;
      for (const auto& [handle, offset] : mapEntries_) {
        const QvDbObjectId entry = database()->idFromHandle(handle);
        if (openedAs(entry, root.tableClass)) {
          found = entry;
          break;
        }
      }
      if (!found.isNull()) {
        // The table read from the file under another handle than the header's stands in.
        if (!cached.isNull()) reportFinding(message(eQvRootObjectText, QvString(root.tableClass)), eQvCreatedText);
        cached = found;
      } else {
        cached = createRootObject(cached, root.tableClass);
        kind.made = true;
      }
      if (!openedAs(cached, root.tableClass)) {
        reportFinding(message(eQvRootTablesUnrecoverableText), eQvFailedText);
        qvRaise(eQvRecoveryFailed);
      }
    }
    kind.recordIds.clear();
    if (kind.made || lookups == nullptr) {
      collectEntriesOfClass(root.recordClass, kind.recordIds);
      continue;
    }
    const QvDbObjectPtr table = openedAs(cached, root.tableClass);
    for (const auto& [handle, offset] : mapEntries_) {
      const QvDbObjectId record = database()->idFromHandle(handle);
      QvDbObjectPtr object;
      if (record == cached || record.isErased() || record.openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
      if (object->ownerId() == cached || lookups->holdsId(table.get(), record)) kind.recordIds.push_back(record);
    }
  }
}

QvDbObjectId QvDwgRecover::createRootObject(QvDbObjectId id, const char16_t* className) {
  reportFinding(message(eQvRootObjectText, QvString(className)), eQvCreatedText);
  QvDbObjectPtr made;
  try {
    made = QvDbObjectPtr::cast(qvCreateObjectByClassName(QvString(className)).get());
  } catch (const QvError&) {
    // reported by the caller, which finds no table under the id
  }
  if (!made) return id;
  // An id whose object is lost takes the new one, so that what names it finds it; an id that
  // still holds an object (of another class) keeps it, and the new object gets a handle.
  QvDbStub* stub = id.stub();
  if (stub == nullptr || stub->object() != nullptr || id.stubDatabase() != database()) return database()->addObject(made.get());
  stub->clearFlags(kQvStubLoadPending | kQvStubErasedBits);
  stub->setObject(made.get());
  stub->setOwnerId(QvDbObjectId());
  return id;
}

void QvDwgRecover::collectEntriesOfClass(const char16_t* className, std::vector<QvDbObjectId>& ids) {
  for (const auto& [handle, offset] : mapEntries_) {
    const QvDbObjectId entry = database()->idFromHandle(handle);
    if (openedAs(entry, className)) ids.push_back(entry);
  }
}

void QvDwgRecover::checkRecordClasses(int kind, bool loadPending) {
  QvDbSymbolLookupOps* tables = qvSymbolLookupOps();
  const RootTable& root = kRootTables[kind];
  const QvDbObjectId table = database()->databaseImpl()->*root.id;
  const QvString expected(root.recordClass);
  for (const QvDbObjectId& record : tableKinds_[kind].recordIds) {
    QvDbObjectPtr object;
    if (tables == nullptr || record.isErased() || record.openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    const QvString name = object->runtimeClass()->className();
    if (!isRootRecordClass(name) || name == expected) continue;
    reportFinding(message(eQvInvalidClassTypeText, qvAuditObjectText(object.get())), expected, expected);
    const QvString recordName = qvTableRecordNameOfId(record);
    object = QvDbObjectPtr();
    try {
      tables->placeNewRecord(table, expected, recordName, record);
    } catch (const QvError&) {
      // the record stays as the file left it
    }
  }
  if (loadPending) loadEveryObject();
}

// The model and paper space blocks: one that does not open is made under the block table's
// own id for it (reported as created); 170 when none can be made.
void QvDwgRecover::requireSpaceBlocks() {
  QvDbDatabase& owner = *database();
  struct Space {
    QvDbObjectId (QvDbDatabase::*id)();
    const char16_t* name;
    QvResultCode text;
  };
  static constexpr Space kSpaces[] = {{&QvDbDatabase::paperSpaceId, u"*Paper_Space", eQvPaperSpaceText},
                                      {&QvDbDatabase::modelSpaceId, u"*Model_Space", eQvModelSpaceText}};
  for (const Space& space : kSpaces) {
    if ((owner.*space.id)().openObject(kQvDbForRead)) continue;
    reportFinding(message(space.text), eQvCreatedText);
    try {
      if (QvDbSymbolLookupOps* tables = qvSymbolLookupOps())
        tables->placeNewRecord(owner.blockTableId(), QvString(u"AcDbBlockTableRecord"), QvString(space.name), QvDbObjectId());
    } catch (const QvError&) {
      // reported below
    }
    if ((owner.*space.id)().openObject(kQvDbForRead)) {
      rejoinEntities((owner.*space.id)(), space.text == eQvModelSpaceText);
      continue;
    }
    reportFinding(message(space.text), eQvFailedText);
    qvRaise(eQvRecoveryFailed);
  }
}

namespace {

const char16_t kDictionaryClass[] = u"AcDbDictionary";
const char16_t kDictionaryWithDefaultClass[] = u"AcDbDictionaryWithDefault";

// The live entry of name in the container of id (a table or a dictionary); null when the
// container does not open or holds no such entry.
QvDbObjectId liveEntry(QvDbObjectId container, const QvString& name) {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  QvDbObjectPtr object;
  if (lookups == nullptr || container.isNull() || container.isErased() ||
      container.openObjectWithResult(object, kQvDbForRead) != eQvOk)
    return QvDbObjectId();
  return lookups->entryId(object.get(), name);
}

bool opens(QvDbObjectId id) {
  QvDbObjectPtr object;
  return !id.isNull() && !id.isErased() && id.openObjectWithResult(object, kQvDbForRead) == eQvOk;
}

}  // namespace

void QvDwgRecover::requireStandardRecords() {
  QvDbDatabase& owner = *database();
  QvDbSymbolLookupOps* tables = qvSymbolLookupOps();
  if (tables == nullptr) return;
  struct Record {
    QvDbObjectId (QvDbDatabase::*table)() const;
    const char16_t* recordClass;
    const QvString* name;
    QvResultCode text;
  };
  const Record records[] = {
      {&QvDbDatabase::regAppTableId, u"AcDbRegAppTableRecord", &qvDbNameAcad, eQvAcadRegAppText},
      {&QvDbDatabase::linetypeTableId, u"AcDbLinetypeTableRecord", &qvDbNameByBlock, eQvLinetypeByBlockText},
      {&QvDbDatabase::linetypeTableId, u"AcDbLinetypeTableRecord", &qvDbNameByLayer, eQvLinetypeByLayerText},
      {&QvDbDatabase::linetypeTableId, u"AcDbLinetypeTableRecord", &qvDbNameContinuous, eQvLinetypeContinuousText},
      {&QvDbDatabase::layerTableId, u"AcDbLayerTableRecord", &qvDbNameLayerZero, eQvLayerZeroText},
  };
  for (const Record& record : records) {
    const QvDbObjectId table = (owner.*record.table)();
    if (!opens(table)) continue;  // a table that cannot be made has ended the read
    // A name the table still lists (a ByBlock or ByLayer slot) keeps its id for the new record.
    const QvDbObjectId listed = liveEntry(table, *record.name);
    if (opens(listed)) continue;
    reportFinding(message(record.text), eQvCreatedText);
    if (QvDbStub* stub = listed.stub()) stub->clearFlags(kQvStubErasedBits);  // a record dropped from its slot
    try {
      tables->placeNewRecord(table, QvString(record.recordClass), *record.name, listed);
    } catch (const QvError&) {
      // the check of the standard objects after the read makes it
    }
  }
  requireStandardDictionaryEntries();
}

// The standard dictionaries of the named objects dictionary (the groups, the multiline styles
// and, for R2000, the plot style names, the plot settings and the layouts) and their standard
// entries (the multiline style "Standard", the plot style "Normal"): a dictionary the file lost
// is reported and made with its entry; a dictionary without the entry gets it.
void QvDwgRecover::requireStandardDictionaryEntries() {
  QvDbDatabase& owner = *database();
  const QvDbServices& services = qvDbServices();
  if (!opens(owner.namedObjectsDictionaryId()) || services.standardDictionaries == nullptr) return;
  QvDbExtensionDictionaryOps* dictionaries = services.extensionDictionaries;
  const bool r2000 = dwgVersion() > kQvDwgVersionR14;
  // Whether the dictionary of key is lost (reported as made when it is).
  const auto lost = [&](const QvString& key, const char16_t* className) {
    if (opens(liveEntry(owner.namedObjectsDictionaryId(), key))) return false;
    reportFinding(message(eQvEntryClassText, QvString(className), key), eQvCreatedText);
    return true;
  };
  const auto remake = [&](const QvString& key) {
    try {
      services.standardDictionaries(owner, key);
    } catch (const QvError&) {
      // the check of the standard objects after the read makes it
    }
  };
  // The dictionary of id open for write without its entry of name (one the file lost).
  const auto withoutEntry = [&](QvDbObjectId id, const QvString& name) {
    QvDbObjectPtr dictionary;
    if (dictionaries == nullptr || id.openObjectWithResult(dictionary, kQvDbForWrite) != eQvOk) return QvDbObjectPtr();
    dictionaries->removeEntryNamed(dictionary.get(), name);
    return dictionary;
  };
  if (lost(qvDbNameAcadGroup, kDictionaryClass)) remake(qvDbNameAcadGroup);
  const QvDbObjectId styles = liveEntry(owner.namedObjectsDictionaryId(), qvDbNameAcadMlineStyle);
  const bool stylesLost = lost(qvDbNameAcadMlineStyle, kDictionaryClass);
  if (!opens(liveEntry(styles, qvDbNameStandard))) {
    reportFinding(message(eQvStandardMlineStyleText), eQvCreatedText);
    try {
      if (stylesLost) {
        services.standardDictionaries(owner, qvDbNameAcadMlineStyle);
      } else if (withoutEntry(styles, qvDbNameStandard) && services.standardObjects != nullptr) {
        services.standardObjects(owner, nullptr, true);  // makes the style in its dictionary
      }
    } catch (const QvError&) {
      // the check of the standard objects after the read makes it
    }
  }
  if (!r2000) return;
  const QvDbObjectId plotStyles = liveEntry(owner.namedObjectsDictionaryId(), qvDbNameAcadPlotStyleName);
  const bool plotStylesLost = lost(qvDbNameAcadPlotStyleName, kDictionaryWithDefaultClass);
  if (!opens(liveEntry(plotStyles, qvDbNameNormal))) {
    reportFinding(message(eQvNormalPlotStyleText), eQvCreatedText);
    try {
      if (plotStylesLost) {
        services.standardDictionaries(owner, qvDbNameAcadPlotStyleName);
      } else if (const QvDbObjectPtr dictionary = withoutEntry(plotStyles, qvDbNameNormal)) {
        const QvDbObjectPtr normal = QvDbObjectPtr::cast(qvCreateObjectByClassName(QvString(u"AcDbPlaceHolder")).get());
        if (normal) dictionaries->putEntry(dictionary.get(), qvDbNameNormal, normal.get());
      }
    } catch (const QvError&) {
      // the drawing stays without it, as the file left it
    }
  }
  for (const QvString* key : {&qvDbNameAcadPlotSettings, &qvDbNameAcadLayout})
    if (lost(*key, kDictionaryClass)) remake(*key);
}

// The entities read from the file that name block, a block record made again, as their owner
// join it in the file's order, and with orphans those that name no owner (a model-space
// entity's record names its space by a mode, which found no block while it was read); one
// that cannot join is reported and left out.
void QvDwgRecover::rejoinEntities(QvDbObjectId block, bool orphans) {
  const QvDbLayoutOps* blocks = qvDbServices().layouts;
  if (blocks == nullptr || blocks->appendEntityToBlock == nullptr) return;
  for (const auto& [handle, offset] : mapEntries_) {
    const QvDbObjectId entity = database()->idFromHandle(handle);
    QvDbObjectPtr object;
    if (entity.isNull() || entity.isErased() || entity.openObjectWithResult(object, kQvDbForRead) != eQvOk) continue;
    const QvString name = object->runtimeClass()->className();
    const bool joins = object->ownerId() == block || (orphans && object->ownerId().isNull());
    if (!joins || name == u"AcDbBlockBegin" || name == u"AcDbBlockEnd") continue;
    object = QvDbObjectPtr();
    try {
      blocks->appendEntityToBlock(block, entity);
    } catch (const QvError& error) {
      if (error.code() != eQvInvalidInput) reportFinding(message(eQvRemainsEntryText), eQvSkipText);
    }
  }
}

// Objects read name their space blocks through the block table (a paper-space entity, a
// layout): a table that does not open is made again before any of them is read, and takes the
// space blocks the header names. The other records join it with the other tables' records.
void QvDwgRecover::requireBlockTable() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  if (openedAs(impl.blockTableId, u"AcDbBlockTable")) return;
  impl.blockTableId = createRootObject(impl.blockTableId, u"AcDbBlockTable");
  tableKinds_[0].made = true;
  QvDbSymbolLookupOps* tables = qvSymbolLookupOps();
  if (tables == nullptr) return;
  try {
    tables->takeSpaceBlocks(impl.blockTableId, impl.modelSpaceIdCache, impl.fileValues.paperSpaceId);
  } catch (const QvError&) {
    // the space blocks join with the other records, or are made again
  }
}

// Every live record of the class named read from the file and missing from table's list: listed
// there, reported as skipped and added. A listed record that names another owner is reported
// and takes the table as its owner.
void QvDwgRecover::adoptRecords(int kind) {
  QvDbSymbolLookupOps* tables = qvSymbolLookupOps();
  if (tables == nullptr) return;
  const QvDbObjectId table = database()->databaseImpl()->*kRootTables[kind].id;
  const char16_t* recordClass = kRootTables[kind].recordClass;
  // The space blocks the header names go first, so that a block table made again takes them
  // as its spaces rather than the first further paper-space block met.
  const QvDbDatabaseImpl& impl = *database()->databaseImpl();
  std::vector<QvDbObjectId> records = {impl.fileValues.paperSpaceId, impl.modelSpaceIdCache};
  for (const auto& [handle, offset] : mapEntries_) records.push_back(database()->idFromHandle(handle));
  // A record the VX table lists or that names it as its owner is the VX table's, set right by
  // its own check of record classes: it joins no other table.
  const QvDbObjectId vx = impl.vxTableId;
  const QvDbObjectPtr vxTable = kind != kTableKinds - 1 ? openedAs(vx, kRootTables[kTableKinds - 1].tableClass) : QvDbObjectPtr();
  const QvDbNamedLookups* lookups = qvNamedLookups();
  for (const QvDbObjectId& record : records) {
    const QvDbObjectPtr object = openedAs(record, recordClass);
    if (!object) continue;
    if (vxTable && (object->ownerId() == vx || (lookups != nullptr && lookups->holdsId(vxTable.get(), record)))) continue;
    if (!tables->missesRecord(table, record)) {
      if (object->ownerId() == table) continue;
      QvDbObjectPtr tableObject;
      if (table.openObjectWithResult(tableObject, kQvDbForRead) != eQvOk) continue;
      const QvString tableText = qvAuditObjectText(tableObject.get());
      reportObjectFinding(object.get(), message(eQvOwnerIdText, qvAuditIdText(object->ownerId())), tableText, tableText);
      record.stub()->setOwnerId(table);
      continue;
    }
    reportFinding(message(eQvRecordSkippedText, qvAuditObjectText(object.get())), eQvAddText);
    try {
      tables->adoptRecord(table, record);
    } catch (const QvError&) {
      // the record stays out of the table, as the file left it
    }
  }
}

// A drawing that lost layouts keeps the paper-space blocks beyond the database's own (named
// "*Paper_Space" and more): each without a layout that opens gets one, named "Layout" and the
// first free number from the layout count on. The layouts of model space and of the
// database's paper space are the database's default layouts, made after the read.
void QvDwgRecover::layoutFurtherPaperSpaces() {
  const QvDbLayoutOps* layouts = qvDbServices().layouts;
  if (layouts == nullptr || layouts->createLayoutForBlock == nullptr) return;
  QvDbDatabase& owner = *database();
  static constexpr std::u16string_view kPaperSpacePrefix = u"*PAPER_SPACE";
  for (const QvDbObjectId& block : blocks_) {
    QvString name = qvTableRecordNameOfId(block);
    name.makeUpper();
    const std::u16string_view text(name.c_str(), std::size_t(name.length()));
    if (block == owner.paperSpaceId() || block.isErased() || text.size() <= kPaperSpacePrefix.size() ||
        text.substr(0, kPaperSpacePrefix.size()) != kPaperSpacePrefix)
      continue;
    try {
      QvDbObjectPtr layout;
      const QvDbObjectId layoutId = layouts->layoutOfBlock(block);
      if (!layoutId.isNull() && !layoutId.isErased() && layoutId.openObjectWithResult(layout, kQvDbForRead) == eQvOk) continue;
      std::int32_t number = std::max(layouts->layoutCount(owner), 1);
      while (!layouts->findLayout(owner, layoutName(number)).isNull()) ++number;
      layouts->createLayoutForBlock(owner, layoutName(number), block);
    } catch (const QvError&) {
      // the block stays without a layout, as the file left it
    }
  }
}
