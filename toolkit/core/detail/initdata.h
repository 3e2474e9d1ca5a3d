// The init data file: the version mark, the code-page slot offsets, the two built-in
// shape fonts, and the per-slot character tables read on first use.
//
// Layout (little-endian): a NUL-terminated text whose last byte before the NUL is "H";
// 38 signed 32-bit slot offsets (negative = no table); 100 entries (u16 shape number, u32
// data position) of the "SIMPLEX.SHX" glyph directory; its 4,998 bytes of shapes; 103
// entries of the "GDT.SHX" directory; its 4,832 bytes of shapes. A slot's character table
// (at its offset): 128 u16 Unicode values of codes 128 to 255; a u16 count n; n ascending
// u16 double-byte codes (lead byte high); n u16 Unicode values.
#pragma once

#include <cstdint>

#include "toolkit/core/font.h"

inline constexpr int kHctCodePageSlotCount = 38;
inline constexpr int kHctSimplexGlyphCount = 100;
inline constexpr int kHctSimplexDataSize = 4998;
inline constexpr int kHctGdtGlyphCount = 103;
inline constexpr int kHctGdtDataSize = 4832;
inline constexpr int kHctInitPathMax = 512;  // longest init data path kept
inline constexpr int kHctMaxLeadBytes = 128;

// The character table of one code-page slot, as loaded.
struct HctCodePageSlot {
  uint16_t map[256];        // single-byte code -> Unicode (0 to 127 map to themselves)
  uint16_t dbcsCount;       // number of double-byte codes
  uint16_t* dbcsCodes;      // dbcsCount ascending codes, lead byte in the high byte
  uint16_t* dbcsValues;     // dbcsCount Unicode values, one per code
  uint16_t leadByteCount;   // at most 128
  uint8_t leadBytes[kHctMaxLeadBytes];  // ascending lead bytes
};

// What the core context keeps of the init data file.
struct HctInitData {
  HctShapeIndexEntry* simplexIndex;  // 100 entries
  uint8_t* simplexData;              // 4,998 bytes
  HctShapeIndexEntry* gdtIndex;      // 103 entries
  uint8_t* gdtData;                  // 4,832 bytes
  int32_t slotOffsets[kHctCodePageSlotCount];
  HctCodePageSlot* slots[kHctCodePageSlotCount];  // null until loaded
  uint8_t slotUnavailable[kHctCodePageSlotCount]; // 1 once loading a slot failed
  int64_t fileSize;                  // size of the file when it was read
  char path[kHctInitPathMax + 1];    // the file, reopened to load slots
};

// Reads the init data file into the core context. 1 on success; 0 with lastError 182
// (no context, path null, longer than 512 bytes or unopenable, memory shortage) or 183
// (version mark wrong or missing, file too short for the fixed blocks, a glyph directory
// out of order or pointing outside its shape block). Nothing is kept on failure. Called
// once, by hctInit: while init data is loaded a further call fails with 182 and keeps it.
int16_t hctReadInitData(const char* path);

// Frees the four init data blocks and every loaded slot (safe when nothing is loaded).
void hctFreeInitData();

// The loaded character table of a slot, loading it on first use; null for a slot outside
// 0 to 37, without a table, or whose table cannot be read or is malformed (counts past
// the file's end, codes out of order, more than 128 lead bytes). A failed slot is not
// tried again.
const HctCodePageSlot* hctLoadCodePageSlot(int32_t slot);
