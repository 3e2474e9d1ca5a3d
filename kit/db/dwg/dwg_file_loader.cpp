#include "kit/db/dwg/dwg_file_loader.h"

#include <algorithm>

#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/db/core/database_nesting.h"
#include "kit/db/core/file_class_registration.h"
#include "kit/db/core/header_order.h"
#include "kit/db/core/proxy_class.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_result_codes.h"
#include "kit/rx/error.h"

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
// bytes, which must lie inside the record (5 otherwise). No object keeps them yet.
void skipGraphics(QvDwgFileSplitStream& in) {
  if (!in.readBoolean()) return;
  const std::uint64_t bits = std::uint64_t(std::uint32_t(in.readRawLong())) * 8;
  if (bits >= in.bitsLeft()) throw QvError(eQvInvalidInput);
  in.seek(std::int64_t(bits), 1);
}

// What an object record's data begin with: its type and the handle it carries (after the
// bit size of the data part from R2000 on).
struct ObjectHead {
  int type;
  QvDbHandle handle;
};

ObjectHead readObjectHead(QvDwgFileSplitStream& in, int version) {
  const int type = in.readObjectType();
  if (version >= 22) in.beginObject();
  return {type, in.readHandle()};
}

// A new object of cls; a class without creation function (not built yet) gives 4 naming it.
QvRxObjectPtr createObjectOf(const QvRxClass& cls) {
  try {
    if (QvRxObject* made = cls.createInstance()) return QvRxObjectPtr::adopt(made);
  } catch (const QvError& error) {
    if (error.code() != eQvNotApplicable) throw;
  }
  throw QvError_FileException(eQvNotApplicable, cls.className());
}

}  // namespace

void QvDwgFileLoader::attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) {
  if (stream() == nullptr) throw QvError(eQvNullObjectPointer);
  crc_ = QvStreamWithCrc16::create(stream());
  QvDwgInController::attachDatabase(database, meter);
  classMap_.emplace();
  readFileHeader();
  readObjectMap();
  loadClasses();
  loadHeaderVariables();
  QV_NOT_BUILT_NOOP("the arrowhead block names of R13-R14 files (block records)");
  if (database->databaseImpl()->previewWanted) readPreviewImage(database->databaseImpl()->preview);
}

void QvDwgFileLoader::finishHook() { loadPendingObjects(); }

QvCodePageId QvDwgFileLoader::drawingCodePage() const {
  QvDbDatabase* owner = database();
  if (owner == nullptr) return QvDwgFileController::drawingCodePage();
  return QvCodePageId(owner->databaseImpl()->header.dwgcodepage);
}

void QvDwgFileLoader::requireBytes(std::uint64_t count) const {
  const std::uint64_t at = crc_->position();
  if (at > crc_->length() || count > crc_->length() - at) needsRecovery();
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
  readLittle(*crc_, 2);
  if (crc_->checkValue() != 0) throw QvError(eQvDwgCrcDoesNotMatch);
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
      if (handle <= last || offset <= 0 || offset >= std::int64_t(map.address)) needsRecovery();
      last = handle;
      QvDbStub* stub = owner.databaseImpl()->idTable().stubForHandle(&owner, handle, true);
      if (stub->object() != nullptr) needsRecovery();
      leaveResolver(stub, std::uint64_t(offset));
      checkObjectHandle(handle, std::uint64_t(offset));
    }
    at += pieceSize + 2u;
  }
}

void QvDwgFileLoader::checkObjectHandle(QvDbHandle handle, std::uint64_t offset) {
  const std::uint32_t size = readObjectSize(offset);
  QvArray<std::uint8_t> head;
  head.resize(std::min<std::uint32_t>(size, kObjectHeadBytes));
  if (head.length() != 0) crc_->getBytes(head.mutableData(), std::uint32_t(head.length()));
  QvDwgFileSplitStream in;
  in.initFor(&head, facts());
  QvDbHandle own = 0;
  try {
    own = readObjectHead(in, dwgVersion()).handle;
  } catch (const QvError&) {
    needsRecovery();  // too short to hold a handle
  }
  if (own != handle) needsRecovery();
}

void QvDwgFileLoader::readFramedData(int record, QvArray<std::uint8_t>& bytes, bool checked) {
  const Locator& locator = locators[record];
  seekChecked(locator.address, kQvDwgSentinelSize);
  crc_->setCheckValue(kQvDwgSectionCrcSeed);
  requireBytes(4);
  const std::uint32_t size = readLittle(*crc_, 4);
  if (std::uint64_t(size) + kFrameOverhead > locator.size) needsRecovery();
  requireBytes(std::uint64_t(size) + 2);
  bytes.resize(size);
  if (size != 0) crc_->getBytes(bytes.mutableData(), size);
  if (!checked) return;
  readLittle(*crc_, 2);
  if (crc_->checkValue() != 0) throw QvError(eQvDwgCrcDoesNotMatch);
}

