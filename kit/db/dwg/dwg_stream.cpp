#include "kit/db/dwg/dwg_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"
#endif

#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/db/dwg/dwg_short_copy.h"
#include "kit/db/dwg/dwg_text_too_long.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/text_escapes.h"
#include "kit/db/core/object/core_messages.h"

QV_RX_DEFINE_MEMBERS(QvDwgStream, QvDbDwgFiler, nullptr)

namespace {

constexpr std::uint32_t kFirstWriteLength = 256;
constexpr std::int32_t kWriteGrowthStep = 4096;
// recycleBuffer keeps an array of at most this many bytes, and clears at most this many: a
// longer write is let go, as clearing its bytes costs what making the array afresh does.
constexpr std::uint32_t kLargestRecycledLength = 1 << 20;
constexpr std::uint32_t kLongestRecycledWrite = 2048;
constexpr double kCoordinateLimit = 1e100;
// The most units of a text writeString narrows on the stack.
constexpr std::size_t kStackNarrowUnits = 256;

double clampCoordinate(double v) {
  return v > kCoordinateLimit ? kCoordinateLimit : (v < -kCoordinateLimit ? -kCoordinateLimit : v);
}

// A two-bit code, then the raw real: as writeBits(code, 2) and writeRawDouble(value) write them.
void writeCodedRawDouble(QvDwgStream& stream, unsigned code, double value) {
  const std::uint64_t stored = __builtin_bswap64(qvDwgRealBits(value));
  stream.writeCodeAndWord(code & 3, 2, stored);
}

#if defined(__x86_64__)
// The masks and shift counts of a shift by s bits, for shiftedBytesBySixteen's steps. A
// byte's upper bits are its own shifted up, its lower ones the next byte's shifted down
// (shifts of 16-bit lanes, the bits crossing between a lane's bytes masked off).
struct ShiftOfSixteen {
  __m128i upper, lower, up, down;
};

ShiftOfSixteen shiftOfSixteen(unsigned s) {
  return {_mm_set1_epi8(char(0xFF << s)), _mm_set1_epi8(char(0xFF >> (8 - s))), _mm_cvtsi32_si128(int(s)),
          _mm_cvtsi32_si128(int(8 - s))};
}

// One step of shiftedBytesBySixteen: out[0 .. 15] from in[0 .. 16].
inline void shiftSixteen(std::uint8_t* out, const std::uint8_t* in, const ShiftOfSixteen& by) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
  const __m128i bytes = _mm_or_si128(_mm_and_si128(_mm_sll_epi16(here, by.up), by.upper),
                                     _mm_and_si128(_mm_srl_epi16(next, by.down), by.lower));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// The same masks and counts for shiftedBytesByThirtyTwo's steps.
struct ShiftOfThirtyTwo {
  __m256i upper, lower;
  __m128i up, down;
};

// One step of shiftedBytesByThirtyTwo: out[0 .. 31] from in[0 .. 32].
__attribute__((target("avx2"))) inline void shiftThirtyTwo(std::uint8_t* out, const std::uint8_t* in,
                                                           const ShiftOfThirtyTwo& by) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1));
  const __m256i bytes = _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(here, by.up), by.upper),
                                        _mm256_and_si256(_mm256_srl_epi16(next, by.down), by.lower));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
}

// shiftedBytesBySixteen below for a count of 32 or more, 32 bytes a step: four steps a turn
// while they fit (long runs, such as the binary chunks of large xrecords, take fewer turns),
// then one a turn, then one of sixteen bytes when that fits (its masks made only then).
__attribute__((target("avx2"))) std::uint32_t shiftedBytesByThirtyTwo(std::uint8_t* out, const std::uint8_t* in,
                                                                      std::uint32_t count, unsigned s) {
  const ShiftOfThirtyTwo by{_mm256_set1_epi8(char(0xFF << s)), _mm256_set1_epi8(char(0xFF >> (8 - s))),
                            _mm_cvtsi32_si128(int(s)), _mm_cvtsi32_si128(int(8 - s))};
  const std::uint8_t* const end = in + count;
  const std::uint8_t* from = in;
  std::uint8_t* to = out;
  for (; end - from >= 128; from += 128, to += 128) {
    shiftThirtyTwo(to, from, by);
    shiftThirtyTwo(to + 32, from + 32, by);
    shiftThirtyTwo(to + 64, from + 64, by);
    shiftThirtyTwo(to + 96, from + 96, by);
  }
  for (; end - from >= 32; from += 32, to += 32) shiftThirtyTwo(to, from, by);
  if (end - from >= 16) {
    shiftSixteen(to, from, shiftOfSixteen(s));
    from += 16;
  }
  return std::uint32_t(from - in);
}
#endif

// Bytes out[0 ..], each in's byte shifted up by s (1 to 7) bits over the top s bits of the
// byte after it, sixteen a step (32 where the processor has such steps) while a step's reads
// lie in in[0 .. count]. Answers the bytes made (none where the processor has no such steps).
std::uint32_t shiftedBytesBySixteen(std::uint8_t* out, const std::uint8_t* in, std::uint32_t count, unsigned s) {
  std::uint32_t k = 0;
#if defined(__x86_64__)
  if (count >= 32 && Processor().avx2) return shiftedBytesByThirtyTwo(out, in, count, s);
  const ShiftOfSixteen by = shiftOfSixteen(s);
  for (; count - k >= 16; k += 16) shiftSixteen(out + k, in + k, by);
#else
  (void)out;
  (void)in;
  (void)count;
  (void)s;
#endif
  return k;
}

