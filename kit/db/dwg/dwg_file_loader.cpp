#include "kit/db/dwg/dwg_file_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_nesting.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/header/header_order.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_head_handle.h"
#include "kit/db/dwg/dwg_paged_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/dwg/dwg_record_streams.h"
#include "kit/db/dwg/dwg_short_copy.h"
#include "kit/db/versions/header_round_trips.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/likely_type_cast.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"

namespace {

// The format the after-load step of each object is told (0: DWG).
constexpr int kDwgFormat = 0;
constexpr std::uint64_t kFileHeaderFixedSize = 25;
constexpr std::uint64_t kLocatorRecordSize = 9;
// Size field, check value and end sentinel around a framed section's data.
constexpr std::uint64_t kFrameOverhead = kQvDwgSentinelSize + 4 + 2;
// Modular chars of a handle (up to 63 bits) and of an offset.
constexpr int kMaxHandleBytes = 9;
constexpr int kMaxOffsetBytes = 5;
// The largest object record read (the largest a writer writes).
constexpr std::uint64_t kMaxRecordBytes = 0x3FFFFFFF;

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

std::uint32_t readLittle(QvStreamBuf& stream, int count) {
  std::uint8_t bytes[4] = {};
  stream.getBytes(bytes, std::uint32_t(count));
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::uint16_t readBigShort(QvStreamBuf& stream) {
  std::uint8_t bytes[2] = {};
  stream.getBytes(bytes, 2);
  return std::uint16_t((bytes[0] << 8) | bytes[1]);
}

// A modular char of the object map from bytes at index (moved past it): 7-bit groups, the
// last of a signed one carrying 6 value bits and the sign. 169 when it runs past the piece or
// past maxBytes.
std::int64_t readModularChar(const std::vector<std::uint8_t>& bytes, std::size_t& index,
                             bool isSigned, int maxBytes) {
  std::uint64_t value = 0;
  for (int shift = 0, count = 0;; shift += 7, ++count) {
    if (index >= bytes.size() || count == maxBytes) needsRecovery();
    const std::uint8_t b = bytes[index++];
    if (b & 0x80) {
      value |= std::uint64_t(b & 0x7F) << shift;
      continue;
    }
    if (!isSigned) return std::int64_t(value | (std::uint64_t(b) << shift));
    value |= std::uint64_t(b & 0x3F) << shift;
    return (b & 0x40) ? -std::int64_t(value) : std::int64_t(value);
  }
}

// An entity record's graphics flag and, when set, the graphics: a raw long count and that many
// bytes, which must lie inside the record (83 otherwise). An object that keeps graphics gets
// them; others pass over them.
void readGraphics(QvDwgFileSplitStream& in, int version, QvArray<std::uint8_t>* graphics) {
  if (graphics != nullptr) graphics->resize(0);
  if (!in.readBoolean()) return;
  const std::uint64_t bytes =
      version >= kQvDwgVersionR2010Early ? std::uint64_t(in.readInt64()) : std::uint64_t(std::uint32_t(in.readRawLong()));
  if (bytes >= in.bitsLeft() / 8) throw QvError(eQvObjectImproperlyRead);
  if (graphics == nullptr) {
    in.seek(std::int64_t(bytes * 8), 1);
    return;
  }
  graphics->resize(std::uint32_t(bytes));
  if (bytes != 0) in.readBytes(graphics->mutableData(), std::uint32_t(bytes));
}

// What an object record's data begin with: its type and the handle it carries (after the
// bit size of the data part from R2000 on).
struct ObjectHead {
  int type;
  QvDbHandle handle;
};

// in is of its record form's own type Stream (QvDwgRecordStreams::openAs): the head is read
// with Stream's own calls, not through virtual ones.
template <class Stream>
ObjectHead readObjectHead(Stream& in, int version) {
  const int type = in.Stream::readObjectType();
  if (version >= kQvDwgVersionCompact) in.Stream::beginObject();
  return {type, in.readHandle()};
}

// The head of the record data in bytes (read with facts, its data part dataBits long).
ObjectHead openObjectHead(QvDwgRecordStreams& streams, const QvArray<std::uint8_t>& bytes,
                          const QvDwgFileFacts& facts, std::uint64_t dataBits) {
  return streams.openAs(bytes, facts, dataBits, [&](auto& in) { return readObjectHead(in, facts.version); });
}

// A new object of cls; null for a class the kit has not built, known without an exception: a
// registered class without creation function (a file's class is made by the registered class
// of its name, when there is one). Other descriptors are asked, and make nothing for a class
// not built.
// The classes whose records of 2010 files are read as proxies of their file class first: the
// proxy turns into the object once the read is done, and one whose record the kit cannot take
// stays the proxy with the file's data and graphics.
const char16_t* const kReadAsProxiesFrom2010[] = {u"AcDbTable"};

bool readAsProxy(const QvProxyClass& fileClass, int version) {
  if (version < kQvDwgVersionR2010Early) return false;
  for (const char16_t* name : kReadAsProxiesFrom2010)
    if (fileClass.className() == QvString(name)) return true;
  return false;
}

// Whether the class record listed may share the class filed, entered by an earlier record of the
// same name: the objects of a file's own class are read by what its first record says (an
// entity or not), so a record saying otherwise cannot share it; a registered class reads its
// objects by its own kind.
bool listsTheSameClass(const QvRxClass& filed, const QvProxyClass& listed) {
  if (filed.className() != listed.className()) return false;
  const QvProxyClass* first = qvAsProxyClass(filed);
  return first == nullptr ||
         (first->isEntity() == listed.isEntity() && first->dxfRecordName() == listed.dxfRecordName() &&
          first->applicationName() == listed.applicationName() &&
          first->proxyCapabilities() == listed.proxyCapabilities());
}

// fileClass is cls as a file's proxy class, or null when it is none.
QvRxObjectPtr createObjectOf(const QvRxClass& cls, const QvProxyClass* fileClass, int version) {
  const QvRxClass* maker = &cls;
  if (fileClass != nullptr) {
    // Where the proxy classes make no proxy (a test's raw keeper stands for them), the record
    // is made as any other.
    if (readAsProxy(*fileClass, version))
      if (QvRxObject* proxy = fileClass->createProxyInstance()) return QvRxObjectPtr::adopt(proxy);
    if (const QvRxClass* registered = qvFindRegisteredClass(fileClass->className())) maker = registered;
  }
  // A file's proxy class (the maker of most records of classes numbered by the file) is none.
  if (maker->creationFunction() == nullptr &&
      qvLikelyTypeCast<const QvRxClassConsImpl, QvRxObjectImpl<QvProxyClass>>(maker) != nullptr)
    return QvRxObjectPtr();
  return QvRxObjectPtr::adopt(cls.createInstance());
}

// Enters the class a file's record lists into database's class map: at number, or by name for a
// negative number (replacing an entry of that name). False when number is left holding another
// class than the one entered.
bool enterListedClass(QvDbDatabase& database, QvProxyClass& listed, int number, int version) {
  QvRxClass* entered = &listed;
  if (!readAsProxy(listed, version))
    entered = qvRegisterFileClass(database, &listed, number);
  else
    qvEnterFileClass(database, entered, number);
  if (number < 0) return true;
  // A name listed again (a writer's way of keeping numbers in place) enters its first class.
  const QvRxClass* filed = qvDatabaseFileClass(database, number - QvDbDwgClassMap::kFirstFileClassNumber);
  return filed != nullptr && (filed == entered || listsTheSameClass(*filed, listed));
}

// The host hears of an object kept as far as its reader read it, by the code the reader
// answered, the object named by its class and handle.
void tellRecordNotRead(const QvDbObject& object, QvResultCode code) {
  const QvDbDatabase* database = object.database();
  if (QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr)
    services->warnCodeForObject(code, object.objectId().handle(), object.runtimeClass()->className());
}

}  // namespace

void QvDwgFileLoader::attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) {
  if (stream() == nullptr) throw QvError(eQvNullObjectPointer);
  readFrom(stream());
  QvDwgInController::attachDatabase(database, meter);
  classMap_.emplace();
  loadSections();
  // An on-demand open answers with the header the drawing had when it was saved: the values
  // kept for later versions are taken now (opening the records they need), not at the end.
  if (partialLoad()) takeHeaderRoundTrips();
}

