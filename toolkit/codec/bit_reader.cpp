#include "toolkit/codec/bit_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/handle_arith.h"
#include "toolkit/codec/raw_double.h"

namespace {

// The reader that is current when none was chosen: no bytes, only 0 bits.
// Process-wide: the stand-in every thread may point at; it is never written.
HctBitReader g_emptyReader;

HctBitReader& current() { return *hct_detail::currentBitReader; }

// Puts the reader at the end of its data: nothing in the buffer, nothing to load.
void markExhausted(HctBitReader& r) {
  r.bytesLeft = 0;
  r.bitMask = 0;
}

// Bits still in the buffer: the unread bits of the current byte and the later bytes.
uint64_t bufferBits(const HctBitReader& r) {
  if (r.bytesLeft == 0) return 0;
  return uint64_t{r.bytesLeft - 1} * 8 + static_cast<unsigned>(std::countr_zero(r.bitMask));
}

// File position of block index (1 or more) of the object.
uint64_t blockPosition(const HctBitReader& r, int index) {
  return uint64_t{r.dataStart} + r.firstBlockSize +
         uint64_t{kHctBitBlockSize} * static_cast<uint64_t>(index - 1);
}

// Bytes the source can still load into the buffer.
uint64_t pendingBytes(const HctBitReader& r) {
  if (r.sourceStream != nullptr) return r.sourceRemaining;
  if (r.file == nullptr || r.blockIndex >= r.blockCount - 1) return 0;
  const uint64_t laterBlocks = static_cast<uint64_t>(r.blockCount - 1 - r.blockIndex);
  const uint64_t nominal = laterBlocks * kHctBitBlockSize + 2;
  const uint64_t next = blockPosition(r, r.blockIndex + 1);
  const uint64_t inFile = r.fileEnd > next ? r.fileEnd - next : 0;
  return std::min(nominal, inFile);
}

// Loads the next stream piece into the buffer; the number of bytes loaded (0: none).
uint32_t loadFromStream(HctBitReader& r) {
  const uint32_t piece = std::min({r.sourceRemaining, kHctBitStreamPiece, r.loadCapacity});
  if (piece == 0 || hctStreamRead(r.sourceStream, r.loadBuffer, piece) != 1) return 0;
  r.sourceRemaining -= piece;
  return piece;
}

// Loads the next block of the object from the file; the number of bytes loaded (0: none).
uint32_t loadFromFile(HctBitReader& r) {
  if (r.file == nullptr || r.blockIndex >= r.blockCount - 1) return 0;
  const int16_t next = static_cast<int16_t>(r.blockIndex + 1);
  const bool last = next == r.blockCount - 1;
  const uint32_t size = last ? kHctBitBlockSize + 2 : kHctBitBlockSize;
  r.blockIndex = next;  // the block is spent even when it cannot be loaded
  if (size > r.loadCapacity) return 0;
  if (hctSysFseek(r.file, static_cast<int64_t>(blockPosition(r, next)), 0) != 0) return 0;
  return static_cast<uint32_t>(hctSysFread(r.loadBuffer, 1, size, r.file));
}

// Reads count (at most 32) bits, first bit highest.
uint32_t readBits(unsigned count) {
  uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 1) | hctReadBit();
  return value;
}

// Copies count whole bytes that lie inside the buffer (bytes left must exceed count): each
// byte is assembled from the current and the next byte, shifted by the bit phase.
void copyFromBuffer(HctBitReader& r, uint8_t* out, uint32_t count) {
  const unsigned shift = static_cast<unsigned>(std::countr_zero(r.bitMask));
  const uint8_t* p = r.readPointer;
  for (uint32_t i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>(((unsigned{p[i]} << 8) | p[i + 1]) >> shift);
  r.readPointer += count;
  r.bytesLeft -= count;
}

// The eight whole bytes that start in p[0] at the bit phase shift (0 to 8, as copyFromBuffer
// takes it), in the order read: on a little-endian machine byte k of a word is p[k], so the
// word shifted up by 8 - shift holds each byte's high part in place and the word one byte on,
// shifted down by shift, each byte's low part; a mask per byte keeps the two apart. p[0] to
// p[8] must lie in the buffer. Called on little-endian machines only.
uint64_t joinedBytes(const uint8_t* p, unsigned shift) {
  const uint64_t high = 0x0101010101010101u * ((0xFFu << (8 - shift)) & 0xFFu);
  uint64_t word, next;
  std::memcpy(&word, p, sizeof word);
  std::memcpy(&next, p + 1, sizeof next);
  return (word << (8 - shift) & high) | (next >> shift & ~high);
}

// Copies a run of count whole bytes as copyFromBuffer does, eight at a time on a
// little-endian machine. The last word read ends at the byte after its eight, which the
// buffer holds while bytes left exceed count.
void copyRunFromBuffer(HctBitReader& r, uint8_t* out, uint32_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    const unsigned shift = static_cast<unsigned>(std::countr_zero(r.bitMask));
    const uint32_t words = count / 8;
    const uint8_t* p = r.readPointer;
    for (uint32_t i = 0; i < words; ++i, p += 8, out += 8) {
      const uint64_t joined = joinedBytes(p, shift);
      std::memcpy(out, &joined, sizeof joined);
    }
    r.readPointer = p;
    r.bytesLeft -= words * 8;
    count %= 8;
  }
  copyFromBuffer(r, out, count);
}

