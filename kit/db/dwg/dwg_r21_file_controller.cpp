/*
 * Reads and writes the container of a 2007 drawing. Reading goes from the opening bytes to the
 * header block, then to the page map it locates, then to the section map found through the page
 * table, and ends with named section streams. Writing runs the other way: beginFile reserves the
 * front of the file, appendPage adds pages at its end, and finishFile stores the maps and then the
 * header that describes them. Both directions share header_, random_ and pageTable_, but the table
 * is indexed by page id after reading and kept in file order while writing.
 */
#include "kit/db/dwg/dwg_r21_file_controller.h"

#include <algorithm>
#include <cstring>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_r21_checks.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

namespace {

using Header = QvDwgR21FileHeader;

constexpr std::uint64_t kReservedPageSize = 1024;
constexpr std::uint64_t kPageAlignment = 32;
constexpr std::uint64_t kPageMapRecordSize = 16;
// A map expands to at most this many bytes per byte of the file (plus a margin).
constexpr std::uint64_t kMapExpansion = 4;
// The margin lets a tiny file have a small map: a 1000-byte file may declare a map of up to 4 *
// 1000 + 65536 = 69536 bytes.
constexpr std::uint64_t kMapMargin = 0x10000;
// Page ids beyond the pages the file can hold (32 bytes each at least), with a margin.
constexpr std::uint64_t kPageIdMargin = 16;
constexpr char kPreReleaseStamp[] = "AC701a";

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

// Adding 31 and clearing the low five bits gives the next multiple of 32: 100 becomes 128, while 0
// and 128 stay as they are.
constexpr std::uint64_t roundUp32(std::uint64_t count) { return (count + 31) & ~std::uint64_t(31); }
constexpr std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// Built on first use and then shared by the header block and the system pages of all controllers.
const QvReedSolomonCoder& headerCoder() {
  static const QvReedSolomonCoder coder(0x169, 8);
  return coder;
}

}  // namespace

QvDwgR21FileController::QvDwgR21FileController() = default;

const QvReedSolomonCoder& QvDwgR21FileController::systemCoder() const { return headerCoder(); }

const QvReedSolomonCoder& QvDwgR21FileController::dataCoder() const {
  static const QvReedSolomonCoder coder(0x11D, 2);
  return coder;
}

// A linear search in entry order, so of two sections with one name the earlier is found. The
// pointer stays owned by sections_.
QvDwgR21PagedStream* QvDwgR21FileController::section(const QvString& name) const {
  for (const SectionPtr& section : sections_)
    if (section->name.compare(name.c_str()) == 0) return section.get();
  return nullptr;
}

// A section that exists with length 0 counts as absent here, while section() still returns it.
QvDwgR21PagedStream* QvDwgR21FileController::presentSection(const QvString& name) const {
  QvDwgR21PagedStream* found = section(name);
  return found != nullptr && found->dataSize != 0 ? found : nullptr;
}

// The new section is held by sections_, and the caller gets a borrowed pointer that ends with the
// list's reference. Names are not compared with those already entered.
QvDwgR21PagedStream* QvDwgR21FileController::addSection(const QvString& name, std::uint64_t hashCode,
                                                        std::uint64_t maxPageSize, std::uint64_t encryption,
                                                        std::uint64_t encoding, bool compressed) {
  SectionPtr made = SectionPtr::adopt(new QvRxObjectImpl<QvDwgR21PagedStream>(this));
  made->name = name;
  made->hashCode = hashCode;
  made->maxPageSize = maxPageSize;
  made->encryption = encryption;
  made->encoding = encoding;
  made->compressed = compressed;
  sections_.push_back(made);
  return made.get();
}

void QvDwgR21FileController::readContainer() {
  QvStreamBuf& file = *file_;
  if (file.length() < kQvDwgR21DataAreaAt) needsRecovery();
  std::uint8_t head[kQvDwgFileOpeningSize];
  file.seek(0, kQvSeekFromStart);
  file.getBytes(head, sizeof head);
  opening_.fromBytes(head);
  // Must be known before readHeaderBlock, which passes it on to the block's decoder.
  preRelease_ = std::memcmp(head, kPreReleaseStamp, 6) == 0;
  readHeaderBlock();
  const std::uint64_t seeds = header_.unsignedValue(Header::kFillerSeeds);
  // The low half of the 64-bit value is the first seed and the high half the second; the writer
  // splits the database's value in the same way.
  random_.seed(std::uint32_t(seeds), std::uint32_t(seeds >> 32));
  readPageMap();
  // Comes after readPageMap, because the section map's place is looked up by page id in the table
  // built there.
  readSectionMap();
}