// The bits a coded number whose code leads word takes with its code's own two: widths holds
// them, a byte for each code.
unsigned codedWidth(std::uint64_t word, std::uint32_t widths) { return (widths >> (8 * (word >> 62))) & 0xFF; }

// The number of bytes holding value (0 for 0).
unsigned byteLength(std::uint64_t value) {
  return value == 0 ? 0 : unsigned((64 - __builtin_clzll(value) + 7) / 8);
}

}  // namespace

// Binding --------------------------------------------------------------------------------------

void QvDwgStream::bindForReading(const std::uint8_t* data, std::uint32_t size,
                                 std::uint32_t endMark) {
  zeroPastEnd_ = false;
  array_ = nullptr;
  holdBytes(data, size, false);
  endMark_ = endMark;
  position_ = 0;
  updateLimit();
}

void QvDwgStream::init(const QvArray<std::uint8_t>* bytes) {
  if (bytes == nullptr || bytes->isEmpty()) return bindForReading(nullptr, 0, 0);
  init(bytes->begin(), bytes->length());
}

void QvDwgStream::init(const std::uint8_t* data, std::uint32_t size) {
  if (size == 0) return bindForReading(nullptr, 0, 0);
  if (size > UINT32_MAX / 8) qvRaise(eQvOutOfRange);
  bindForReading(data, size, size * 8);
}

void QvDwgStream::attachBits(const QvDwgBitArray* bits) {
  if (bits == nullptr) return bindForReading(nullptr, 0, 0);
  const auto& bytes = bits->bytes;
  bindForReading(bytes.isEmpty() ? nullptr : bytes.begin(), bytes.length(), bits->bitCount);
}

void QvDwgStream::attachBuffer(QvArray<std::uint8_t>* bytes) {
  const bool fresh = bytes->isEmpty();
  if (fresh) {
    *bytes = QvArray<std::uint8_t>(kFirstWriteLength, kWriteGrowthStep);
    bytes->resize(kFirstWriteLength);
  }
  array_ = bytes;
  holdBytes(bytes->mutableData(), bytes->length(), true);
  endMark_ = 0;
  position_ = 0;
  updateLimit();
  zeroPastEnd_ = fresh;
}

void QvDwgStream::attachRecycledBuffer(QvArray<std::uint8_t>* bytes) {
  recycleBuffer(*bytes);
  attachBuffer(bytes);
  zeroPastEnd_ = true;  // a fresh array, or one recycleBuffer cleared whole
}

bool QvDwgStream::rewriteFromStart(const QvArray<std::uint8_t>* bytes) {
  const std::uint32_t reached = (endMark_ + 7) / 8;
  if (!writing_ || bytes != array_ || !zeroPastEnd_ || reached > kLongestRecycledWrite || !heldAsLastSeen(reached))
    return false;
  std::memset(const_cast<std::uint8_t*>(data_), 0, reached);
  position_ = endMark_ = readLimit_ = 0;
  return true;
}

std::span<const std::uint8_t> QvDwgStream::leadingBytes(std::uint32_t bits) const {
  if (array_ == nullptr) return {};
  return {array_->begin(), std::min<std::size_t>((std::size_t(bits) + 7) / 8, array_->length())};
}

void QvDwgStream::finishBuffer() {
  if (!writing_ || array_ == nullptr) return;
  const std::uint32_t length = (position() + 7) / 8;
  // Bytes written past the position (after a seek back) are zeroed: past its length the array's
  // memory holds zeros, which recycleBuffer counts on.
  const std::uint32_t written = std::min((endMark_ + 7) / 8, size_);
  if (written > length && heldAsLastSeen(written))
    std::memset(const_cast<std::uint8_t*>(data_) + length, 0, written - length);
  array_->resize(length);
  array_ = nullptr;
  holdBytes(nullptr, 0, false);
  zeroPastEnd_ = false;
  updateLimit();
}

void QvDwgStream::setEndMark(std::uint32_t bits) {
  // Bits between a lowered end mark and the old one are not known to be zero.
  if (bits < endMark_) zeroPastEnd_ = false;
  endMark_ = bits;
  updateLimit();
}

// Position -------------------------------------------------------------------------------------

void QvDwgStream::seek(std::int64_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == 1) {
    base = position();
  } else if (origin == 2) {
    base = endMark_;
  } else if (origin != 0) {
    qvRaise(eQvInvalidInput);
  }
  if (offset < -base || offset > std::int64_t(UINT32_MAX) - base) qvRaise(eQvOutOfRange);
  const auto target = std::uint32_t(base + offset);
  if (writing_ && array_ != nullptr && (target >> 3) >= size_) writableBytes((target >> 3) + 1);
  setPosition(target);
}

std::uint64_t QvDwgStream::unitsLeft() { return writing_ ? QvDbDwgFiler::unitsLeft() : bitsLeft(); }

// Reading --------------------------------------------------------------------------------------

