/*
 * Holds one section of a 2007 file as a list of page records, for reading or for writing. For
 * reading, readDescriptor() builds the records from the section map and partAt() loads a page when
 * an offset in it is first asked for, undoing coding, encryption and compression in turn. For
 * writing, startWriting() opens a page, putBytes() fills pages and sends each full one to the
 * file, truncate() sends the last, and writeDescriptor() then lists them. The controller lends
 * both directions the file's check seed, the coder and the crypt, and readers also its byte
 * buffers, which the next page overwrites.
 */
#include "kit/db/dwg/dwg_r21_paged_stream.h"

#include <algorithm>
#include <cstring>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_r21_checks.h"
#include "kit/db/dwg/dwg_r21_file_controller.h"
#include "kit/rx/error.h"

namespace {

// Eight values of 8 bytes; a page record below has seven.
constexpr std::uint64_t kDescriptorHeadSize = 64;
constexpr std::uint64_t kPageRecordSize = 56;
constexpr std::uint64_t kEncodingInterleaved = 4;
constexpr std::uint64_t kEncrypted = 1;
// Data pages are decrypted from this maintenance release on.
constexpr int kFirstDecryptedRelease = 2;
constexpr std::uint64_t kPageAlignment = 32;

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

// A position past the end counts as nothing left, where a plain subtraction would wrap to a huge
// number.
std::uint64_t bytesLeft(QvStreamBuf& stream) {
  const std::uint64_t at = stream.position(), end = stream.length();
  return at < end ? end - at : 0;
}

}  // namespace

// Reads one descriptor from the map's position and leaves the map just behind its last page
// record. The sizes it reads are checked before they are used to allocate or loop.
void QvDwgR21PagedStream::readDescriptor(QvStreamBuf& map, std::uint64_t fileLength) {
  if (bytesLeft(map) < kDescriptorHeadSize) needsRecovery();
  dataSize = qvDwgReadLittle(map, 8);
  maxPageSize = qvDwgReadLittle(map, 8);
  encryption = qvDwgReadLittle(map, 8);
  hashCode = qvDwgReadLittle(map, 8);
  const std::uint64_t nameLength = qvDwgReadLittle(map, 8);
  further = qvDwgReadLittle(map, 8);
  encoding = qvDwgReadLittle(map, 8);
  const std::uint64_t count = qvDwgReadLittle(map, 8);
  if (nameLength > bytesLeft(map) || nameLength % 2 != 0 || maxPageSize > kMaxPageSize) needsRecovery();
  // Two bytes a unit, so the length must be even. The zero that ends the name is counted: a name
  // of 4 characters takes 10 bytes.
  std::vector<char16_t> units(std::size_t(nameLength / 2));
  for (char16_t& unit : units) unit = char16_t(qvDwgReadLittle(map, 2));
  while (!units.empty() && units.back() == 0) units.pop_back();
  name = QvString(units.data(), int(units.size()));
  // Limits the count by what the map can still hold and by the file, at 32 bytes a page: a file of
  // 0x10000 bytes allows at most 2048 pages.
  if (count > bytesLeft(map) / kPageRecordSize || count > fileLength / kPageAlignment) needsRecovery();
  pages_.clear();
  forgetSideBySide();
  forgetHeldPart();
  std::uint64_t end = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    PageRecord page;
    page.start = qvDwgReadLittle(map, 8);
    page.pageSize = qvDwgReadLittle(map, 8);
    page.id = std::int64_t(qvDwgReadLittle(map, 8));
    page.dataSize = qvDwgReadLittle(map, 8);
    page.storedSize = qvDwgReadLittle(map, 8);
    page.dataCheck = qvDwgReadLittle(map, 8);
    page.storedCheck = qvDwgReadLittle(map, 8);
    // Pages rise inside the section; a gap before a page is a hole of zeros.
    if (page.start < end || page.start > dataSize || page.dataSize > dataSize - page.start ||
        page.dataSize > kMaxPageSize || page.storedSize > fileLength)
      needsRecovery();
    // After a page covering 0 to 0x1000, one starting at 0x3000 puts a hole of 0x2000 bytes at
    // 0x1000 first. The records thus follow each other without gaps, as recordAt() and partAt()
    // expect.
    if (page.start > end) {
      PageRecord hole;
      hole.start = end;
      hole.dataSize = page.start - end;
      hole.hole = true;
      pages_.push_back(std::move(hole));
    }
    // Cannot overflow: the test above keeps the page's end within dataSize.
    end = page.start + page.dataSize;
    pages_.push_back(std::move(page));
  }
  position_ = 0;
}

