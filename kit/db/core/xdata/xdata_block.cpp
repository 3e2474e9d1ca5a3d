/*
 * Keeps records back to back in one byte vector and walks them by offset, decoding a record only
 * when it is asked for. Reading goes through headerAt, which checks the lengths, and the searches
 * are built on nextRecord. Changes first settle how the application is named, then make room and
 * fill it with writeRecord. The items inside a record are left to QvXDataIterator, which works on
 * the same bytes, so data pointers taken earlier go stale once a record changes size. storeResBuf
 * and convertTo build a second block and move it in at the end.
 */
#include "kit/db/core/xdata/xdata_block.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/code_page.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/wide_string.h"

namespace {

// Both length fields, a name's and a record's data length, take two bytes, so neither can express
// more than 65535.
constexpr std::uint32_t kLengthSize = 2;
// The room made for one application's items as they are stored from result buffers.
constexpr std::size_t kItemsRoom = 256;
// Names are written in the thread's code page, which this identifier stands for.
constexpr QvCodePageId kThreadCodePage = QvCodePageId(45);

// Low byte first and read byte by byte, so alignment does not matter: 0x34 0x12 gives 0x1234.
std::uint16_t readLength(const std::uint8_t* at) {
  return std::uint16_t(at[0] | (at[1] << 8));
}

// Bits above the low 16 are dropped, so a length must be at most 65535 to read back unchanged.
void writeLength(std::uint8_t* at, std::uint32_t length) {
  at[0] = std::uint8_t(length & 0xFF);
  at[1] = std::uint8_t(length >> 8);
}

bool sameAppName(const QvString& a, const QvString& b) {
  return qvSameIgnoringCase(a, std::u16string_view(b.c_str(), std::size_t(b.length())));
}

}  // namespace

QvString QvDbXDataAppEntry::resolvedName() const {
  return appName.isEmpty() ? qvTableRecordNameOfId(appId) : appName;
}

void QvDbXDataBlock::assignRead(Bytes bytes, bool preR21) {
  bytes_ = std::move(bytes);
  idForm_ = false;
  preR21_ = preR21;
}

// The application field and data length of the record at offset, each checked against the
// bytes left so that a damaged block never reads past its end.
QvDbXDataBlock::Header QvDbXDataBlock::headerAt(std::uint32_t offset) const {
  // Bytes from a position to the end, 0 beyond it; the comparison comes first because the unsigned
  // subtraction would wrap.
  const auto left = [&](std::uint32_t at) { return at <= bytes_.size() ? bytes_.size() - at : 0; };
  Header header{};
  if (idForm_) {
    header.appSize = sizeof(QvDbObjectId);
  } else {
    if (left(offset) < kLengthSize) qvRaise(eQvObjectImproperlyRead);
    header.appSize = kLengthSize + readLength(bytes_.data() + offset);
  }
  // In the name form a 4-byte name makes appSize 2 + 4 = 6, so the data length stands at offset +
  // 6 and the data at offset + 8.
  const std::uint32_t lengthAt = offset + header.appSize;
  if (left(lengthAt) < kLengthSize) qvRaise(eQvObjectImproperlyRead);
  header.dataLength = readLength(bytes_.data() + lengthAt);
  if (left(lengthAt + kLengthSize) < header.dataLength) qvRaise(eQvObjectImproperlyRead);
  return header;
}

bool QvDbXDataBlock::nextRecord(std::uint32_t& offset, QvDbXDataAppEntry& entry) const {
  if (offset >= bytes_.size()) return false;
  const Header header = headerAt(offset);
  const std::uint8_t* at = bytes_.data() + offset;
  // Callers reuse one entry for a whole walk; clearing it keeps the previous record's name or id
  // from lingering.
  entry = QvDbXDataAppEntry();
  if (idForm_) {
    std::memcpy(static_cast<void*>(&entry.appId), at, sizeof(QvDbObjectId));
  } else {
    entry.appName = QvString(reinterpret_cast<const char*>(at + kLengthSize),
                             int(header.appSize - kLengthSize), kThreadCodePage);
  }
  entry.dataLength = header.dataLength;
  entry.data = at + header.appSize + kLengthSize;
  offset += header.appSize + kLengthSize + header.dataLength;
  return true;
}

