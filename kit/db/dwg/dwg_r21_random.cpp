#include "kit/db/dwg/dwg_r21_random.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kAddend = 2531011;
constexpr std::uint32_t kStateMultiplier = 1812433253;

// A C-library random number scaled from 0..32767 to 0..65535.
std::uint32_t scaledRand() { return std::uint32_t(double(std::rand()) / 32768.0 * 65535.0); }

}  // namespace

QvDwgR21Random::QvDwgR21Random() {
  std::srand(unsigned(std::time(nullptr)));
  const std::uint32_t r1 = scaledRand(), r2 = scaledRand(), r3 = scaledRand(), r4 = scaledRand();
  seed(r3 << 16 | r4, r1 << 16 | r2);
}

void QvDwgR21Random::seed(std::uint32_t low, std::uint32_t high) {
  low_ = low;
  high_ = high;
  state_[0] = low * kMultiplier + kAddend;
  state_[1] = high * kMultiplier + kAddend;
  for (std::size_t i = 2; i < kStateSize; ++i)
    state_[i] = std::uint32_t(i) + (state_[i - 1] ^ (state_[i - 1] >> 30)) * kStateMultiplier;
  index_ = 0;
  used_ = kBufferSize;
}

std::uint32_t QvDwgR21Random::nextWord() {
  const std::uint32_t word = state_[index_];
  index_ = index_ + 1 == kStateSize ? 0 : index_ + 1;
  return word;
}

std::uint64_t QvDwgR21Random::next64() {
  index_ = index_ + 3 >= kStateSize ? 0 : index_ + 2;
  return std::uint64_t(state_[index_ + 1]) << 32 | state_[index_];
}

void QvDwgR21Random::refill() {
  for (std::size_t i = 0; i < kBufferSize; i += 4) {
    const std::uint32_t word = nextWord();
    for (std::size_t b = 0; b < 4; ++b) buffer_[i + b] = std::uint8_t(word >> (8 * b));
  }
  used_ = 0;
}

std::uint8_t QvDwgR21Random::nextByte() {
  if (used_ == kBufferSize) refill();
  return buffer_[used_++];
}
