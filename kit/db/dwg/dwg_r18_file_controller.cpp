/*
 * Reads and writes the outer structure of a 2004-format file. Reading goes from the header block
 * to the page map, whose summed sizes give the page addresses, and then to the section map, found
 * by its page number in that table. When writing, data pages are entered first, writeMaps adds the
 * two system pages and fills the header block, and writeFileHeader comes last because it stores
 * that block. Both directions share the page table, the header block and the section list.
 */
#include "kit/db/dwg/dwg_r18_file_controller.h"

#include <cstring>

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/db/core/object/core_messages.h"

namespace {

constexpr std::uint32_t kCompressed = 2;
// These words sit between two copies of the section count in the map's 20-byte opening;
// readSectionMap takes the first count and skips the other 16 bytes.
constexpr std::uint32_t kSectionMapHead[] = {2, 0x7400, 0};
// Bytes of a page-map entry, and the further values of a gap entry.
constexpr std::uint64_t kPageMapEntrySize = 8;
constexpr std::uint64_t kGapExtraSize = 16;
constexpr std::uint64_t kSectionDescriptorSize = 96;
// The largest expanded system page (a page map of a million pages).
constexpr std::uint32_t kMaxSystemPage = 0x800000;

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

// The bytes left in stream after its position.
std::uint64_t bytesLeft(QvStreamBuf& stream) {
  // A position past the end gives 0, where the plain unsigned difference would wrap to a huge
  // count.
  const std::uint64_t at = stream.position(), end = stream.length();
  return at < end ? end - at : 0;
}

}  // namespace