// To be called after truncate(), since a page gets its id only when it is written.
void QvDwgR21PagedStream::writeDescriptor(QvStreamBuf& map) const {
  // Collected first because the count goes out ahead of the records and must match them.
  std::vector<const PageRecord*> written;
  for (const PageRecord& page : pages_)
    if (page.id != 0 && !page.hole) written.push_back(&page);
  // Counts the ending zero, but an empty name has length 0 and no ending zero.
  const std::uint64_t nameLength = name.isEmpty() ? 0 : (std::uint64_t(name.length()) + 1) * 2;
  for (std::uint64_t value : {dataSize, maxPageSize, encryption, hashCode, nameLength, further, encoding,
                              std::uint64_t(written.size())})
    qvDwgWriteLittle(map, value, 8);
  if (nameLength != 0) {
    for (int i = 0; i < name.length(); ++i) qvDwgWriteLittle(map, name.charAt(i), 2);
    qvDwgWriteLittle(map, 0, 2);
  }
  for (const PageRecord* page : written)
    for (std::uint64_t value : {page->start, page->pageSize, std::uint64_t(page->id), page->dataSize,
                                page->storedSize, page->dataCheck, page->storedCheck})
      qvDwgWriteLittle(map, value, 8);
}

std::int64_t QvDwgR21PagedStream::recordAt(std::uint64_t offset) const {
  // Finds the first page starting beyond offset; as pages do not overlap, only the one before it
  // can hold offset. With pages at 0 to 0x1000 and 0x1000 to 0x1800, offset 0x1000 gives index 1
  // and 0x1800 gives -1.
  const auto after = std::upper_bound(pages_.begin(), pages_.end(), offset,
                                      [](std::uint64_t at, const PageRecord& page) { return at < page.start; });
  if (after == pages_.begin()) return -1;
  const auto index = std::int64_t(after - pages_.begin()) - 1;
  const PageRecord& page = pages_[std::size_t(index)];
  return offset < page.start + page.dataSize ? index : -1;
}

// Past the last page the section reads as zeros up to its size.
QvDwgPagedStream::Part QvDwgR21PagedStream::partAt(std::uint64_t offset) {
  const std::int64_t index = recordAt(offset);
  // A null pointer stands for zeros up to the given end, here and for holes.
  if (index < 0) return {dataSize, nullptr};
  PageRecord& page = pages_[std::size_t(index)];
  const std::uint64_t end = page.start + page.dataSize;
  if (page.hole) return {end, nullptr};
  if (!page.loaded()) loadPage(page);
  return {end, page.bytes() + (offset - page.start)};
}

// Gives a small section one block of memory in which loadPage() places pages at their own offsets.
void QvDwgR21PagedStream::arrangePages() {
  if (pages_.empty() || dataSize > kSideBySideSize) return;
  // Holes of more than a page's size (a file's claim, not its pages) are not given room.
  std::uint64_t covered = 0;
  for (const PageRecord& page : pages_) covered += page.hole ? 0 : page.dataSize;
  // Cannot wrap, as pages lie within dataSize without overlap. With pages of up to 0x1000 bytes, a
  // section of 0x8000 with 0x6000 covered misses 0x2000 and gets no block.
  if (dataSize - covered > maxPageSize) return;
  sideBySide_.resize(std::size_t(dataSize));
  // The holes and the end past the last page read as zeros in place too.
  for (const PageRecord& page : pages_)
    if (page.hole) std::fill_n(sideBySide_.begin() + std::ptrdiff_t(page.start), page.dataSize, std::uint8_t(0));
  const PageRecord& last = pages_.back();
  std::fill(sideBySide_.begin() + std::ptrdiff_t(last.start + last.dataSize), sideBySide_.end(), std::uint8_t(0));
}

