// The container of 2004 and 2010 DWG files: the 0x100-byte file header, the header block at
// 0x80, the page map (page numbers and stored sizes in file order, so that addresses follow by
// summing) and the section map (every named section with its pages), both system pages. The
// 2004 and 2010 loaders and writers hold one; the sections are QvDwgR18PagedStream objects.
//
// Everything read is checked against the file before it is used or allocated: page counts,
// page sizes, section sizes, page-record starts; the page map's running address never passes
// the end of the file. Damage gives 169 (81 for the header block's CRC, 28 for page numbers
// outside the table, 5 for bad compressed data).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/dwg/dwg_file_opening.h"
#include "kit/db/dwg/dwg_file_security.h"
#include "kit/db/dwg/dwg_page_bytes.h"
#include "kit/db/dwg/dwg_r18_compressor.h"
#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/dwg/dwg_r18_paged_stream.h"

// The file header's fields besides the header block.
using QvDwgR18FileHeader = QvDwgFileOpening;

class QvDwgR18FileController : public QvDwgFileSecurity {
 public:
  struct PageEntry {
    std::int32_t number = 0;
    std::uint32_t size = 0;
    std::uint64_t address = 0;
  };
  using SectionPtr = QvSmartPtr<QvDwgR18PagedStream>;

  QvDwgR18FileController();

  QvStreamBuf* fileStream() const { return file_.get(); }
  void setFileStream(QvStreamBuf* stream) { file_ = stream; }
  QvDwgR18HeaderBlock& headerBlock() { return block_; }
  QvDwgR18FileHeader& fileHeader() { return header_; }
  std::vector<PageEntry>& pageTable() { return pageTable_; }
  QvDwgR18Compressor& compressor() { return compressor_; }
  // The buffer the data pages' entries (header and stored bytes) are read into, one for
  // every section.
  QvDwgPageBytes& pageEntryBytes() { return pageEntryBytes_; }

  // The sections in the order they were entered.
  const std::vector<SectionPtr>& sections() const { return sections_; }
  // The section of name, or null.
  QvDwgR18PagedStream* section(const QvString& name) const;
  // A section with a length above 0, or null.
  QvDwgR18PagedStream* presentSection(const QvString& name) const;
  // A new section entered under name (the unnamed one too).
  QvDwgR18PagedStream* addSection(const QvString& name, std::uint32_t pageSize,
                                  std::uint32_t compression, std::uint32_t encryption);

  // Reading: the file header, the header block, the page map and the section map.
  void readContainer();
  // The expanded data of the system page at address, whose marker must be marker (169).
  std::vector<std::uint8_t> readSystemPage(std::uint32_t marker, std::uint64_t address);
  void readPageMap();
  void readSectionMap();
  // The file address of page number (169 when the table has no such page).
  const PageEntry& pageEntry(std::int32_t number) const;

  // Writing: aligns the file to 32 bytes with the sequence; the position reached.
  std::uint64_t alignFile();
  // Appends a page-table entry of size bytes after the last one; its number.
  std::int32_t appendPage(std::uint32_t size, std::int32_t number = -1);
  // A compressed system page of data; its address.
  std::uint64_t writeSystemPage(std::uint32_t marker, const std::vector<std::uint8_t>& data);
  // The section map, the page map (the page numbers k+2 and k+3 of k data pages) and the
  // header block's fields.
  void writeMaps();
  // The file header at 0 with stamp (6 characters) and the header block, and the block's
  // copy at the end.
  void writeFileHeader(const char* stamp);

 private:
  QvStreamBufPtr file_;
  QvDwgR18Compressor compressor_;
  QvDwgR18HeaderBlock block_;
  QvDwgR18FileHeader header_;
  QvDwgPageBytes pageEntryBytes_;
  std::vector<PageEntry> pageTable_;
  std::vector<SectionPtr> sections_;
};

// Little-endian numbers on a byte stream.
std::uint64_t qvDwgReadLittle(QvStreamBuf& stream, int width);
void qvDwgWriteLittle(QvStreamBuf& stream, std::uint64_t value, int width);