void QvDwgStream::failReadAt(std::uint64_t at, std::uint64_t n) const {
  if (at + n > endMark_) qvRaise(eQvObjectImproperlyRead);
  qvRaiseInvalidIndex();
}

void QvDwgStream::requireBits(std::uint64_t count) const {
  if (position() + count > readLimit_) failRead(count);
}

// The bytes from the read index to the array's end, first byte highest, zeros past the end: the
// array's last eight bytes as one word moved up by what lies before the index.
std::uint64_t QvDwgStream::loadTail(std::uint32_t index) const {
  if (index >= size_) return 0;
  const std::uint32_t left = size_ - index;
  if (left >= 8) return loadBigEndian(data_ + index);
  if (size_ >= 8) return loadBigEndian(data_ + size_ - 8) << (8 * (8 - left));
  std::uint64_t word = 0;
  for (std::uint32_t k = 0; k < left; ++k) word = word << 8 | data_[index + k];
  return word << (8 * (8 - left));
}

std::uint64_t QvDwgStream::bitsAt(std::uint32_t at, unsigned n) const {
  if (std::uint64_t(at) + n > readLimit_) failReadAt(at, n);
  return peekWordAt(at) >> (64 - n);
}

[[gnu::noinline]] std::uint64_t QvDwgStream::readBitsNearLimit(unsigned n) {
  const std::uint64_t value = bitsAt(position_, n);
  advance(n);
  return value;
}

std::int16_t QvDwgStream::readRawShort() {
  return std::int16_t(__builtin_bswap16(std::uint16_t(readBits(16))));
}

std::int32_t QvDwgStream::readRawLong() {
  return std::int32_t(__builtin_bswap32(std::uint32_t(readBits(32))));
}

double QvDwgStream::readRawDouble() {
  // The limit lies within the array's bits: where 65 bits from the position lie before it, so
  // does the last of them, in the ninth byte from the index, and the array holds the nine bytes
  // (one check). A real ending exactly at the limit, or cut off by it, is read in halves, which
  // give the same bits and the same error.
  if (std::uint64_t(position()) + 65 > readLimit_) return readRawDoubleInHalves();
  return rawDoubleInArray();
}

[[gnu::noinline]] double QvDwgStream::readRawDoubleInHalves() {
  requireBits(64);
  const std::uint64_t high = readBits(32);
  return qvDwgSaneReal(__builtin_bswap64(high << 32 | readBits(32)));
}

// The coded numbers read their code and the bits it announces out of one word (57 bits at
// least, of which a code and a raw long take 34): where 57 bits lie before the limit, all of
// them do and the one check is the number's.
inline std::uint64_t QvDwgStream::takeCoded(std::uint32_t widths) {
  if (!wordBeforeLimit()) return takeCodedNearLimit(widths);
  const std::uint64_t word = wordInArray();
  advance(codedWidth(word, widths));
  return word;
}

// The limit is checked for the code, then for the bits after it, as reading them one after the
// other would: where it cuts the bits off, code 83 or 28 with the position after the code.
[[gnu::noinline]] std::uint64_t QvDwgStream::takeCodedNearLimit(std::uint32_t widths) {
  const std::uint64_t at = position();
  if (at + 2 > readLimit_) failRead(2);
  const std::uint64_t word = peekWord();
  const unsigned width = codedWidth(word, widths);
  if (at + width > readLimit_) {
    advance(2);
    failRead(width - 2);
  }
  advance(width);
  return word;
}

std::int16_t QvDwgStream::readInt16() {
  const std::uint64_t word = takeCoded(0x02020A12);
  // The value of each code, picked by the code (which the data decides) without a branch.
  const std::int16_t values[4] = {std::int16_t(__builtin_bswap16(std::uint16_t(word >> 46))),
                                  std::int16_t(std::uint8_t(word >> 54)), 0, 256};
  return values[word >> 62];
}

std::int32_t QvDwgStream::readInt32() {
  const std::uint64_t word = takeCoded(0x02020A22);
  const unsigned code = unsigned(word >> 62);
  if (code == 3) qvRaise(eQvObjectImproperlyRead);
  // As readInt16, the value picked by the code.
  const std::int32_t values[3] = {std::int32_t(__builtin_bswap32(std::uint32_t(word >> 30))),
                                  std::int32_t(std::uint8_t(word >> 54)), 0};
  return values[code];
}

std::int64_t QvDwgStream::readInt64() {
  const auto count = unsigned(readBits(3));
  if (count == 0) return 0;
  const std::uint64_t stored = readBits(8 * count);
  return std::int64_t(__builtin_bswap64(stored << (64 - 8 * count)));
}

double QvDwgStream::readDouble() {
  // Where the code, a raw real after it and the byte after that lie before the limit (67 bits),
  // one check serves the code and the real.
  if (std::uint64_t(position()) + 67 > readLimit_) return readDoubleNearLimit();
  const auto code = unsigned(wordInArray() >> 62);
  advance(2);
  if (code == 0) return rawDoubleInArray();
  if (code == 3) qvRaise(eQvObjectImproperlyRead);
  return code == 1 ? 1.0 : 0.0;
}

[[gnu::noinline]] double QvDwgStream::readDoubleNearLimit() {
  switch (readBits(2)) {
    case 0:
      return readRawDouble();
    case 1:
      return 1.0;
    case 2:
      return 0.0;
    default:
      qvRaise(eQvObjectImproperlyRead);
  }
}