void QvDwgFileLoader::takeHeaderRoundTrips() {
  if (headerRoundTripsTaken_ || database() == nullptr) return;
  headerRoundTripsTaken_ = true;
  qvReadHeaderRoundTrips(*database(), dwgVersion(), auditRecord());
}

const QvRxClass* QvDwgFileLoader::classByNumber(int number) const {
  if (!classMap_ || database() == nullptr || number <= 0 || number > INT16_MAX) return nullptr;
  try {
    return classOfType(std::int16_t(number));
  } catch (const QvError&) {
    return nullptr;
  }
}

const QvRxClass* QvDwgFileLoader::classOfType(std::int16_t number) const {
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  // Only file class numbers need the database's file class.
  const QvRxClass* fileClass = number >= QvDbDwgClassMap::kFirstFileClassNumber
                                   ? qvDatabaseFileClass(*database(), number - QvDbDwgClassMap::kFirstFileClassNumber)
                                   : nullptr;
  return classMap_->classForNumberWithFileClass(number, version, maintenance, fileClass);
}

QvDwgFileLoader::ClassFacts QvDwgFileLoader::classFacts(const QvRxClass* cls) {
  const std::uint64_t mixed = (std::uint64_t(reinterpret_cast<std::uintptr_t>(cls)) >> 4) * 0x9E3779B97F4A7C15ull;
  KnownClass& known = knownClasses_[std::size_t(mixed >> 58)];
  if (known.cls != cls) known = {cls, {qvAsProxyClass(*cls), classMap_->holdsEntities(cls)}};
  return known.facts;
}