std::uint32_t QvDbXDataBlock::recordSizeAt(std::uint32_t offset) const {
  if (offset >= bytes_.size()) return 0;
  const Header header = headerAt(offset);
  return header.appSize + kLengthSize + header.dataLength;
}

std::uint32_t QvDbXDataBlock::recordSizeFor(const QvDbXDataAppEntry& entry) const {
  const std::uint32_t appSize =
      idForm_ ? sizeof(QvDbObjectId) : kLengthSize + std::uint32_t(entry.appName.narrowLength());
  return appSize + kLengthSize + entry.dataLength;
}

std::uint32_t QvDbXDataBlock::findRecord(const QvString& appName) const {
  auto found = std::uint32_t(bytes_.size());
  // The step stops at the first match. Without one, found keeps the block's length, which is the
  // offset where putRecordAt appends.
  forEachRecordOf(appName, [&](std::uint32_t at, const QvDbXDataAppEntry&) {
    found = at;
    return false;
  });
  return found;
}

std::optional<std::uint32_t> QvDbXDataBlock::findSoleRecord(const QvString& appName) const {
  std::optional<std::uint32_t> found;
  bool another = false;
  forEachRecordOf(appName, [&](std::uint32_t at, const QvDbXDataAppEntry&) {
    another = found.has_value();
    found = at;
    return !another;
  });
  if (another) return std::nullopt;
  return found;
}

// Bytes are added or removed at the front of the record, so the records behind it stay intact
// while its own bytes lose their meaning: the caller rewrites it or has removed it whole. At the
// end of the block the old size is 0 and this appends.
void QvDbXDataBlock::resizeRecordAt(std::uint32_t offset, std::uint32_t newSize) {
  const std::uint32_t old = recordSizeAt(offset);
  const auto at = bytes_.begin() + std::min<std::size_t>(offset, bytes_.size());
  if (newSize > old) bytes_.insert(at, newSize - old, 0);
  if (newSize < old) bytes_.erase(at, at + (old - newSize));
}

// The entry as the record will name it: by id in the id form (a name looked up in the
// database's application table), by name in the name form (an id's record giving it).
QvDbXDataAppEntry QvDbXDataBlock::resolved(const QvDbXDataAppEntry& entry,
                                           QvDbDatabase* database) const {
  QvDbXDataAppEntry stored = entry;
  if (idForm_) {
    if (stored.appId.isNull()) {
      if (database == nullptr) qvRaise(eQvNoDatabase);
      stored.appId = qvRegAppIdOfName(database, entry.appName);
    }
    if (stored.appId.isNull()) qvRaise(eQvInvalidRegApp);
    // Only the id is stored in this form; dropping the name makes the entry look as nextRecord
    // would decode it.
    stored.appName = QvString();
  } else {
    stored.appName = entry.resolvedName();
    stored.appId = QvDbObjectId();
    if (stored.appName.narrowLength() == 0) qvRaise(eQvInvalidRegApp);
  }
  return stored;
}

template <class Step>
auto QvDbXDataBlock::inChosenForm(QvDbDatabase* database, Step&& step) {
  // Only an empty block may change form, as it has no records written in the old one. The choice
  // stays when step succeeds.
  const bool wasIdForm = idForm_;
  if (bytes_.empty()) idForm_ = database != nullptr;
  try {
    return step();
  } catch (...) {
    idForm_ = wasIdForm;
    throw;
  }
}

