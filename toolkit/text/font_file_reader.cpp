/*
 * Turns an open font file into an HctFont record. hctReadFontFile recognises the kind from the
 * signature text, allocates a zeroed record and passes it to hctReadFontData, which takes one of
 * two paths. Shape files and unifonts are loaded into memory pages and indexed through PageCursor;
 * big fonts are read straight from the file, header and index first, with the shape data copied
 * into a blob. The steps share the file position, so the signature read must stop right behind the
 * signature. Truncated content mostly gives a font with fewer or no shapes, while a failed
 * allocation ends the load and hctFreeFont releases what the record already holds.
 */
#include "toolkit/text/detail/font_file_reader.h"

#include <cstring>
#include <string_view>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/stream.h"
#include "toolkit/text/font_bytes.h"

namespace {

constexpr uint8_t kSignatureEnd = 0x1A;
constexpr size_t kSignatureFirstRead = 24;
constexpr size_t kSignatureMaxRead = 41;
constexpr size_t kSignatureExamined = 40;
constexpr size_t kBigFontChunk = 4096;

// Signature words in the order they are searched.
struct SignatureKind {
  std::string_view text;
  uint8_t kind;
};
// Order matters: "unifont 1.0" contains "1.0", so with the shorter text first a unifont would be
// taken for a plain 1.0 shape file.
constexpr SignatureKind kSignatureKinds[] = {
    {"bigfont", kHctFontBig}, {"unifont 1.0", kHctFontUnifont}, {"1.0", kHctFontShx10}, {"1.1", kHctFontShx11}};

void reportShortage(int32_t code) {
  hctSetLastError(code);
  hctReportFatal(2);
}

uint16_t u16At(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t u32At(const uint8_t* bytes) {
  // Each byte is widened to 32 bits before its shift, because a top byte of 0x80 or more shifted
  // by 24 would overflow a signed int.
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

// Bounded little-endian reads over the font's pages.
class PageCursor {
 public:
  PageCursor(const HctFont* font, uint32_t position) : font_(font), position_(position) {}
  bool byte(uint8_t* out) {
    const int32_t value = hctFontByteAt(font_, position_);
    // A negative value marks a position without data; the cursor then stays where it is and the
    // output is untouched.
    if (value < 0) return false;
    *out = static_cast<uint8_t>(value);
    ++position_;
    return true;
  }
  bool u16(uint16_t* out) {
    uint8_t bytes[2];
    if (!byte(&bytes[0]) || !byte(&bytes[1])) return false;
    *out = u16At(bytes);
    return true;
  }
  // Skips a NUL-terminated name; false when the data ends first.
  bool skipName() {
    uint8_t value = 1;
    while (value != 0)
      if (!byte(&value)) return false;
    return true;
  }
  uint32_t position() const { return position_; }
  void seek(uint32_t position) { position_ = position; }

 private:
  const HctFont* font_;
  uint32_t position_;
};

// Reads the whole file into 8,192-byte pages.
bool readPages(HctFile* file, HctFont* font, int64_t size) {
  // The division rounds down and one page is added: 20000 bytes give 2 + 1 = 3 pages, the last
  // holding 20000 - 16384 = 3616 bytes. An exact multiple of the page size ends with an empty
  // page.
  const auto pageCount = static_cast<uint16_t>(size / kHctFontPageSize + 1);
  font->pages = static_cast<HctFontPage*>(hctSysMalloc(sizeof(HctFontPage) * pageCount));
  if (font->pages == nullptr) return false;
  // hctFreeFont walks all pageCount entries even when a later buffer could not be allocated, so
  // entries not yet filled must hold null instead of stray pointers.
  std::memset(font->pages, 0, sizeof(HctFontPage) * pageCount);
  font->pageCount = pageCount;
  if (hctSysFseek(file, 0, 0) != 0) return true;  // unreadable: an empty font
  for (uint16_t i = 0; i < pageCount; ++i) {
    HctFontPage& page = font->pages[i];
    page.start = uint32_t{i} * kHctFontPageSize;
    page.buffer = static_cast<uint8_t*>(hctSysMalloc(kHctFontPageSize));
    if (page.buffer == nullptr) return false;
    const int64_t left = size - page.start;
    const size_t wanted = left < kHctFontPageSize ? static_cast<size_t>(left) : kHctFontPageSize;
    page.bytesRead = static_cast<uint16_t>(hctSysFread(page.buffer, 1, wanted, file));
  }
  return true;
}

// Font info of a shape file or unifont: name, NUL, above, below.
void readFontInfo(HctFont* font) {
  // The font info is stored as shape number 0, so the index must be built before this runs.
  // Without that entry, or when its data ends early, above and below keep their zeros.
  const HctShapeIndexEntry* info = hctFindShapeEntry(font, 0);
  if (info == nullptr) return;
  PageCursor cursor(font, info->position);
  uint8_t above = 0;
  uint8_t below = 0;
  if (!cursor.skipName() || !cursor.byte(&above) || !cursor.byte(&below)) return;
  font->above = above;
  font->below = below;
}

// Bytes held by the font's pages.
uint32_t dataSize(const HctFont* font) {
  uint32_t size = 0;
  for (uint16_t i = 0; font->pages != nullptr && i < font->pageCount; ++i) size += font->pages[i].bytesRead;
  return size;
}

bool allocateShapeIndex(HctFont* font, uint16_t count) {
  // The spare entry keeps the request above zero bytes for a count of 0, so a null result can only
  // mean that memory ran out.
  font->shapeIndex = static_cast<HctShapeIndexEntry*>(hctSysMalloc(sizeof(HctShapeIndexEntry) * (count + 1u)));
  return font->shapeIndex != nullptr;
}

// A shape file holding both 127 and 248 (each once) becomes kind 1.
void markRegularFont(HctFont* font) {
  int32_t degrees = 0;
  int32_t others = 0;
  for (uint16_t i = 0; i < font->indexCount; ++i) {
    degrees += font->shapeIndex[i].number == 127;
    others += font->shapeIndex[i].number == 248;
  }
  // The kind is replaced, not combined with the old bits. A number that is absent or occurs twice
  // leaves the kind as the signature gave it.
  if (degrees == 1 && others == 1) font->fontKind = kHctFontRegularShx;
}

}  // namespace

uint8_t hctReadFontSignature(HctFile* file) {
  char text[kSignatureMaxRead + 1] = {};
  size_t count = hctSysFread(text, 1, kSignatureFirstRead, file);
  // The signature ends with 0x1A. When the 24th byte is not that terminator, single bytes are read
  // up to it and no further, since the callers take the file position as the start of the font's
  // tables. A file shorter than 24 bytes has nothing more to read.
  if (count == kSignatureFirstRead && static_cast<uint8_t>(text[kSignatureFirstRead - 1]) != kSignatureEnd) {
    while (count < kSignatureMaxRead) {
      const int byte = hctSysGetc(file);
      if (byte < 0) break;
      text[count++] = static_cast<char>(byte);
      if (byte == kSignatureEnd) break;
    }
  }
  // A 41st byte may be consumed from the file, but it takes no part in the search.
  const std::string_view examined(text, count < kSignatureExamined ? count : kSignatureExamined);
  for (const SignatureKind& entry : kSignatureKinds)
    if (examined.find(entry.text) != std::string_view::npos) return entry.kind;
  return 0;
}

// Shape file: first, last, count N, then N (number, length) pairs and the definitions.
// The counts are read from the pages, bounded by the file size.
int32_t hctReadShapeFileCounts(HctFont* font, uint32_t position, uint16_t* count) {
  PageCursor cursor(font, position + 4);
  if (!cursor.u16(count)) return 0;
  // The index takes 6 bytes of header and 4 per entry: at position 24 with N = 3 it ends at 24 + 6
  // + 12 = 42, so byte 41 must exist. A result of 0 is no error to readPagedFont, which then loads
  // the font without shapes.
  const int64_t indexEnd = int64_t{position} + 6 + 4 * int64_t{*count};
  if (hctFontByteAt(font, static_cast<uint32_t>(indexEnd - 1)) < 0 && *count > 0) return 0;
  return 1;
}

int32_t hctReadShapeIndex(HctFont* font, uint32_t position, uint16_t count) {
  if (!allocateShapeIndex(font, count)) return 0;
  PageCursor cursor(font, position + 6);
  // The file stores only lengths, so positions come from a running sum. At position 24 with two
  // entries of lengths 10 and 7, the definitions start at 24 + 6 + 8 = 38 and 48.
  uint32_t dataPosition = position + 6 + 4u * count;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t number = 0;
    uint16_t length = 0;
    if (!cursor.u16(&number) || !cursor.u16(&length)) break;
    font->shapeIndex[i] = HctShapeIndexEntry{number, dataPosition};
    // The count grows with each stored entry, so stopping early never exposes unfilled ones.
    font->indexCount = static_cast<uint16_t>(i + 1);
    dataPosition += length;
  }
  return 1;
}

// Unifont: u32 count, then (number, length, definition) entries; the count's high half and
// the font-info length act as the first entry's number and length.
int32_t hctReadUnifontIndex(HctFont* font, uint32_t position) {
  PageCursor cursor(font, position);
  uint16_t count = 0;
  if (!cursor.u16(&count)) return 1;
  // Each entry needs at least its 4-byte number and length.
  const int64_t entriesThatFit = (int64_t{dataSize(font)} - cursor.position()) / 4 + 1;
  if (count > entriesThatFit) count = static_cast<uint16_t>(entriesThatFit > 0 ? entriesThatFit : 0);
  if (!allocateShapeIndex(font, count)) return 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t number = 0;
    uint16_t length = 0;
    if (!cursor.u16(&number) || !cursor.u16(&length)) break;
    font->shapeIndex[i] = HctShapeIndexEntry{number, cursor.position()};
    font->indexCount = static_cast<uint16_t>(i + 1);
    // Definitions sit between the entries here, so the cursor jumps over each one. A length
    // reaching beyond the data makes the next read fail and ends the index.
    cursor.seek(cursor.position() + length);
  }
  return 1;
}