void QvDwgR21FileController::readHeaderBlock() {
  QvStreamBuf& file = *file_;
  if (file.length() < kQvDwgR21HeaderBlockAt + kQvDwgR21HeaderBlockSize) needsRecovery();
  std::uint8_t block[kQvDwgR21HeaderBlockSize];
  file.seek(std::int64_t(kQvDwgR21HeaderBlockAt), kQvSeekFromStart);
  file.getBytes(block, sizeof block);
  qvDwgR21ReadHeaderBlock(block, preRelease_, header_, {headerCoder(), compressor_, nullptr});
}

std::vector<std::uint8_t> QvDwgR21FileController::readDataArea(std::uint64_t offset, std::uint64_t count) {
  QvStreamBuf& file = *file_;
  const std::uint64_t length = file.length();
  const std::uint64_t area = length > kQvDwgR21DataAreaAt ? length - kQvDwgR21DataAreaAt : 0;
  // Comparing count with what is left after offset avoids a sum that could wrap. With an area of
  // 100, offset 90 and count 20, 20 exceeds the remaining 10 and the read is refused.
  if (offset > area || count > area - offset) needsRecovery();
  std::vector<std::uint8_t> bytes(count);
  file.seek(std::int64_t(kQvDwgR21DataAreaAt + offset), kQvSeekFromStart);
  if (count != 0) file.getBytes(bytes.data(), std::uint32_t(count));
  return bytes;
}

// Undoes writeSystemPage: decodes the words, checks the stored bytes, keeps the first copy,
// expands it and checks the result. The header's sizes are bounded by the file's length before
// anything is allocated from them.
std::vector<std::uint8_t> QvDwgR21FileController::readSystemPage(const SystemPage& page) {
  const std::uint64_t fileLength = file_->length();
  const QvReedSolomonCoder& coder = headerCoder();
  // Stored bytes, repeats and words all come from the page's bytes in the file.
  if (page.storedSize > fileLength || page.repeat == 0 || page.repeat > fileLength ||
      page.size > kMapExpansion * fileLength + kMapMargin)
    needsRecovery();
  // Each copy is padded to a multiple of 8 before it is repeated. A stored size of 100 with repeat
  // 2 gives 2 * 104 = 208 bytes, which one word of 239 data bytes holds.
  const std::uint64_t dataLength = qvDwgRoundUp8(page.storedSize) * page.repeat;
  const std::uint64_t words = ceilDiv(dataLength, coder.dataSize());
  if (words > fileLength / QvReedSolomonCoder::kWordSize) needsRecovery();
  const std::vector<std::uint8_t> coded = readDataArea(page.offset, words * QvReedSolomonCoder::kWordSize);
  // Sized for the full data of the words, not just storedSize, since the coder delivers the
  // repeats and the padding too.
  std::vector<std::uint8_t> stored(std::size_t(words * coder.dataSize()));
  // The seed depends on the size as well as on the page's own seed, so the stored and the expanded
  // bytes are checked with seeds derived separately.
  const std::uint64_t seed = qvDwgR21PageSeed(page.storedSize + page.seed);
  if (!coder.takeInterleaved(coded.data(), std::size_t(words), stored.data(), stored.size(), [&] {
        return qvDwgCrc64Reflected(stored.data(), std::size_t(page.storedSize), seed) == page.storedCheck;
      }))
    throw QvError(eQvDwgCrcDoesNotMatch);
  // Drops the further copies and the padding, leaving exactly the bytes the check covered.
  stored.resize(std::size_t(page.storedSize));
  std::vector<std::uint8_t> data(std::size_t(page.size), 0);
  // Equal sizes mean the data was stored uncompressed. The writer keeps a compressed form only
  // when it is shorter, so the two cases cannot be confused.
  if (page.storedSize == page.size) {
    data = stored;
  } else {
    QvDwgR21Compressor::decompress(stored.data(), stored.size(), data.data(), data.size());
  }
  // A second check over the expanded bytes, which the first one, made on the stored form, does not
  // cover.
  if (qvDwgCrc64Reflected(data.data(), data.size(), qvDwgR21PageSeed(page.size + page.seed)) != page.dataCheck)
    throw QvError(eQvDwgCrcDoesNotMatch);
  return data;
}