// Reads count raw chars into out, leaving the reader as count calls of hctReadRawChar do: one
// copy when each of those calls would take its byte straight from the buffer.
void readRawChars(uint8_t* out, uint32_t count) {
  HctBitReader& r = current();
  if (r.bytesLeft > count) {
    copyFromBuffer(r, out, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = hctReadRawChar();
}

// Refuses a length or count read from the data: fatal 5, damage, everything consumed.
void refuseLength() {
  hctReportFatal(5);
  current().damaged = 1;
  hctSkipBits(UINT32_MAX);
}

// Reads 8 little-endian bytes into a double with the exponent rule.
double readCheckedDouble() {
  uint8_t bytes[8];
  readRawChars(bytes, 8);
  return hctDoubleFromBytesChecked(bytes);
}

// readHandleBytes with the code/counter byte and the most counter bytes there can be in the
// buffer, the byte after them too: the counter bytes come from one word.
int readBufferedHandleBytes(uint8_t* code, HctHandle* value) {
  HctBitReader& r = current();
  const unsigned shift = static_cast<unsigned>(std::countr_zero(r.bitMask));
  const uint8_t* p = r.readPointer;
  const uint8_t first = static_cast<uint8_t>(((unsigned{p[0]} << 8) | p[1]) >> shift);
  *code = first >> 4;
  const int counter = first & 0x0F;
  const int taken = counter > 8 ? 0 : counter;
  r.readPointer += 1 + taken;
  r.bytesLeft -= static_cast<uint32_t>(1 + taken);
  if (counter > 8) {
    *value = kHctNullHandle;
    hctReportFatal(5);
    r.damaged = 1;
    return -1;
  }
  // The counter bytes right-aligned: the first of them lands in byte 8 - counter.
  const uint64_t bytes = counter == 0 ? 0 : joinedBytes(p + 1, shift) << (8 * (8 - counter));
  std::memcpy(value->bytes, &bytes, sizeof bytes);
  return counter;
}

// Reads the code/counter byte and counter bytes right-aligned into value. Returns the
// counter, or -1 for a counter above 8 (fatal 5, damage; no counter bytes consumed).
int readHandleBytes(uint8_t* code, HctHandle* value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (current().bytesLeft >= 10) return readBufferedHandleBytes(code, value);
  }
  *value = kHctNullHandle;
  const uint8_t first = hctReadRawChar();
  *code = first >> 4;
  const int counter = first & 0x0F;
  if (counter > 8) {
    hctReportFatal(5);
    current().damaged = 1;
    return -1;
  }
  readRawChars(value->bytes + 8 - counter, static_cast<uint32_t>(counter));
  return counter;
}

}  // namespace

namespace hct_detail {
// Process-wide: the reader the codec's read calls reach; one load runs at a time under the
// session's lock.
HctBitReader* currentBitReader = &g_emptyReader;
}

void hctBitReaderOpenMemory(HctBitReader* reader, const uint8_t* data, uint32_t size) {
  *reader = HctBitReader{};
  reader->readPointer = data;
  reader->bufferStart = data;
  reader->bytesLeft = data == nullptr ? 0 : size;
  reader->firstBlockSize = reader->bytesLeft;
  reader->bitMask = reader->bytesLeft == 0 ? 0 : 0x100;
}

void hctBitReaderOpenFile(HctBitReader* reader, uint8_t* buffer, uint32_t capacity,
                          uint32_t bytesLoaded, const HctBitFileBlocks& blocks) {
  hctBitReaderOpenMemory(reader, buffer, std::min(bytesLoaded, capacity));
  reader->loadBuffer = buffer;
  reader->loadCapacity = buffer == nullptr ? 0 : capacity;
  reader->file = blocks.file;
  reader->objectStart = blocks.objectStart;
  reader->dataStart = blocks.dataStart;
  reader->blockCount = std::max<int16_t>(blocks.blockCount, 1);
  reader->firstBlockSize = blocks.firstBlockSize;
  reader->largeObject = blocks.largeObject;
  if (blocks.fileSize != 0 || blocks.file == nullptr) {
    reader->fileEnd = blocks.file == nullptr ? 0 : blocks.fileSize;
    return;
  }
  const int64_t fileSize = hctSysFileSize(blocks.file);
  reader->fileEnd = fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0;
}

