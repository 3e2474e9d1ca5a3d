#include "common/checksums/crc_fold.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>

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
  std::uint64_t fold512, fold448, fold128, fold64, fold32, quotient, polynomial;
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
  return {constant(512 + 32), constant(512 - 32), constant(128 + 32), constant(128 - 32), constant(64),
          reflectBits(quotientOfX64(normal), 33), reflectBits((std::uint64_t(1) << 32) | normal, 33)};
}

constexpr CarrylessConstants kCrc16Carryless = carrylessConstants(0xA001);
constexpr CarrylessConstants kCrc32Carryless = carrylessConstants(0xEDB88320u);
static_assert(kCrc32Carryless.fold512 == 0x154442BD4 && kCrc32Carryless.fold448 == 0x1C6E41596 &&
              kCrc32Carryless.fold128 == 0x1751997D0 && kCrc32Carryless.fold64 == 0xCCAA009E &&
              kCrc32Carryless.fold32 == 0x163CD6124 && kCrc32Carryless.quotient == 0x1F7011641 &&
              kCrc32Carryless.polynomial == 0x1DB710641);

#if defined(__x86_64__)
// x carried forward over the bits that fold's pair of constants stands for, xored with next.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i foldOnto(__m128i x, __m128i fold, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, fold, 0x00), _mm_clmulepi64_si128(x, fold, 0x11)),
                       next);
}

// Folds count (a positive multiple of 16) bytes into value: four running blocks of sixteen
// bytes side by side while 64 bytes or more are left, so that the products of one block do
// not wait for those of the one before; then the four folded into one, the rest sixteen bytes
// a step. Written once, compiled twice below: with the older encoding and with the one of
// three operands, whose products and sums take their bytes straight from memory.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline std::uint32_t foldCarrylessSteps(
    const CarrylessConstants& k, std::uint32_t value, const std::uint8_t* p, std::size_t count) {
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i fold = _mm_set_epi64x(std::int64_t(k.fold64), std::int64_t(k.fold128));
  __m128i x = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(value)));
  std::size_t at = 16;
  if (count >= 64) {
    const __m128i fold4 = _mm_set_epi64x(std::int64_t(k.fold448), std::int64_t(k.fold512));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    for (at = 64; count - at >= 64; at += 64) {
      x = foldOnto(x, fold4, load(p + at));
      x1 = foldOnto(x1, fold4, load(p + at + 16));
      x2 = foldOnto(x2, fold4, load(p + at + 32));
      x3 = foldOnto(x3, fold4, load(p + at + 48));
    }
    x = foldOnto(foldOnto(foldOnto(x, fold, x1), fold, x2), fold, x3);
  }
  for (; at < count; at += 16) x = foldOnto(x, fold, load(p + at));
  x = _mm_xor_si128(_mm_clmulepi64_si128(x, fold, 0x10), _mm_srli_si128(x, 8));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, std::int64_t(k.fold32)), 0x00),
                    _mm_srli_si128(x, 4));
  const __m128i barrett = _mm_set_epi64x(std::int64_t(k.quotient), std::int64_t(k.polynomial));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return std::uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t foldCarryless(
    const CarrylessConstants& k, std::uint32_t value, const std::uint8_t* p, std::size_t count) {
  return foldCarrylessSteps(k, value, p, count);
}

__attribute__((target("pclmul,sse4.1,avx"))) std::uint32_t foldCarrylessVex(
    const CarrylessConstants& k, std::uint32_t value, const std::uint8_t* p, std::size_t count) {
  return foldCarrylessSteps(k, value, p, count);
}

using CarrylessFold = std::uint32_t (*)(const CarrylessConstants&, std::uint32_t, const std::uint8_t*, std::size_t);

// The folding the processor can run (null when it has no carry-less products), chosen once.
CarrylessFold carrylessFold() {
  static const CarrylessFold chosen = [] {
    const ProcessorFeatures& cpu = Processor();
    if (!cpu.pclmul || !cpu.sse41) return CarrylessFold(nullptr);
    return cpu.avx2 ? CarrylessFold(&foldCarrylessVex) : CarrylessFold(&foldCarryless);
  }();
  return chosen;
}
#endif

// Below this many bytes the tables fold faster than the set-up of the products pays.
constexpr std::uint32_t kCarrylessFrom = 64;

template <class T>
T foldBytes(const std::array<std::array<T, 256>, kSlices>& tables, const CarrylessConstants& carryless,
            T value, const void* bytes, std::uint32_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t v = value;
#if defined(__x86_64__)
  if (count >= kCarrylessFrom && carrylessFold() != nullptr) {
    const std::uint32_t whole = count & ~std::uint32_t(15);
    v = carrylessFold()(carryless, v, p, whole);
    p += whole;
    count -= whole;
  }
#else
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

std::uint16_t crcFold16(std::uint16_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(kCrc16Tables, kCrc16Carryless, value, bytes, count);
}

std::uint32_t crcFold32(std::uint32_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(kCrc32Tables, kCrc32Carryless, value, bytes, count);
}
