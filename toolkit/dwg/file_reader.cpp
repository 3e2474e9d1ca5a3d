/*
 * Reads plain little-endian numbers, raw byte ranges and the variable-length numbers of the map
 * from a file. The map numbers can also come from memory: both sources are wrapped as a next()
 * function, so one decoder serves each number format. Every read moves the file position or the
 * caller's pointer, so calls must follow the order of the data.
 */
#include "toolkit/dwg/detail/file_reader.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/raw_double.h"

namespace {

// Reads count bytes little-endian into a 64-bit value; missing bytes are 0.
uint64_t readLittleEndian(HctFile* file, int count) {
  uint8_t bytes[8] = {};
  hctSysFread(bytes, 1, static_cast<size_t>(count), file);
  uint64_t value = 0;
  // Goes from the last byte down, so the first ends up lowest: 34 12 (hex) gives 0x1234.
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

constexpr size_t kCopyPiece = 8192;

}  // namespace

int16_t hctFileReadShort(HctFile* file) { return static_cast<int16_t>(readLittleEndian(file, 2)); }

int32_t hctFileReadLong(HctFile* file) { return static_cast<int32_t>(readLittleEndian(file, 4)); }

double hctFileReadDouble(HctFile* file) {
  uint8_t bytes[8] = {};
  hctSysFread(bytes, 1, sizeof bytes, file);
  return hctDoubleFromBytesChecked(bytes);
}

int hctFileGetByte(HctFile* file) { return hctSysGetc(file); }

int hctFileSkip(HctFile* file, int32_t count) { return hctSysFseek(file, count, 1); }

int hctFileToBlob(HctFile* file, HctBlob* blob, uint32_t position, uint32_t size) {
  const int64_t fileSize = hctSysFileSize(file);
  // The sum is made in 64 bits so that a large position plus size can't wrap past the check. The
  // blob is not opened until the range has passed.
  if (fileSize < 0 || uint64_t{position} + size > static_cast<uint64_t>(fileSize)) return 0;
  if (hctSysFseek(file, position, 0) != 0) return 0;
  HctStream* cursor = hctStreamOpenWrite(blob);
  if (cursor == nullptr) return 0;
  uint8_t piece[kCopyPiece];
  int ok = 1;
  for (uint32_t left = size; left > 0 && ok == 1;) {
    const size_t n = left < kCopyPiece ? left : kCopyPiece;
    ok = hctSysFread(piece, 1, n, file) == n ? hctStreamWrite(cursor, piece, n) : 0;
    left -= static_cast<uint32_t>(n);
  }
  // The cursor is closed even after a failed copy, and a failed close fails the whole call.
  return hctStreamClose(cursor) == 1 ? ok : 0;
}

namespace {

// The map's numbers read through next(), which gives the next byte or -1 at the end.
template <class Next>
int modularCharFrom(Next next, int32_t* value) {
  *value = 0;
  // Six bytes can carry 41 bits, so the value is gathered in 64 and checked before it is narrowed.
  uint64_t magnitude = 0;
  for (int count = 1; count <= 6; ++count) {
    const int byte = next();
    if (byte < 0) return 0;
    const unsigned shift = 7u * static_cast<unsigned>(count - 1);
    if ((byte & 0x80) != 0) {
      magnitude |= uint64_t(byte & 0x7F) << shift;
      continue;
    }
    // The last byte gives only six bits, as 0x40 is the sign: 0x85 0x41 is 5 + (1 << 7) = 133,
    // negated to -133.
    magnitude |= uint64_t(byte & 0x3F) << shift;
    if (magnitude > INT32_MAX) {
      hctReportFatal(5);
      return 0;
    }
    *value = (byte & 0x40) != 0 ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    return count;
  }
  hctReportFatal(5);
  return 0;
}

// Like modularCharFrom, but without a sign, so every byte gives seven bits: 0x85 0x01 is 133.
// Returns the number of bytes used, or 0 with a null handle. Running out of bytes is not reported,
// while ten bytes with no final one are a fatal error.
template <class Next>
int handleDeltaFrom(Next next, HctHandle* out) {
  *out = kHctNullHandle;
  uint64_t value = 0;
  for (int count = 1; count <= 10; ++count) {
    const int byte = next();
    if (byte < 0) return 0;
    value |= uint64_t(byte & 0x7F) << (7u * static_cast<unsigned>(count - 1));
    if ((byte & 0x80) == 0) {
      *out = hctHandleFromU64(value);
      return count;
    }
  }
  hctReportFatal(5);
  return 0;
}

// The next byte of [*at, end), or -1 at its end.
auto bytesFrom(const uint8_t** at, const uint8_t* end) {
  // at is the address of the caller's pointer, so the caller sees it move past each byte taken,
  // also when decoding then fails. It must outlive the returned function.
  return [at, end] { return *at < end ? int{*(*at)++} : -1; };
}

}  // namespace

int hctReadMapModularChar(HctFile* file, int32_t* value) {
  return modularCharFrom([file] { return hctSysGetc(file); }, value);
}

int hctReadMapHandleDelta(HctFile* file, HctHandle* out) {
  return handleDeltaFrom([file] { return hctSysGetc(file); }, out);
}

int hctMapModularCharAt(const uint8_t** at, const uint8_t* end, int32_t* value) {
  return modularCharFrom(bytesFrom(at, end), value);
}

int hctMapHandleDeltaAt(const uint8_t** at, const uint8_t* end, HctHandle* out) {
  return handleDeltaFrom(bytesFrom(at, end), out);
}