// Big font header: word, index count N, range count R, R ranges. Returns the file position
// of the index, or -1 when the file is too short.
int64_t hctReadBigFontHeader(HctFile* file, HctFont* font, int64_t size, uint16_t* count) {
  const int64_t start = hctSysFtell(file);
  uint8_t header[6];
  if (start < 0 || size - start < 6 || hctSysFread(header, 1, 6, file) != 6) return -1;
  *count = u16At(header + 2);
  const uint16_t rangeCount = u16At(header + 4);
  if (size - start - 6 < 4 * int64_t{rangeCount}) return -1;
  for (uint16_t i = 0; i < rangeCount; ++i) {
    uint8_t range[4];
    if (hctSysFread(range, 1, 4, file) != 4) return -1;
    // Surplus ranges are still read, because hctReadBigFontIndex goes on from the current file
    // position without seeking.
    if (i >= kHctMaxBigRanges) continue;  // further ranges are ignored
    font->bigRanges[i] = HctBigRange{u16At(range), u16At(range + 2)};
    font->bigRangeCount = static_cast<uint16_t>(i + 1);
  }
  return start + 6 + 4 * int64_t{rangeCount};
}

// Big font index: N entries of code, length, absolute position. Positions are kept
// relative to the data start (24 bits). Returns the file position of the font info
// (0 when none), or -1 on shortage.
int64_t hctReadBigFontIndex(HctFile* file, HctFont* font, uint16_t count, int64_t dataStart) {
  font->bigIndex = static_cast<HctBigIndexEntry*>(hctSysMalloc(sizeof(HctBigIndexEntry) * (count + 1u)));
  if (font->bigIndex == nullptr) return -1;
  int64_t infoPosition = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t entry[8];
    if (hctSysFread(entry, 1, 8, file) != 8) break;
    const uint16_t code = u16At(entry);
    const uint32_t position = u32At(entry + 4);
    // Unused entries are all zero, so code 0 counts as the font info only with a position. It
    // stays absolute, since readBigFontInfo seeks in the file with it.
    if (code == 0 && position != 0) infoPosition = position;
    // With data starting at 1000, position 1500 is kept as 500, the offset into the blob that
    // copyBigFontData fills from the same start.
    font->bigIndex[i] = HctBigIndexEntry{code, (position - static_cast<uint32_t>(dataStart)) & 0xFFFFFF};
    font->bigIndexCount = static_cast<uint16_t>(i + 1);
  }
  return infoPosition;
}

