// Readers of the older byte-aligned layout: values taken at a cursor into a block that is
// already in memory (a record or the fixed header block). The cursor knows how many bytes
// are left; a read that does not fit yields zeros, leaves the cursor where it was and
// marks it damaged.
#pragma once

#include <cstdint>

// A cursor into a block of bytes in memory.
struct HctFixedCursor {
  const uint8_t* position = nullptr;  // next byte
  uint32_t bytesLeft = 0;             // bytes from position to the end of the block
  uint8_t damaged = 0;                // 1 once a read did not fit
};

// A cursor over size bytes at data.
HctFixedCursor hctFixedCursor(const uint8_t* data, uint32_t size);

// Each reader returns 1, or 0 when the value does not fit (output zeroed, cursor kept).
// One byte.
int hctFixedReadByte(HctFixedCursor* cursor, uint8_t* out);
// 2 bytes little-endian.
int hctFixedReadShort(HctFixedCursor* cursor, int16_t* out);
// 4 bytes little-endian.
int hctFixedReadLong(HctFixedCursor* cursor, int32_t* out);
// count raw bytes.
int hctFixedReadBytes(HctFixedCursor* cursor, uint8_t* out, uint32_t count);
// 8 bytes as a double with the exponent rule.
int hctFixedReadDouble(HctFixedCursor* cursor, double* out);
// 16 bytes as two doubles, taken as they stand (no exponent rule).
int hctFixedReadPoint2d(HctFixedCursor* cursor, double out[2]);
// 24 bytes as three doubles, each with the exponent rule.
int hctFixedReadPoint3d(HctFixedCursor* cursor, double out[3]);
// A text: a 16-bit length (negative counts as 0) and that many bytes, NUL-terminated into
// out (capacity bytes, the NUL included). 1; 0 with out empty when the length needs more
// than capacity - 1 bytes (fatal 5, cursor marked damaged) or the bytes are not there.
int hctFixedReadText(HctFixedCursor* cursor, char* out, uint32_t capacity);