// Replaces bytes of the default's pattern by byteCount (4 or 6) bytes read from the stream.
double QvDwgStream::patchedDefault(double defaultValue, int byteCount) {
  std::uint64_t bits = qvDwgRealBits(defaultValue);
  if (byteCount == 6) {
    const std::uint64_t high = __builtin_bswap16(std::uint16_t(readBits(16)));
    bits = (bits & ~(std::uint64_t(0xFFFF) << 32)) | high << 32;
  }
  const std::uint64_t low = __builtin_bswap32(std::uint32_t(readBits(32)));
  bits = (bits & ~std::uint64_t(0xFFFFFFFF)) | low;
  return qvDwgSaneReal(bits);
}

double QvDwgStream::readDoubleWithDefault(double defaultValue) {
  switch (readBits(2)) {
    case 0:
      return defaultValue;
    case 1:
      return patchedDefault(defaultValue, 4);
    case 2:
      return patchedDefault(defaultValue, 6);
    default:
      return readRawDouble();
  }
}

QvGePoint3d QvDwgStream::readPoint3dWithDefault(const QvGePoint3d& defaultPoint) {
  QvGePoint3d p;
  p.x = readDoubleWithDefault(defaultPoint.x);
  p.y = readDoubleWithDefault(defaultPoint.y);
  p.z = readDoubleWithDefault(defaultPoint.z);
  return p;
}

void QvDwgStream::readLinePoints(QvGePoint3d& start, QvGePoint3d& end) {
  const bool flat = readBoolean();
  start.x = readRawDouble();
  end.x = readDoubleWithDefault(start.x);
  start.y = readRawDouble();
  end.y = readDoubleWithDefault(start.y);
  start.z = end.z = 0.0;
  if (!flat) {
    start.z = readRawDouble();
    end.z = readDoubleWithDefault(start.z);
  }
}

std::uint8_t QvDwgStream::readHandleWithCode(std::uint64_t& handle) {
  // A handle of up to six bytes within the limit: its code byte and its bytes out of one word
  // (57 bits at least). Where 57 bits lie before the limit, so do all of them.
  const std::uint64_t at = position();
  const bool wordInside = wordBeforeLimit();
  if (wordInside || at + 8 <= readLimit_) {
    const std::uint64_t word = wordInside ? wordInArray() : peekWord();
    const auto first = std::uint8_t(word >> 56);
    const unsigned count = first & 0x0F;
    if (count <= 6 && (wordInside || at + 8 + 8 * count <= readLimit_)) {
      handle = count == 0 ? 0 : (word << 8) >> (64 - 8 * count);
      advance(8 + 8 * count);
      return first;
    }
  }
  return readHandleBitwise(handle);
}

[[gnu::noinline]] std::uint8_t QvDwgStream::readHandleBitwise(std::uint64_t& handle) {
  const auto first = std::uint8_t(readBits(8));
  const unsigned count = first & 0x0F;
  if (count > 8) qvRaise(eQvObjectImproperlyRead);
  requireBits(8 * count);
  // The bytes, highest first, in one read (two for eight bytes, past a read's 57 bits).
  if (count == 0)
    handle = 0;
  else if (count < 8)
    handle = readBits(8 * count);
  else
    handle = readBits(32) << 32 | readBits(32);
  return first;
}

QvDbHandle QvDwgStream::readHandle() {
  std::uint64_t handle = 0;
  readHandleWithCode(handle);
  return handle;
}

void QvDwgStream::readBytes(void* destination, std::uint32_t count) {
  if (count == 0) return;
  requireBits(std::uint64_t(count) * 8);
  auto* out = static_cast<std::uint8_t*>(destination);
  const std::uint8_t* in = data_ + index();
  if (shift() == 0) {
    std::memcpy(out, in, count);
  } else if (count < 8) {
    // The bytes' bits in one word (they lie before the end mark), stored a byte at a time.
    const std::uint64_t bits = peekWord() >> (64 - 8 * count);
    for (std::uint32_t k = 0; k < count; ++k) out[k] = std::uint8_t(bits >> (8 * (count - 1 - k)));
  } else {
    const unsigned s = shift();
    // The stored bytes from in[k] on, moved up by s bits, as eight bytes (nine stored ones read).
    const auto shiftedAt = [&](std::uint32_t k) {
      return __builtin_bswap64(loadBigEndian(in + k) << s | std::uint64_t(in[k + 8] >> (8 - s)));
    };
    // Sixteen bytes a step while seventeen stored bytes remain, then eight while nine remain;
    // the last bytes as the block's last eight, over those already made.
    std::uint32_t k = count > 16 ? shiftedBytesBySixteen(out, in, count, s) : 0;
    for (; count - k >= 8; k += 8) {
      const std::uint64_t bytes = shiftedAt(k);
      std::memcpy(out + k, &bytes, sizeof bytes);
    }
    if (k < count) {
      const std::uint64_t bytes = shiftedAt(count - 8);
      std::memcpy(out + count - 8, &bytes, sizeof bytes);
    }
  }
  position_ += 8 * count;
}