// Rebuilds the page table from records of a size and an id. The map holds no offsets: they are the
// running sum of the sizes, so sizes 1024, 1024 and 128 put the pages at 0, 1024 and 2048.
void QvDwgR21FileController::readPageMap() {
  const std::uint64_t fileLength = file_->length();
  const std::uint64_t highest = header_.unsignedValue(Header::kHighestPageId);
  // The table is allocated from this number, so it is held to the count of 32-byte pages the file
  // could contain plus the margin.
  if (highest > fileLength / kPageAlignment + kPageIdMargin) needsRecovery();
  const SystemPage where{header_.unsignedValue(Header::kPageMapOffset), header_.unsignedValue(Header::kPageMapStored),
                         header_.unsignedValue(Header::kPageMapSize),   header_.unsignedValue(Header::kPageMapCheck),
                         header_.unsignedValue(Header::kPageMapDataCheck),
                         header_.unsignedValue(Header::kPageMapRepeat), header_.unsignedValue(Header::kPageMapSeed)};
  const std::vector<std::uint8_t> map = readSystemPage(where);
  // One slot for each id from 0 to highest. Slots no record fills keep id 0, which pageEntry
  // refuses.
  pageTable_.assign(std::size_t(highest) + 1, PageEntry{});
  // Relies on readContainer having refused files shorter than the data area's start; otherwise the
  // subtraction would wrap.
  const std::uint64_t area = fileLength - kQvDwgR21DataAreaAt;
  std::uint64_t offset = 0;
  // A tail shorter than one 16-byte record is ignored.
  for (std::size_t at = 0; at + kPageMapRecordSize <= map.size(); at += kPageMapRecordSize) {
    const std::uint64_t size = qvDwgLoad64(map.data() + at);
    const auto id = std::int64_t(qvDwgLoad64(map.data() + at + 8));
    // Every page starts inside the data area, and no size passes the file's.
    if (offset > area || size > fileLength) needsRecovery();
    // Free pages have negative ids and are filed under their magnitude: id -33 goes to slot 33.
    // Negating as unsigned keeps the lowest 64-bit value from overflowing.
    const std::uint64_t index = id > 0 ? std::uint64_t(id) : std::uint64_t(0) - std::uint64_t(id);
    if (index > highest) throw QvError(eQvInvalidIndex);
    pageTable_[std::size_t(index)] = {id, offset, size};
    // Free pages advance the offset too, since they still take up room in the file. Skipping them
    // would misplace the pages after them.
    offset += size;
  }
}

// Valid only for a table built by readPageMap, whose index is the id. The reference lasts until
// the table is next changed.
const QvDwgR21FileController::PageEntry& QvDwgR21FileController::pageEntry(std::int64_t id) const {
  if (id <= 0 || std::uint64_t(id) >= pageTable_.size()) throw QvError(eQvInvalidIndex);
  const PageEntry& entry = pageTable_[std::size_t(id)];
  // An unlisted slot holds 0 and a free page its negative id, so neither equals the positive id
  // asked for.
  if (entry.id != id) needsRecovery();
  return entry;
}