// Builds the number from the last byte down, so 00 74 00 00 gives 0x7400 on any host. width must
// not exceed 8, the size of the buffer.
std::uint64_t qvDwgReadLittle(QvStreamBuf& stream, int width) {
  std::uint8_t bytes[8] = {};
  stream.getBytes(bytes, std::uint32_t(width));
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void qvDwgWriteLittle(QvStreamBuf& stream, std::uint64_t value, int width) {
  std::uint8_t bytes[8];
  for (int i = 0; i < width; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
  stream.putBytes(bytes, std::uint32_t(width));
}

// Slot 0 stands for the file header, so the first page appended gets number 1 and address 0x100.
QvDwgR18FileController::QvDwgR18FileController() {
  pageTable_.push_back({0, std::uint32_t(kQvDwgR18FileHeaderSize), 0});
}

// If a name was entered twice, the first one wins. The section list keeps the reference; the
// caller gets a plain pointer.
QvDwgR18PagedStream* QvDwgR18FileController::section(const QvString& name) const {
  for (const SectionPtr& section : sections_)
    if (section->name.compare(name.c_str()) == 0) return section.get();
  return nullptr;
}

QvDwgR18PagedStream* QvDwgR18FileController::presentSection(const QvString& name) const {
  QvDwgR18PagedStream* found = section(name);
  return found != nullptr && found->size != 0 ? found : nullptr;
}

QvDwgR18PagedStream* QvDwgR18FileController::addSection(const QvString& name, std::uint32_t pageSize,
                                                        std::uint32_t compression, std::uint32_t encryption) {
  SectionPtr made = SectionPtr::adopt(new QvRxObjectImpl<QvDwgR18PagedStream>(this));
  made->name = name;
  made->pageSize = pageSize;
  made->compression = compression;
  made->encryption = encryption;
  sections_.push_back(made);
  return made.get();
}

void QvDwgR18FileController::readContainer() {
  QvStreamBuf& file = *file_;
  if (file.length() < kQvDwgR18FileHeaderSize) needsRecovery();
  file.seek(0, kQvSeekFromStart);
  std::uint8_t head[kQvDwgFileOpeningSize];
  file.getBytes(head, sizeof head);
  header_.fromBytes(head);
  std::uint8_t block[kQvDwgR18HeaderBlockSize];
  file.seek(std::int64_t(kQvDwgR18HeaderBlockAt), kQvSeekFromStart);
  file.getBytes(block, sizeof block);
  block_.read(block);
  // The order is fixed: the page map's address comes from the header block, the section map's from
  // the page table.
  readPageMap();
  readSectionMap();
}

std::vector<std::uint8_t> QvDwgR18FileController::readSystemPage(std::uint32_t marker, std::uint64_t address) {
  QvStreamBuf& file = *file_;
  const std::uint64_t length = file.length();
  // Testing address > length first keeps the subtraction from wrapping. A negative address cast by
  // the caller arrives huge and fails here too.
  if (address > length || length - address < kQvDwgR18SystemPageHeaderSize) needsRecovery();
  file.seek(std::int64_t(address), kQvSeekFromStart);
  std::uint8_t raw[kQvDwgR18SystemPageHeaderSize];
  file.getBytes(raw, sizeof raw);
  auto flat = QvFlatMemStream::newStream(raw, sizeof raw);
  const auto found = std::uint32_t(qvDwgReadLittle(*flat, 4));
  const auto expanded = std::uint32_t(qvDwgReadLittle(*flat, 4));
  const auto stored = std::uint32_t(qvDwgReadLittle(*flat, 4));
  qvDwgReadLittle(*flat, 4);
  const auto checksum = std::uint32_t(qvDwgReadLittle(*flat, 4));
  if (found != marker || stored > bytesLeft(file) || expanded > kMaxSystemPage) needsRecovery();
  // The checksum is taken with its own field at zero, so the field is cleared first; the header's
  // sum then seeds the sum over the stored bytes.
  std::memset(raw + 16, 0, 4);
  std::vector<std::uint8_t> data(stored);
  if (stored != 0) file.getBytes(data.data(), stored);
  if (qvDwgPageChecksum(qvDwgPageChecksum(0, raw, sizeof raw), data.data(), data.size()) != checksum)
    needsRecovery();
  std::vector<std::uint8_t> plain(expanded, 0);
  QvDwgR18Compressor::decompress(data.data(), data.size(), plain.data(), plain.size());
  return plain;
}

void QvDwgR18FileController::readPageMap() {
  const std::uint64_t fileLength = file_->length();
  // Bounds the table before it is allocated, with the sign tested before the cast: a file of 4,096
  // bytes allows at most 4096 / 32 + 2 = 130.
  if (block_.pageArraySize < 0 || std::uint64_t(block_.pageArraySize) > fileLength / kQvDwgR18PageAlignment + 2)
    needsRecovery();
  std::vector<std::uint8_t> data = readSystemPage(kQvDwgR18PageMapMarker, std::uint64_t(block_.pageMapAddress));
  auto map = QvFlatMemStream::newStream(data.data(), data.size());
  pageTable_.assign(std::size_t(block_.pageArraySize) + 1, PageEntry{});
  pageTable_[0] = {0, std::uint32_t(kQvDwgR18FileHeaderSize), 0};
  std::uint64_t address = kQvDwgR18FileHeaderSize;
  while (bytesLeft(*map) >= kPageMapEntrySize) {
    // Every page starts inside the file; the last (the page map itself) may be counted longer.
    if (address > fileLength) needsRecovery();
    const auto number = std::int32_t(qvDwgReadLittle(*map, 4));
    const auto size = std::uint32_t(qvDwgReadLittle(*map, 4));
    // A negative number marks a gap. Its extra bytes are skipped, but its size still advances the
    // address, or later pages would be placed too low.
    if (number < 0) {
      if (bytesLeft(*map) < kGapExtraSize) needsRecovery();
      map->seek(std::int64_t(kGapExtraSize), kQvSeekFromCurrent);
    } else {
      // The number is also the slot, so it may not pass the table's end. Numbers that never appear
      // leave a slot numbered 0, which pageEntry rejects.
      if (number > block_.pageArraySize) needsRecovery();
      pageTable_[std::size_t(number)] = {number, size, address};
    }
    address += size;
  }
  if (block_.lastPageNumber < 0 || std::size_t(block_.lastPageNumber) >= pageTable_.size())
    throw QvError(eQvInvalidIndex);
  const PageEntry& last = pageTable_[std::size_t(block_.lastPageNumber)];
  // The summed sizes must end where the header block says, so a single wrong size in the map is
  // noticed.
  if (last.number != block_.lastPageNumber ||
      last.address + last.size != std::uint64_t(block_.lastPageEnd) + kQvDwgR18FileHeaderSize)
    needsRecovery();
}

const QvDwgR18FileController::PageEntry& QvDwgR18FileController::pageEntry(std::int32_t number) const {
  if (number <= 0 || std::size_t(number) >= pageTable_.size() || pageTable_[std::size_t(number)].number != number)
    needsRecovery();
  return pageTable_[std::size_t(number)];
}

void QvDwgR18FileController::readSectionMap() {
  const PageEntry& where = pageEntry(block_.sectionMapNumber);
  std::vector<std::uint8_t> data = readSystemPage(kQvDwgR18SectionMapMarker, where.address);
  auto map = QvFlatMemStream::newStream(data.data(), data.size());
  if (bytesLeft(*map) < 20) needsRecovery();
  const std::uint64_t count = qvDwgReadLittle(*map, 4);
  map->seek(16, kQvSeekFromCurrent);
  if (count > bytesLeft(*map) / kSectionDescriptorSize) needsRecovery();
  sections_.clear();
  // The pages the sections may load, page by page, against what the file can expand to.
  const std::uint64_t expandable = file_->length() * 256 + QvDwgR18PagedStream::kMaxPageSize;
  std::uint64_t loadable = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    SectionPtr made = SectionPtr::adopt(new QvRxObjectImpl<QvDwgR18PagedStream>(this));
    made->readDescriptor(*map, file_->length());
    // Unnamed sections count toward the limit although they are not kept. A file of 0x10000 bytes
    // may load 16 MiB plus one page of the largest size.
    loadable += std::uint64_t(made->pages().size()) * made->pageSize;
    if (loadable > expandable) needsRecovery();
    if (!made->name.isEmpty()) sections_.push_back(made);
  }
}

// Works from the current position, so the file must stand at the end of the written data. Position
// 261 gets 27 bytes and becomes 288.
std::uint64_t QvDwgR18FileController::alignFile() {
  QvStreamBuf& file = *file_;
  const std::uint64_t at = file.position();
  const std::uint64_t gap = qvDwgR18Aligned(at) - at;
  if (gap != 0) file.putBytes(qvDwgR18Sequence().data(), std::uint32_t(gap));
  return at + gap;
}

std::int32_t QvDwgR18FileController::appendPage(std::uint32_t size, std::int32_t number) {
  const PageEntry& last = pageTable_.back();
  const std::int32_t given = number < 0 ? std::int32_t(pageTable_.size()) : number;
  // The entry is built from last before push_back can move the table and invalidate that
  // reference.
  pageTable_.push_back({given, size, last.address + last.size});
  return given;
}

std::uint64_t QvDwgR18FileController::writeSystemPage(std::uint32_t marker, const std::vector<std::uint8_t>& data) {
  QvStreamBuf& file = *file_;
  const std::uint64_t address = alignFile();
  std::vector<std::uint8_t> packed;
  compressor_.compress(data.data(), data.size(), packed);
  std::uint8_t head[kQvDwgR18SystemPageHeaderSize] = {};
  auto flat = QvFlatMemStream::newStream(head, sizeof head);
  // The stream writes straight into head, so the checksum field is still 0 when head is summed, as
  // readSystemPage expects; the result goes in afterwards.
  for (std::uint32_t value : {marker, std::uint32_t(data.size()), std::uint32_t(packed.size()), kCompressed, 0u})
    qvDwgWriteLittle(*flat, value, 4);
  const std::uint32_t checksum =
      qvDwgPageChecksum(qvDwgPageChecksum(0, head, sizeof head), packed.data(), packed.size());
  flat->seek(16, kQvSeekFromStart);
  qvDwgWriteLittle(*flat, checksum, 4);
  file.putBytes(head, sizeof head);
  file.putBytes(packed.data(), std::uint32_t(packed.size()));
  // A 20-byte trailer with zero sizes and checksum closes the page.
  for (std::uint32_t value : {marker, 0u, 0u, kCompressed, 0u}) qvDwgWriteLittle(file, value, 4);
  return address;
}

// With 10 data pages the section map becomes page 12 and the page map page 13, while 11 stays
// unused. These two entries sit one slot below their numbers, so pageEntry cannot find them in the
// table built for writing.
void QvDwgR18FileController::writeMaps() {
  const auto dataPages = std::int32_t(pageTable_.size() - 1);
  block_.gapArraySize = 0;
  block_.pageArraySize = dataPages + 3;
  block_.pageMapNumber = dataPages + 3;
  block_.sectionMapNumber = dataPages + 2;
  // The section map.
  std::vector<std::uint8_t> descriptors(20 + sections_.size() * kSectionDescriptorSize);
  // The buffer reaches its full size before the stream is laid over it, since growing it later
  // could move it. The unused end is cut off after writing.
  for (const SectionPtr& section : sections_) descriptors.resize(descriptors.size() + section->pages().size() * 16);
  auto out = QvFlatMemStream::newStream(descriptors.data(), descriptors.size());
  const auto count = std::uint32_t(sections_.size());
  qvDwgWriteLittle(*out, count, 4);
  for (std::uint32_t value : kSectionMapHead) qvDwgWriteLittle(*out, value, 4);
  qvDwgWriteLittle(*out, count, 4);
  for (const SectionPtr& section : sections_) section->writeDescriptor(*out);
  descriptors.resize(std::size_t(out->position()));
  const std::uint64_t sectionMapAt = writeSystemPage(kQvDwgR18SectionMapMarker, descriptors);
  // The rounded size covers header, trailer and the gap the next alignFile fills, so the next
  // address in the table matches the file.
  appendPage(std::uint32_t(qvDwgR18Aligned(file_->position() - sectionMapAt)), std::int32_t(pageTable_.size()) + 1);
  // The page map, its own entry first.
  const auto entries = std::uint32_t(pageTable_.size());
  // The map's stored length is unknown until it is compressed, yet this entry is part of its data.
  // The size therefore comes from the uncompressed entries before it: 10 data pages give 11 * 8 =
  // 88, rounded to 96.
  appendPage(std::uint32_t(qvDwgR18Aligned(std::uint64_t(entries - 1) * kPageMapEntrySize)),
             std::int32_t(entries) + 1);
  std::vector<std::uint8_t> pages((pageTable_.size() - 1) * kPageMapEntrySize);
  auto pageOut = QvFlatMemStream::newStream(pages.data(), pages.size());
  for (std::size_t i = 1; i < pageTable_.size(); ++i) {
    qvDwgWriteLittle(*pageOut, std::uint32_t(pageTable_[i].number), 4);
    qvDwgWriteLittle(*pageOut, pageTable_[i].size, 4);
  }
  const std::uint64_t pageMapAt = writeSystemPage(kQvDwgR18PageMapMarker, pages);
  const PageEntry& last = pageTable_.back();
  block_.lastPageNumber = last.number;
  block_.lastPageEnd = std::int64_t(last.address + last.size - kQvDwgR18FileHeaderSize);
  block_.gapAmount = 0;
  block_.pageMapAddress = std::int64_t(pageMapAt);
  block_.pageAmount = std::int32_t(pageTable_.size() - 1);
}

void QvDwgR18FileController::writeFileHeader(const char* stamp) {
  QvStreamBuf& file = *file_;
  file.seek(0, kQvSeekFromEnd);
  // Set before the block is scrambled, so that both copies carry it.
  block_.secondHeaderAddress = std::int64_t(file.position());
  std::uint8_t block[kQvDwgR18HeaderBlockSize];
  block_.write(block);
  file.putBytes(block, sizeof block);
  std::uint8_t head[kQvDwgR18FileHeaderSize] = {};
  header_.toBytes(stamp, head);
  std::memcpy(head + kQvDwgR18HeaderBlockAt, block, sizeof block);
  const std::size_t tail = kQvDwgR18HeaderBlockAt + kQvDwgR18HeaderBlockSize;
  // The block ends at 0x80 + 108 = 236; the sequence fills the remaining 20 bytes from the same
  // offset.
  std::memcpy(head + tail, qvDwgR18Sequence().data() + tail, kQvDwgR18FileHeaderSize - tail);
  file.seek(0, kQvSeekFromStart);
  file.putBytes(head, sizeof head);
  file.seek(0, kQvSeekFromEnd);
}