void QvDbXDataBlock::putRecordAt(std::uint32_t& offset, const QvDbXDataAppEntry& entry,
                                 QvDbDatabase* database) {
  // This runs before any byte is touched, so a failed lookup changes nothing. It also runs when
  // the record is being removed, so the application must resolve even then.
  const QvDbXDataAppEntry stored = inChosenForm(database, [&] { return resolved(entry, database); });
  const std::uint32_t length = entry.data ? entry.dataLength : 0;
  // Data lying in this block is copied before the record moves; other data is read in place.
  const std::less<const std::uint8_t*> before;
  // std::less orders pointers of unrelated arrays too, which the built-in comparison does not
  // promise.
  const bool inBlock = length != 0 && !before(entry.data, bytes_.data()) &&
                       before(entry.data, bytes_.data() + bytes_.size());
  const Bytes copy = inBlock ? Bytes(entry.data, entry.data + length) : Bytes();
  const std::uint8_t* data = inBlock ? copy.data() : entry.data;
  // Without data the size is 0: the old record is erased and offset stays, now at the record that
  // followed.
  const std::uint32_t size = length == 0 ? 0 : recordSizeFor(stored);
  resizeRecordAt(offset, size);
  if (size == 0) return;
  writeRecord(offset, stored, data, length);
  offset += size;
}

QvDbXDataBlock::Appending QvDbXDataBlock::startAppending(std::uint32_t length, QvDbDatabase* database) {
  const auto start = std::uint32_t(bytes_.size());
  const bool wasIdForm = idForm_;
  const std::uint32_t room = inChosenForm(database, [&] {
    // The id form's application field has one size: the data goes after it at once. A name's
    // room is made once the name is known.
    const std::uint32_t field = idForm_ ? std::uint32_t(sizeof(QvDbObjectId)) + kLengthSize : 0;
    bytes_.resize(start + field + length);
    return field;
  });
  return {start, start + room, wasIdForm};
}

void QvDbXDataBlock::finishAppending(const Appending& appending, const QvDbXDataAppEntry& entry, std::uint32_t length,
                                     QvDbDatabase* database) {
  QvDbXDataAppEntry stored = resolved(entry, database);
  stored.dataLength = std::uint16_t(length);
  // In the id form the reserved room already equals the head and nothing moves. In the name form
  // the room is 0: a name "APP1" needs a head of 2 + 4 + 2 = 8 bytes, and inserting them at dataAt
  // pushes the data back by 8.
  const std::uint32_t head = recordSizeFor(stored) - length;
  const std::uint32_t room = appending.dataAt - appending.start;
  if (head > room) bytes_.insert(bytes_.begin() + appending.dataAt, head - room, 0);
  writeRecord(appending.start, stored, nullptr, length);
}

void QvDbXDataBlock::dropAppending(const Appending& appending) {
  // Cutting back to start drops the data and any room made for a name, whichever step failed.
  bytes_.resize(appending.start);
  idForm_ = appending.wasIdForm;
}

void QvDbXDataBlock::writeRecord(std::uint32_t offset, const QvDbXDataAppEntry& entry,
                                 const std::uint8_t* data, std::uint32_t length) {
  std::uint8_t* at = bytes_.data() + offset;
  if (idForm_) {
    std::memcpy(at, static_cast<const void*>(&entry.appId), sizeof(QvDbObjectId));
    at += sizeof(QvDbObjectId);
  } else {
    const auto nameLength = std::uint32_t(entry.appName.narrowLength());
    writeLength(at, nameLength);
    std::memcpy(at + kLengthSize, entry.appName.narrowText(), nameLength);
    at += kLengthSize + nameLength;
  }
  writeLength(at, length);
  if (length != 0 && data != nullptr) std::memcpy(at + kLengthSize, data, length);
}

QvXDataIterator QvDbXDataBlock::itemsOf(const QvDbXDataAppEntry& entry, bool handlesAsText) {
  // entry.data must point into this block, as nextRecord leaves it; as an offset the start
  // outlives a reallocation of the vector.
  const auto start = std::uint32_t(entry.data - bytes_.data());
  return QvXDataIterator(bytes_, itemForm(), start, start + entry.dataLength, handlesAsText);
}

void QvDbXDataBlock::setRecordAppId(std::uint32_t offset, QvDbObjectId appId) {
  // recordSizeAt also checks the record's lengths, so the id is copied only over a complete
  // record.
  if (!idForm_ || recordSizeAt(offset) == 0) qvRaiseInvalidIndex();
  std::memcpy(bytes_.data() + offset, static_cast<const void*>(&appId), sizeof(QvDbObjectId));
}

