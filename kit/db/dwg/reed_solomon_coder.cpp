#include "kit/db/dwg/reed_solomon_coder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"
#endif

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

// Fills the entries of a table of 256 whose entries 0 (zero) and of single bits (1, 2, 4 ... 128)
// are set: entry bit + v, for v below bit, becomes the sum (sum(a, b)) of the entries of bit
// and of v.
template <class T, class Sum>
void fillFromBits(T* table, Sum&& sum) {
  for (unsigned bit = 2; bit < 256; bit <<= 1)
    for (unsigned v = 1; v < bit; ++v) table[bit + v] = sum(table[bit], table[v]);
}

}  // namespace

QvReedSolomonCoder::QvReedSolomonCoder(unsigned fieldPolynomial, int t) : t_(t) {
  if (t < 1 || t > 127 || fieldPolynomial < 0x100 || fieldPolynomial > 0x1FF) throw QvError(eQvInvalidInput);
  unsigned x = 1;
  for (std::size_t i = 0; i < 255; ++i) {
    exp_[i] = exp_[i + 255] = std::uint8_t(x);
    log_[x] = std::uint8_t(i);
    x <<= 1;
    if (x & 0x100) x ^= fieldPolynomial;
  }
  exp_[510] = exp_[0];
  // g(x) = (x - 2^1)(x - 2^2)...(x - 2^2t).
  generator_[0] = 1;
  for (int root = 1; root <= 2 * t; ++root) {
    const std::uint8_t r = exp_[std::size_t(root)];
    for (int i = root; i > 0; --i)
      generator_[std::size_t(i)] = generator_[std::size_t(i - 1)] ^ multiply(generator_[std::size_t(i)], r);
    generator_[0] = multiply(generator_[0], r);
  }
  // Every table below maps a byte linearly (over the bits): entry v is the sum of the entries
  // of v's bits, so only the entries of single bits are multiplied out.
  timesRoot_.resize(256 * checkSize());
  for (std::size_t s = 0; s < checkSize(); ++s) {
    std::uint8_t* row = timesRoot_.data() + 256 * s;
    for (unsigned bit = 1; bit < 256; bit <<= 1) row[bit] = multiply(std::uint8_t(bit), exp_[s + 1]);
    fillFromBits(row, [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a ^ b); });
  }
  if (checkSize() == 16) {
    timesGenerator_.resize(256);
    for (unsigned bit = 1; bit < 256; bit <<= 1)
      for (std::size_t i = 0; i < checkSize(); ++i)
        timesGenerator_[bit][i / 8] |= std::uint64_t(multiply(std::uint8_t(bit), generator_[i])) << (8 * (i % 8));
    fillFromBits(timesGenerator_.data(), [](const std::array<std::uint64_t, 2>& a, const std::array<std::uint64_t, 2>& b) {
      return std::array<std::uint64_t, 2>{a[0] ^ b[0], a[1] ^ b[1]};
    });
  }
  if (checkSize() == 4) {
    fourSteps_.resize(4 * 256);
    for (std::size_t j = 0; j < 4; ++j) {
      // x^(j+4) mod g: x^j stepped four times, each step multiplying by x modulo g.
      std::uint8_t power[4] = {};
      power[j] = 1;
      for (int step = 0; step < 4; ++step) {
        const std::uint8_t top = power[3];
        for (std::size_t i = 3; i > 0; --i) power[i] = power[i - 1] ^ multiply(top, generator_[i]);
        power[0] = multiply(top, generator_[0]);
      }
      std::uint32_t* row = fourSteps_.data() + 256 * j;
      for (unsigned bit = 1; bit < 256; bit <<= 1)
        for (std::size_t i = 0; i < 4; ++i) row[bit] |= std::uint32_t(multiply(std::uint8_t(bit), power[i])) << (8 * i);
      fillFromBits(row, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
    }
  }
}