void QvDwgFileLoader::resolveDimensionBlockNames() {
  const QvDbNamedLookups* lookups = qvNamedLookups();
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  if (lookups == nullptr || impl.blockTableId.isNull()) return;
  const QvDbArrowheadBlockMaker build = qvDbServices().arrowheadBlocks;
  for (int i = 0; i < 3; ++i) {
    const QvString& name = dimblkNames_[i];
    if (name.isEmpty() || name == u".") continue;
    // The standard arrowheads are blocks of the name after an underscore, built when missing
    // (with the table closed again, as the build opens it for write).
    QvDbObjectId id;
    if (const QvDbObjectPtr blocks = impl.blockTableId.openObject(kQvDbForRead)) {
      id = lookups->entryId(blocks.get(), name);
      if (id.isNull()) id = lookups->entryId(blocks.get(), QvString(u"_").append(name));
    }
    if (id.isNull() && build != nullptr) id = build(*database(), name);
    if (id.isNull()) continue;
    if (i == 0) impl.storeHeaderDIMBLK(id);
    if (i == 1) impl.storeHeaderDIMBLK1(id);
    if (i == 2) impl.storeHeaderDIMBLK2(id);
  }
}

void QvDwgFileLoader::loadSections() {
  readFileHeader();
  readObjectMap();
  checkObjectHandles();
  loadClasses();
  loadHeaderVariables();
  readTemplate();
  readPreviewIfWanted();
}

void QvDwgFileLoader::readPreviewIfWanted() {
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  if (impl.previewWanted) readPreviewImage(impl.preview);
}

void QvDwgFileLoader::readFrom(QvStreamBuf* stream) {
  crc_ = QvStreamWithCrc16::create(stream);
  reading_ = stream;
  paged_ = dynamic_cast<QvDwgPagedStream*>(stream);
}

void QvDwgFileLoader::finishHook() {
  loadPendingObjects();
  finishRead();
}

void QvDwgFileLoader::finishRead() {
  // The arrowhead names wait for the whole load: an on-demand open reads no block record for them.
  if (dwgVersion() <= kQvDwgVersionR14) resolveDimensionBlockNames();
  takeHeaderRoundTrips();
  if (dwgVersion() <= kQvDwgVersionR2000 && database() != nullptr)
    if (const auto fromDwgProps = qvDbServices().summaryInfo.fromDwgProps) fromDwgProps(database());
}

QvCodePageId QvDwgFileLoader::drawingCodePage() const {
  QvDbDatabase* owner = database();
  if (owner == nullptr) return QvDwgFileController::drawingCodePage();
  return QvCodePageId(owner->databaseImpl()->header.dwgcodepage);
}

void QvDwgFileLoader::requireBytes(std::uint64_t count) const {
  if (count > bytesLeft()) needsRecovery();
}

void QvDwgFileLoader::seekChecked(std::uint64_t address, std::uint64_t skip) const {
  if (address + skip > crc_->length()) needsRecovery();
  crc_->seek(std::int64_t(address + skip), kQvSeekFromStart);
}

