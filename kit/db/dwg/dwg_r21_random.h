// The filler generator of 2007 files: the bytes that complete code words and pages, and the
// random words the header block hides small values in. Two 32-bit seeds fill a table of 624
// words once; an index runs over the table (wrapping after the last word) while the table never
// changes, so the same seeds give the same filler. A writer seeds it from the clock and the C
// library's generator; a loader reseeds it with the seeds the file keeps, so that a drawing
// saved again keeps its filler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class QvDwgR21Random {
 public:
  static constexpr std::size_t kStateSize = 624;
  static constexpr std::size_t kBufferSize = 512;

  // Seeded from the clock: srand(time), then four rand() values scaled to 16 bits.
  QvDwgR21Random();
  QvDwgR21Random(std::uint32_t low, std::uint32_t high) { seed(low, high); }

  // Restarts with seeds a (low word) and b (high word).
  void seed(std::uint32_t low, std::uint32_t high);
  std::uint32_t lowSeed() const { return low_; }
  std::uint32_t highSeed() const { return high_; }
  // Both seeds as one 64-bit value, low word first.
  std::uint64_t seeds() const { return std::uint64_t(high_) << 32 | low_; }

  // A 64-bit draw: the index moves on by 2, the words there are the low and high word.
  std::uint64_t next64();
  // The next filler byte; the 512-byte buffer is refilled from the next 128 table words when
  // it is used up.
  std::uint8_t nextByte();
  void fill(std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = nextByte();
  }

 private:
  std::uint32_t nextWord();
  void refill();

  std::uint32_t low_ = 0, high_ = 0;
  std::array<std::uint32_t, kStateSize> state_{};
  std::size_t index_ = 0;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::size_t used_ = kBufferSize;
};