// The offset comes from the page table through the map's id, the other values straight from the
// header. The map is then read as a run of section descriptors up to its end.
void QvDwgR21FileController::readSectionMap() {
  const PageEntry& entry = pageEntry(header_[Header::kSectionMapId]);
  const SystemPage where{entry.offset,
                         header_.unsignedValue(Header::kSectionMapStored),
                         header_.unsignedValue(Header::kSectionMapSize),
                         header_.unsignedValue(Header::kSectionMapCheck),
                         header_.unsignedValue(Header::kSectionMapDataCheck),
                         header_.unsignedValue(Header::kSectionMapRepeat),
                         header_.unsignedValue(Header::kSectionMapSeed)};
  std::vector<std::uint8_t> data = readSystemPage(where);
  auto map = QvFlatMemStream::newStream(data.data(), data.size());
  sections_.clear();
  const std::uint64_t fileLength = file_->length();
  // The pages the sections may load, against what the file can expand to.
  const std::uint64_t expandable = fileLength * 256 + QvDwgR21PagedStream::kMaxPageSize;
  std::uint64_t loadable = 0;
  while (map->position() < map->length()) {
    SectionPtr made = SectionPtr::adopt(new QvRxObjectImpl<QvDwgR21PagedStream>(this));
    made->readDescriptor(*map, fileLength);
    loadable += made->dataSize;
    if (loadable > expandable) needsRecovery();
    // Nameless descriptors, such as the closing one writeSectionMap adds, are read past but not
    // entered.
    if (!made->name.isEmpty()) sections_.push_back(made);
  }
}

// Must run before the first appendPage, which writes at the file's end. The zeros cover 1152 + 2 *
// 1024 = 3200 bytes, and finishFile later fills in the header and opening bytes at their places.
void QvDwgR21FileController::beginFile() {
  QvStreamBuf& file = *file_;
  const std::vector<std::uint8_t> zeros(kQvDwgR21DataAreaAt + 2 * kReservedPageSize, 0);
  file.seek(0, kQvSeekFromStart);
  file.putBytes(zeros.data(), std::uint32_t(zeros.size()));
  // The two reserved pages have id 0 for now; writePageMap numbers them once the count of pages is
  // known.
  pageTable_ = {{0, 0, kReservedPageSize}, {0, kReservedPageSize, kReservedPageSize}};
}

// Adds a page at the file's end and its entry at the table's end, keeping the two in the same
// order. 100 bytes get 28 bytes of filler and are entered with size 128.
std::int64_t QvDwgR21FileController::appendPage(const std::vector<std::uint8_t>& bytes, std::int64_t id) {
  QvStreamBuf& file = *file_;
  file.seek(0, kQvSeekFromEnd);
  const std::uint64_t at = file.position();
  if (!bytes.empty()) file.putBytes(bytes.data(), std::uint32_t(bytes.size()));
  const std::uint64_t rounded = roundUp32(bytes.size());
  std::vector<std::uint8_t> filler(std::size_t(rounded - bytes.size()));
  random_.fill(filler.data(), filler.size());
  if (!filler.empty()) file.putBytes(filler.data(), std::uint32_t(filler.size()));
  // The reserved pages already count, so the first page appended after beginFile gets id 3 and the
  // next one 4.
  const std::int64_t given = id != 0 ? id : std::int64_t(pageTable_.size()) + 1;
  pageTable_.push_back({given, at - kQvDwgR21DataAreaAt, rounded});
  return given;
}