bool QvDwgFileLoader::sectionPresent(int record) const {
  const Locator& locator = locators[record];
  if (locator.address == 0 && locator.size == 0) return false;
  if (std::uint64_t(locator.address) + locator.size > crc_->length()) needsRecovery();
  return true;
}

void QvDwgFileLoader::readFileHeader() {
  seekChecked(0);
  crc_->setCheckValue(0);
  requireBytes(kFileHeaderFixedSize);
  char stamp[7] = {};
  crc_->getBytes(stamp, 6);
  readLittle(*crc_, 4);
  readLittle(*crc_, 1);
  const int maintenance = int(crc_->getByte());
  crc_->getByte();
  previewAddress = readLittle(*crc_, 4);
  crc_->getByte();
  crc_->getByte();
  const std::uint32_t codePage = readLittle(*crc_, 2);
  const std::uint32_t count = readLittle(*crc_, 4);
  requireBytes(std::uint64_t(count) * kLocatorRecordSize + 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t record = crc_->getByte();
    const std::uint32_t address = readLittle(*crc_, 4);
    const std::uint32_t size = readLittle(*crc_, 4);
    if (record < kLocatorCount) locators[record] = {address, size};
  }
  crc_->setCheckValue(crc_->checkValue() ^ qvDwgFileHeaderCrcMask(count));
  fileHeaderRead();
  readCheckValue(kQvDwgFileHeaderPart);
  setDwgVersion(dwgVersion(), maintenance);
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  impl.originalVersion = dwgVersion();
  impl.originalMaintenance = maintenance;
  impl.header.dwgcodepage = std::int32_t(codePage);
}

void QvDwgFileLoader::readObjectMap() {
  if (!sectionPresent(kObjectMap)) needsRecovery();
  QvDbDatabase& owner = *database();
  const Locator map = locators[kObjectMap];
  const std::uint64_t end = std::uint64_t(map.address) + map.size;
  std::uint64_t at = map.address;
  QvDbHandle last = 0;
  std::vector<std::uint8_t> entries;
  for (;;) {
    if (at + 2 > end) needsRecovery();
    seekChecked(at);
    const std::uint16_t pieceSize = readBigShort(*crc_);
    if (pieceSize < 2 || pieceSize > kMaxMapPiece || at + pieceSize + 2 > end) needsRecovery();
    if (pieceSize == 2) break;
    entries.resize(pieceSize - 2u);
    crc_->getBytes(entries.data(), std::uint32_t(entries.size()));
    QvDbHandle handle = 0;
    std::int64_t offset = 0;
    for (std::size_t index = 0; index < entries.size();) {
      handle += QvDbHandle(readModularChar(entries, index, false, kMaxHandleBytes));
      offset += readModularChar(entries, index, true, kMaxOffsetBytes);
      if (handle <= last || offset <= 0 || std::uint64_t(offset) >= objectAreaEnd()) needsRecovery();
      last = handle;
      QvDbStub* stub = owner.databaseImpl()->idTable().stubForHandle(&owner, handle, true);
      if (stub->object() != nullptr) needsRecovery();
      leaveResolver(stub, std::uint64_t(offset));
      mapEntries_.emplace_back(handle, std::uint64_t(offset));
    }
    at += pieceSize + 2u;
  }
}

void QvDwgFileLoader::checkObjectHandles() {
  QvArray<std::uint8_t> head;
  QvDwgRecordStreams streams;
  const QvDwgFileFacts recordFacts = facts();
  for (const auto& [handle, offset] : mapEntries_)
    checkObjectHandle(handle, offset, head, streams, recordFacts);
  mapEntries_ = {};
}

