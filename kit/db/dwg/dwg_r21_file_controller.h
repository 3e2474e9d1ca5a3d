// The container of 2007 DWG files: the header block at 0x80 (and its copy at the end), the
// page table, the page map and the section map (both in system pages: compressed, repeated
// and coded as Reed-Solomon words with 16 check bytes) and the named sections, each a
// QvDwgR21PagedStream. The 2007 loader and writer hold one; its Reed-Solomon coders, check
// seed, compression engine and filler generator serve the sections' pages.
//
// Everything read is checked against the file before it is used or allocated: stored sizes,
// repeat factors, code-word counts, the page table's size and page offsets (169, 28 for a page
// id beyond the table); checks give 81, expansion faults 5.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/dwg/dwg_file_opening.h"
#include "kit/db/dwg/dwg_file_security.h"
#include "kit/db/dwg/dwg_page_bytes.h"
#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/db/dwg/dwg_r21_header_block.h"
#include "kit/db/dwg/dwg_r21_paged_stream.h"
#include "kit/db/dwg/dwg_r21_random.h"
#include "kit/db/dwg/reed_solomon_coder.h"

class QvDwgR21FileController : public QvDwgFileSecurity {
 public:
  struct PageEntry {
    std::int64_t id = 0;
    std::uint64_t offset = 0;  // from the data area's start (0x480)
    std::uint64_t size = 0;
  };
  // Where a system page lies and how it was coded (the header values of a map).
  struct SystemPage {
    std::uint64_t offset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t storedCheck = 0;
    std::uint64_t dataCheck = 0;
    std::uint64_t repeat = 0;
    std::uint64_t seed = 0;
  };
  using SectionPtr = QvSmartPtr<QvDwgR21PagedStream>;

  // The filler generator seeded from the clock.
  QvDwgR21FileController();

  QvStreamBuf* fileStream() const { return file_.get(); }
  void setFileStream(QvStreamBuf* stream) { file_ = stream; }
  QvDwgFileOpening& opening() { return opening_; }
  QvDwgR21FileHeader& header() { return header_; }
  // The pre-release form "AC701a" (read only).
  bool preRelease() const { return preRelease_; }
  void setPreRelease(bool preRelease) { preRelease_ = preRelease; }
  std::vector<PageEntry>& pageTable() { return pageTable_; }
  QvDwgR21Compressor& compressor() { return compressor_; }
  QvDwgR21Random& random() { return random_; }
  // The buffers the data pages' coded and stored bytes are read into, one pair for every
  // section (a page kept as stored takes the stored one with it).
  QvDwgPageBytes& codedPageBytes() { return codedPageBytes_; }
  QvDwgPageBytes& storedPageBytes() { return storedPageBytes_; }
  const QvReedSolomonCoder& systemCoder() const;
  const QvReedSolomonCoder& dataCoder() const;
  // The check seed of data pages (H30).
  std::uint64_t checkSeed() const { return header_.unsignedValue(QvDwgR21FileHeader::kCheckSeed); }

  // The sections in the order they were entered.
  const std::vector<SectionPtr>& sections() const { return sections_; }
  // The section of name, or null.
  QvDwgR21PagedStream* section(const QvString& name) const;
  // A section with a length above 0, or null.
  QvDwgR21PagedStream* presentSection(const QvString& name) const;
  QvDwgR21PagedStream* addSection(const QvString& name, std::uint64_t hashCode, std::uint64_t maxPageSize,
                                  std::uint64_t encryption, std::uint64_t encoding, bool compressed);

  // Reading: the opening bytes, the header block (its first copy), the page map and the
  // section map; the filler generator takes the file's seeds (H32).
  void readContainer();
  void readHeaderBlock();
  // The data of one system page.
  std::vector<std::uint8_t> readSystemPage(const SystemPage& page);
  void readPageMap();
  void readSectionMap();
  // The table entry of page id: 28 outside the table, 169 for a free or unlisted page.
  const PageEntry& pageEntry(std::int64_t id) const;

  // Writing: 0x480 zero bytes and the two reserved 1024-byte pages of the page map.
  void beginFile();
  // Writes bytes at the end of the file with filler up to a multiple of 32; its page id (the
  // table's length + 1 unless id is given).
  std::int64_t appendPage(const std::vector<std::uint8_t>& bytes, std::int64_t id = 0);
  // A coded system page of pageSize bytes holding data; page describes it (offset aside).
  std::vector<std::uint8_t> writeSystemPage(const std::vector<std::uint8_t>& data, std::uint64_t pageSize,
                                            SystemPage& page);
  // The section map (sections with data, then the closing descriptor), the page map, the
  // header block (at the end and at 0x80) and the opening bytes with stamp.
  void finishFile(const char* stamp);

 private:
  void writeSectionMap();
  void writePageMap();
  void writeHeaderBlock();
  // Bytes of the file at offset of the data area, checked to lie in the file (169).
  std::vector<std::uint8_t> readDataArea(std::uint64_t offset, std::uint64_t count);

  QvStreamBufPtr file_;
  QvDwgFileOpening opening_;
  QvDwgR21FileHeader header_;
  bool preRelease_ = false;
  QvDwgR21Compressor compressor_;
  QvDwgR21Random random_;
  QvDwgPageBytes codedPageBytes_;
  QvDwgPageBytes storedPageBytes_;
  std::vector<PageEntry> pageTable_;
  std::vector<SectionPtr> sections_;
};