QvString QvDwgStream::readString() {
  const auto count = std::uint16_t(readInt16());
  if (count == 0) return QvString();
  requireBits(std::uint64_t(count) * 8);
  char local[512];
  const char* text = local;
  if (shift() == 0) {
    text = reinterpret_cast<const char*>(data_ + index());
    position_ += 8 * count;
  } else {
    readBytes(local, std::min<std::uint32_t>(count, sizeof local));
    if (count > sizeof local) {
      QvArray<char> held(count);
      held.resize(count);
      std::memcpy(held.mutableData(), local, sizeof local);
      readBytes(held.mutableData() + sizeof local, count - std::uint32_t(sizeof local));
      return QvString(held.begin(), held[count - 1] == 0 ? count - 1 : count, textCodePage());
    }
  }
  const int length = text[count - 1] == 0 ? count - 1 : count;
  if (length == 0) return QvString();
  // Plain text (most names) reads the same in every code page: its wide text is made at once.
  if (qvPlainAsciiBytes(text, std::size_t(length))) return plainText(text, length);
  return QvString(text, length, textCodePage());
}

QvString QvDwgStream::plainText(const char* text, int length) {
  if (length > kLongestKeptText) return QvString::fromPlainAscii(text, length);
  char16_t units[kLongestKeptText];
  qvWidenToUnits(text, std::size_t(length), units);
  return keptText(units, length);
}

QvString QvDwgStream::keptText(const char16_t* units, int length) {
  QvString& kept = keptTexts_[std::size_t(length % kKeptTexts)];
  if (kept.length() != length || std::memcmp(kept.c_str(), units, std::size_t(length) * sizeof(char16_t)) != 0)
    kept = QvString(units, length);
  return kept;
}

QvGePoint2d QvDwgStream::readPoint2d() {
  const double x = readRawDouble();
  return QvGePoint2d(clampCoordinate(x), clampCoordinate(readRawDouble()));
}

QvGePoint3d QvDwgStream::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  return QvGePoint3d(clampCoordinate(x), clampCoordinate(y), clampCoordinate(readDouble()));
}

QvGeScale3d QvDwgStream::readScale3d() {
  QvGeScale3d s;
  if (dwgVersion() < kQvDwgVersionCompact) {
    s.sx = readDouble();
    s.sy = readDouble();
    s.sz = readDouble();
    return s;
  }
  switch (readBits(2)) {
    case 0:
      s.sx = readRawDouble();
      s.sy = readDoubleWithDefault(s.sx);
      s.sz = readDoubleWithDefault(s.sx);
      break;
    case 1:
      s.sy = readDoubleWithDefault(1.0);
      s.sz = readDoubleWithDefault(1.0);
      break;
    case 2:
      s.sx = s.sy = s.sz = readRawDouble();
      break;
    default:
      break;
  }
  return s;
}

std::uintptr_t QvDwgStream::readReference(QvDbReferenceType* kind) {
  const auto code = QvDbReferenceType(readBits(2));
  std::uintptr_t identity = 0;
  readBytes(&identity, sizeof identity);
  if (kind != nullptr) *kind = code;
  return identity;
}

QvDbObjectId QvDwgStream::readCodedValue(QvDbReferenceType* kind) {
  return QvDbObjectId(reinterpret_cast<QvDbStub*>(readReference(kind)));
}

QvGeVector2d QvDwgStream::readVector2d() {
  const QvGePoint2d p = readPoint2d();
  return QvGeVector2d(p.x, p.y);
}

QvGeVector3d QvDwgStream::readVector3d() {
  const QvGePoint3d p = readPoint3d();
  return QvGeVector3d(p.x, p.y, p.z);
}

void QvDwgStream::writeVector2d(const QvGeVector2d& vector) {
  writePoint2d(QvGePoint2d(vector.x, vector.y));
}

void QvDwgStream::writeVector3d(const QvGeVector3d& vector) {
  writePoint3d(QvGePoint3d(vector.x, vector.y, vector.z));
}

std::uint32_t QvDwgStream::takeBits(QvDwgBitArray& bits) {
  const std::uint32_t count = bitsLeft();
  requireBits(count);
  QvArray<std::uint8_t> bytes;
  bytes.resize((count + 7) / 8);
  std::uint8_t* out = bytes.mutableData();
  readBytes(out, count / 8);
  if (const unsigned rest = count % 8) out[count / 8] = std::uint8_t(readBits(rest) << (8 - rest));
  bits.bytes = std::move(bytes);
  bits.bitCount = count;
  return count;
}

// Writing --------------------------------------------------------------------------------------

std::uint8_t* QvDwgStream::writableBytes(std::uint64_t size, std::uint64_t writtenTo) {
  if (array_ == nullptr) qvRaise(eQvNotApplicable);
  if (size > size_) {
    if (size > UINT32_MAX / 8) qvRaise(eQvOutOfMemory);
    // Lengthen to the whole capacity the growth step gives; finishBuffer trims the rest. The
    // bytes the caller writes from the index on are not zeroed first when the index lies in
    // the bytes the array holds.
    const std::uint32_t held = array_->length();
    array_->reserve(std::uint32_t(size));
    const std::uint32_t length = std::max<std::uint32_t>(std::uint32_t(size), array_->capacity());
    if (index() >= held || writtenTo <= held) {
      array_->resize(length);
    } else {
      const auto zeroFrom = std::uint32_t(std::min<std::uint64_t>(writtenTo, length));
      std::memset(array_->lengthenUnset(length) + zeroFrom, 0, length - zeroFrom);
    }
  }
  std::uint8_t* data = array_->mutableData();
  holdBytes(data, array_->length(), true);
  updateLimit();
  return data;
}

