#include "kit/rx/case_mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// A unit and its simple case mapping.
struct CasePair {
  char16_t unit;
  char16_t mapped;
};

// Generated at build time, ascending by unit.
constexpr CasePair upperPairs[] = {
#include "case_upper_table.inc"
};
constexpr CasePair lowerPairs[] = {
#include "case_lower_table.inc"
};

template <std::size_t N>
char16_t mapUnit(const CasePair (&pairs)[N], char16_t unit) {
  const CasePair* at = std::lower_bound(std::begin(pairs), std::end(pairs), unit,
                                        [](const CasePair& pair, char16_t wanted) {
                                          return pair.unit < wanted;
                                        });
  return at != std::end(pairs) && at->unit == unit ? at->mapped : unit;
}

constexpr char16_t kAsciiEnd = 0x80;

}  // namespace

// ASCII (most of what a drawing names) is mapped without searching the tables.
char16_t qvUpperCaseUnit(char16_t unit) {
  if (unit < kAsciiEnd) return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
  return mapUnit(upperPairs, unit);
}

char16_t qvLowerCaseUnit(char16_t unit) {
  if (unit < kAsciiEnd) return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
  return mapUnit(lowerPairs, unit);
}

int qvCompareIgnoringCase(const char16_t* a, int aLength, const char16_t* b, int bLength) {
  int common = aLength < bLength ? aLength : bLength;
  int i = 0;
  // Units equal as they stand are passed over four at a time.
  for (; i + 4 <= common; i += 4) {
    std::uint64_t wordA, wordB;
    std::memcpy(&wordA, a + i, sizeof wordA);
    std::memcpy(&wordB, b + i, sizeof wordB);
    if (wordA != wordB) break;
  }
  for (; i < common; ++i) {
    if (a[i] == b[i]) continue;
    char16_t upperA = qvUpperCaseUnit(a[i]);
    char16_t upperB = qvUpperCaseUnit(b[i]);
    if (upperA != upperB) return upperA < upperB ? -1 : 1;
  }
  return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}
