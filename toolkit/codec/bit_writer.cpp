#include "toolkit/codec/bit_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/stream.h"

namespace {

// Process-wide: the writer the codec's write calls reach; one load or save runs at a time under the
// session's lock.
HctBitWriter* g_activeWriter = nullptr;

// Spills beyond this count would make the bit count pass 32 bits.
constexpr uint32_t kMaxSpills = UINT32_MAX / (kHctBitWorkAreaSize * 8);

// Bits used in the current byte (0 to 8).
unsigned usedBits(const HctBitWriter& w) {
  return 8u - static_cast<unsigned>(std::countr_zero(w.bitMask));
}

// Writes the full work area out (to the output, else to the fallback blob). 1; 0 when it
// cannot be stored or the bit count would overflow.
int spill(HctBitWriter& w) {
  if (w.spillCount >= kMaxSpills) return 0;
  HctStream* target = w.output;
  if (target == nullptr) {
    if (w.fallbackBlob == nullptr) {
      w.fallbackBlob = hctBlobNew(kHctDefaultChunkSize);
      if (w.fallbackBlob == nullptr) return 0;
    }
    if (w.fallbackCursor == nullptr) w.fallbackCursor = hctStreamOpenAppend(w.fallbackBlob);
    target = w.fallbackCursor;
    if (target == nullptr) return 0;
  }
  if (hctStreamWrite(target, w.workArea, kHctBitWorkAreaSize) != 1) return 0;
  ++w.spillCount;
  return 1;
}

// Starts the next byte of the work area (spilling a full area first) holding first.
// 1; 0 when the spill failed (the area is restarted all the same).
int startByte(HctBitWriter& w, uint8_t first) {
  int ok = 1;
  if (--w.bytesLeft == 0) {
    ok = spill(w);
    w.bytesLeft = kHctBitWorkAreaSize;
    w.current = 0;
  } else {
    ++w.current;
  }
  w.workArea[w.current] = first;
  return ok;
}

// Writes the low count bits of value, highest first, one at a time.
int writeBitByBit(uint64_t value, unsigned count) {
  int result = 1;
  for (unsigned i = count; i > 0; --i)
    if (hctWriteBit(static_cast<uint32_t>(value >> (i - 1)) & 1u) != 1) result = -1;
  return result;
}

// The 64-bit word in memory order most significant byte first.
uint64_t bigEndianWord(uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
  return word;
}

// Writes the low count bits of value (count 1 to 56, so that they fill one 64-bit word
// with the up to 8 bits of the current byte), highest first. Away from the end of the work
// area the bits go in with the current byte's as one word; the bytes stored past the last
// one touched are scratch that the next bytes overwrite. Near the end, where a byte may
// spill, bit by bit.
int writeBits(uint64_t value, unsigned count) {
  if (g_activeWriter == nullptr) return -1;
  HctBitWriter& w = *g_activeWriter;
  if (w.bytesLeft <= 8) return writeBitByBit(value, count);
  const unsigned used = usedBits(w);
  const unsigned total = used + count;
  const uint64_t bits = value & (~0ull >> (64 - count));
  const uint64_t word = (static_cast<uint64_t>(w.workArea[w.current]) << 56) | (bits << (64 - total));
  const uint64_t bigEndian = bigEndianWord(word);
  std::memcpy(w.workArea + w.current, &bigEndian, sizeof bigEndian);
  const unsigned started = (total - 1) / 8;  // bytes begun after the current one
  w.current += started;
  w.bytesLeft -= started;
  w.bitMask = static_cast<uint16_t>(1u << (8 * (started + 1) - total));
  return 1;
}

// The first count bytes (up to 8) as one number, the first byte highest.
uint64_t bigEndianValue(const uint8_t* bytes, unsigned count) {
  uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// Writes count bytes that fit after the current byte without a spill (bytes left must
// exceed count), every byte split at the current bit phase; the phase is kept.
void copyIntoArea(HctBitWriter& w, const uint8_t* bytes, uint32_t count) {
  const unsigned used = usedBits(w);  // 1 to 8 here
  uint8_t* out = w.workArea + w.current;
  for (uint32_t i = 0; i < count; ++i) {
    if (used < 8) out[i] = static_cast<uint8_t>(out[i] | (bytes[i] >> used));
    out[i + 1] = static_cast<uint8_t>(bytes[i] << (8 - used));
  }
  w.current += count;
  w.bytesLeft -= count;
}

}  // namespace

void hctBitWriterReset(HctBitWriter* writer) {
  writer->current = 0;
  writer->bitMask = 0x100;
  writer->bytesLeft = kHctBitWorkAreaSize;
  writer->spillCount = 0;
  writer->output = nullptr;
  writer->result = nullptr;
  writer->workArea[0] = 0;
  g_activeWriter = writer;
}

int hctBitWriterBegin(HctBitWriter* writer) {
  hctBitWriterReset(writer);
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  if (blob == nullptr) return 0;
  HctStream* cursor = hctStreamOpenWrite(blob);
  if (cursor == nullptr) {
    hctBlobFree(blob);
    return 0;
  }
  writer->result = blob;
  writer->output = cursor;
  return 1;
}

HctBlob* hctBitWriterEnd(HctBitWriter* writer, uint32_t* bitCount) {
  const uint32_t fullBytes = kHctBitWorkAreaSize - writer->bytesLeft;
  const unsigned used = usedBits(*writer);
  *bitCount = fullBytes * 8 + used + writer->spillCount * kHctBitWorkAreaSize * 8;
  HctStream* output = writer->output;
  HctBlob* blob = writer->result;
  writer->output = nullptr;
  writer->result = nullptr;
  if (output == nullptr) return nullptr;
  const uint32_t bytes = fullBytes + (used > 0 ? 1 : 0);
  const int written = hctStreamWrite(output, writer->workArea, bytes);
  if (hctStreamClose(output) != 1 || written != 1) {
    hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

void hctBitWriterRelease(HctBitWriter* writer) {
  if (writer->output != nullptr) hctStreamFree(writer->output);
  if (writer->result != nullptr) hctBlobFree(writer->result);
  if (writer->fallbackCursor != nullptr) hctStreamClose(writer->fallbackCursor);
  if (writer->fallbackBlob != nullptr) hctBlobFree(writer->fallbackBlob);
  writer->output = nullptr;
  writer->result = nullptr;
  writer->fallbackCursor = nullptr;
  writer->fallbackBlob = nullptr;
  if (g_activeWriter == writer) g_activeWriter = nullptr;
}

HctBitWriter* hctActiveBitWriter() { return g_activeWriter; }

int hctWriteBit(uint32_t bit) {
  if (g_activeWriter == nullptr) return -1;
  HctBitWriter& w = *g_activeWriter;
  w.bitMask >>= 1;
  if (w.bitMask != 0) {
    if (bit != 0) w.workArea[w.current] |= static_cast<uint8_t>(w.bitMask);
    return 1;
  }
  w.bitMask = 0x80;
  return startByte(w, bit != 0 ? 0x80 : 0) == 1 ? 1 : -1;
}

int hctWriteRawChar(uint8_t byte) { return writeBits(byte, 8); }

// Each coded value below goes out as one run of its code bits and its bytes (a double's
// eight bytes as two runs), the bytes low first, each most significant bit first.

int hctWriteBitShort(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  if (v == 0) return writeBits(2, 2);
  if (v == 256) return writeBits(3, 2);
  if (v < 256) return writeBits(0x100u | v, 10);
  return writeBits(__builtin_bswap16(v), 18);  // code 00 and the two bytes
}

int hctWriteBitLong(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  if (v == 0) return writeBits(2, 2);
  if (v < 256) return writeBits(0x100u | v, 10);
  return writeBits(__builtin_bswap32(v), 34);  // code 00 and the four bytes
}

int hctWriteBitDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits == 0x3FF0000000000000ull) return writeBits(1, 2);
  if (bits == 0) return writeBits(2, 2);
  const int low = writeBits(__builtin_bswap32(static_cast<uint32_t>(bits)), 34);  // code 00 and four bytes
  const int high = writeBits(__builtin_bswap32(static_cast<uint32_t>(bits >> 32)), 32);
  return std::min(low, high);
}

int hctWriteBitPoint3d(double x, double y, double z) {
  const int rx = hctWriteBitDouble(x);
  const int ry = hctWriteBitDouble(y);
  const int rz = hctWriteBitDouble(z);
  return std::min({rx, ry, rz});
}

int hctWriteBitText(const char* text) {
  const size_t length = std::min<size_t>(std::strlen(text), UINT16_MAX);
  const int prefix = hctWriteBitShort(static_cast<int16_t>(static_cast<uint16_t>(length)));
  const int body =
      hctWriteRawBytes(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(length));
  return std::min(prefix, body);
}

int hctWriteBitHandle(const HctHandle* handle, uint8_t code) {
  const int n = hctHandleSignificantBytes(handle);
  const uint8_t* bytes = handle->bytes + 8 - n;
  const uint64_t first = static_cast<uint8_t>(code | n);
  if (n <= 6) return writeBits(first << (8 * n) | bigEndianValue(bytes, n), 8 + 8 * n);
  const int head = writeBits(first, 8);
  return std::min(head, hctWriteRawBytes(bytes, static_cast<uint32_t>(n)));
}

int hctWriteRawBytes(const uint8_t* bytes, uint32_t count) {
  int result = 1;
  if (count <= 4) return count == 0 ? 1 : writeBits(bigEndianValue(bytes, count), 8 * count);
  if (g_activeWriter == nullptr) return -1;
  HctBitWriter& w = *g_activeWriter;
  while (count > 0) {
    if (w.bitMask == 0x100) {  // the current byte is empty: fill it whole
      w.workArea[w.current] = *bytes++;
      w.bitMask = 1;
      --count;
      continue;
    }
    const uint32_t room = w.bytesLeft - 1;  // bytes after the current one
    if (room == 0) {
      result = std::min(result, hctWriteRawChar(*bytes++));  // crosses a spill
      --count;
      continue;
    }
    const uint32_t piece = std::min(count, room);
    copyIntoArea(w, bytes, piece);
    bytes += piece;
    count -= piece;
  }
  return result;
}