void QvDwgFileLoader::checkObjectHandle(QvDbHandle handle, std::uint64_t offset, QvArray<std::uint8_t>& head,
                                        QvDwgRecordStreams& streams, const QvDwgFileFacts& recordFacts) {
  // No check value is read here: the bytes go past the running value.
  const RecordSize size = readObjectSize(offset, SizeCheck::none);
  // The record's own data size, even when only its head was read: the 2010 form finds its
  // text part from the data's end, which a head cut short must not be taken for.
  const std::uint64_t dataBits = size.bytes * 8 - size.handleBits;
  // Most heads give their handle straight from their bytes, read in place where one part of a
  // paged section holds them all; the others are read through the record's streams.
  static_assert(kObjectHeadBytes == kQvDwgHeadHandleBytes);
  const std::uint8_t* inPlace =
      paged_ != nullptr && size.bytes >= kObjectHeadBytes ? inPlaceRecord(kObjectHeadBytes) : nullptr;
  if (inPlace != nullptr && qvDwgHeadHandle(inPlace, recordFacts.version, std::uint32_t(dataBits)) == handle) return;
  head.resize(std::min<std::uint64_t>(size.bytes, kObjectHeadBytes));
  if (inPlace != nullptr) {
    qvDwgCopyShort(head.mutableData(), inPlace, kObjectHeadBytes);
  } else if (head.length() != 0) {
    readRecordBytes(head.mutableData(), std::uint32_t(head.length()));
    if (head.length() == kObjectHeadBytes &&
        qvDwgHeadHandle(head.begin(), recordFacts.version, std::uint32_t(dataBits)) == handle)
      return;
  }
  QvDbHandle own = 0;
  try {
    own = openObjectHead(streams, head, recordFacts, dataBits).handle;
  } catch (const QvError&) {
    needsRecovery();  // too short to hold a handle
  }
  if (own != handle) needsRecovery();
}

void QvDwgFileLoader::readFramedData(int record, QvArray<std::uint8_t>& bytes, bool checked) {
  const Locator& locator = locators[record];
  seekChecked(locator.address, kQvDwgSentinelSize);
  crc_->setCheckValue(kQvDwgSectionCrcSeed);
  int maintenance = 0;
  const bool highSize = dwgVersion(&maintenance) >= kQvDwgVersionR2010Early && maintenance > 3;
  requireBytes(highSize ? 8 : 4);
  const std::uint32_t size = readLittle(*crc_, 4);
  if (highSize && readLittle(*crc_, 4) != 0) needsRecovery();
  if (std::uint64_t(size) + kFrameOverhead + (highSize ? 4 : 0) > locator.size) needsRecovery();
  requireBytes(std::uint64_t(size) + 2);
  bytes.resize(size);
  if (size != 0) crc_->getBytes(bytes.mutableData(), size);
  if (checked) readCheckValue(record == kClasses ? kQvDwgClassesPart : kQvDwgHeaderPart);
}

QvDwgFileFacts QvDwgFileLoader::facts() {
  // factsWith's facts, asked of the loader's final answers.
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  return factsFrom(version, maintenance, drawingCodePage(), database());
}

void QvDwgFileLoader::loadClasses() {
  if (!sectionPresent(kClasses)) return;
  QvArray<std::uint8_t> bytes;
  readFramedData(kClasses, bytes, true);
  if (bytes.length() == 0) return;
  const int version = dwgVersion();
  QvDwgFileSplitStream plain;
  QvDwgR21FileSplitStream wide;
  QvDwgFileSplitStream& in = version >= kQvDwgVersionR2007Early ? wide : plain;
  in.initFor(&bytes, facts());
  in.setSplit(version >= kQvDwgVersionR2007Early);
  if (version >= kQvDwgVersionR2007Early) in.beginObject();
  if (version > kQvDwgVersionR2000) {
    in.readInt32();  // the highest class number
    in.readBoolean();
  }
  const std::uint64_t end = version >= kQvDwgVersionR2007Early ? in.endMark() : std::uint64_t(bytes.length()) * 8 - 8;
  bool misnumbered = false;
  while (in.position() < end) {
    // A number read as a signed 16-bit value; a negative one enters its class by name.
    const int number = std::int16_t(in.readInt16());
    QvProxyClassPtr made = QvProxyClass::newInstance();
    made->setProxyFlags(std::uint16_t(in.readInt16()));
    made->setApplicationName(in.readString());
    made->setClassName(in.readString());
    made->setDxfRecordName(in.readString());
    made->setZombie(in.readBoolean());
    made->setEntity(in.readInt16() == QvDbDwgClassMap::kProxyEntityNumber);
    if (version > kQvDwgVersionR2000) {
      in.readInt32();  // the number of objects
      const std::int32_t classVersion = in.readInt32();
      const std::int32_t classMaintenance = in.readInt32();
      in.readInt32();
      in.readInt32();
      made->setVersions(classVersion, classMaintenance);
    }
    // Each class carries its number in the class map, a gap in the numbers padded. A number
    // below the first class number is a fixed object type's: that class is left out.
    if (number >= 0 && number < QvDbDwgClassMap::kFirstFileClassNumber) {
      misnumbered = true;
      continue;
    }
    misnumbered |= !enterListedClass(*database(), *made, number, version);
  }
  qvFinishFileClasses(*database());
  // A class left out, or a number another class holds already (the objects of that number
  // would take the wrong class), makes the file need recovery. The whole list is read first,
  // for a recovery to keep the other classes (telling of the list).
  if (misnumbered) needsRecovery();
}