namespace {

// Horner's rule for the syndromes over the word's bytes from the highest power down: the data
// bytes d(k-1) .. d0, then the check bytes c(2t-1) .. c0. All syndromes step together, so each
// byte is read once; M, the number of syndromes, is fixed for the coders in use so that they
// stay in registers.
template <std::size_t M>
void hornerSyndromes(const std::uint8_t* word, std::size_t k, const std::uint8_t* timesRoot,
                     std::uint8_t* syndromes) {
  std::uint8_t value[M] = {};
  auto step = [&](std::uint8_t byte) {
    for (std::size_t s = 0; s < M; ++s) value[s] = timesRoot[256 * s + value[s]] ^ byte;
  };
  for (std::size_t i = k; i-- > 0;) step(word[i]);
  for (std::size_t i = M; i-- > 0;) step(word[k + i]);
  std::copy(value, value + M, syndromes);
}

void hornerSyndromes(const std::uint8_t* word, std::size_t k, std::size_t m, const std::uint8_t* timesRoot,
                     std::uint8_t* syndromes) {
  for (std::size_t s = 0; s < m; ++s) {
    const std::uint8_t* times = timesRoot + 256 * s;
    std::uint8_t value = 0;
    for (std::size_t i = k; i-- > 0;) value = times[value] ^ word[i];
    for (std::size_t i = m; i-- > 0;) value = times[value] ^ word[k + i];
    syndromes[s] = value;
  }
}

// The remainder of the word's polynomial divided by g, M bytes in two words (the byte of
// x^(M-1) highest), taking the bytes from the highest power down as hornerSyndromes does:
// each step multiplies the remainder by x, adds the byte, and takes the leading term's
// multiple of g away.
bool remainderIsZero16(const std::uint8_t* word, std::size_t k, const std::array<std::uint64_t, 2>* timesGenerator) {
  std::uint64_t low = 0, high = 0;
  auto step = [&](std::uint8_t byte) {
    const auto& g = timesGenerator[high >> 56];
    high = ((high << 8) | (low >> 56)) ^ g[1];
    low = ((low << 8) | byte) ^ g[0];
  };
  for (std::size_t i = k; i-- > 0;) step(word[i]);
  for (std::size_t i = 16; i-- > 0;) step(word[k + i]);
  return low == 0 && high == 0;
}

// The same for four check bytes, four bytes a step: after bytes b3 b2 b1 b0 (the highest power
// first) the remainder r becomes r x^4 mod g plus b3 x^3 + ... + b0, which is the sum of the
// table rows of r's bytes and the four bytes read as a little-endian number.
bool remainderIsZero4(const std::uint8_t* word, std::size_t k, const std::uint32_t* fourSteps) {
  std::uint32_t r = 0;
  auto stepFour = [&](const std::uint8_t* at) {
    std::uint32_t bytes;
    std::memcpy(&bytes, at, 4);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
    r = fourSteps[r & 0xFF] ^ fourSteps[256 + ((r >> 8) & 0xFF)] ^ fourSteps[512 + ((r >> 16) & 0xFF)] ^
        fourSteps[768 + (r >> 24)] ^ bytes;
  };
  // The top k mod 4 data bytes alone, as four-byte steps whose higher bytes are zero.
  std::size_t i = k - k % 4;
  if (i != k) {
    std::uint8_t top[4] = {};
    std::memcpy(top, word + i, k - i);
    stepFour(top);
  }
  while (i != 0) {
    i -= 4;
    stepFour(word + i);
  }
  stepFour(word + k);
  return r == 0;
}

}  // namespace

bool QvReedSolomonCoder::dividesClean(const std::uint8_t* word) const {
  if (checkSize() == 16) return remainderIsZero16(word, dataSize(), timesGenerator_.data());
  if (checkSize() == 4) return remainderIsZero4(word, dataSize(), fourSteps_.data());
  return false;
}

bool QvReedSolomonCoder::findSyndromes(const std::uint8_t* word, std::uint8_t* syndromes) const {
  const std::size_t k = dataSize(), m = checkSize();
  if (m == 4)
    hornerSyndromes<4>(word, k, timesRoot_.data(), syndromes);
  else if (m == 16)
    hornerSyndromes<16>(word, k, timesRoot_.data(), syndromes);
  else
    hornerSyndromes(word, k, m, timesRoot_.data(), syndromes);
  return std::all_of(syndromes, syndromes + m, [](std::uint8_t s) { return s == 0; });
}

void QvReedSolomonCoder::encode(std::uint8_t* word) const {
  const std::size_t k = dataSize(), m = checkSize();
  std::uint8_t* check = word + k;
  std::memset(check, 0, m);
  // The shift register: feed d(k-1) down to d0; the register holds the remainder, lowest
  // power first.
  for (std::size_t i = k; i-- > 0;) {
    const std::uint8_t feedback = word[i] ^ check[m - 1];
    for (std::size_t j = m - 1; j > 0; --j) check[j] = check[j - 1] ^ multiply(feedback, generator_[j]);
    check[0] = multiply(feedback, generator_[0]);
  }
}

