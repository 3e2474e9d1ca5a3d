#include "common/checksums/crc_fold.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/checksums/carryless_steps.h"
#include "common/processor/processor_features.h"
#endif

namespace {

constexpr int kSlices = 8;

// Table n, entry i: the CRC of the byte i followed by n zero bytes under the reflected
// polynomial, so that eight bytes fold in with eight look-ups.
template <class T, T kPolynomial>
constexpr std::array<std::array<T, 256>, kSlices> crcTables() {
  std::array<std::array<T, 256>, kSlices> tables{};
  for (unsigned i = 0; i < 256; ++i) {
    T v = T(i);
    for (int k = 0; k < 8; ++k) v = (v & 1) ? T((v >> 1) ^ kPolynomial) : T(v >> 1);
    tables[0][i] = v;
  }
  for (std::size_t n = 1; n < kSlices; ++n)
    for (unsigned i = 0; i < 256; ++i)
      tables[n][i] = T((tables[n - 1][i] >> 8) ^ tables[0][tables[n - 1][i] & 0xFF]);
  return tables;
}

constexpr auto kCrc16Tables = crcTables<std::uint16_t, 0xA001>();
constexpr auto kCrc32Tables = crcTables<std::uint32_t, 0xEDB88320u>();
static_assert(kCrc16Tables[0][1] == 0xC0C1 && kCrc16Tables[0][3] == 0x0140);
static_assert(kCrc32Tables[0][1] == 0x77073096 && kCrc32Tables[0][3] == 0x990951BA);

std::uint64_t littleEndian64(const std::uint8_t* p) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word |= std::uint64_t(p[i]) << (8 * i);
  return word;
}

// The reflected CRCs of 32 bits or fewer fold sixteen bytes a step by carry-less products
// where the processor has them. A CRC of n < 32 bits is the 32-bit CRC of its polynomial
// times x^(32 - n): its reflected form is the same number, its value the low n bits.
// Constants are x^e modulo the polynomial, reflected into 32 bits and shifted left once.
struct CarrylessConstants {
  std::uint64_t fold2080, fold2016, fold512, fold448, fold128, fold64, fold32, quotient, polynomial;
};

constexpr std::uint64_t reflectBits(std::uint64_t v, int n) {
  std::uint64_t r = 0;
  for (int i = 0; i < n; ++i)
    if ((v >> i) & 1) r |= std::uint64_t(1) << (n - 1 - i);
  return r;
}

// x^e modulo x^32 + normal (normal: the low 32 coefficients, highest power first).
constexpr std::uint32_t powerModulo(int e, std::uint32_t normal) {
  std::uint32_t r = 1;
  for (int i = 0; i < e; ++i) r = (r & 0x80000000u) ? (r << 1) ^ normal : r << 1;
  return r;
}

// x^64 divided by x^32 + normal, the remainder dropped (33 bits), by long division: window
// holds the 33 dividend bits that the next quotient bit i is taken from.
constexpr std::uint64_t quotientOfX64(std::uint32_t normal) {
  const std::uint64_t divisor = (std::uint64_t(1) << 32) | normal;
  std::uint64_t window = std::uint64_t(1) << 32, quotient = 0;
  for (int i = 32; i >= 0; --i, window <<= 1) {
    if ((window >> 32) & 1) {
      quotient |= std::uint64_t(1) << i;
      window ^= divisor;
    }
  }
  return quotient;
}

constexpr CarrylessConstants carrylessConstants(std::uint32_t reflectedPolynomial) {
  const auto normal = std::uint32_t(reflectBits(reflectedPolynomial, 32));
  auto constant = [normal](int e) { return reflectBits(powerModulo(e, normal), 32) << 1; };
  return {constant(2048 + 32), constant(2048 - 32), constant(512 + 32), constant(512 - 32), constant(128 + 32), constant(128 - 32), constant(64),
          reflectBits(quotientOfX64(normal), 33), reflectBits((std::uint64_t(1) << 32) | normal, 33)};
}

constexpr CarrylessConstants kCrc16Carryless = carrylessConstants(0xA001);
constexpr CarrylessConstants kCrc32Carryless = carrylessConstants(0xEDB88320u);
static_assert(kCrc32Carryless.fold512 == 0x154442BD4 && kCrc32Carryless.fold448 == 0x1C6E41596 &&
              kCrc32Carryless.fold128 == 0x1751997D0 && kCrc32Carryless.fold64 == 0xCCAA009E &&
              kCrc32Carryless.fold32 == 0x163CD6124 && kCrc32Carryless.quotient == 0x1F7011641 &&
              kCrc32Carryless.polynomial == 0x1DB710641);