void hctBitReaderOpenStream(HctBitReader* reader, uint8_t* buffer, uint32_t capacity,
                            HctStream* stream, uint32_t count) {
  hctBitReaderOpenMemory(reader, buffer, 0);
  reader->loadBuffer = buffer;
  reader->loadCapacity = buffer == nullptr ? 0 : capacity;
  reader->sourceStream = stream;
  const int32_t held = stream == nullptr ? 0 : stream->remaining;
  reader->sourceRemaining = std::min(count, static_cast<uint32_t>(std::max(held, 0)));
}

void hctSetCurrentBitReader(HctBitReader* reader) {
  hct_detail::currentBitReader = reader != nullptr ? reader : &g_emptyReader;
}

HctBitReader* hctCurrentBitReader() { return hct_detail::currentBitReader; }

uint64_t hctBitsLeft() {
  const HctBitReader& r = current();
  return bufferBits(r) + pendingBytes(r) * 8;
}

int hctBitReaderDamaged() { return current().damaged; }

uint32_t hctBitRefill() {
  HctBitReader& r = current();
  if (r.bytesLeft > 1) {
    --r.bytesLeft;
    ++r.readPointer;
    r.bitMask = 0x80;
    return *r.readPointer >> 7;
  }
  // The buffer is used up (or was empty): load more, never moving past its last byte.
  uint32_t loaded = 0;
  if (r.loadBuffer != nullptr)
    loaded = r.sourceStream != nullptr ? loadFromStream(r) : loadFromFile(r);
  if (loaded == 0) {
    markExhausted(r);
    r.damaged = 1;
    return 0;
  }
  r.bufferStart = r.loadBuffer;
  r.readPointer = r.loadBuffer;
  r.bytesLeft = loaded;
  r.bitMask = 0x80;
  return *r.readPointer >> 7;
}

uint32_t hctReadBitPair() { return readBits(2); }

void hctSkipBits(uint32_t count) {
  HctBitReader& r = current();
  const uint64_t left = hctBitsLeft();
  if (count > left) {
    r.damaged = 1;
    count = static_cast<uint32_t>(left);
  }
  while (count > 0) {
    if (count >= 8 && r.bytesLeft >= 2) {
      const uint32_t bytes = std::min(count / 8, r.bytesLeft - 1);
      r.readPointer += bytes;
      r.bytesLeft -= bytes;
      count -= bytes * 8;
      continue;
    }
    hctReadBit();
    --count;
  }
}

uint8_t hctReadRawChar() {
  HctBitReader& r = current();
  // The byte and the next one in the buffer: taken from them at once. That leaves the reader
  // one byte on with its bit phase kept, where eight single bits leave it on the last bit of
  // the byte when none of it was read yet: the same bits left either way.
  if (r.bytesLeft >= 2) {
    uint8_t b;
    copyFromBuffer(r, &b, 1);
    return b;
  }
  return static_cast<uint8_t>(readBits(8));
}

int16_t hctReadRawShort() {
  uint8_t bytes[2];
  readRawChars(bytes, 2);
  return static_cast<int16_t>(bytes[0] | (unsigned{bytes[1]} << 8));
}

int16_t hctReadBitShort() {
  switch (readBits(2)) {
    case 0: return hctReadRawShort();
    case 1: return hctReadRawChar();
    case 2: return 0;
    default: return 256;
  }
}