void QvDwgFileLoader::loadHeaderVariables() {
  if (!sectionPresent(kHeaderVariables)) needsRecovery();
  QvArray<std::uint8_t> bytes;
  readFramedData(kHeaderVariables, bytes, true);
  const int version = dwgVersion();
  QvDwgFileSplitStream plain;
  QvDwgR21FileSplitStream wide;
  QvDwgFileSplitStream& in = version >= kQvDwgVersionR2007Early ? wide : plain;
  in.initFor(&bytes, facts());
  in.setSplit(version >= kQvDwgVersionR2007Early);
  if (version >= kQvDwgVersionR2007Early) in.beginObject();
  qvReadDwgHeaderVariables(database(), &in, dimblkNames_);
  // The reserved group follows (none up to R13). Some R13 files carry it too, four 16-bit -1
  // where padding should be; as nothing is read after the group, those bits are left unread.
  // Where the variables fill the section (fewer bits left than its first value's code), the
  // group is not read: the read would only fail at the end mark, and unwinding that failure
  // brings the program's unwind tables into memory.
  if (in.bitsLeft() >= 2) qvReadDwgHeaderReserved(&in);
}

void QvDwgFileLoader::readTemplate() {
  if (sectionPresent(kTemplate) && locators[kTemplate].size >= 2) {
    seekChecked(locators[kTemplate].address, locators[kTemplate].size - 2u);
    if (readLittle(*crc_, 2) == 1) database()->databaseImpl()->header.measurement = 1;
  }
}

void QvDwgFileLoader::readObjectAt(QvDbStub* stub, std::uint64_t offset) {
  if (offset == 0 || offset >= objectAreaEnd()) needsRecovery();
  const std::size_t depth = std::size_t(loadDepth());
  while (buffers_.size() < depth) buffers_.emplace_back();
  RecordBuffers& record = buffers_[depth - 1];
  const std::uint64_t handleBits = readObjectRecord(offset, record);
  makeObject(stub, record, handleBits);
}

std::uint64_t QvDwgFileLoader::bytesLeft() const {
  const std::uint64_t at = crc_->position();
  const std::uint64_t length = crc_->length();
  if (at > length) needsRecovery();
  return length - at;
}

void QvDwgFileLoader::readRecordBytes(std::uint8_t* out, std::uint32_t count) {
  if (paged_ == nullptr) return reading_->getBytes(out, count);
  for (std::uint32_t left = count; left != 0;) {
    const QvDwgPagedStream::Run run = paged_->takeRun(left);
    if (run.bytes != nullptr)
      qvDwgCopyShort(out, run.bytes, run.count);
    else
      std::memset(out, 0, run.count);
    out += run.count;
    left -= run.count;
  }
}