void QvDwgStream::recycleBuffer(QvArray<std::uint8_t>& bytes) {
  if (bytes.isEmpty() && bytes.capacity() == 0) return;  // never attached
  const std::uint32_t capacity = bytes.capacity();
  // The bytes a write left; past them the memory holds zeros already (finishBuffer's).
  const std::uint32_t written = bytes.length();
  const bool grown = capacity != kFirstWriteLength;
  if ((grown && (capacity % kWriteGrowthStep != 0 || capacity > kLargestRecycledLength)) ||
      written > kLongestRecycledWrite || bytes.sharedCount() != 1 || bytes.growBy() != kWriteGrowthStep) {
    bytes = QvArray<std::uint8_t>();
    return;
  }
  std::memset(bytes.lengthenUnset(capacity), 0, written);
}

// A growing array and the bits that reach its last 8 bytes go byte by byte.
void QvDwgStream::writeBitsAnywhere(std::uint64_t value, unsigned n) {
  const std::uint32_t start = index();
  const unsigned span = shift() + n;
  std::uint8_t* at = bytesToWrite(start + (span + 7) / 8) + start;
  if (writesInPlace(std::uint64_t(start) + 8)) return writeBits(value, n);  // the array grew past the word
  const std::uint64_t mask = (~std::uint64_t(0) >> (64 - n)) << (64 - span);
  const std::uint64_t bits = (value << (64 - span)) & mask;
  for (unsigned k = 0; k * 8 < span; ++k) {
    const unsigned down = 56 - 8 * k;
    const auto m = std::uint8_t(mask >> down);
    at[k] = std::uint8_t((at[k] & ~m) | std::uint8_t(bits >> down));
  }
  advanceWrittenTo(start * 8 + span);
}

[[gnu::noinline]] void QvDwgStream::writeCodeAndWordAnywhere(std::uint64_t code, unsigned c, std::uint64_t word) {
  writeBits(code << 32 | word >> 32, c + 32);
  writeBits(word & 0xFFFFFFFF, 32);
}

void QvDwgStream::writeRawShort(std::int16_t value) {
  writeBits(__builtin_bswap16(std::uint16_t(value)), 16);
}

void QvDwgStream::writeRawLong(std::int32_t value) {
  writeBits(__builtin_bswap32(std::uint32_t(value)), 32);
}

void QvDwgStream::rewriteRawLong(std::uint32_t at, std::int32_t value) {
  const std::uint32_t back = position();
  setPosition(at);
  writeRawLong(value);
  setPosition(back);
}

void QvDwgStream::writeRawDouble(double value) {
  const std::uint64_t stored = __builtin_bswap64(qvDwgRealBits(value));
  writeCodeAndWord(0, 0, stored);
}

void QvDwgStream::writeInt16(std::int16_t value) {
  const auto v = std::uint16_t(value);
  if (v == 0) {
    writeBits(2, 2);
  } else if (v < 256) {
    writeBits(1 << 8 | v, 10);
  } else if (v == 256) {
    writeBits(3, 2);
  } else {
    writeBits(__builtin_bswap16(v), 2 + 16);  // code 0, then the raw short
  }
}

void QvDwgStream::writeInt32(std::int32_t value) {
  const auto v = std::uint32_t(value);
  if (v == 0) {
    writeBits(2, 2);
  } else if (v < 256) {
    writeBits(1 << 8 | v, 10);
  } else {
    writeBits(__builtin_bswap32(v), 2 + 32);  // code 0, then the raw long
  }
}

void QvDwgStream::writeInt64(std::int64_t value) {
  if (value < 0 || value >= (std::int64_t(1) << 56)) qvRaise(eQvInvalidInput);
  const unsigned count = byteLength(std::uint64_t(value));
  writeBits(count, 3);
  if (count != 0) writeBits(__builtin_bswap64(std::uint64_t(value)) >> (64 - 8 * count), 8 * count);
}

void QvDwgStream::writeDouble(double value) {
  if (value == 0.0) {
    writeBits(2, 2);
  } else if (value == 1.0) {
    writeBits(1, 2);
  } else {
    writeCodedRawDouble(*this, 0, value);
  }
}

void QvDwgStream::writeDoubleWithDefault(double value, double defaultValue) {
  if (value == defaultValue) return writeBits(0, 2);
  const std::uint64_t v = qvDwgRealBits(value);
  const std::uint64_t d = qvDwgRealBits(defaultValue);
  if ((v >> 48) != (d >> 48)) return writeCodedRawDouble(*this, 3, value);
  const std::uint64_t low = __builtin_bswap32(std::uint32_t(v));
  if (((v >> 32) & 0xFFFF) == ((d >> 32) & 0xFFFF)) return writeBits(std::uint64_t(1) << 32 | low, 2 + 32);
  writeBits(std::uint64_t(2) << 48 | std::uint64_t(__builtin_bswap16(std::uint16_t(v >> 32))) << 32 | low, 2 + 16 + 32);
}