int32_t hctReadRawLong() {
  uint8_t bytes[4];
  readRawChars(bytes, 4);
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

int32_t hctReadBitLong() {
  switch (readBits(2)) {
    case 0: return hctReadRawLong();
    case 1: return hctReadRawChar();
    default: return 0;
  }
}

void hctReadRawDouble(double* out) { *out = readCheckedDouble(); }

void hctReadBitDouble(double* out) {
  if (hctReadBit() != 0) {
    hctReadBit();
    *out = 0.0;
  } else {
    *out = hctReadBit() != 0 ? 1.0 : readCheckedDouble();
  }
}

void hctReadBitDoubleDefault(double* out, double defaultValue) {
  const uint32_t code = readBits(2);
  if (code == 3) {
    *out = readCheckedDouble();
    return;
  }
  uint8_t bytes[8];
  hctDoubleToBytes(defaultValue, bytes);
  if (code == 2) readRawChars(bytes + 4, 2);
  if (code != 0) readRawChars(bytes, 4);
  *out = hctDoubleFromBytes(bytes);
}

void hctReadPoint3d(double out[3]) {
  for (int i = 0; i < 3; ++i) hctReadBitDouble(&out[i]);
}

void hctReadPoint2dRaw(double out[2]) {
  out[0] = readCheckedDouble();
  out[1] = readCheckedDouble();
}

void hctReadPointDefault(double out[3], const double defaults[3]) {
  for (int i = 0; i < 3; ++i) hctReadBitDoubleDefault(&out[i], defaults[i]);
}

void hctReadFlaggedPoint(double out[3]) {
  const uint32_t flat = hctReadBit();
  hctReadPoint2dRaw(out);
  out[2] = flat != 0 ? 0.0 : readCheckedDouble();
}

void hctReadLinePoints(double start[3], double end[3]) {
  const uint32_t flat = hctReadBit();
  start[0] = readCheckedDouble();
  hctReadBitDoubleDefault(&end[0], start[0]);
  start[1] = readCheckedDouble();
  hctReadBitDoubleDefault(&end[1], start[1]);
  if (flat != 0) {
    start[2] = 0.0;
    end[2] = 0.0;
  } else {
    start[2] = readCheckedDouble();
    hctReadBitDoubleDefault(&end[2], start[2]);
  }
}

int hctReadBytes(uint8_t* buffer, uint32_t count) {
  if (uint64_t{count} * 8 > hctBitsLeft()) {
    std::memset(buffer, 0, count);
    current().damaged = 1;
    hctSkipBits(UINT32_MAX);
    return 0;
  }
  HctBitReader& r = current();
  while (count > 0) {
    if (r.bytesLeft >= 2) {
      const uint32_t run = std::min(count, r.bytesLeft - 1);
      copyRunFromBuffer(r, buffer, run);
      buffer += run;
      count -= run;
    } else {
      *buffer++ = hctReadRawChar();
      --count;
    }
  }
  return 1;
}

uint32_t hctReadText(char* buffer, uint32_t maximum, HctTextKind kind) {
  const uint32_t length = static_cast<uint16_t>(hctReadBitShort());
  buffer[0] = '\0';
  if (uint64_t{length} * 8 > hctBitsLeft()) {
    refuseLength();
    return 0;
  }
  const uint32_t kept = std::min(length, maximum);
  if (length > maximum) {
    hctReportFatal(5);
    hctNoteTextCut(kind);
  }
  hctReadBytes(reinterpret_cast<uint8_t*>(buffer), kept);
  buffer[kept] = '\0';
  hctSkipBits((length - kept) * 8);
  return length;
}

int hctReadHandle(HctHandle* out) {
  uint8_t code;
  const int counter = readHandleBytes(&code, out);
  return counter < 0 ? 0 : counter;
}

int hctReadHandleRef(HctHandleRef* out) {
  uint8_t code;
  const int counter = readHandleBytes(&code, &out->handle);
  if (counter < 0) {
    out->kind = 0;
    return 0;
  }
  out->kind = static_cast<uint8_t>((code & 3) + 1);
  return counter;
}

void hctReadRelativeHandle(const HctHandle* base, HctHandle* out) {
  uint8_t code;
  HctHandle value;
  const int counter = readHandleBytes(&code, &value);
  if (counter < 0 || code < 6) {
    *out = value;  // absolute (null for a refused counter)
    return;
  }
  if (counter == 0)
    value = code < 8 ? hctHandleFromU64(1) : hctHandleFromU64(UINT64_MAX);
  else if (code == 12)
    hctHandleNegate(&value);
  const HctHandle from = *base;  // out may be base
  hctHandleAdd(&from, &value, out);
}

int hctReadCount(uint32_t* out, uint32_t minBitsPerItem) {
  const uint32_t count = static_cast<uint32_t>(hctReadBitLong());
  if (uint64_t{count} * minBitsPerItem > hctBitsLeft()) {
    *out = 0;
    hctReportFatal(5);
    current().damaged = 1;
    return 0;
  }
  *out = count;
  return 1;
}

uint32_t hctBitTell() {
  const HctBitReader& r = current();
  uint32_t position = r.objectStart + 2 + (r.largeObject != 0 ? 2 : 0);
  position += static_cast<uint32_t>(r.readPointer - r.bufferStart);
  if (r.blockIndex >= 1) position += r.firstBlockSize;
  if (r.blockIndex > 1) position += kHctBitBlockSize * static_cast<uint32_t>(r.blockIndex - 1);
  return position;
}