bool QvReedSolomonCoder::decode(std::uint8_t* word) const {
  const std::size_t m = checkSize();
  if (dividesClean(word)) return true;
  std::uint8_t syndromes[256] = {};
  if (findSyndromes(word, syndromes)) return true;
  // Berlekamp-Massey: the error locator lambda, lowest power first.
  std::uint8_t lambda[256] = {1}, previous[256] = {1}, scratch[256];
  std::size_t degree = 0, shift = 1;
  std::uint8_t lastDiscrepancy = 1;
  for (std::size_t n = 0; n < m; ++n) {
    std::uint8_t discrepancy = syndromes[n];
    for (std::size_t i = 1; i <= degree; ++i) discrepancy ^= multiply(lambda[i], syndromes[n - i]);
    if (discrepancy == 0) {
      ++shift;
      continue;
    }
    const std::uint8_t factor = multiply(discrepancy, inverse(lastDiscrepancy));
    std::memcpy(scratch, lambda, sizeof scratch);
    for (std::size_t i = 0; i + shift < 256; ++i) lambda[i + shift] ^= multiply(factor, previous[i]);
    if (2 * degree <= n) {
      degree = n + 1 - degree;
      std::memcpy(previous, scratch, sizeof previous);
      lastDiscrepancy = discrepancy;
      shift = 1;
    } else {
      ++shift;
    }
  }
  if (degree == 0 || degree > std::size_t(t_)) return false;
  // Chien search: an error at power e when lambda(2^-e) = 0.
  std::size_t positions[128];
  std::size_t found = 0;
  for (std::size_t power = 0; power < kWordSize; ++power) {
    const std::uint8_t x = exp_[(255 - power) % 255];
    std::uint8_t value = 0;
    for (std::size_t i = degree + 1; i-- > 0;) value = multiply(value, x) ^ lambda[i];
    if (value != 0) continue;
    if (found == degree) return false;
    positions[found++] = power;
  }
  if (found != degree) return false;
  // Forney: omega = S(x) lambda(x) mod x^2t; the value at X = 2^e is omega(X^-1) / lambda'(X^-1).
  std::uint8_t omega[256] = {};
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j <= std::min(i, degree); ++j) omega[i] ^= multiply(syndromes[i - j], lambda[j]);
  std::uint8_t values[128];
  for (std::size_t e = 0; e < found; ++e) {
    const std::uint8_t xInverse = exp_[(255 - positions[e]) % 255];
    std::uint8_t numerator = 0, denominator = 0, power = 1;
    for (std::size_t i = 0; i < m; ++i) {
      numerator ^= multiply(omega[i], power);
      power = multiply(power, xInverse);
    }
    // The formal derivative keeps the odd powers: lambda1 + lambda3 X^-2 + ...
    const std::uint8_t square = multiply(xInverse, xInverse);
    power = 1;
    for (std::size_t i = 1; i <= degree; i += 2) {
      denominator ^= multiply(lambda[i], power);
      power = multiply(power, square);
    }
    if (denominator == 0) return false;
    values[e] = multiply(numerator, inverse(denominator));
  }
  for (std::size_t e = 0; e < found; ++e) word[byteOfPower(positions[e])] ^= values[e];
  return true;
}

namespace {

// Words j .. j+7 of the interleaved words of in, gathered into out: eight neighbouring bytes
// (byte i of each of the eight) read at once.
void gatherEightWords(const std::uint8_t* in, std::size_t words, std::size_t j,
                      std::uint8_t (&out)[8][QvReedSolomonCoder::kWordSize]) {
  for (std::size_t i = 0; i < QvReedSolomonCoder::kWordSize; ++i) {
    std::uint8_t eight[8];
    std::memcpy(eight, in + words * i + j, sizeof eight);
    for (std::size_t w = 0; w < 8; ++w) out[w][i] = eight[w];
  }
}

}  // namespace

namespace {

#if defined(__x86_64__)
// Eight bytes of each of eight neighbouring words (bytes i .. i+7 of words j .. j+7) from the
// interleaved words of in into rows[w] + i.
void transposeEight(const std::uint8_t* in, std::size_t words, std::size_t i, std::size_t j, std::uint8_t* const* rows) {
  __m128i r[8];
  for (std::size_t n = 0; n < 8; ++n)
    r[n] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + words * (i + n) + j));
  const __m128i b0 = _mm_unpacklo_epi8(r[0], r[1]), b1 = _mm_unpacklo_epi8(r[2], r[3]);
  const __m128i b2 = _mm_unpacklo_epi8(r[4], r[5]), b3 = _mm_unpacklo_epi8(r[6], r[7]);
  const __m128i c0 = _mm_unpacklo_epi16(b0, b1), c1 = _mm_unpackhi_epi16(b0, b1);
  const __m128i c2 = _mm_unpacklo_epi16(b2, b3), c3 = _mm_unpackhi_epi16(b2, b3);
  const __m128i d[4] = {_mm_unpacklo_epi32(c0, c2), _mm_unpackhi_epi32(c0, c2), _mm_unpacklo_epi32(c1, c3),
                        _mm_unpackhi_epi32(c1, c3)};
  for (std::size_t n = 0; n < 4; ++n) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2 * n] + i), d[n]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2 * n + 1] + i), _mm_unpackhi_epi64(d[n], d[n]));
  }
}

