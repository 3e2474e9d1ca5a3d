// The dashes of a record's pattern lines as its readers take them in: a short run of dashes is
// read aside and shares the buffer of an earlier line of the record that holds the same values
// bit for bit (found by a hash of the run), else it is copied into a buffer of its own. Inline:
// the readers run it for every line.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "kit/ge/hatch/hatch_pattern_line.h"

class QvPatternDashesRead {
 public:
  // The longest run an earlier line's buffer is looked for.
  static constexpr std::int32_t kMostShared = 16;

  // Reads count dashes (at least one, checked by the caller) through readDash, each call
  // giving the next value, into dashes: those of the line that is appended to lines next.
  template <class ReadDash>
  void read(const QvArray<QvHatchPatternLine>& lines, std::int32_t count, QvArray<double>& dashes,
            ReadDash readDash) {
    if (count > kMostShared) {
      double* dash = dashes.lengthenUnset(std::uint32_t(count));
      for (std::int32_t d = 0; d < count; ++d) dash[d] = readDash();
      return;
    }
    std::array<double, kMostShared> run;
    for (std::int32_t d = 0; d < count; ++d) run[std::size_t(d)] = readDash();
    takeRun(lines, run.data(), count, dashes);
  }

 private:
  static constexpr int kSlotBits = 5;

  // The run's dashes: an earlier line's buffer holding the same bits, or a buffer of their own
  // (the line then remembered for them).
  void takeRun(const QvArray<QvHatchPatternLine>& lines, const double* run, std::int32_t count,
               QvArray<double>& dashes) {
    std::uint32_t& slot = slots_[slotOf(run, count)];
    if (slot != 0) {
      const QvArray<double>& earlier = lines.begin()[slot - 1].dashes;
      if (earlier.length() == std::uint32_t(count) && sameBits(earlier.begin(), run, count)) {
        dashes = earlier;
        return;
      }
    }
    std::copy_n(run, count, dashes.lengthenUnset(std::uint32_t(count)));
    slot = lines.length() + 1;
  }
  static std::size_t slotOf(const double* run, std::int32_t count) {
    std::uint64_t hash = std::uint64_t(count);
    for (std::int32_t i = 0; i < count; ++i)
      hash = (hash ^ std::bit_cast<std::uint64_t>(run[i])) * 0x9E3779B97F4A7C15ull;
    return std::size_t(hash >> (64 - kSlotBits));
  }
  // Whether the count values at a and b hold the same bits.
  static bool sameBits(const double* a, const double* b, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
      if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    return true;
  }

  // By a hash of a run: the last line whose run hashed there (its position plus one, 0 for none).
  std::array<std::uint32_t, std::size_t(1) << kSlotBits> slots_{};
};
