// The bit-coded data writer: packs values in the DWG bit coding (the codes the bit reader
// reads) most significant bit first into a 16,384-byte work area that spills into a blob.
// One writer is active at a time; the write functions take no writer argument.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctBlob;
struct HctStream;

// Size of the writer's work area.
inline constexpr uint32_t kHctBitWorkAreaSize = 16384;

// The state of one writer.
struct HctBitWriter {
  uint8_t workArea[kHctBitWorkAreaSize];
  uint32_t current = 0;      // index of the byte being filled
  uint16_t bitMask = 0x100;  // bit of the current byte last filled; 0x100 none yet
  uint32_t bytesLeft = kHctBitWorkAreaSize;  // counts down as bytes are started
  uint32_t spillCount = 0;   // full work areas already written out
  HctStream* output = nullptr;         // write cursor of the result blob, or null
  HctBlob* result = nullptr;           // blob that receives the data
  HctBlob* fallbackBlob = nullptr;     // receives spills written without Begin
  HctStream* fallbackCursor = nullptr;
};

// Puts the writer in its new state (no output), clears the first byte and makes it the
// active writer. Keeps a fallback blob made earlier.
void hctBitWriterReset(HctBitWriter* writer);
// Reset, then a new result blob (4,096-byte chunks) with a write cursor as output.
// 1; 0 when the blob or cursor cannot be made (nothing is left allocated).
int hctBitWriterBegin(HctBitWriter* writer);
// Writes the used bytes of the work area to the output, closes it and hands back the
// result blob (the caller frees it); bitCount receives the bits written. Null when there
// is no output (no Begin) or the last bytes cannot be stored (the blob is then freed).
HctBlob* hctBitWriterEnd(HctBitWriter* writer, uint32_t* bitCount);
// Frees the fallback blob and its cursor and any result still held (writer teardown).
void hctBitWriterRelease(HctBitWriter* writer);
// The active writer, or null before the first reset.
HctBitWriter* hctActiveBitWriter();

// The write operations act on the active writer and return 1, or -1 when a full work
// area could not be written out (its bits are lost; the caller abandons the record) or
// the data would pass 2^32 - 1 bits, or when no writer was reset yet.

// B: one bit (any non-zero value writes 1).
int hctWriteBit(uint32_t bit);
// RC: eight bits, most significant first.
int hctWriteRawChar(uint8_t byte);
// BS: 0 → 10; 256 → 11; 1 to 255 → 01 and the byte; else 00 and the low, then high byte.
int hctWriteBitShort(int16_t value);
// BL: 0 → 10; 1 to 255 → 01 and the byte; else 00 and the four bytes, low first.
int hctWriteBitLong(int32_t value);
// BD: +1.0 → 01; +0.0 → 10; else 00 and the eight bytes, low first (bit patterns compared:
// -0.0 is written in full).
int hctWriteBitDouble(double value);
// Three BD.
int hctWriteBitPoint3d(double x, double y, double z);
// T: BS length then the bytes. Texts longer than 65,535 bytes are cut to 65,535 (the
// length field is 16-bit).
int hctWriteBitText(const char* text);
// H: byte code OR n, n the handle's significant bytes, then those bytes most significant
// first. code is the high nibble already in place (e.g. 0x40).
int hctWriteBitHandle(const HctHandle* handle, uint8_t code);
// count bytes as raw chars; same result as count hctWriteRawChar calls.
int hctWriteRawBytes(const uint8_t* bytes, uint32_t count);
