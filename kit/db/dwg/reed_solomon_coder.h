// Reed-Solomon coding over GF(256) with generator element 2, for code words of 255 bytes: k
// data bytes first, then 2t check bytes. The check bytes are the coefficients of
// d(x) * x^(2t) mod g(x), where d(x) = d0 + d1 x + ... and g has the roots 2^1 .. 2^(2t).
//
// 2007 files use two coders: field polynomial 0x169 with t = 8 (239 data bytes) for the header
// block and the system pages, 0x11D with t = 2 (251 data bytes) for data pages. A run of data
// longer than one word is cut into runs of k bytes whose n words are interleaved: byte i of
// word j at n * i + j.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QvReedSolomonCoder {
 public:
  static constexpr std::size_t kWordSize = 255;

  // A coder of field polynomial fieldPolynomial (degree 8, with 2 a primitive element) that
  // corrects t damaged bytes of a word (1 <= t <= 127).
  QvReedSolomonCoder(unsigned fieldPolynomial, int t);

  int t() const { return t_; }
  std::size_t dataSize() const { return kWordSize - checkSize(); }
  std::size_t checkSize() const { return std::size_t(2 * t_); }

  // The 2t check bytes of the k data bytes of word, written behind them (word holds 255 bytes).
  void encode(std::uint8_t* word) const;
  // Repairs up to t damaged bytes of word in place; true when the word is (now) a code word.
  // A word with more damage than the coder can find is left as read and false is returned.
  bool decode(std::uint8_t* word) const;

  // Codes count bytes of data (filler supplies the last word's missing data bytes, one byte
  // per call) as interleaved words into out, which receives words * 255 bytes, words being
  // wordsFor(count).
  template <class Filler>
  void encodeInterleaved(const std::uint8_t* data, std::size_t count, std::uint8_t* out, Filler&& filler) const;
  // Decodes words interleaved words of in and gathers the first count data bytes into data;
  // returns the number of words decode refused.
  std::size_t decodeInterleaved(const std::uint8_t* in, std::size_t words, std::uint8_t* data,
                                std::size_t count) const;
  // Gathers the first count data bytes of words interleaved words of in into data as they
  // are, no word repaired.
  void gatherInterleaved(const std::uint8_t* in, std::size_t words, std::uint8_t* data, std::size_t count) const;
  // The first count data bytes of the interleaved words into data: taken as they are when
  // whole() accepts them, else repaired (decodeInterleaved) and asked again; returns the last
  // answer. Data a check accepts needs no repair, so clean words are never decoded.
  template <class Whole>
  bool takeInterleaved(const std::uint8_t* in, std::size_t words, std::uint8_t* data, std::size_t count,
                       Whole&& whole) const {
    gatherInterleaved(in, words, data, count);
    if (whole()) return true;
    decodeInterleaved(in, words, data, count);
    return whole();
  }
  std::size_t wordsFor(std::size_t count) const { return (count + dataSize() - 1) / dataSize(); }

 private:
  std::uint8_t multiply(std::uint8_t a, std::uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp_[std::size_t(log_[a]) + log_[b]];
  }
  // The syndromes S1..S2t (the word's polynomial at 2^1 .. 2^2t) into syndromes; true when
  // all are 0, the word being a code word.
  bool findSyndromes(const std::uint8_t* word, std::uint8_t* syndromes) const;
  // Whether the word's polynomial leaves no remainder divided by g (so is a code word, g's
  // roots being the syndromes' distinct roots), by a shift register of 2t bytes that takes a
  // byte a step; for the coders in use (2t = 4 or 16), false otherwise.
  bool dividesClean(const std::uint8_t* word) const;
  std::uint8_t inverse(std::uint8_t a) const { return exp_[255 - std::size_t(log_[a])]; }
  // The coefficient of x^e of the word's polynomial: its check bytes are the low powers.
  std::size_t byteOfPower(std::size_t power) const {
    return power < checkSize() ? dataSize() + power : power - checkSize();
  }

  int t_;
  // exp_ twice over so that sums of two logarithms need no reduction.
  std::array<std::uint8_t, 512> exp_{};
  std::array<std::uint8_t, 256> log_{};
  // The generator polynomial, lowest power first (degree 2t, leading 1).
  std::array<std::uint8_t, 256> generator_{};
  // Row s: every byte times 2^(s+1), the root of syndrome s, for s below 2t.
  std::vector<std::uint8_t> timesRoot_;
  // Entry f: f times g below its leading term, byte i the coefficient of x^i (low word bytes
  // 0-7, high word bytes 8-15); filled when 2t is 16.
  std::vector<std::array<std::uint64_t, 2>> timesGenerator_;
  // When 2t is 4, row j entry v: v x^(j+4) mod g, byte i the coefficient of x^i, so that four
  // bytes step at once.
  std::vector<std::uint32_t> fourSteps_;
};

template <class Filler>
void QvReedSolomonCoder::encodeInterleaved(const std::uint8_t* data, std::size_t count, std::uint8_t* out,
                                           Filler&& filler) const {
  const std::size_t words = wordsFor(count);
  std::uint8_t word[kWordSize];
  for (std::size_t j = 0; j < words; ++j) {
    for (std::size_t i = 0; i < dataSize(); ++i) {
      const std::size_t at = j * dataSize() + i;
      word[i] = at < count ? data[at] : std::uint8_t(filler());
    }
    encode(word);
    for (std::size_t i = 0; i < kWordSize; ++i) out[words * i + j] = word[i];
  }
}
