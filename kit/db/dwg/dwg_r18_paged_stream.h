// One named section of a 2004-format file as a byte stream over its pages. Reading loads a
// page when the position first enters it: its header checked, its data decrypted (when the
// section is encrypted and the controller has an encryption service) and expanded. Bytes no
// page holds (holes between pages, the end of a section whose last page was all zeros) read as
// zeros. Where the whole section (from its start to its size or its last page's end) fits a
// budget of page bytes, its pages load side by side into one buffer of that span (the holes
// zeroed), so that bytes running over page ends read in place; a page whose stored bytes are
// the page as it stands (stored, or coded as one literal run of the whole page) is read from
// the file straight into its place. Otherwise each page loads into a buffer of its own, a page
// whose stored bytes are the page as it stands keeping the bytes read from the file, header and
// all, instead of a copy of them; loaded pages are kept up to the budget, past it the pages
// loaded first are let go (and loaded again when read again), so however far a file's pages
// expand, reading holds no more than the budget and one page (and the headers of pages kept as
// read). Writing collects bytes in a page buffer and sends every full page (and, on truncate,
// the last one) to the end of the file as a data page entered in the controller's page table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "kit/db/dwg/dwg_page_bytes.h"
#include "kit/db/dwg/dwg_paged_stream.h"

class QvDwgR18FileController;

class QvDwgR18PagedStream : public QvDwgPagedStream {
 public:
  // Largest page size a descriptor may give (169 above it).
  static constexpr std::uint32_t kMaxPageSize = 0x100000;
  // The bytes of loaded pages a section keeps by default.
  static constexpr std::size_t kLoadedPageBudget = std::size_t(16) << 20;

  struct Page {
    std::int32_t number = 0;  // 0 while the page is not in the file
    std::uint32_t storedSize = 0;
    std::uint64_t start = 0;
    QvDwgPageBytes buffer;  // empty until loaded or begun, and for a page loaded side by side
    // Where the page's bytes begin in buffer: 0 but for a page kept as read from the file.
    std::size_t bytesAt = 0;
    // The page's place in the section's pages side by side, once loaded there.
    const std::uint8_t* placed = nullptr;

    bool loaded() const { return placed != nullptr || !buffer.empty(); }
    const std::uint8_t* bytes() const { return placed != nullptr ? placed : buffer.data() + bytesAt; }
  };

  explicit QvDwgR18PagedStream(QvDwgR18FileController* controller) : controller_(controller) {}

  // The descriptor fields.
  std::uint64_t size = 0;
  std::uint32_t pageSize = 0x7400;
  std::uint32_t one = 1;
  std::uint32_t compression = 2;  // 1 stored, 2 compressed
  std::uint32_t number = 0;
  std::uint32_t encryption = 0;  // 1 encrypted
  QvString name;

  const std::vector<Page>& pages() const { return pages_; }
  // The page bytes (a page size each) of the loaded pages kept now, and the budget they are
  // held to.
  std::size_t loadedBytes() const { return loadedBytes_; }
  void setLoadedPageBudget(std::size_t bytes) { loadedBudget_ = bytes; }
  // Every page of the section fits the budget.
  bool keepsLoadedPages() const override { return pages_.size() * std::size_t(pageSize) <= loadedBudget_; }

  // One descriptor of the section map, read from map and checked: page size 1 to kMaxPageSize,
  // page records in rising order of start offsets that are multiples of the page size and lie
  // below the size, and a size no larger than the records' last page plus one page: 169
  // otherwise. fileLength bounds the record count.
  void readDescriptor(QvStreamBuf& map, std::uint64_t fileLength);
  // The descriptor with the records of the pages written.
  void writeDescriptor(QvStreamBuf& map) const;
  // Begins writing: empty, one page buffer begun.
  void startWriting();

  std::uint64_t length() override { return size; }
  // Ends writing: a last page holding anything but zeros is completed with zeros and written.
  void truncate() override;
  // Reading past the size gives 46; page failures: 169 (marker, checksums, page number), 5
  // (expansion), 307.
  void putBytes(const void* source, std::uint32_t count) override;

 private:
  // The 32-byte data page header with its fields.
  struct PageHeader;
  // The index of the page holding offset, or -1 for a hole.
  std::int64_t pageAt(std::uint64_t offset) const;
  Part partAt(std::uint64_t offset) override;
  void loadPage(Page& page);
  // Reads the page from its entry straight into place, where its stored bytes are the page
  // as it stands; false where they prove otherwise, or anything of the page is amiss, for
  // loadPage to read the entry anew and give its answer.
  bool readPlainInPlace(Page& page, std::uint8_t* place);
  // Whether the stored bytes behind the plain header at raw agree with its checksums, decrypted
  // in place first where the section is encrypted and the controller decrypts (307 when it
  // cannot).
  bool storedBytesAgree(std::uint8_t* raw, const PageHeader& header);
  // The page's bytes from its count stored bytes at data into out (a page size): as they
  // stand from plainAt on where that is not kNotOneRun, else expanded (or copied, for a section
  // stored as it stands), what they do not reach zeroed; 5 or 169 where they do not fit.
  void expandInto(std::uint8_t* out, const std::uint8_t* data, std::size_t count, std::size_t plainAt) const;
  // The page's stored bytes read from its entry into the controller's entry buffer and
  // checked; where they begin in it.
  std::uint8_t* readStoredBytes(const Page& page, std::size_t& count);
  // The pages side by side where the section's span fits the budget and its holes come to at
  // most a page's size, with frontRoom() bytes before them and the closing bytes of a page's
  // coding after them. Never for a section being written.
  void arrangePages() override;
  // The bytes of the pages side by side before the first page's place: room for the header
  // and opcodes that a page read straight into place brings with it.
  std::size_t frontRoom() const;
  // Where the page's bytes begin in the count stored bytes at data when they are the page as
  // it stands (see QvDwgR18Compressor::oneLiteralRunAt); kNotOneRun when they must be expanded.
  std::size_t plainPageAt(const std::uint8_t* data, std::size_t count) const;
  // Keeps the page of index as loaded, letting go of the earliest loaded pages past the budget.
  void keepLoaded(std::size_t index);
  void writePage(Page& page);

  QvDwgR18FileController* controller_;
  std::vector<Page> pages_;
  std::deque<std::size_t> loaded_;  // the indexes of the loaded pages, the earliest first
  mutable std::size_t lastPage_ = SIZE_MAX;  // the index pageAt found last
  std::size_t loadedBytes_ = 0;
  std::size_t loadedBudget_ = kLoadedPageBudget;
  // The neighbours' bytes that a page read straight into place covers, while it is read.
  std::vector<std::uint8_t> keptBytes_;
};