#if defined(__x86_64__)
// The block length from which the 512-bit products pay for their set-up.
constexpr std::size_t kWideFrom = 256;

// Byte shuffles of a 16-byte lane: from kLaneShifts + r the lane moved up by 16 - r bytes
// (zeros below), from kLaneShifts + 16 + r moved down by r bytes (zeros above); 0x80 gives 0.
alignas(16) constexpr std::uint8_t kLaneShifts[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// The rest of a fold from the lane x as it stands after the bytes before at: sixteen bytes a
// step, then the last r < 16 bytes move the lane on by r bytes, the r bytes it pushes out
// folded over the rest; then the lane reduced to the value.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline std::uint32_t foldLaneOn(
    const CarrylessConstants& k, __m128i x, const std::uint8_t* p, std::size_t at, std::size_t count) {
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i fold = _mm_set_epi64x(std::int64_t(k.fold64), std::int64_t(k.fold128));
  for (; at + 16 <= count; at += 16) x = carrylessFoldOnto(x, fold, load(p + at));
  if (const std::size_t r = count - at; r != 0) {
    const __m128i up = load(kLaneShifts + r), down = load(kLaneShifts + 16 + r);
    // The lane's last 16 - r bytes, then the r bytes left (the data's last 16 bytes end there).
    const __m128i moved = _mm_blendv_epi8(load(p + count - 16), _mm_shuffle_epi8(x, down), up);
    x = carrylessFoldOnto(_mm_shuffle_epi8(x, up), fold, moved);
  }
  x = _mm_xor_si128(_mm_clmulepi64_si128(x, fold, 0x10), _mm_srli_si128(x, 8));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, std::int64_t(k.fold32)), 0x00),
                    _mm_srli_si128(x, 4));
  const __m128i barrett = _mm_set_epi64x(std::int64_t(k.quotient), std::int64_t(k.polynomial));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return std::uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

// The rest of a fold from four lanes of sixteen bytes side by side as they stand after the
// bytes before at: 64 bytes on at a step, each lane independent of the others, then the four
// folded into one and that lane on.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline std::uint32_t foldLanesOn(
    const CarrylessConstants& k, __m128i x, __m128i x1, __m128i x2, __m128i x3, const std::uint8_t* p,
    std::size_t at, std::size_t count) {
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i fold = _mm_set_epi64x(std::int64_t(k.fold64), std::int64_t(k.fold128));
  const __m128i fold4 = _mm_set_epi64x(std::int64_t(k.fold448), std::int64_t(k.fold512));
  for (; at + 64 <= count; at += 64) {
    x = carrylessFoldOnto(x, fold4, load(p + at));
    x1 = carrylessFoldOnto(x1, fold4, load(p + at + 16));
    x2 = carrylessFoldOnto(x2, fold4, load(p + at + 32));
    x3 = carrylessFoldOnto(x3, fold4, load(p + at + 48));
  }
  const __m128i one = carrylessFoldOnto(carrylessFoldOnto(carrylessFoldOnto(x, fold, x1), fold, x2), fold, x3);
  return foldLaneOn(k, one, p, at, count);
}

// foldCarryless where the processor has 512-bit carry-less products, for kWideFrom bytes or
// more: sixteen lanes in four registers fold 256 bytes on at a step, then the registers fold
// into one, whose four lanes go on as foldCarryless's four.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) std::uint32_t foldCarrylessWide(
    const CarrylessConstants& k, std::uint32_t value, const std::uint8_t* p, std::size_t count) {
  const auto fold4 = std::int64_t(k.fold512), fold4High = std::int64_t(k.fold448);
  const auto fold16 = std::int64_t(k.fold2080), fold16High = std::int64_t(k.fold2016);
  const __m512i past512 = _mm512_set4_epi64(fold4High, fold4, fold4High, fold4);
  const __m512i past2048 = _mm512_set4_epi64(fold16High, fold16, fold16High, fold16);
  __m512i z = _mm512_xor_si512(_mm512_loadu_si512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(value))));
  __m512i z1 = _mm512_loadu_si512(p + 64), z2 = _mm512_loadu_si512(p + 128), z3 = _mm512_loadu_si512(p + 192);
  std::size_t at = 256;
  for (; at + 256 <= count; at += 256) {
    z = carrylessFoldWideOnto(z, past2048, _mm512_loadu_si512(p + at));
    z1 = carrylessFoldWideOnto(z1, past2048, _mm512_loadu_si512(p + at + 64));
    z2 = carrylessFoldWideOnto(z2, past2048, _mm512_loadu_si512(p + at + 128));
    z3 = carrylessFoldWideOnto(z3, past2048, _mm512_loadu_si512(p + at + 192));
  }
  alignas(64) __m128i lanes[4];
  const __m512i two = carrylessFoldWideOnto(carrylessFoldWideOnto(z, past512, z1), past512, z2);
  const __m512i one = carrylessFoldWideOnto(two, past512, z3);
  _mm512_store_si512(lanes, one);
  return foldLanesOn(k, lanes[0], lanes[1], lanes[2], lanes[3], p, at, count);
}