// The caller sets page.seed first, because both checks depend on it; the other fields except
// offset are filled in here.
std::vector<std::uint8_t> QvDwgR21FileController::writeSystemPage(const std::vector<std::uint8_t>& data,
                                                                   std::uint64_t pageSize, SystemPage& page) {
  const QvReedSolomonCoder& coder = headerCoder();
  page.size = data.size();
  page.dataCheck = qvDwgCrc64Reflected(data.data(), data.size(), qvDwgR21PageSeed(page.size + page.seed));
  std::vector<std::uint8_t> stored;
  compressor_.compress(data.data(), data.size(), stored);
  // Data that compression does not shorten is kept as it is. The sizes are then equal, which is
  // how readSystemPage recognises it.
  if (stored.size() >= data.size()) stored = data;
  page.storedSize = stored.size();
  page.storedCheck = qvDwgCrc64Reflected(stored.data(), stored.size(), qvDwgR21PageSeed(page.storedSize + page.seed));
  const std::uint64_t block = qvDwgRoundUp8(stored.size());
  // As many whole copies as the page's words can carry. A 104-byte block in a 1024-byte page has 4
  // words with 956 data bytes, so it is repeated 9 times. Empty data counts as one copy, which
  // avoids dividing by 0.
  page.repeat = block == 0 ? 1 : coder.dataSize() * (pageSize / QvReedSolomonCoder::kWordSize) / block;
  // Zero means that not even one copy fits in pageSize.
  if (page.repeat == 0) throw QvError(eQvInvalidInput);
  stored.resize(std::size_t(block), 0);
  std::vector<std::uint8_t> repeated;
  repeated.reserve(std::size_t(block * page.repeat));
  for (std::uint64_t i = 0; i < page.repeat; ++i) repeated.insert(repeated.end(), stored.begin(), stored.end());
  std::vector<std::uint8_t> coded(static_cast<std::size_t>(pageSize));
  const std::size_t words = coder.wordsFor(repeated.size());
  coder.encodeInterleaved(repeated.data(), repeated.size(), coded.data(), [this] { return random_.nextByte(); });
  const std::size_t used = words * QvReedSolomonCoder::kWordSize;
  // The repeats were limited to the whole words of the page, so used never exceeds its size. In
  // the example above 4 words take 1020 bytes and 4 bytes of filler follow.
  random_.fill(coded.data() + used, coded.size() - used);
  return coded;
}

// The order matters: the section map adds pages that the page map must list, and the header block
// records the places, sizes and checks of both maps.
void QvDwgR21FileController::finishFile(const char* stamp) {
  writeSectionMap();
  writePageMap();
  writeHeaderBlock();
  std::uint8_t head[kQvDwgFileOpeningSize];
  opening_.toBytes(stamp, head);
  file_->seek(0, kQvSeekFromStart);
  file_->putBytes(head, sizeof head);
  file_->seek(0, kQvSeekFromEnd);
}

void QvDwgR21FileController::writeSectionMap() {
  QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
  std::uint64_t created = 0;
  for (const SectionPtr& section : sections_) {
    ++created;
    // Empty sections get no descriptor but are still counted in created, so the header's section
    // count can exceed the number of descriptors written.
    if (section->dataSize != 0) section->writeDescriptor(*out);
  }
  // A section left at its defaults, without a name, ends the map.
  SectionPtr closing = SectionPtr::adopt(new QvRxObjectImpl<QvDwgR21PagedStream>(this));
  closing->writeDescriptor(*out);
  std::vector<std::uint8_t> data(std::size_t(out->length()));
  out->seek(0, kQvSeekFromStart);
  out->getBytes(data.data(), std::uint32_t(data.size()));
  // Leaves room for two copies even if the data does not compress. 1000 bytes need 9 words for
  // 2000 bytes, that is 2295 bytes, rounded up to 2304.
  const std::uint64_t pageSize = std::max(
      kReservedPageSize, roundUp32(QvReedSolomonCoder::kWordSize * ceilDiv(2 * qvDwgRoundUp8(data.size()), 239)));
  SystemPage page;
  page.seed = header_.unsignedValue(Header::kSectionMapSeed);
  const std::vector<std::uint8_t> coded = writeSystemPage(data, pageSize, page);
  header_[Header::kSectionCount] = std::int64_t(created + 1);
  header_[Header::kSectionMapStored] = std::int64_t(page.storedSize);
  header_[Header::kSectionMapSize] = std::int64_t(page.size);
  header_[Header::kSectionMapCheck] = std::int64_t(page.storedCheck);
  header_[Header::kSectionMapDataCheck] = std::int64_t(page.dataCheck);
  header_[Header::kSectionMapRepeat] = std::int64_t(page.repeat);
  // The same coded bytes go out twice as separate pages with their own ids; readSectionMap uses
  // the first.
  header_[Header::kSectionMapId] = appendPage(coded);
  header_[Header::kSectionMapCopyId] = appendPage(coded);
}