QvResBufPtr QvDbXDataBlock::toResBuf(const QvString& appName, bool handlesAsText,
                                     QvDbDatabase* database) const {
  QvResBufPtr head;
  QvResBuf* tail = nullptr;
  const auto append = [&](QvResBufPtr buffer) {
    if (tail == nullptr) {
      head = buffer;
    } else {
      tail->setNext(buffer.get());
    }
    tail = buffer.get();
  };
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  while (nextRecord(offset, entry)) {
    const QvString stored = entry.resolvedName();
    // When all applications are wanted, a record without a name ends the chain; when one is
    // wanted, such a record just fails to match and the walk goes on.
    if (appName.isEmpty() && stored.isEmpty()) break;
    if (!appName.isEmpty() && !sameAppName(stored, appName)) continue;
    QvResBufPtr name = QvResBuf::create(kQvXDataAppName);
    name->setString(stored);
    append(name);
    // Reading only: the iterator's writers are not used.
    QvXDataIterator items = const_cast<QvDbXDataBlock*>(this)->itemsOf(entry, handlesAsText);
    while (!items.atDataEnd()) append(items.currentItemAsResBuf(database));
  }
  return head;
}

bool QvDbXDataBlock::namesApp(const QvDbXDataAppEntry& entry, const QvString& appName) {
  return sameAppName(entry.resolvedName(), appName);
}

bool QvXDataTextLook::operator()(const QvXDataIterator* item) {
  // Null arrives once per record, ahead of its items, so hasRecord is set even for a record with
  // no items.
  if (item == nullptr) {
    found.hasRecord = true;
    return true;
  }
  if (item->groupCode() != kQvXDataText) return true;
  for (const char16_t* wanted : texts_)
    if (item->textIs(wanted)) {
      found.holdsText = true;
      return false;
    }
  return true;
}

QvXDataTextSearch QvDbXDataBlock::searchTexts(const QvString& appName,
                                             std::initializer_list<const char16_t*> texts) const {
  QvXDataTextLook look(texts);
  // look is passed as an lvalue, so the walk uses this very object and its found is filled in
  // here.
  visitItems(appName, look);
  return look.found;
}

void QvDbXDataBlock::storeResBuf(const QvResBuf* chain, bool handlesAsText,
                                 QvDbDatabase* database, std::uint32_t sizeLimit,
                                 const std::function<void()>& onSizeLimit) {
  if (chain == nullptr) return;
  if (chain->typeCode() != kQvXDataAppName) qvRaise(eQvInvalidResBuf);
  // Each application is looked up in this copy as it grows, so one named twice in the chain ends
  // with its last group of items.
  QvDbXDataBlock result = *this;
  const QvResBuf* buffer = chain;
  while (buffer != nullptr) {
    QvDbXDataAppEntry entry;
    entry.appName = buffer->getString();
    Bytes data;
    data.reserve(kItemsRoom);  // most applications' items fit: no growth item by item
    QvXDataIterator items(data, itemForm(), 0, 0, handlesAsText);
    bool cut = false;
    // Stops at the next 1001 buffer or the chain's end and leaves buffer there for the outer loop.
    for (buffer = buffer->next().get(); buffer && buffer->typeCode() != kQvXDataAppName;
         buffer = buffer->next().get()) {
      items.setItemFromResBuf(*buffer, database);
      if (data.size() >= sizeLimit) {
        cut = true;
        break;
      }
    }
    if (cut) {
      if (onSizeLimit) onSizeLimit();
      data.clear();
      // Ends the outer loop after this application, whose emptied data makes putRecordAt erase its
      // record.
      buffer = nullptr;
    }
    // Reached only with a sizeLimit above 65536: the default already cuts at 65536 bytes, one more
    // than the length field holds.
    if (data.size() > 0xFFFF) qvRaise(eQvInvalidInput);
    entry.data = data.data();
    entry.dataLength = std::uint16_t(data.size());
    std::uint32_t offset = result.findRecord(entry.appName);
    // A replaced application keeps its record's application.
    QvDbXDataAppEntry old;
    std::uint32_t oldEnd = offset;
    // nextRecord moves the offset it is given, so oldEnd goes in and offset still marks the record
    // to replace. False means there is none, and the record is appended.
    if (result.nextRecord(oldEnd, old)) {
      entry.appId = old.appId;
      entry.appName = old.appName;
    }
    result.putRecordAt(offset, entry, database);
  }
  *this = std::move(result);
}