QvDwgFileLoader::RecordSize QvDwgFileLoader::readObjectSize(std::uint64_t offset, SizeCheck check) {
  // What the stream holds from the record on, counted down as its sizes are read: each read
  // is checked as requireBytes checks it, without asking the stream again.
  std::uint64_t left = 0;
  if (paged_ != nullptr) {
    // seekChecked on the section itself, which then stands at the offset.
    const std::uint64_t length = paged_->length();
    if (offset > length) needsRecovery();
    paged_->moveTo(offset);
    left = length - offset;
  } else {
    seekChecked(offset);
    left = bytesLeft();
  }
  const bool wide = dwgVersion() >= kQvDwgVersionR2010Early;
  // The bytes of the sizes, kept for the check value: in a section whose part holding the
  // record's start holds as many bytes as the sizes may take, read there in place (inPlace of
  // them taken); else copied out into read.
  std::uint8_t read[2 * 5 + 10];
  const std::uint8_t* bytes = read;
  std::uint32_t used = 0, inPlace = 0;
  if (paged_ != nullptr && left != 0) {
    const auto most = std::uint32_t(std::min<std::uint64_t>(left, sizeof read));
    const QvDwgPagedStream::Run run = paged_->takeRun(most);
    if (run.bytes != nullptr && run.count == most) {
      bytes = run.bytes;
      inPlace = run.count;
    } else {
      paged_->unread(run.count);
    }
  }
  const auto take = [&](std::uint32_t count) {
    if (count > left) needsRecovery();
    left -= count;
    if (inPlace == 0) readRecordBytes(read + used, count);
    used += count;
    return bytes + used - count;
  };
  std::uint64_t size = 0;
  for (int word = 0, shift = 0;; ++word, shift += 15) {
    if (word == (wide ? 5 : 2)) needsRecovery();
    const std::uint8_t* at = take(2);
    const std::uint32_t part = std::uint32_t(at[0] | (at[1] << 8));
    size |= std::uint64_t(part & 0x7FFF) << shift;
    if ((part & 0x8000) == 0) break;
  }
  std::uint64_t handleBits = 0;
  for (int shift = 0; wide; shift += 7) {
    if (shift > 63) needsRecovery();
    const std::uint8_t b = *take(1);
    handleBits |= std::uint64_t(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  // The section stands right behind the sizes.
  if (inPlace != 0) paged_->unread(inPlace - used);
  if (size > kMaxRecordBytes || handleBits > size * 8 || size + 2 > left) needsRecovery();
  if (check == SizeCheck::leftInPlace && inPlace != 0) return {size, handleBits, bytes, used};
  if (check != SizeCheck::none) crc_->setCheckValue(qvCrc16(kQvDwgSectionCrcSeed, bytes, used));
  return {size, handleBits};
}

std::uint64_t QvDwgFileLoader::readObjectRecord(std::uint64_t offset, RecordBuffers& record) {
  const bool kept = paged_ != nullptr && paged_->keepsLoadedPages();
  const RecordSize size = readObjectSize(offset, kept ? SizeCheck::leftInPlace : SizeCheck::folded);
  const auto count = std::uint32_t(size.bytes);
  const std::uint8_t* data = kept ? inPlaceRecord(count + 2) : nullptr;
  const bool copied = data == nullptr;
  if (size.unfolded != nullptr && data == size.unfolded + size.unfoldedCount) {
    // The sizes stand right before the data in place: sizes, data and stored check value in
    // one fold.
    crc_->setCheckValue(qvCrc16(kQvDwgSectionCrcSeed, size.unfolded, size.unfoldedCount + count + 2));
  } else {
    if (size.unfolded != nullptr) crc_->setCheckValue(qvCrc16(kQvDwgSectionCrcSeed, size.unfolded, size.unfoldedCount));
    if (copied) {
      record.bytes.resize(0);
      std::uint8_t* copy = record.bytes.lengthenUnset(count + 2);
      readRecordBytes(copy, count + 2);
      data = copy;
    }
    // The data and the stored check value, folded into the running value in one go.
    crc_->setCheckValue(qvCrc16(std::uint16_t(crc_->checkValue()), data, count + 2));
  }
  if (copied) {
    record.bytes.resize(count);
    data = record.bytes.begin();
  }
  record.data = data;
  record.size = count;
  if (crc_->checkValue() != 0) checkValueMismatch(kQvDwgObjectPart);
  return size.handleBits;
}

const std::uint8_t* QvDwgFileLoader::inPlaceRecord(std::uint32_t count) {
  const QvDwgPagedStream::Run run = paged_->takeRun(count);
  if (run.bytes != nullptr && run.count == count) return run.bytes;
  paged_->unread(run.count);
  return paged_->takeSpan(count);
}

void QvDwgFileLoader::readCheckValue(QvDwgCheckedPart part) {
  readLittle(*crc_, 2);
  if (crc_->checkValue() != 0) checkValueMismatch(part);
}

void QvDwgFileLoader::checkValueMismatch(QvDwgCheckedPart) { throw QvError(eQvDwgCrcDoesNotMatch); }

QvDwgFileLoader::RecordHead QvDwgFileLoader::recordHead(const QvArray<std::uint8_t>& bytes) {
  QvDwgRecordStreams streams;
  const QvDwgFileFacts file = facts();
  const ObjectHead head = openObjectHead(streams, bytes, file, bytes.length() * 8);
  return {head.type, head.handle, classOfType(std::int16_t(head.type))};
}

// An entity of a class not built is read as far as its common part, so that its links stay
// for the walk of its block's list; a record that does not read that far ends the walk there.
void QvDwgFileLoader::keepEntityLinks(QvDbStub* stub, QvDwgFileSplitStream& in, int version) {
  const QvDbEntityLinkReader reader = qvDbServices().entityLinkReader;
  if (reader == nullptr) return;
  try {
    QvDbObjectPtr keeper = reader(stub);
    keeper->impl()->readDwgXData(keeper.get(), &in);
    readGraphics(in, version, nullptr);
    if (version <= kQvDwgVersionR14) in.beginObject();
    keeper->readDwgFields(&in);
  } catch (const QvError&) {
  }
}

QvDwgFileLoader::OpenedRecord QvDwgFileLoader::openRecord(RecordBuffers& record, std::uint64_t handleBits) {
  const QvDwgFileFacts file = facts();
  QvDwgFileSplitStream* opened = nullptr;
  const auto readHead = [&](auto& in) {
    opened = &in;
    return readObjectHead(in, file.version);
  };
  const auto [type, handle] =
      record.streams.openAs(record.data, record.size, file, record.size * 8 - handleBits, readHead);
  opened->setCurrentHandle(handle);
  return {opened, type, handle};
}

QvResultCode QvDwgFileLoader::readRecordInto(QvDbObject& open, QvDwgFileSplitStream& in, bool entity, int version) {
  open.impl()->setOpenMode(kQvDbForWrite);
  open.impl()->readDwgXData(&open, &in);
  if (entity) readGraphics(in, version, open.impl()->graphicsBytes());
  if (version <= kQvDwgVersionR14) in.beginObject();
  return open.readDwgFields(&in);
}

QvDbObjectPtr QvDwgFileLoader::proxyInPlaceOf(QvDbObjectPtr first, const QvRxClass& cls, bool entity,
                                              RecordBuffers& record, std::uint64_t handleBits) {
  QvRxObjectPtr made = qvCreateObjectByClassName(QvString(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject"));
  QvDbObjectPtr proxy = qvDbTakeHeldObject(made);
  QvProxyClassLink* link = proxy ? proxy->impl()->proxyStuff() : nullptr;
  if (link == nullptr) needsRecovery();  // no proxy class to read the record
  link->setOriginalClass(const_cast<QvRxClass*>(&cls));
  // The proxy reads the extended data, extension dictionary and reactors anew.
  first->transferIdentityTo(proxy.get(), false, false);
  first.release();
  const OpenedRecord again = openRecord(record, handleBits);
  const QvResultCode read = readRecordInto(*proxy, *again.in, entity, dwgVersion());
  if (read != eQvOk) tellRecordNotRead(*proxy, read);
  return proxy;
}

void QvDwgFileLoader::makeObject(QvDbStub* stub, RecordBuffers& record, std::uint64_t handleBits) {
  const int version = dwgVersion();
  const auto [opened, type, handle] = openRecord(record, handleBits);
  QvDwgFileSplitStream& in = *opened;
  if (handle != stub->handle()) needsRecovery();
  const QvRxClass* cls = classOfType(std::int16_t(type));
  const ClassFacts kind = classFacts(cls);
  // Raised before the object is made: its last reference, and so its close, goes inside.
  QvDbNestingRaised nesting(*database());
  QvRxObjectPtr made = createObjectOf(*cls, kind.fileClass, version);
  if (!made) {
    stub->markClassNotBuilt(cls);
    if (kind.entities && version <= kQvDwgVersionR2000) keepEntityLinks(stub, in, version);
    return;
  }
  // The object answering for itself, open takes over the reference it was made with: the one
  // beside the stub's, whose release is the close.
  QvDbObjectPtr open = qvDbTakeHeldObject(made);
  if (!open) needsRecovery();
  stub->setObject(open.get());
  stub->clearFlags(kQvStubLoadPending);
  stub->setFlags(kQvStubJustRead);
  // A new object is open for write: what an open for write through its stub adds is its
  // veto, refused as that open refuses it.
  if (const QvResultCode code = qvDbOpenCode(*open, kQvDbForWrite); code != eQvOk)
    throw QvDbObjectId(stub).openFailure(code);
  const QvResultCode read = readRecordInto(*open, in, kind.entities, version);
  if (read == eQvMakeMeProxy)
    open = proxyInPlaceOf(std::move(open), *cls, kind.entities, record, handleBits);
  else if (read != eQvOk)
    tellRecordNotRead(*open, read);
  open->impl()->convertForVersion(open.get(), kDwgFormat, version);
}