// Places the page map in the two reserved pages if it fits, otherwise in two new pages at the end.
// Ids and entries are settled before the map is coded, because the map lists its own pages too.
void QvDwgR21FileController::writePageMap() {
  const auto entries = std::int64_t(pageTable_.size());
  // Counts two copies of 16 bytes an entry, with five entries to spare for pages added below. Up
  // to 24 entries fit the reserved 1024 bytes; 25 need 5 words and so 1280.
  const std::uint64_t pageSize = std::max(
      kReservedPageSize, roundUp32(QvReedSolomonCoder::kWordSize * ceilDiv(32 * std::uint64_t(entries + 5), 239)));
  std::size_t first = 0, second = 1;
  if (pageSize <= kReservedPageSize) {
    // Appended pages have ids up to entries, so these are unused. With 10 entries the appended
    // pages are 3 to 10 and the reserved ones become 13 and 14.
    pageTable_[0].id = entries + 3;
    pageTable_[1].id = entries + 4;
    header_[Header::kHighestPageId] = entries + 4;
  } else {
    // The negative ids mark the reserved pages as free, while their entries stay so that the
    // offsets summed on reading remain right.
    pageTable_[0].id = -(entries + 3);
    pageTable_[1].id = -(entries + 4);
    const std::vector<std::uint8_t> reserved(std::size_t(pageSize), 0);
    // Zeros hold the place so that both pages are in the table before it is stored; the coded map
    // overwrites them below.
    appendPage(reserved, entries + 5);
    appendPage(reserved, entries + 6);
    first = pageTable_.size() - 2;
    second = pageTable_.size() - 1;
    header_[Header::kHighestPageId] = entries + 6;
  }
  header_[Header::kPageCount] = std::int64_t(pageTable_.size());
  std::vector<std::uint8_t> data(pageTable_.size() * kPageMapRecordSize);
  // Entries must go out in file order, since a reader derives the offsets by adding up the sizes.
  for (std::size_t i = 0; i < pageTable_.size(); ++i) {
    qvDwgStore64(data.data() + i * kPageMapRecordSize, pageTable_[i].size);
    qvDwgStore64(data.data() + i * kPageMapRecordSize + 8, std::uint64_t(pageTable_[i].id));
  }
  SystemPage page;
  page.seed = header_.unsignedValue(Header::kPageMapSeed);
  const std::vector<std::uint8_t> coded = writeSystemPage(data, pageTable_[first].size, page);
  header_[Header::kPageMapId] = pageTable_[first].id;
  header_[Header::kPageMapOffset] = std::int64_t(pageTable_[first].offset);
  header_[Header::kPageMapCopyId] = pageTable_[second].id;
  header_[Header::kPageMapCopyOffset] = std::int64_t(pageTable_[second].offset);
  header_[Header::kPageMapStored] = std::int64_t(page.storedSize);
  header_[Header::kPageMapSize] = std::int64_t(page.size);
  header_[Header::kPageMapCheck] = std::int64_t(page.storedCheck);
  header_[Header::kPageMapDataCheck] = std::int64_t(page.dataCheck);
  header_[Header::kPageMapRepeat] = std::int64_t(page.repeat);
  // Written in place over both pages without appendPage, as a new entry now would make the coded
  // map out of date.
  for (std::size_t index : {first, second}) {
    file_->seek(std::int64_t(kQvDwgR21DataAreaAt + pageTable_[index].offset), kQvSeekFromStart);
    file_->putBytes(coded.data(), std::uint32_t(coded.size()));
  }
  file_->seek(0, kQvSeekFromEnd);
}

// Writes one coded block twice, at the file's end and at 0x80. The end position is taken before
// writing because it is the offset of the second copy, which the block is built with.
void QvDwgR21FileController::writeHeaderBlock() {
  QvStreamBuf& file = *file_;
  file.seek(0, kQvSeekFromEnd);
  const std::uint64_t end = file.position();
  // Set before the block is coded, so that the stored header carries the seeds that readContainer
  // takes up again.
  header_[Header::kFillerSeeds] = std::int64_t(random_.seeds());
  std::uint8_t block[kQvDwgR21HeaderBlockSize];
  qvDwgR21WriteHeaderBlock(header_, end, block, {headerCoder(), compressor_, &random_});
  file.putBytes(block, sizeof block);
  file.seek(std::int64_t(kQvDwgR21HeaderBlockAt), kQvSeekFromStart);
  file.putBytes(block, sizeof block);
  file.seek(0, kQvSeekFromEnd);
}