void QvDwgStream::writePoint3dWithDefault(const QvGePoint3d& point, const QvGePoint3d& defaultPoint) {
  writeDoubleWithDefault(point.x, defaultPoint.x);
  writeDoubleWithDefault(point.y, defaultPoint.y);
  writeDoubleWithDefault(point.z, defaultPoint.z);
}

void QvDwgStream::writeLinePoints(const QvGePoint3d& start, const QvGePoint3d& end) {
  const bool flat = start.z == 0.0 && end.z == 0.0;
  writeBoolean(flat);
  writeRawDouble(start.x);
  writeDoubleWithDefault(end.x, start.x);
  writeRawDouble(start.y);
  writeDoubleWithDefault(end.y, start.y);
  if (!flat) {
    writeRawDouble(start.z);
    writeDoubleWithDefault(end.z, start.z);
  }
}

void QvDwgStream::writeHandleWithCode(int code, std::uint64_t handle) {
  const unsigned count = byteLength(handle);
  const std::uint64_t head = std::uint64_t(code & 0x0F) << 4 | count;
  // The code byte and a handle of up to six bytes, highest first, go as one run of bits.
  if (count <= 6) return writeBits(head << (8 * count) | handle, 8 + 8 * count);
  writeLongHandle(head, handle, count);
}

[[gnu::noinline]] void QvDwgStream::writeLongHandle(std::uint64_t head, std::uint64_t handle, unsigned count) {
  writeBits(head, 8);
  for (unsigned k = count; k > 0; --k) writeBits((handle >> (8 * (k - 1))) & 0xFF, 8);
}

void QvDwgStream::writeRelativeHandle(std::uint64_t base, std::uint64_t target) {
  if (target == 0) return writeHandleWithCode(4, 0);
  const bool forward = target > base;
  const std::uint64_t distance = forward ? target - base : base - target;
  if (distance == 1) return writeHandleWithCode(forward ? 6 : 8, 0);
  if (byteLength(distance) > byteLength(target)) return writeHandleWithCode(4, target);
  writeHandleWithCode(forward ? 10 : 12, distance);
}

void QvDwgStream::writeBytes(const void* source, std::uint32_t count) {
  if (count == 0) return;
  const bool overZeros = appendsOverZeros();
  // Every byte up to the last is written, and with a shift the one after it too.
  const std::uint64_t end = std::uint64_t(index()) + count;
  std::uint8_t* at = bytesToWrite(end + 1, shift() == 0 ? end : end + 1) + index();
  const auto* in = static_cast<const std::uint8_t*>(source);
  if (shift() == 0) {
    // Whole bytes (the large xrecords and proxy data of a save) by the page copies' moves.
    qvDwgCopyShort(at, in, count);
  } else {
    const unsigned s = shift();
    const auto keep = std::uint8_t(0xFF00 >> s);
    // Eight bytes a step, carrying the low bits of each word into the next, then the bytes left
    // in one word; the byte after the last holds the last byte's low bits, its other bits
    // cleared.
    std::uint64_t carry = std::uint64_t(at[0] & keep) << 56;
    std::uint32_t k = 0;
    // A long block: its first byte under the kept bits, then steps from the bytes either side.
    if (count > 16) {
      at[0] = std::uint8_t((carry >> 56) | in[0] >> s);
      // at[1 + j] takes in[j]'s low bits over in[j + 1]'s high ones.
      k = 1 + shiftedBytesBySixteen(at + 1, in, count - 1, 8 - s);
      carry = std::uint64_t(std::uint8_t(in[k - 1] << (8 - s))) << 56;
    }
    for (; count - k >= 8; k += 8) {
      std::uint64_t stored;
      std::memcpy(&stored, in + k, sizeof stored);
      const std::uint64_t word = __builtin_bswap64(stored);
      const std::uint64_t bytes = __builtin_bswap64(carry | word >> s);
      std::memcpy(at + k, &bytes, sizeof bytes);
      carry = word << (64 - s);
    }
    // Fewer than eight bytes left: with the carry they fill the bytes from at[k] to at[count]
    // (taken as the block's last eight moved up when it has eight; over zeros, the eight bytes
    // from at[k] are stored as one word, the bytes after at[count] staying zero).
    const std::uint32_t rest = count - k;
    std::uint64_t tail = 0;
    if (rest != 0 && count >= 8) {
      tail = loadBigEndian(in + count - 8) << (8 * (8 - rest));
    } else {
      for (std::uint32_t j = 0; j < rest; ++j) tail |= std::uint64_t(in[k + j]) << (56 - 8 * j);
    }
    const std::uint64_t last = carry | tail >> s;
    if (overZeros && std::uint64_t(index()) + k + 8 <= size_) {
      storeBigEndian(at + k, last);
    } else {
      for (std::uint32_t j = 0; j <= rest; ++j) at[k + j] = std::uint8_t(last >> (56 - 8 * j));
    }
  }
  position_ += 8 * count;
  raiseEndMark();
}