namespace {

// Copies everything from dataStart to the end of the file into the big font's blob.
bool copyBigFontData(HctFile* file, HctFont* font, int64_t dataStart, int64_t size) {
  font->bigData = hctBlobNew(static_cast<int16_t>(kBigFontChunk));
  if (font->bigData == nullptr) return false;
  HctStream* writer = hctStreamOpenWrite(font->bigData);
  auto* buffer = static_cast<uint8_t*>(hctSysMalloc(kBigFontChunk));
  // The seek is needed because an index cut short may leave the file position away from dataStart.
  bool ok = writer != nullptr && buffer != nullptr && hctSysFseek(file, dataStart, 0) == 0;
  for (int64_t left = size - dataStart; ok && left > 0;) {
    const size_t wanted = left < static_cast<int64_t>(kBigFontChunk) ? static_cast<size_t>(left) : kBigFontChunk;
    const size_t got = hctSysFread(buffer, 1, wanted, file);
    if (got == 0) break;
    ok = hctStreamWrite(writer, buffer, got) == 1;
    left -= static_cast<int64_t>(got);
  }
  hctSysFree(buffer);
  // The writer is closed before the reader is opened, and a failed close counts as a failed copy.
  // The blob already belongs to the font, so hctFreeFont releases it on failure.
  if (writer != nullptr && hctStreamClose(writer) != 1) ok = false;
  if (!ok) return false;
  font->bigReader = hctStreamOpenRead(font->bigData);
  return font->bigReader != nullptr;
}

// Big font info: name, NUL, then the character height (8 when 0).
void readBigFontInfo(HctFile* file, HctFont* font, int64_t infoPosition, int64_t size) {
  font->bigHeight = 8;
  if (infoPosition <= 0 || infoPosition >= size || hctSysFseek(file, infoPosition, 0) != 0) return;
  int byte = 1;
  while (byte > 0) byte = hctSysGetc(file);
  if (byte < 0) return;
  const int height = hctSysGetc(file);
  if (height > 0) font->bigHeight = static_cast<uint8_t>(height);
}

HctFontLoadResult readBigFont(HctFile* file, HctFont* font, int64_t size) {
  uint16_t count = 0;
  const int64_t indexStart = hctReadBigFontHeader(file, font, size, &count);
  font->bigHeight = 8;
  if (indexStart < 0) return HctFontLoadResult::Loaded;  // nothing usable: an empty big font
  // Keeps only whole 8-byte entries that fit: with 100 bytes left, a count of 50 becomes 12.
  // dataStart is worked out from the reduced count.
  if (size - indexStart < 8 * int64_t{count}) count = static_cast<uint16_t>((size - indexStart) / 8);
  const int64_t dataStart = indexStart + 8 * int64_t{count};
  const int64_t infoPosition = hctReadBigFontIndex(file, font, count, dataStart);
  if (infoPosition < 0) {
    reportShortage(kHctErrBigFontIndex);
    return HctFontLoadResult::NoBigFontMemory;
  }
  if (!copyBigFontData(file, font, dataStart, size)) {
    reportShortage(kHctErrDefaultFonts);
    return HctFontLoadResult::NoBigFontMemory;
  }
  readBigFontInfo(file, font, infoPosition, size);
  return HctFontLoadResult::Loaded;
}

HctFontLoadResult readPagedFont(HctFile* file, HctFont* font, int64_t size) {
  // Must be taken before readPages, which rewinds the file and reads it through.
  const int64_t signatureEnd = hctSysFtell(file);
  if (!readPages(file, font, size)) {
    reportShortage(kHctErrDefaultFonts);
    return HctFontLoadResult::NoMemory;
  }
  if (signatureEnd < 0 || signatureEnd > size) return HctFontLoadResult::Loaded;
  const auto position = static_cast<uint32_t>(signatureEnd);
  int32_t ok = 1;
  if ((font->fontKind & kHctFontUnifont) != 0) {
    ok = hctReadUnifontIndex(font, position);
  } else {
    uint16_t count = 0;
    if (hctReadShapeFileCounts(font, position, &count) == 1) ok = hctReadShapeIndex(font, position, count);
  }
  if (ok == 0) {
    reportShortage(kHctErrShapeIndex);
    return HctFontLoadResult::NoMemory;
  }
  readFontInfo(font);
  if ((font->fontKind & (kHctFontShx10 | kHctFontShx11)) != 0) markRegularFont(font);
  return HctFontLoadResult::Loaded;
}

}  // namespace

