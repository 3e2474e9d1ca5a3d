/*
 * Turns the pages of a named section into one run of bytes and back. For reading, readDescriptor
 * takes in the page records, partAt finds the page under an offset, and loadPage unmasks, checks,
 * decrypts and expands it, into its place in the side-by-side buffer or a buffer of its own. For
 * writing, startWriting comes first, putBytes fills pages and sends the full ones, truncate deals
 * with the last, and only then has writeDescriptor all the page numbers to record. Both directions
 * share pages_ and position_ and reach the file, page table and encryption service through the
 * controller.
 */
#include "kit/db/dwg/dwg_r18_paged_stream.h"

#include <algorithm>
#include <cstring>

#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/rx/error.h"
#include "kit/rx/code_page.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"

namespace {

constexpr std::size_t kNameSize = 64;
// The size (8), six 4-byte fields and the name: 8 + 24 + 64 = 96. The page records that follow
// take 4 + 4 + 8 = 16 bytes each.
constexpr std::uint64_t kDescriptorSize = 96;
constexpr std::uint64_t kPageRecordSize = 16;
// Behind four 4-byte fields and the 8-byte start, as PageHeader::toBytes lays them out: 16 + 8 =
// 24.
constexpr std::size_t kHeaderChecksumAt = 24;

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

// XORs the header with four mask bytes in turn, the lowest first. The same call masks and unmasks,
// and the mask depends on the page's file address, so a header cannot be moved to another address
// without masking it anew.
void maskHeader(std::uint8_t* bytes, std::uint64_t address) {
  const std::uint32_t mask = kQvDwgR18PageHeaderMask ^ std::uint32_t(address);
  for (std::size_t i = 0; i < kQvDwgR18DataPageHeaderSize; ++i) bytes[i] ^= std::uint8_t(mask >> (8 * (i % 4)));
}

// The header checksum: of the 32 plain bytes with its own field zero, seeded with seed.
std::uint32_t headerChecksum(const std::uint8_t* plain, std::uint32_t seed) {
  // Clearing the field in a copy gives the same sum before the checksum is filled in (writing) and
  // after (reading), and leaves the caller's header whole.
  std::uint8_t copy[kQvDwgR18DataPageHeaderSize];
  std::memcpy(copy, plain, sizeof copy);
  std::memset(copy + kHeaderChecksumAt, 0, 4);
  return qvDwgPageChecksum(seed, copy, sizeof copy);
}

// The bytes at two places (ahead of a page's place and after it) copied into room, and put back
// there when the record goes out of scope (a throw included). Room is reused from read to read.
class KeptBytes {
 public:
  KeptBytes(std::vector<std::uint8_t>& room, std::uint8_t* ahead, std::size_t aheadCount, std::uint8_t* after,
            std::size_t afterCount)
      : room_(room), ahead_(ahead), after_(after), aheadCount_(aheadCount) {
    room.assign(ahead, ahead + aheadCount);
    room.insert(room.end(), after, after + afterCount);
  }
  ~KeptBytes() {
    std::copy(room_.begin(), room_.begin() + std::ptrdiff_t(aheadCount_), ahead_);
    std::copy(room_.begin() + std::ptrdiff_t(aheadCount_), room_.end(), after_);
  }
  // A copy would put the bytes back a second time, from a room that may serve another read by
  // then.
  KeptBytes(const KeptBytes&) = delete;
  KeptBytes& operator=(const KeptBytes&) = delete;

 private:
  std::vector<std::uint8_t>& room_;
  std::uint8_t* ahead_;
  std::uint8_t* after_;
  std::size_t aheadCount_;
};

// A page's header and stored bytes in one read into bytes (the file's reads of that size come
// straight, copied once): as much of the page's entry of size bytes at address as the file
// holds, at least the header (a shorter file fails as a short file).
void readEntryBytes(QvStreamBuf& file, std::uint64_t address, std::uint32_t size, QvDwgPageBytes& bytes) {
  const std::uint64_t length = file.length();
  const std::uint64_t inFile = length > address ? length - address : 0;
  // With 0x7480 bytes left in the file, an entry of 0x7500 is read as 0x7480. An address at or
  // past the end holds 0, raised to the header's size below, so that getBytes meets the end of the
  // file.
  const auto held = std::size_t(std::min<std::uint64_t>(size, inFile));
  bytes.resize(std::max(kQvDwgR18DataPageHeaderSize, held));
  file.seek(std::int64_t(address), kQvSeekFromStart);
  file.getBytes(bytes.data(), std::uint32_t(bytes.size()));
}

// Reads on from where entryBytes stopped until bytes holds end bytes: stored bytes the file
// does not reach fail as a short file.
void readRest(QvStreamBuf& file, QvDwgPageBytes& bytes, std::size_t end) {
  // Goes on from the file position readEntryBytes left, so nothing may move the file between the
  // two calls.
  if (end <= bytes.size()) return;
  const std::size_t read = bytes.size();
  bytes.resize(end);
  file.getBytes(bytes.data() + read, std::uint32_t(end - read));
}

}  // namespace