void QvDwgStream::writeString(const QvString& text) {
  // The narrow bytes kept with the text or narrowed on the stack, else a narrow copy made.
  char room[kStackNarrowUnits];
  if (const std::string_view narrow = text.narrowView(textCodePage(), room, int(sizeof room)); narrow.data())
    return writeNarrowText(narrow, text);
  const QvAnsiString narrow(text, textCodePage());
  writeNarrowText({narrow.c_str(), std::size_t(narrow.length())}, text);
}

std::uint32_t QvDwgStream::noteCutText(std::uint32_t units, std::uint32_t kept, bool narrow, const QvString& text) {
  if (cutTexts_ == nullptr) qvRequireDwgTextFits(units, text, narrow);
  cutTexts_->push_back({units, kept, narrow, text});
  return kept;
}

void QvDwgStream::writeNarrowText(std::string_view narrow, const QvString& text) {
  auto count = std::uint32_t(narrow.size());
  // A cut text ends before a two-byte character or an escape it would split.
  if (count > kQvDwgMaxTextUnits)
    count = noteCutText(count,
                        std::uint32_t(qvWholeNarrowCharacters(narrow.data(), int(count), int(kQvDwgMaxTextUnits),
                                                              textCodePage())),
                        true, text);
  writeInt16(std::int16_t(std::uint16_t(count)));
  writeBytes(narrow.data(), count);
}

void QvDwgStream::writePoint2d(const QvGePoint2d& point) {
  writeRawDouble(point.x);
  writeRawDouble(point.y);
}

void QvDwgStream::writePoint3d(const QvGePoint3d& point) {
  writeDouble(point.x);
  writeDouble(point.y);
  writeDouble(point.z);
}

void QvDwgStream::writeScale3d(const QvGeScale3d& scale) {
  if (dwgVersion() < kQvDwgVersionCompact) {
    writeDouble(scale.sx);
    writeDouble(scale.sy);
    writeDouble(scale.sz);
    return;
  }
  const std::uint64_t one = qvDwgRealBits(1.0);
  if (qvDwgRealBits(scale.sx) == one) {
    if (qvDwgRealBits(scale.sy) == one && qvDwgRealBits(scale.sz) == one) return writeBits(3, 2);
    writeBits(1, 2);
    writeDoubleWithDefault(scale.sy, 1.0);
    writeDoubleWithDefault(scale.sz, 1.0);
  } else if (scale.sy == scale.sz && scale.sz == scale.sx) {
    writeBits(2, 2);
    writeRawDouble(scale.sx);
  } else {
    writeBits(0, 2);
    writeRawDouble(scale.sx);
    writeDoubleWithDefault(scale.sy, scale.sx);
    writeDoubleWithDefault(scale.sz, scale.sx);
  }
}

void QvDwgStream::writeReference(QvDbReferenceType kind, std::uintptr_t identity) {
  writeBits(std::uint64_t(kind) & 3, 2);
  writeBytes(&identity, sizeof identity);
}

std::uint32_t QvDwgStream::putBits(const QvDwgBitArray& bits) {
  if (std::uint64_t(bits.bytes.length()) * 8 < bits.bitCount) qvRaiseInvalidIndex();
  putBitRun(bits.bytes.begin(), bits.bitCount);
  return bits.bitCount;
}

std::uint32_t QvDwgStream::takeDataBits(QvArray<std::uint8_t>& bytes) {
  QvDwgBitArray bits;
  takeBits(bits);
  bytes = std::move(bits.bytes);
  return bits.bitCount;
}

void QvDwgStream::putDataBits(const QvArray<std::uint8_t>& bytes, std::uint32_t bitCount) {
  putBits({bytes, bitCount});
}

void QvDwgStream::putBitRun(const std::uint8_t* bytes, std::uint32_t count) {
  writeBytes(bytes, count / 8);
  if (const unsigned rest = count % 8) writeBits(bytes[count / 8] >> (8 - rest), rest);
}

// Wide texts -----------------------------------------------------------------------------------

QvString QvDwgR21Stream::readString() {
  const auto count = std::uint16_t(readInt16());
  if (count == 0) return QvString();
  requireBits(std::uint64_t(count) * 16);
  char16_t local[256];
  QvArray<char16_t> held;
  char16_t* units = local;
  if (count > 256) {
    held.resize(count);
    units = held.mutableData();
  }
  // Each unit is stored low byte first: the stored bytes in one run are the units on a
  // little-endian machine, swapped on any other.
  QvDwgStream::readBytes(units, std::uint32_t(count) * 2);
  if constexpr (std::endian::native != std::endian::little)
    for (std::uint32_t k = 0; k < count; ++k) units[k] = char16_t(__builtin_bswap16(std::uint16_t(units[k])));
  if (count <= kLongestKeptText) return keptText(units, count);
  return QvString(units, count);
}

void QvDwgR21Stream::writeString(const QvString& text) {
  const char16_t* units = text.c_str();
  auto count = std::uint32_t(text.length());
  // A cut text ends before a surrogate pair it would split.
  if (count > kQvDwgMaxTextUnits)
    count = noteCutText(count, std::uint32_t(qvWholeWideUnits(units, int(kQvDwgMaxTextUnits))), false, text);
  writeInt16(std::int16_t(std::uint16_t(count)));
  for (std::uint32_t k = 0; k < count; ++k)
    writeBits(__builtin_bswap16(std::uint16_t(units[k])), 16);
}