void QvDwgR21PagedStream::readStoredBytes(const PageRecord& page, QvDwgPageBytes& stored) {
  const QvDwgR21FileController::PageEntry& entry = controller_->pageEntry(page.id);
  QvStreamBuf& file = *controller_->fileStream();
  const std::uint64_t fileLength = file.length();
  const std::uint64_t at = kQvDwgR21DataAreaAt + entry.offset;
  // The offset is tested alone first because adding 0x480 to a huge one could wrap to a small,
  // plausible position.
  if (entry.offset > fileLength || at > fileLength || entry.size > fileLength - at) needsRecovery();
  const QvReedSolomonCoder& coder = controller_->dataCoder();
  // 1001 stored bytes are padded to 1008. A coder with 239 data bytes would spread them over 5
  // words, 1275 bytes in the file.
  const std::uint64_t padded = qvDwgRoundUp8(page.storedSize);
  const std::uint64_t words = (padded + coder.dataSize() - 1) / coder.dataSize();
  const bool interleaved = encoding == kEncodingInterleaved;
  // In the plain form the check bytes come after the data and are not read.
  const std::uint64_t needed = interleaved ? words * QvReedSolomonCoder::kWordSize : padded;
  if (needed > entry.size) needsRecovery();
  QvDwgPageBytes& raw = controller_->codedPageBytes();
  raw.resize(static_cast<std::size_t>(needed));
  file.seek(std::int64_t(at), kQvSeekFromStart);
  if (!raw.empty()) file.getBytes(raw.data(), std::uint32_t(raw.size()));
  // Must be the seed writePage() uses: the unpadded stored size plus the file's check seed.
  const std::uint64_t seed = qvDwgR21PageSeed(page.storedSize + controller_->checkSeed());
  const auto whole = [&](const std::uint8_t* bytes) {
    return qvDwgCrc64Reflected(bytes, std::size_t(page.storedSize), seed) == page.storedCheck;
  };
  if (!interleaved) {
    if (!whole(raw.data())) throw QvError(eQvDwgCrcDoesNotMatch);
    raw.resize(std::size_t(page.storedSize));
    // Exchanges the controller's two buffers instead of copying the page.
    stored.swap(raw);
    return;
  }
  // Every byte of stored is taken from the words: they cover the padded size.
  stored.resize(static_cast<std::size_t>(padded));
  // The test reads stored while the coder works, so stored has its full size before the call.
  if (!coder.takeInterleaved(raw.data(), std::size_t(words), stored.data(), stored.size(),
                             [&] { return whole(stored.data()); }))
    throw QvError(eQvDwgCrcDoesNotMatch);
  // Drops the padding, which decryption and expansion must not see.
  stored.resize(std::size_t(page.storedSize));
}

// Undoes writePage() in reverse order. The page counts as loaded only once its data check has
// passed, so a page that throws is not handed out.
void QvDwgR21PagedStream::loadPage(PageRecord& page) {
  QvDwgPageBytes& stored = controller_->storedPageBytes();
  readStoredBytes(page, stored);
  const std::uint64_t seed = controller_->checkSeed();
  if (encryption == kEncrypted && controller_->opening().maintenance >= kFirstDecryptedRelease &&
      controller_->crypt() != nullptr && !stored.empty()) {
    if (!controller_->crypt()->decryptData(stored.data(), std::uint32_t(stored.size())))
      throw QvError(eQvHostCannotDecrypt);
  }
  const std::size_t size = std::size_t(page.dataSize);
  std::uint8_t* const place = placeAt(page.start);
  QvDwgPageBytes own;
  if (place == nullptr) {
    // Equal sizes are the only sign of an uncompressed page. Without a place in the shared block
    // it takes over the stored bytes, and the controller's buffer is left to be filled anew.
    if (page.storedSize == page.dataSize) {
      own = std::move(stored);
    } else {
      own.resize(size);
    }
  }
  std::uint8_t* const out = place != nullptr ? place : own.data();
  if (page.storedSize != page.dataSize) {
    // What the expansion does not reach reads as zeros (the expansion zeroes it itself).
    QvDwgR21Compressor::decompress(stored.data(), stored.size(), out, size);
  } else if (place != nullptr && size != 0) {
    std::memcpy(place, stored.data(), size);
  }
  // Covers the expanded bytes, whichever way they reached out.
  if (qvDwgR21DataCheck(out, size, seed) != page.dataCheck) throw QvError(eQvDwgCrcDoesNotMatch);
  if (place != nullptr) {
    page.placed = place;
  } else {
    page.buffer = std::move(own);
  }
}

// maxPageSize must be set before this call, as each new page takes its room from it.
void QvDwgR21PagedStream::startWriting() {
  dataSize = 0;
  position_ = 0;
  pages_.clear();
  keepPagesApart();
  forgetHeldPart();
  PageRecord first;
  first.pageSize = maxPageSize;
  pages_.push_back(std::move(first));
  pageOpen_ = true;
}