// Both conversions deal in the plain header: maskHeader runs after toBytes when writing and before
// fromBytes when reading.
struct QvDwgR18PagedStream::PageHeader {
  std::uint32_t marker = kQvDwgR18DataPageMarker;
  std::uint32_t section = 0;
  std::uint32_t storedSize = 0;
  std::uint32_t sizeInFile = 0;
  std::uint64_t start = 0;
  std::uint32_t headerChecksum = 0;
  std::uint32_t dataChecksum = 0;

  void toBytes(std::uint8_t* bytes) const {
    auto flat = QvFlatMemStream::newStream(bytes, kQvDwgR18DataPageHeaderSize);
    for (std::uint32_t value : {marker, section, storedSize, sizeInFile}) qvDwgWriteLittle(*flat, value, 4);
    qvDwgWriteLittle(*flat, start, 8);
    qvDwgWriteLittle(*flat, headerChecksum, 4);
    qvDwgWriteLittle(*flat, dataChecksum, 4);
  }
  void fromBytes(std::uint8_t* bytes) {
    auto flat = QvFlatMemStream::newStream(bytes, kQvDwgR18DataPageHeaderSize);
    marker = std::uint32_t(qvDwgReadLittle(*flat, 4));
    section = std::uint32_t(qvDwgReadLittle(*flat, 4));
    storedSize = std::uint32_t(qvDwgReadLittle(*flat, 4));
    sizeInFile = std::uint32_t(qvDwgReadLittle(*flat, 4));
    start = qvDwgReadLittle(*flat, 8);
    headerChecksum = std::uint32_t(qvDwgReadLittle(*flat, 4));
    dataChecksum = std::uint32_t(qvDwgReadLittle(*flat, 4));
  }
};

