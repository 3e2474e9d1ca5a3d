#include "kit/db/core/header/lineweight_index.h"

#include <array>

#include "kit/gi/standard_lineweights.h"

namespace {

// The read table: the standard lineweights, then the special values; the write table differs
// only at index 28 (0 there, so -1 is written as 29).
constexpr std::array<std::int16_t, 32> kFromIndex = [] {
  std::array<std::int16_t, 32> table{};
  for (std::size_t index = 0; index < kQvStandardLineweights.size(); ++index) table[index] = kQvStandardLineweights[index];
  constexpr std::int16_t kSpecial[] = {0, 0, 0, 0, -1, -1, -2, -3};
  for (std::size_t k = 0; k < 8; ++k) table[24 + k] = kSpecial[k];
  return table;
}();
constexpr int kReadOnlyIndex = 28;

// The lineweights the write table holds lie from -3 to 211.
constexpr int kLowestWritten = -3;
constexpr int kHighestWritten = 211;

// The first index of each lineweight from kLowestWritten to kHighestWritten in the write
// table, -1 for one it does not hold.
constexpr std::array<std::int8_t, kHighestWritten - kLowestWritten + 1> kToIndex = [] {
  std::array<std::int8_t, kHighestWritten - kLowestWritten + 1> table{};
  table.fill(-1);
  for (std::size_t index = kFromIndex.size(); index-- > 0;) {
    const std::int16_t written = index == kReadOnlyIndex ? 0 : kFromIndex[index];
    table[std::size_t(written - kLowestWritten)] = std::int8_t(index);
  }
  return table;
}();

}  // namespace

std::int16_t qvLineWeightFromIndexTable(int index) {
  const auto narrow = std::int16_t(index);
  if (narrow < 0 || narrow >= std::int16_t(kFromIndex.size())) return 0;
  return kFromIndex[std::size_t(narrow)];
}

std::int16_t qvLineWeightToIndexTable(int lineWeight) {
  const auto narrow = std::int16_t(lineWeight);
  if (narrow < kLowestWritten || narrow > kHighestWritten) return -1;
  return kToIndex[std::size_t(narrow - kLowestWritten)];
}