void QvDwgR21PagedStream::putBytes(const void* source, std::uint32_t count) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  forgetHeldPart();
  while (count != 0) {
    if (!pageOpen_) {
      PageRecord next;
      next.start = position_;
      next.pageSize = maxPageSize;
      pages_.push_back(std::move(next));
      pageOpen_ = true;
    }
    PageRecord& page = pages_.back();
    // With 0x100 bytes of room left, 0x300 bytes are split: 0x100 complete this page and 0x200
    // open the next.
    const auto take = std::uint32_t(std::min<std::uint64_t>(count, page.pageSize - page.dataSize));
    page.buffer.insert(page.buffer.end(), in, in + take);
    page.dataSize += take;
    in += take;
    count -= take;
    position_ += take;
    dataSize = std::max(dataSize, position_);
    // A full page is written at once, and the next is opened only when more bytes come, so a
    // section ending on a page boundary has no empty last page.
    if (page.dataSize == page.pageSize) {
      writePage(page);
      pageOpen_ = false;
    }
  }
}

// Ends the writing by sending the partly filled page. A second call finds no open page and does
// nothing.
void QvDwgR21PagedStream::truncate() {
  forgetHeldPart();
  if (!pageOpen_) return;
  pageOpen_ = false;
  PageRecord& page = pages_.back();
  // Happens when nothing was put after startWriting(); the section then has no pages.
  if (page.dataSize == 0) {
    pages_.pop_back();
    return;
  }
  writePage(page);
}

void QvDwgR21PagedStream::writePage(PageRecord& page) {
  const std::uint64_t seed = controller_->checkSeed();
  // Taken over the data before compression, as loadPage() checks it after expansion.
  page.dataCheck = qvDwgR21DataCheck(page.buffer.data(), page.buffer.size(), seed);
  std::vector<std::uint8_t> stored;
  if (compressed) controller_->compressor().compress(page.buffer.data(), page.buffer.size(), stored);
  // Compressed data is kept only when smaller. Otherwise both sizes are equal, which tells the
  // reader not to expand.
  if (stored.empty() || stored.size() >= page.buffer.size()) stored.assign(page.buffer.begin(), page.buffer.end());
  if (encryption == kEncrypted && controller_->crypt() != nullptr && !stored.empty()) {
    if (!controller_->crypt()->encryptData(stored.data(), std::uint32_t(stored.size())))
      throw QvError(eQvHostCannotDecrypt);
  }
  // Size and check are noted after encryption but before the padding: a page of 1001 stored bytes
  // records 1001, though 1008 are coded.
  page.storedSize = stored.size();
  page.storedCheck = qvDwgCrc64Reflected(stored.data(), stored.size(), qvDwgR21PageSeed(page.storedSize + seed));
  const QvReedSolomonCoder& coder = controller_->dataCoder();
  stored.resize(std::size_t(qvDwgRoundUp8(stored.size())), 0);
  const std::size_t words = coder.wordsFor(stored.size());
  std::vector<std::uint8_t> coded(words * QvReedSolomonCoder::kWordSize);
  QvDwgR21Random& random = controller_->random();
  if (encoding == kEncodingInterleaved) {
    coder.encodeInterleaved(stored.data(), stored.size(), coded.data(), [&random] { return random.nextByte(); });
  } else {
    // The data, then the check bytes of each run of it.
    coded.assign(stored.begin(), stored.end());
    std::uint8_t word[QvReedSolomonCoder::kWordSize];
    for (std::size_t at = 0; at < stored.size(); at += coder.dataSize()) {
      const std::size_t take = std::min(coder.dataSize(), stored.size() - at);
      std::memcpy(word, stored.data() + at, take);
      // A short last run is completed with filler only to form a whole word; of that word just the
      // check bytes are added.
      random.fill(word + take, coder.dataSize() - take);
      coder.encode(word);
      coded.insert(coded.end(), word + coder.dataSize(), word + QvReedSolomonCoder::kWordSize);
    }
  }
  // The page's id comes from the controller, and writeDescriptor() lists only pages that have one.
  page.id = controller_->appendPage(coded);
  // The record stays for the descriptor, while the bytes are released so that a long section does
  // not pile up in memory.
  page.buffer = {};
  page.buffer.shrink_to_fit();
}