void QvDwgR18PagedStream::readDescriptor(QvStreamBuf& map, std::uint64_t fileLength) {
  if (map.length() - map.position() < kDescriptorSize) needsRecovery();
  size = qvDwgReadLittle(map, 8);
  const std::uint64_t count = qvDwgReadLittle(map, 4);
  pageSize = std::uint32_t(qvDwgReadLittle(map, 4));
  one = std::uint32_t(qvDwgReadLittle(map, 4));
  compression = std::uint32_t(qvDwgReadLittle(map, 4));
  number = std::uint32_t(qvDwgReadLittle(map, 4));
  encryption = std::uint32_t(qvDwgReadLittle(map, 4));
  char text[kNameSize];
  map.getBytes(text, kNameSize);
  name = QvString(text, int(strnlen(text, kNameSize)), kQvCodePageThreadAnsi);
  if (pageSize == 0 || pageSize > kMaxPageSize) needsRecovery();
  // The count is the file's claim, so it is held to the records the map still has bytes for and
  // the pages the file has room for, before reserve allocates by it.
  if (count > (map.length() - map.position()) / kPageRecordSize || count > fileLength / kQvDwgR18PageAlignment)
    needsRecovery();
  pages_.clear();
  loaded_.clear();
  loadedBytes_ = 0;
  forgetSideBySide();
  forgetHeldPart();
  pages_.reserve(std::size_t(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    Page page;
    page.number = std::int32_t(qvDwgReadLittle(map, 4));
    page.storedSize = std::uint32_t(qvDwgReadLittle(map, 4));
    page.start = qvDwgReadLittle(map, 8);
    // With pages of 0x7400, starts 0, 0x7400 and 0x15C00 pass and leave a hole at 0xE800. A
    // repeated start fails here; pageAt's searches rely on this order.
    const bool rising = pages_.empty() || page.start >= pages_.back().start + pageSize;
    if (!rising || page.start % pageSize != 0 || page.start >= size) needsRecovery();
    pages_.push_back(std::move(page));
  }
  const std::uint64_t held = pages_.empty() ? 0 : pages_.back().start + pageSize;
  // Writing leaves out at most the last page, when it is all zeros, so the size may run one page
  // past the records: two pages of 0x7400 allow up to 0x15C00, and no pages up to 0x7400.
  if (size > held + pageSize) needsRecovery();
  position_ = 0;
}

void QvDwgR18PagedStream::writeDescriptor(QvStreamBuf& map) const {
  std::vector<const Page*> written;
  // A page still numbered 0 never reached the file. It gets no record while size goes on covering
  // it, so it reads back as zeros.
  for (const Page& page : pages_)
    if (page.number != 0) written.push_back(&page);
  qvDwgWriteLittle(map, size, 8);
  for (std::uint32_t value : {std::uint32_t(written.size()), pageSize, one, compression, number, encryption})
    qvDwgWriteLittle(map, value, 4);
  char text[kNameSize] = {};
  const char* narrow = name.narrowText();
  // One byte less than the field, so a long name is cut to 63 bytes and the zero at the end stays.
  std::strncpy(text, narrow, kNameSize - 1);
  map.putBytes(text, kNameSize);
  for (const Page* page : written) {
    qvDwgWriteLittle(map, std::uint32_t(page->number), 4);
    qvDwgWriteLittle(map, page->storedSize, 4);
    qvDwgWriteLittle(map, page->start, 8);
  }
}

std::int64_t QvDwgR18PagedStream::pageAt(std::uint64_t offset) const {
  // Reads mostly stay inside the page found last; page starts rise, so a page that holds the
  // offset is the only one.
  if (lastPage_ < pages_.size()) {
    const Page& last = pages_[lastPage_];
    if (offset >= last.start && offset - last.start < pageSize) return std::int64_t(lastPage_);
  }
  // Page k starts at k page sizes or later: where no page is missing before the offset's,
  // its page is the one of its number.
  const std::uint64_t slot = offset / pageSize;
  if (slot < pages_.size() && pages_[std::size_t(slot)].start == slot * pageSize) {
    lastPage_ = std::size_t(slot);
    return std::int64_t(slot);
  }
  // With starts 0, 0x7400 and 0x15C00, offset 0xF000 has slot 2, whose page starts elsewhere. The
  // search then gives index 1, which ends at 0xE800, so the offset lies in a hole. Offset 0x16000
  // has slot 3, past the table, and is found here in page 2.
  const auto after = std::upper_bound(pages_.begin(), pages_.end(), offset,
                                      [](std::uint64_t at, const Page& page) { return at < page.start; });
  if (after == pages_.begin()) return -1;
  const auto index = std::int64_t(after - pages_.begin()) - 1;
  if (offset >= pages_[std::size_t(index)].start + pageSize) return -1;
  lastPage_ = std::size_t(index);
  return index;
}

QvDwgPagedStream::Part QvDwgR18PagedStream::partAt(std::uint64_t offset) {
  const std::int64_t index = pageAt(offset);
  if (index < 0) {
    const auto next = std::upper_bound(pages_.begin(), pages_.end(), offset,
                                       [](std::uint64_t at, const Page& page) { return at < page.start; });
    // A null pointer stands for zeros up to the next page's start, or to the section's size behind
    // the last page.
    return {next == pages_.end() ? size : std::min(size, next->start), nullptr};
  }
  Page& page = pages_[std::size_t(index)];
  if (!page.loaded()) {
    loadPage(page);
    keepLoaded(std::size_t(index));
  }
  // The last page usually reaches beyond the size; the part is cut there so that its padding is
  // not read as content.
  return {std::min(size, page.start + pageSize), page.bytes() + (offset - page.start)};
}

void QvDwgR18PagedStream::keepLoaded(std::size_t index) {
  loaded_.push_back(index);
  loadedBytes_ += pageSize;
  // The page just loaded is at the back and the loop leaves one entry, so the pointer partAt is
  // about to return stays good even when a single page exceeds the budget. At 16 MiB and pages of
  // 0x7400, 564 fit and loading a 565th drops the first.
  while (loadedBytes_ > loadedBudget_ && loaded_.size() > 1) {
    Page& first = pages_[loaded_.front()];
    loadedBytes_ -= pageSize;
    QvDwgPageBytes().swap(first.buffer);
    first.bytesAt = 0;
    first.placed = nullptr;
    loaded_.pop_front();
    // A part held from an earlier read may point into the buffer just released.
    forgetHeldPart();
  }
}

// Tries the direct read first and falls back to the controller's entry buffer. A page counts as
// loaded only once placed or buffer is set, which each path does after its checks and expansion,
// so a throw leaves the page to be loaded again.
void QvDwgR18PagedStream::loadPage(Page& page) {
  std::uint8_t* const place = placeAt(page.start);
  if (place != nullptr && readPlainInPlace(page, place)) {
    page.placed = place;
    return;
  }
  std::size_t count = 0;
  const std::uint8_t* const data = readStoredBytes(page, count);
  const std::size_t plainAt = plainPageAt(data, count);
  if (place != nullptr) {
    expandInto(place, data, count, plainAt);
    page.placed = place;
  } else if (plainAt != QvDwgR18Compressor::kNotOneRun) {
    // The entry's buffer becomes the page's, and the controller takes one as large for the next.
    QvDwgPageBytes& stored = controller_->pageEntryBytes();
    page.buffer.swap(stored);
    stored.reserve(page.buffer.capacity());
    // Skips the header and any opcodes ahead of the literal run, which stay in the buffer.
    page.bytesAt = kQvDwgR18DataPageHeaderSize + plainAt;
  } else {
    // Filled as a local first: if expandInto throws, page.buffer is still empty and loaded() stays
    // false.
    QvDwgPageBytes buffer(pageSize);
    expandInto(buffer.data(), data, count, plainAt);
    page.buffer = std::move(buffer);
    page.bytesAt = 0;
  }
}

void QvDwgR18PagedStream::expandInto(std::uint8_t* out, const std::uint8_t* data, std::size_t count,
                                     std::size_t plainAt) const {
  if (plainAt != QvDwgR18Compressor::kNotOneRun) {
    std::memcpy(out, data + plainAt, pageSize);
  } else if (compression == 2) {
    // What the stored bytes do not reach reads as zeros (the expansion zeroes it itself).
    QvDwgR18Compressor::decompress(data, count, out, pageSize);
  } else {
    // A stored page may be shorter than the page size, never longer: 0x7000 bytes in a page of
    // 0x7400 leave 0x400 zeros behind them.
    if (count > pageSize) needsRecovery();
    std::fill(std::copy(data, data + count, out), out + pageSize, std::uint8_t(0));
  }
}

// The result points into the entry buffer all reads through the controller share, so it must be
// used or swapped out before another page is read.
std::uint8_t* QvDwgR18PagedStream::readStoredBytes(const Page& page, std::size_t& count) {
  const QvDwgR18FileController::PageEntry& entry = controller_->pageEntry(page.number);
  QvStreamBuf& file = *controller_->fileStream();
  const std::uint64_t address = entry.address;
  if (entry.size < kQvDwgR18DataPageHeaderSize) needsRecovery();
  QvDwgPageBytes& stored = controller_->pageEntryBytes();
  readEntryBytes(file, address, entry.size, stored);
  maskHeader(stored.data(), address);
  PageHeader header;
  header.fromBytes(stored.data());
  if (header.marker != kQvDwgR18DataPageMarker) needsRecovery();
  // The entry is known to be at least a header long, so the subtraction cannot wrap.
  if (header.storedSize > entry.size - kQvDwgR18DataPageHeaderSize) needsRecovery();
  readRest(file, stored, kQvDwgR18DataPageHeaderSize + header.storedSize);
  if (!storedBytesAgree(stored.data(), header)) needsRecovery();
  count = header.storedSize;
  return stored.data() + kQvDwgR18DataPageHeaderSize;
}

bool QvDwgR18PagedStream::readPlainInPlace(Page& page, std::uint8_t* place) {
  const QvDwgR18FileController::PageEntry& entry = controller_->pageEntry(page.number);
  QvStreamBuf& file = *controller_->fileStream();
  const std::size_t opcodes = frontRoom() - kQvDwgR18DataPageHeaderSize;
  const std::size_t closing = compression == 2 ? QvDwgR18Compressor::kClosingBytes : 0;
  // The stored size of the page as it stands, which the section's record of the page names.
  const std::uint64_t plain = opcodes + pageSize + closing;
  const std::uint64_t read = kQvDwgR18DataPageHeaderSize + plain;
  const std::uint64_t length = file.length();
  // The address is compared with the length before being subtracted from it, which would wrap for
  // an address past the end.
  if (page.storedSize != plain || entry.size < read || entry.address > length || length - entry.address < read)
    return false;
  // Starts the read so far ahead that the page's own bytes land exactly at place. For a section
  // stored as it stands that is the 32 header bytes; a compressed one adds its opcodes.
  std::uint8_t* const raw = place - frontRoom();
  // The read covers the header and opcodes before the page's place and the closing bytes after
  // it: the bytes there (ends of the neighbouring pages, or the buffer's margins) are put back.
  const KeptBytes kept(keptBytes_, raw, frontRoom(), place + pageSize, closing);
  file.seek(std::int64_t(entry.address), kQvSeekFromStart);
  file.getBytes(raw, std::uint32_t(read));
  maskHeader(raw, entry.address);
  PageHeader header;
  header.fromBytes(raw);
  if (header.marker != kQvDwgR18DataPageMarker || header.storedSize != plain) return false;
  if (!storedBytesAgree(raw, header)) needsRecovery();
  // On false the place may hold wrong bytes, which does no harm: loadPage then reads the entry
  // again and expandInto overwrites the whole page.
  return plainPageAt(raw + kQvDwgR18DataPageHeaderSize, plain) == opcodes;
}

bool QvDwgR18PagedStream::storedBytesAgree(std::uint8_t* raw, const PageHeader& header) {
  std::uint8_t* const data = raw + kQvDwgR18DataPageHeaderSize;
  const std::size_t count = header.storedSize;
  // The header checksum is seeded with the sum of the bytes as they lie in the file, so it must be
  // tested before decryption changes them in place. The data checksum is of the decrypted, still
  // compressed bytes.
  std::uint32_t check = qvDwgPageChecksum(0, data, count);
  if (headerChecksum(raw, check) != header.headerChecksum) return false;
  if (encryption == 1 && controller_->crypt() != nullptr) {
    if (!controller_->crypt()->decryptData(data, std::uint32_t(count))) throw QvError(eQvHostCannotDecrypt);
    check = qvDwgPageChecksum(0, data, count);
  }
  return check == header.dataChecksum;
}

void QvDwgR18PagedStream::arrangePages() {
  if (pages_.empty()) return;
  // For starts 0, 0x7400 and 0x15C00 the span is 0x1D000 and the pages take 0x15C00, which leaves
  // one page's size of holes, still accepted. One more missing page and each page gets its own
  // buffer.
  const std::uint64_t span = std::max<std::uint64_t>(size, pages_.back().start + pageSize);
  // Holes of more than a page's size (a file's claim, not its pages) are not given room.
  if (span > loadedBudget_ || span - pages_.size() * std::uint64_t(pageSize) > pageSize) return;
  sideBySideFront_ = frontRoom();
  sideBySide_.resize(sideBySideFront_ + std::size_t(span) + QvDwgR18Compressor::kClosingBytes);
  // The holes read as zeros in place too.
  std::uint8_t* const first = sideBySide_.data() + sideBySideFront_;
  std::uint64_t end = 0;
  // Fills the gaps only; a page's place is left as it is until loadPage fills all of it.
  for (const Page& page : pages_) {
    std::fill(first + end, first + page.start, std::uint8_t(0));
    end = page.start + pageSize;
  }
  std::fill(first + end, first + span, std::uint8_t(0));
}

// arrangePages and readPlainInPlace must agree on this number, or the read for the page at start 0
// would begin before the buffer.
std::size_t QvDwgR18PagedStream::frontRoom() const {
  return kQvDwgR18DataPageHeaderSize + (compression == 2 ? QvDwgR18Compressor::literalRunOpcodes(pageSize) : 0);
}

std::size_t QvDwgR18PagedStream::plainPageAt(const std::uint8_t* data, std::size_t count) const {
  if (compression == 2) return QvDwgR18Compressor::oneLiteralRunAt(data, count, pageSize);
  return count == pageSize ? 0 : QvDwgR18Compressor::kNotOneRun;
}

void QvDwgR18PagedStream::startWriting() {
  size = 0;
  position_ = 0;
  pages_.clear();
  loaded_.clear();
  loadedBytes_ = 0;
  // Without side-by-side places, each page begun here or in putBytes owns its buffer, which
  // writePage reads from.
  keepPagesApart();
  forgetHeldPart();
  pages_.push_back(Page{0, 0, 0, QvDwgPageBytes(pageSize, 0)});
  pageOpen_ = true;
}

void QvDwgR18PagedStream::putBytes(const void* source, std::uint32_t count) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  forgetHeldPart();
  while (count != 0) {
    if (!pageOpen_) {
      const std::uint64_t start = pages_.empty() ? 0 : pages_.back().start + pageSize;
      pages_.push_back(Page{0, 0, start, QvDwgPageBytes(pageSize, 0)});
      pageOpen_ = true;
    }
    Page& page = pages_.back();
    const std::uint64_t within = position_ - page.start;
    // With pages of 0x7400, 0x300 bytes written at 0x7300 split into 0x100, which fill and send
    // the first page, and 0x200 in a new page starting at 0x7400.
    const auto take = std::uint32_t(std::min<std::uint64_t>(count, pageSize - within));
    std::memcpy(page.buffer.data() + within, in, take);
    in += take;
    count -= take;
    position_ += take;
    size = std::max(size, position_);
    // A full page is sent even when it is all zeros; only truncate leaves one out.
    if (within + take == pageSize) {
      writePage(page);
      pageOpen_ = false;
    }
  }
}

