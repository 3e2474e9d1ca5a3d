// The record of a loaded shape, big, uni or TrueType font, and the two built-in shape
// fonts ("SIMPLEX.SHX" and "GDT.SHX") made from the init data at start-up.
#pragma once

#include <cstdint>

struct HctBlob;
struct HctStream;

// Font kind bits (HctFont::fontKind).
enum HctFontKind : uint8_t {
  kHctFontRegularShx = 1,  // shape file holding both shape 127 and shape 248
  kHctFontShx10 = 2,       // shape file "1.0"
  kHctFontShx11 = 4,       // shape file "1.1"
  kHctFontBig = 8,
  kHctFontUnifont = 16,
  kHctFontTrueType = 32,
  kHctFontBuiltinGdt = 64,
  kHctFontSimplex6 = 128,  // the file is "SIMPLEX6.SHX"
};

// Sizes of the font record's fields and buffers.
inline constexpr int kHctFontPathSize = 256;     // path and requestedName, NUL included
inline constexpr int kHctFontRequestNameSize = 512;
inline constexpr int kHctMaxBigRanges = 200;
inline constexpr int kHctFontPageSize = 8192;

// A TrueType font request handed to the host's trueTypeFont procedure.
struct HctFontRequest {
  char fileName[kHctFontRequestNameSize];
  char faceName[kHctFontRequestNameSize];
  int32_t style;  // style word; -1 in shape fonts (their styleKey)
  int32_t found;  // set by the host when it found the font
  int32_t substitute;  // set by the host when the font it found stands in for another face
};

// One shape index entry: the shape number and the absolute position of its definition.
// The init data's glyph directories hold entries of this form too.
struct HctShapeIndexEntry {
  uint16_t number;
  uint32_t position;
};

// One big-font index entry: character code and 24-bit data position relative to the
// start of the big font's data.
struct HctBigIndexEntry {
  uint16_t code;
  uint32_t position;
};

// One big-font escape range of lead bytes.
struct HctBigRange {
  uint16_t first;
  uint16_t last;
};

// One page of a font file held in memory.
struct HctFontPage {
  uint32_t start;      // page number x 8,192
  uint16_t bytesRead;  // bytes of the page that hold data
  uint8_t* buffer;     // 8,192 bytes (built-in fonts: the init data block, not owned)
};

// One loaded font, zero-filled when created. The drawing's font list owns its fonts; the
// core context owns the two built-in fonts.
struct HctFont {
  HctFont* next;                          // next font of the drawing's list, or null
  char path[kHctFontPathSize];            // resolved file path (TrueType: path or face)
  char requestedName[kHctFontPathSize];   // the name as searched
  HctFontRequest trueTypeRequest;         // its style word is the font's styleKey
  uint8_t fontKind;                       // HctFontKind bits
  int16_t above;                          // height above the baseline in shape units
  int16_t below;                          // depth below the baseline
  uint8_t bigHeight;                      // big font character height (8 when 0)
  uint16_t bigRangeCount;
  HctBigRange bigRanges[kHctMaxBigRanges];
  uint16_t bigIndexCount;
  HctBigIndexEntry* bigIndex;             // bigIndexCount entries
  uint16_t indexCount;
  HctShapeIndexEntry* shapeIndex;         // indexCount entries, ascending shape numbers
  uint16_t readPage;                      // read position: page and offset in it
  uint16_t readOffset;
  uint32_t readStreamPosition;            // big fonts: position in bigReader
  uint16_t pageCount;
  HctFontPage* pages;                     // pageCount entries
  HctBlob* bigData;                       // big font data in 4,096-byte chunks
  HctStream* bigReader;                   // read cursor over bigData
  uint64_t glyphStoreKey;                 // 0 until the glyph stroker keeps a decoded glyph
                                          // of the font; then the key, never reused, its
                                          // glyphs are kept under
};

// Metrics of the two built-in fonts.
inline constexpr int16_t kHctBuiltinFontAbove = 21;
inline constexpr int16_t kHctBuiltinFontBelow = 6;

// Builds the built-in "SIMPLEX.SHX" (kind 4) and "GDT.SHX" (kind 68) fonts from the init
// data read by hctReadInitData, and keeps them in the core context. 1; 0 with error 293
// (and the fatal-error procedure called with 2) on memory shortage or when there is no
// context or no init data; nothing is left allocated then.
int16_t hctLoadDefaultFont();

// Frees the page tables and records of both built-in fonts (their shape data belongs to
// the init data); safe without a context or fonts.
void hctFreeDefaultFonts();

// The built-in fonts; null before hctInit.
HctFont* hctBuiltinSimplexFont();
HctFont* hctBuiltinGdtFont();