// Sixteen bytes of each of 32 neighbouring words (bytes i .. i+15 of words j .. j+31) into
// rows[w] + i, as two blocks of sixteen words side by side (the halves of each register): four
// rounds that each interleave the bytes of register m with those of m + 8, the low halves of
// each block into register 2m and the high ones into 2m + 1. A round moves the top bit of a
// byte's place in its block to the register's number and the top bit of the register's number
// to the bottom of the byte's place, so four rounds exchange the two: register w ends holding
// words j + w and j + 16 + w, byte n of each the byte i + n.
__attribute__((target("avx2"))) void transposeThirtyTwo(const std::uint8_t* in, std::size_t words, std::size_t i,
                                                        std::size_t j, std::uint8_t* const* rows) {
  __m256i r[16], t[16];
  for (std::size_t n = 0; n < 16; ++n)
    r[n] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + words * (i + n) + j));
  for (int round = 0; round < 4; ++round) {
    for (std::size_t m = 0; m < 8; ++m) {
      t[2 * m] = _mm256_unpacklo_epi8(r[m], r[m + 8]);
      t[2 * m + 1] = _mm256_unpackhi_epi8(r[m], r[m + 8]);
    }
    std::memcpy(r, t, sizeof r);
  }
  for (std::size_t w = 0; w < 16; ++w) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[w] + i), _mm256_castsi256_si128(r[w]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[w + 16] + i), _mm256_extracti128_si256(r[w], 1));
  }
}
#endif

}  // namespace

void QvReedSolomonCoder::gatherInterleaved(const std::uint8_t* in, std::size_t words, std::uint8_t* data,
                                           std::size_t count) const {
  const std::size_t k = dataSize();
  std::size_t j = 0;
  // 32 whole words at a time where the processor moves 32 bytes at once, then eight: sixteen
  // or eight bytes of each a step, the last step ending on the words' last data byte (over
  // bytes the step before gathered), or a byte at a time.
  const auto gatherWords = [&](std::size_t group) {
    for (; j + group <= words && (j + group) * k <= count; j += group) {
      std::uint8_t* rows[32];
      for (std::size_t w = 0; w < group; ++w) rows[w] = data + (j + w) * k;
      std::size_t i = 0;
#if defined(__x86_64__)
      const auto eightWide = [&](std::size_t at) {
        for (std::size_t w = 0; w < group; w += 8) transposeEight(in, words, at, j + w, rows + w);
      };
      const std::size_t step = group == 32 ? 16 : 8;
      for (; k >= step && i < k; i += step) {
        const std::size_t at = std::min(i, k - step);
        if (step == 16)
          transposeThirtyTwo(in, words, at, j, rows);
        else
          eightWide(at);
      }
#endif
      for (; i < k; ++i)
        for (std::size_t w = 0; w < group; ++w) rows[w][i] = in[words * i + j + w];
    }
  };
#if defined(__x86_64__)
  if (Processor().avx2) gatherWords(32);
#endif
  gatherWords(8);
  for (; j < words && j * k < count; ++j) {
    const std::size_t n = std::min(k, count - j * k);
    for (std::size_t i = 0; i < n; ++i) data[j * k + i] = in[words * i + j];
  }
}

std::size_t QvReedSolomonCoder::decodeInterleaved(const std::uint8_t* in, std::size_t words, std::uint8_t* data,
                                                  std::size_t count) const {
  std::size_t refused = 0;
  const auto take = [&](std::uint8_t* word, std::size_t j) {
    if (!decode(word)) ++refused;
    const std::size_t at = j * dataSize();
    std::memcpy(data + at, word, std::min(dataSize(), count - at));
  };
  // The words gathered eight at a time while all eight hold data wanted, then one at a time.
  std::size_t j = 0;
  std::uint8_t eight[8][kWordSize];
  for (; j + 8 <= words && (j + 7) * dataSize() < count; j += 8) {
    gatherEightWords(in, words, j, eight);
    for (std::size_t w = 0; w < 8; ++w) take(eight[w], j + w);
  }
  std::uint8_t word[kWordSize];
  for (; j < words && j * dataSize() < count; ++j) {
    for (std::size_t i = 0; i < kWordSize; ++i) word[i] = in[words * i + j];
    take(word, j);
  }
  return refused;
}
