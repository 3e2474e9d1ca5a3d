/*
 * Reads integers, doubles, raw bytes and counted text from a block of memory through a cursor. The
 * readers all go through take, which checks the bytes left before it copies and advances. A read
 * that does not fit yields zeros or empty text, returns 0 and sets damaged, which no reader
 * clears, so a caller can read a run of fields and test the cursor once.
 */
#include "toolkit/dwg/detail/fixed_reader.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/codec/raw_double.h"

namespace {

// Takes count bytes into out, or zeroes out and marks damage when they do not fit.
int take(HctFixedCursor* cursor, uint8_t* out, uint32_t count) {
  // The cursor stays put on failure: with 3 bytes left, a 4-byte read fails and a 2-byte read
  // after it still succeeds.
  if (count > cursor->bytesLeft) {
    std::memset(out, 0, count);
    cursor->damaged = 1;
    return 0;
  }
  if (count > 0) std::memcpy(out, cursor->position, count);
  cursor->position += count;
  cursor->bytesLeft -= count;
  return 1;
}

// Reads count doubles; checked applies the exponent rule.
int takeDoubles(HctFixedCursor* cursor, double* out, int count, bool checked) {
  // Room for three doubles, so count must not exceed 3.
  uint8_t bytes[24];
  const int ok = take(cursor, bytes, static_cast<uint32_t>(8 * count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* b = bytes + 8 * i;
    out[i] = ok == 0 ? 0.0 : checked ? hctDoubleFromBytesChecked(b) : hctDoubleFromBytes(b);
  }
  return ok;
}

}  // namespace

HctFixedCursor hctFixedCursor(const uint8_t* data, uint32_t size) {
  HctFixedCursor cursor;
  cursor.position = data;
  // A null block counts as empty whatever size says, so take never copies from it.
  cursor.bytesLeft = data == nullptr ? 0 : size;
  return cursor;
}

int hctFixedReadByte(HctFixedCursor* cursor, uint8_t* out) { return take(cursor, out, 1); }

int hctFixedReadShort(HctFixedCursor* cursor, int16_t* out) {
  uint8_t b[2];
  const int ok = take(cursor, b, 2);
  *out = static_cast<int16_t>(b[0] | (b[1] << 8));
  return ok;
}

int hctFixedReadLong(HctFixedCursor* cursor, int32_t* out) {
  uint8_t b[4];
  const int ok = take(cursor, b, 4);
  *out = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                              uint32_t{b[3]} << 24);
  return ok;
}

int hctFixedReadBytes(HctFixedCursor* cursor, uint8_t* out, uint32_t count) {
  return take(cursor, out, count);
}

int hctFixedReadDouble(HctFixedCursor* cursor, double* out) {
  return takeDoubles(cursor, out, 1, true);
}

int hctFixedReadPoint2d(HctFixedCursor* cursor, double out[2]) {
  return takeDoubles(cursor, out, 2, false);
}

int hctFixedReadPoint3d(HctFixedCursor* cursor, double out[3]) {
  return takeDoubles(cursor, out, 3, true);
}

int hctFixedReadText(HctFixedCursor* cursor, char* out, uint32_t capacity) {
  if (capacity == 0) return 0;
  out[0] = '\0';
  int16_t stored = 0;
  if (hctFixedReadShort(cursor, &stored) != 1) return 0;
  // A negative stored length gives empty text, not a huge unsigned count.
  const uint32_t length = stored < 0 ? 0 : static_cast<uint32_t>(stored);
  // One byte is kept for the terminator: capacity 8 takes 7 characters, and a stored 8 is refused
  // with only the length bytes consumed.
  if (length > capacity - 1) {
    hctReportFatal(5);
    cursor->damaged = 1;
    return 0;
  }
  if (take(cursor, reinterpret_cast<uint8_t*>(out), length) != 1) {
    out[0] = '\0';
    return 0;
  }
  out[length] = '\0';
  return 1;
}
