// Reading shape files ("1.0", "1.1"), unifonts and big fonts into an HctFont. Every count
// and position read from a file is checked against the file size before it is used; a
// damaged file loads as far as it is sound (missing shapes then draw "?" or nothing).
#pragma once

#include <cstdint>

#include "toolkit/core/errors.h"
#include "toolkit/core/font.h"
#include "toolkit/core/runtime.h"

// Font loading short of memory fails with kHctErrShapeIndex, kHctErrShapeIndexBuffer or
// kHctErrBigFontIndex (the fatal-error procedure is told 2).

// Largest font file read: the page table holds at most 65,535 pages.
inline constexpr int64_t kHctMaxFontFileSize = int64_t{65534} * kHctFontPageSize;

// Reads the signature at the start of file and returns its kind: 8 "bigfont", 16
// "unifont 1.0", 2 "1.0", 4 "1.1"; 0 when it is not a font file. Reads 24 bytes, then more
// one at a time until a 0x1A byte or 41 bytes in all; only the first 40 are examined. The
// file stays just behind the last byte read.
uint8_t hctReadFontSignature(HctFile* file);

// The outcome of loading a font's data.
enum class HctFontLoadResult {
  Loaded,           // the font's tables and data are in place
  NoMemory,         // shortage of the page table, pages or shape index (error set)
  NoBigFontMemory,  // shortage of the big-font index or data copy (error set)
  NotFont,          // no font signature, or a kind the caller does not accept
  NoRecordMemory,   // the font record could not be allocated (error 293 set)
};

// Reads the rest of a font file whose signature gave font->fontKind (the file stands just
// behind the signature) and fills the font: pages and shape index for shape files and
// unifonts (with above and below from the font-info entry, kind 1 for a shape file holding
// both 127 and 248), or escape ranges, index, bigHeight and data for a big font. A file
// larger than kHctMaxFontFileSize loads as an empty font. Partly loaded tables stay in the
// font; the caller frees them with hctFreeFont.
HctFontLoadResult hctReadFontData(HctFile* file, HctFont* font);

// Internal steps, exposed for the loader's tests. Positions are file positions; the
// paged forms read the font's pages, bounded by the file size.
// Shape file counts behind the signature at position: *count = N. 1; 0 when the file is
// too short for the counts or for an index of N entries.
int32_t hctReadShapeFileCounts(HctFont* font, uint32_t position, uint16_t* count);
// Builds the shape index of N entries (data positions follow the index). 1; 0 on shortage.
int32_t hctReadShapeIndex(HctFont* font, uint32_t position, uint16_t count);
// Builds a unifont's index (the font info as entry 0), stopping where the file ends.
// 1; 0 on shortage.
int32_t hctReadUnifontIndex(HctFont* font, uint32_t position);
// Reads a big font's header and escape ranges (at most 200 kept); *count = N. The file
// position of the index, or -1 when the file is too short.
int64_t hctReadBigFontHeader(HctFile* file, HctFont* font, int64_t size, uint16_t* count);
// Reads count index entries (positions made relative to dataStart, 24 bits). The file
// position of the font info (0 when none), or -1 on shortage.
int64_t hctReadBigFontIndex(HctFile* file, HctFont* font, uint16_t count, int64_t dataStart);

// Reads an open font file from its start: a new font record (styleKey -1) with its kind
// and data, or null with the reason in *result (NotFont when the signature gives no kind
// or one that shares no bit with kinds). The file is not closed.
HctFont* hctReadFontFile(HctFile* file, uint8_t kinds, HctFontLoadResult* result);

// Frees a loaded font (not a built-in one) with its pages, tables, big-font data and
// reader. Null allowed.
void hctFreeFont(HctFont* font);