void QvDwgR18PagedStream::truncate() {
  forgetHeldPart();
  // The last write ended exactly on a page end, so everything is in the file already.
  if (!pageOpen_) return;
  Page& page = pages_.back();
  const std::uint64_t within = position_ - page.start;
  pageOpen_ = false;
  const bool allZero = std::all_of(page.buffer.begin(), page.buffer.begin() + std::ptrdiff_t(within),
                                   [](std::uint8_t b) { return b == 0; });
  if (within == 0 || allZero) return;
  // The buffer began as zeros, so this matters only when the position was moved back after writing
  // further on.
  std::fill(page.buffer.begin() + std::ptrdiff_t(within), page.buffer.end(), std::uint8_t(0));
  writePage(page);
}

void QvDwgR18PagedStream::writePage(Page& page) {
  QvStreamBuf& file = *controller_->fileStream();
  // The address is taken after aligning, since it both locates the page and masks its header.
  const std::uint64_t address = controller_->alignFile();
  std::vector<std::uint8_t> data;
  if (compression == 2) {
    controller_->compressor().compress(page.buffer.data(), page.buffer.size(), data);
  } else {
    data.assign(page.buffer.begin(), page.buffer.end());
  }
  PageHeader header;
  header.section = number;
  header.storedSize = std::uint32_t(data.size());
  header.start = page.start;
  // Summed after compression and before encryption, the state storedBytesAgree compares after
  // decrypting. The seed is summed again once the bytes are encrypted; without encryption the two
  // are equal.
  header.dataChecksum = qvDwgPageChecksum(0, data.data(), data.size());
  std::uint32_t seed = header.dataChecksum;
  if (encryption == 1 && controller_->crypt() != nullptr) {
    if (!controller_->crypt()->encryptData(data.data(), std::uint32_t(data.size())))
      throw QvError(eQvHostCannotDecrypt);
    seed = qvDwgPageChecksum(0, data.data(), data.size());
  }
  header.sizeInFile = std::uint32_t(kQvDwgR18DataPageHeaderSize + qvDwgR18Aligned(data.size()));
  std::uint8_t bytes[kQvDwgR18DataPageHeaderSize];
  header.toBytes(bytes);
  header.headerChecksum = headerChecksum(bytes, seed);
  // Laid out a second time, now with the header checksum, which needed the other fields in place
  // first. Masking comes last, as the checksum is of plain bytes.
  header.toBytes(bytes);
  maskHeader(bytes, address);
  file.putBytes(bytes, sizeof bytes);
  if (!data.empty()) file.putBytes(data.data(), std::uint32_t(data.size()));
  if (compression == 2) controller_->alignFile();
  // The number given here is no longer 0, which is what makes writeDescriptor record the page.
  page.number = controller_->appendPage(header.sizeInFile);
  page.storedSize = header.storedSize;
}
