// Fuzzes the Reed-Solomon decoding of 2007 files: any damaged words decode without a fault
// (a refused word is left as read), their data bytes gather as taken one by one, and a word
// coded from the input's bytes with at most t of its bytes changed decodes back to them.
//
// Input: byte 0 picks the coder (even: t = 8, odd: t = 2) and, in its other bits, how many of
// the words' last data bytes the gathering leaves out; the rest is read as interleaved words as
// they stand, and again as the data of one word whose first t damage pairs (position, XOR
// value) come from the input's last bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/dwg/reed_solomon_coder.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const QvReedSolomonCoder& coderFor(std::uint8_t pick) {
  static const QvReedSolomonCoder system(0x169, 8), data(0x11D, 2);
  return pick % 2 == 0 ? system : data;
}

// Inputs of up to this many words reach the gathering of 32 words at a time and the steps of
// eight words and of one after it.
constexpr std::size_t kMostWords = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1 || size > 1 + kMostWords * QvReedSolomonCoder::kWordSize) return 0;
  const QvReedSolomonCoder& coder = coderFor(input[0]);
  const std::uint8_t* rest = input + 1;
  const std::size_t count = size - 1;
  const std::size_t words = count / QvReedSolomonCoder::kWordSize;
  if (words > 0) {
    std::vector<std::uint8_t> out(words * coder.dataSize());
    require(coder.decodeInterleaved(rest, words, out.data(), out.size()) <= words);
    const std::size_t count = out.size() - std::min<std::size_t>(out.size(), input[0] >> 1);
    std::vector<std::uint8_t> gathered(count);
    coder.gatherInterleaved(rest, words, gathered.data(), count);
    for (std::size_t at = 0; at < count; ++at)
      require(gathered[at] == rest[words * (at % coder.dataSize()) + at / coder.dataSize()]);
  }
  std::uint8_t word[QvReedSolomonCoder::kWordSize] = {};
  std::copy(rest, rest + std::min(count, coder.dataSize()), word);
  coder.encode(word);
  std::uint8_t damaged[QvReedSolomonCoder::kWordSize];
  std::copy(word, word + QvReedSolomonCoder::kWordSize, damaged);
  const std::size_t pairs = std::min<std::size_t>(std::size_t(coder.t()), count / 2);
  for (std::size_t k = 0; k < pairs; ++k) {
    const std::uint8_t* pair = input + size - 2 * (k + 1);
    damaged[pair[0] % QvReedSolomonCoder::kWordSize] ^= pair[1];
  }
  require(coder.decode(damaged));
  require(std::equal(word, word + QvReedSolomonCoder::kWordSize, damaged));
  return 0;
}
