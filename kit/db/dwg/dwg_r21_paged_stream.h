// One named section of a 2007 file as a byte stream over its data pages. Reading loads a page
// when the position first enters it: its code words repaired (encoding 4), its stored bytes
// checked, decrypted (encryption mode 1, from maintenance release 2, when the drawing's
// security part has a session), expanded and checked again. Holes between pages, and the end
// of a section past its last page, read as zeros without any file page behind them. A section
// of up to kSideBySideSize bytes whose holes and end come to at most a page's size loads its
// pages side by side into one buffer of its size (the holes and the end zeroed), so that bytes running over page ends read in place. Writing
// fills a page record and sends each full page (and, on truncate, the last) to the end of the
// file as a data page entered in the controller's page table.
//
// Descriptors are checked as they are read: page counts against the map, page starts rising
// inside the section, page sizes against the largest page, stored sizes against data sizes
// (169 otherwise).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/dwg/dwg_page_bytes.h"
#include "kit/db/dwg/dwg_paged_stream.h"
#include "kit/rx/wide_string.h"

class QvDwgR21FileController;

class QvDwgR21PagedStream : public QvDwgPagedStream {
 public:
  // Largest page a descriptor may give (169 above it).
  static constexpr std::uint64_t kMaxPageSize = 0x1000000;
  // Largest section whose pages load side by side.
  static constexpr std::uint64_t kSideBySideSize = std::uint64_t(16) << 20;

  // A page record of the section map, and its buffer once loaded or begun.
  struct PageRecord {
    std::uint64_t start = 0;
    std::uint64_t pageSize = 0;
    std::int64_t id = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t dataCheck = 0;
    std::uint64_t storedCheck = 0;
    // A hole between the pages of the descriptor: zeros, no page in the file.
    bool hole = false;
    QvDwgPageBytes buffer;  // empty but while loaded on its own or begun
    // The page's place in the section's pages side by side, once loaded there.
    const std::uint8_t* placed = nullptr;

    bool loaded() const { return placed != nullptr || !buffer.empty(); }
    const std::uint8_t* bytes() const { return placed != nullptr ? placed : buffer.data(); }
  };

  explicit QvDwgR21PagedStream(QvDwgR21FileController* controller) : controller_(controller) {}

  // The descriptor fields.
  std::uint64_t dataSize = 0;
  std::uint64_t maxPageSize = 0xF800;
  std::uint64_t encryption = 0;  // 1: data pages encrypted
  std::uint64_t hashCode = 0;
  std::uint64_t further = 0;     // carried unchanged
  std::uint64_t encoding = 4;    // 4: interleaved code words
  bool compressed = true;        // in memory only
  QvString name;

  const std::vector<PageRecord>& pages() const { return pages_; }

  // Reads one descriptor of the section map (169 for a damaged one); fileLength bounds the
  // section's pages.
  void readDescriptor(QvStreamBuf& map, std::uint64_t fileLength);
  // The descriptor and the records of the pages written.
  void writeDescriptor(QvStreamBuf& map) const;
  // Begins writing: empty, with one empty page record.
  void startWriting();

  std::uint64_t length() override { return dataSize; }
  // Writing: the current page goes to the file (when it holds any byte).
  void truncate() override;
  // Reading past the data size gives 46; page failures: 81 (checks), 169 and 28 (page table),
  // 5 (expansion), 307 (decryption).
  void putBytes(const void* source, std::uint32_t count) override;

 private:
  // The index of the record holding offset, or -1 past the last one.
  std::int64_t recordAt(std::uint64_t offset) const;
  Part partAt(std::uint64_t offset) override;
  void loadPage(PageRecord& page);
  // The pages side by side where the section fits kSideBySideSize and its pages' data sizes
  // cover it but for at most the descriptor's page size, its holes and end zeroed. Never for a
  // section being written.
  void arrangePages() override;
  // The page's stored bytes as the file holds them (read from the page table's entry, through
  // the controller's buffer of coded bytes) into stored, their code words repaired where their
  // check does not match as read (81 when it does not after).
  void readStoredBytes(const PageRecord& page, QvDwgPageBytes& stored);
  void writePage(PageRecord& page);

  QvDwgR21FileController* controller_;
  std::vector<PageRecord> pages_;
};