void QvDbXDataBlock::convertTo(bool preR21, QvDbDatabase* database) {
  if (preR21 == preR21_) return;
  // Built aside, so an error in any item leaves this block in its old form.
  QvDbXDataBlock converted;
  converted.preR21_ = preR21;
  converted.idForm_ = idForm_;
  converted.bytes_.reserve(bytes_.size());
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  while (nextRecord(offset, entry)) {
    // Each record's application and length go first, its items rewritten straight after them,
    // and the length is set once they are in.
    const auto start = std::uint32_t(converted.bytes_.size());
    QvDbXDataAppEntry head = entry;
    head.dataLength = 0;
    const std::uint32_t headSize = converted.recordSizeFor(head);
    converted.bytes_.resize(start + headSize);
    converted.writeRecord(start, head, nullptr, 0);
    // Layers travel as handle text, so they keep their handles without a layer table.
    QvXDataIterator source = itemsOf(entry, true);
    QvXDataIterator target(converted.bytes_, converted.itemForm(), start + headSize, 0, true);
    source.copyItemsTo(target, database);
    // The data length is what was added beyond the head: with start 100, a head of 8 and 150 bytes
    // now in the block, it is 42.
    const std::size_t length = converted.bytes_.size() - start - headSize;
    if (length > 0xFFFF) qvRaise(eQvInvalidInput);
    // The pointer is taken afresh because copying the items may have moved the vector's storage.
    // The length field is the last two bytes of the head.
    writeLength(converted.bytes_.data() + start + headSize - kLengthSize, std::uint32_t(length));
  }
  *this = std::move(converted);
}

namespace {

// The item under it moved by matrix, when its code is one that follows the geometry.
void transformItem(QvXDataIterator& item, const QvGeTransform3d& matrix,
                   const std::function<void()>& requireWrite) {
  const int code = item.groupCode();
  // With a matrix that doubles and then shifts x by 10, a position (1,0,0) becomes (12,0,0), a
  // displacement (1,0,0) becomes (2,0,0), a direction (1,0,0) stays as it is, and a distance of 5
  // becomes 10. Other codes, plain points (1010) and reals (1040) among them, are left alone.
  if (code == 1011) {
    requireWrite();
    item.setPoint3d(code, qvTransformTimesPoint3d(matrix, item.getPoint3d()));
  } else if (code == 1012 || code == 1013) {
    requireWrite();
    const QvGePoint3d p = item.getPoint3d();
    QvGeVector3d v = qvTransformTimesVector3d(matrix, QvGeVector3d(p.x, p.y, p.z));
    int status = 0;
    if (code == 1013) v.normalizeWithStatus(qvGeDefaultTolerance, status);
    item.setPoint3d(code, QvGePoint3d(v.x, v.y, v.z));
  } else if (code == 1041 || code == 1042) {
    requireWrite();
    item.setDouble(code, item.getDouble() * matrix.largestAxisScale());
  }
}

}  // namespace

void QvDbXDataBlock::transform(const QvGeTransform3d& matrix,
                               const std::function<void()>& requireWrite) {
  std::uint32_t offset = 0;
  QvDbXDataAppEntry entry;
  while (nextRecord(offset, entry)) {
    QvXDataIterator item = itemsOf(entry);
    // Each rewritten value keeps its width, so the item range and the offset of the next record
    // hold while items change.
    for (; !item.atDataEnd(); item.skip()) transformItem(item, matrix, requireWrite);
  }
}