// Folds count (16 or more) bytes into value: from 128 bytes on in four lanes (foldLanesOn),
// below in one (foldLaneOn). The entries below compile these steps for their instruction sets.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline std::uint32_t foldCarrylessSteps(
    const CarrylessConstants& k, std::uint32_t value, const std::uint8_t* p, std::size_t count) {
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i x = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(value)));
  if (count >= 128) return foldLanesOn(k, x, load(p + 16), load(p + 32), load(p + 48), p, 64, count);
  return foldLaneOn(k, x, p, 16, count);
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t foldCarryless(const CarrylessConstants& k, std::uint32_t value,
                                                                     const std::uint8_t* p, std::size_t count) {
  return foldCarrylessSteps(k, value, p, count);
}

// The same steps in the three-operand encoding of the AVX machines: a product no longer
// overwrites its lane, so no lane is copied before its two products, and the next bytes are
// added straight from memory.
__attribute__((target("avx2,pclmul,sse4.1"))) std::uint32_t foldCarrylessAvx(const CarrylessConstants& k,
                                                                             std::uint32_t value,
                                                                             const std::uint8_t* p, std::size_t count) {
  return foldCarrylessSteps(k, value, p, count);
}

// The fastest steps the processor has, asked once. Each kind of steps needs what the ones
// before it need: 512-bit products come with AVX2, which comes with the SSE products.
CrcFoldSteps fastestSteps() {
  static const CrcFoldSteps has = !(Processor().pclmul && Processor().sse41) ? CrcFoldSteps::tables
                                  : !Processor().avx2                        ? CrcFoldSteps::carryless
                                  : ProcessorHasWideCarryless()              ? CrcFoldSteps::wide
                                                                             : CrcFoldSteps::carrylessAvx;
  return has;
}
#else
CrcFoldSteps fastestSteps() { return CrcFoldSteps::tables; }
#endif

// The products fold from one whole lane on; shorter blocks go through the tables.
constexpr std::uint32_t kCarrylessFrom = 16;

template <class T>
T foldBytes(CrcFoldSteps steps, const std::array<std::array<T, 256>, kSlices>& tables,
            const CarrylessConstants& carryless, T value, const void* bytes, std::uint32_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t v = value;
#if defined(__x86_64__)
  if (count >= kCarrylessFrom) {
    switch (steps) {
      case CrcFoldSteps::wide:
        if (count >= kWideFrom) return T(foldCarrylessWide(carryless, v, p, count));
        [[fallthrough]];
      case CrcFoldSteps::carrylessAvx:
        return T(foldCarrylessAvx(carryless, v, p, count));
      case CrcFoldSteps::carryless:
        return T(foldCarryless(carryless, v, p, count));
      case CrcFoldSteps::tables:
        break;
    }
  }
#else
  (void)steps;
  (void)carryless;
#endif
  for (; count >= 8; count -= 8, p += 8) {
    const std::uint64_t x = littleEndian64(p) ^ v;
    std::uint32_t folded = 0;
    for (int i = 0; i < kSlices; ++i) folded ^= tables[kSlices - 1 - i][(x >> (8 * i)) & 0xFF];
    v = folded;
  }
  for (; count > 0; --count, ++p) v = (v >> 8) ^ tables[0][(v ^ *p) & 0xFF];
  return T(v);
}

}  // namespace

bool crcFoldStepsAvailable(CrcFoldSteps steps) { return steps <= fastestSteps(); }

std::uint16_t crcFold16By(CrcFoldSteps steps, std::uint16_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(steps, kCrc16Tables, kCrc16Carryless, value, bytes, count);
}

std::uint32_t crcFold32By(CrcFoldSteps steps, std::uint32_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(steps, kCrc32Tables, kCrc32Carryless, value, bytes, count);
}

std::uint16_t crcFold16(std::uint16_t value, const void* bytes, std::uint32_t count) {
  return crcFold16By(fastestSteps(), value, bytes, count);
}

std::uint32_t crcFold32(std::uint32_t value, const void* bytes, std::uint32_t count) {
  return crcFold32By(fastestSteps(), value, bytes, count);
}