HctFontLoadResult hctReadFontData(HctFile* file, HctFont* font) {
  const int64_t size = hctSysFileSize(file);
  if (size <= 0 || size > kHctMaxFontFileSize) return HctFontLoadResult::Loaded;
  if ((font->fontKind & kHctFontBig) != 0) return readBigFont(file, font, size);
  return readPagedFont(file, font, size);
}

// The caller owns the returned font and still has to close the file. Null comes with the reason in
// *result; only Loaded comes with a font.
HctFont* hctReadFontFile(HctFile* file, uint8_t kinds, HctFontLoadResult* result) {
  const uint8_t kind = file != nullptr ? hctReadFontSignature(file) : 0;
  if (kind == 0 || (kind & kinds) == 0) {
    *result = HctFontLoadResult::NotFont;
    return nullptr;
  }
  auto* font = static_cast<HctFont*>(hctSysMalloc(sizeof(HctFont)));
  if (font == nullptr) {
    reportShortage(kHctErrDefaultFonts);
    *result = HctFontLoadResult::NoRecordMemory;
    return nullptr;
  }
  std::memset(font, 0, sizeof *font);
  font->fontKind = kind;
  // findLoaded compares this field with the style searched for, so a font read here matches only
  // searches for style -1.
  font->trueTypeRequest.style = -1;
  *result = hctReadFontData(file, font);
  if (*result == HctFontLoadResult::Loaded) return font;
  hctFreeFont(font);
  return nullptr;
}

// Accepts partly built fonts, but does not unlink the font from a drawing's list;
// hctFreeDrawingFonts moves the list head on first.
void hctFreeFont(HctFont* font) {
  if (font == nullptr) return;
  for (uint16_t i = 0; font->pages != nullptr && i < font->pageCount; ++i) hctSysFree(font->pages[i].buffer);
  hctSysFree(font->pages);
  hctSysFree(font->shapeIndex);
  hctSysFree(font->bigIndex);
  // The reader was opened on bigData, so it goes before the blob.
  hctStreamFree(font->bigReader);
  hctBlobFree(font->bigData);
  hctSysFree(font);
}