QvDwgFileFacts QvDwgFileLoader::facts() {
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  return {version, maintenance, drawingCodePage(), this};
}

void QvDwgFileLoader::loadClasses() {
  if (!sectionPresent(kClasses)) return;
  QvArray<std::uint8_t> bytes;
  readFramedData(kClasses, bytes, false);
  if (bytes.length() == 0) return;
  QvDwgFileStream in;
  in.initFor(&bytes, facts());
  const std::uint32_t end = std::uint32_t(bytes.length()) * 8 - 8;
  while (in.position() < end) {
    const int number = std::uint16_t(in.readInt16());
    QvProxyClassPtr made = QvProxyClass::newInstance();
    made->setProxyFlags(std::uint16_t(in.readInt16()));
    made->setApplicationName(in.readString());
    made->setClassName(in.readString());
    made->setDxfRecordName(in.readString());
    made->setZombie(in.readBoolean());
    made->setEntity(in.readInt16() == QvDbDwgClassMap::kProxyEntityNumber);
    if (number < QvDbDwgClassMap::kFirstFileClassNumber) needsRecovery();
    qvRegisterFileClass(*database(), made.get(), number - QvDbDwgClassMap::kFirstFileClassNumber);
  }
}

void QvDwgFileLoader::loadHeaderVariables() {
  if (!sectionPresent(kHeaderVariables)) needsRecovery();
  QvArray<std::uint8_t> bytes;
  readFramedData(kHeaderVariables, bytes, true);
  QvDwgFileStream in;
  in.initFor(&bytes, facts());
  qvReadDwgHeaderVariables(database(), &in, dimblkNames_);
  // The reserved group follows (none up to R13). Some R13 files carry it too, four 16-bit -1
  // where padding should be; as nothing is read after the group, those bits are left unread.
  qvReadDwgHeaderReserved(&in);
  if (sectionPresent(kTemplate) && locators[kTemplate].size >= 2) {
    seekChecked(locators[kTemplate].address, locators[kTemplate].size - 2u);
    if (readLittle(*crc_, 2) == 1) database()->databaseImpl()->header.measurement = 1;
  }
}

void QvDwgFileLoader::readObjectAt(QvDbStub* stub, std::uint64_t offset) {
  if (offset == 0 || offset >= locators[kObjectMap].address) needsRecovery();
  const std::size_t depth = std::size_t(loadDepth());
  while (buffers_.size() < depth) buffers_.emplace_back();
  QvArray<std::uint8_t>& bytes = buffers_[depth - 1];
  readObjectRecord(offset, bytes);
  makeObject(stub, bytes);
}

std::uint32_t QvDwgFileLoader::readObjectSize(std::uint64_t offset) {
  seekChecked(offset);
  crc_->setCheckValue(kQvDwgSectionCrcSeed);
  requireBytes(2);
  std::uint32_t size = readLittle(*crc_, 2);
  if (size & 0x8000) {
    requireBytes(2);
    const std::uint32_t high = readLittle(*crc_, 2);
    if (high & 0x8000) needsRecovery();
    size = (size & 0x7FFF) | (high << 15);
  }
  requireBytes(std::uint64_t(size) + 2);
  return size;
}

void QvDwgFileLoader::readObjectRecord(std::uint64_t offset, QvArray<std::uint8_t>& bytes) {
  const std::uint32_t size = readObjectSize(offset);
  bytes.resize(size);
  if (size != 0) crc_->getBytes(bytes.mutableData(), size);
  readLittle(*crc_, 2);
  if (crc_->checkValue() != 0) throw QvError(eQvDwgCrcDoesNotMatch);
}

void QvDwgFileLoader::makeObject(QvDbStub* stub, const QvArray<std::uint8_t>& bytes) {
  QvDwgFileSplitStream in;
  in.initFor(&bytes, facts());
  const int version = dwgVersion();
  const auto [type, handle] = readObjectHead(in, version);
  if (handle != stub->handle()) needsRecovery();
  in.setCurrentHandle(handle);
  int maintenance = 0;
  dwgVersion(&maintenance);
  const QvRxClass* cls = classMap_->classForNumber(std::int16_t(type), version, maintenance,
                                                   qvDatabaseFileClasses(*database()));
  QvRxObjectPtr made = createObjectOf(*cls);
  auto object = QvDbObjectPtr::cast(made.get());
  if (!object) needsRecovery();
  QvDbNestingRaised nesting(*database());
  stub->setObject(object.get());
  stub->clearFlags(kQvStubLoadPending);
  object.release();
  QvDbObjectPtr open = QvDbObjectId(stub).safeOpenObject(kQvDbForWrite);
  open->impl()->readDwgXData(open.get(), &in);
  if (QvDbDwgClassMap::describesEntities(cls)) skipGraphics(in);
  if (version <= 21) in.beginObject();
  open->readDwgFields(&in);
  open->impl()->convertForVersion(open.get(), kDwgFormat, version);
}
