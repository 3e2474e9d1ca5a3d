#include "kit/rx/case_mapping.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "kit/rx/ascii_case_words.h"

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

namespace {

// Unit by unit over the simple upper-case mappings, from i up to end; kept out of line, so that
// the word steps around it need few registers.
[[gnu::noinline]] int compareUnitByUnit(const char16_t* a, const char16_t* b, int i, int end) {
  for (; i < end; ++i) {
    if (a[i] == b[i]) continue;
    char16_t upperA = qvUpperCaseUnit(a[i]);
    char16_t upperB = qvUpperCaseUnit(b[i]);
    if (upperA != upperB) return upperA < upperB ? -1 : 1;
  }
  return 0;
}

// What compareAsciiFour answers for words holding a unit outside ASCII.
constexpr int kNotAsciiFour = 2;

// The order of the four units at a and at b when all are ASCII (equal words pass as they
// stand, others are compared folded), else kNotAsciiFour.
int compareAsciiFour(const char16_t* a, const char16_t* b) {
  std::uint64_t wordA = qvUnitsWordAt(a);
  std::uint64_t wordB = qvUnitsWordAt(b);
  if (wordA == wordB) return 0;
  if (((wordA | wordB) & kQvNotAsciiLanes) != 0) return kNotAsciiFour;
  wordA = qvUpperAsciiLanes(wordA);
  wordB = qvUpperAsciiLanes(wordB);
  return wordA == wordB ? 0 : qvFirstUnequalUnitOrder(wordA, wordB);
}

// The order of the first common units: four at a step while they are ASCII, units short of four
// at the end taken with those before them as the four ending there (the units taken again
// compared equal), and unit by unit from the first four holding a unit outside ASCII on, as
// are fewer than four in all.
int compareCommonUnits(const char16_t* a, const char16_t* b, int common) {
  int i = 0;
  int order = 0;
  for (; i + 4 <= common; i += 4) {
    order = compareAsciiFour(a + i, b + i);
    if (order != 0) break;
  }
  if (order == 0 && i < common)
    order = common >= 4 ? compareAsciiFour(a + common - 4, b + common - 4) : kNotAsciiFour;
  return order != kNotAsciiFour ? order : compareUnitByUnit(a, b, i, common);
}

}  // namespace

int qvCompareIgnoringCase(const char16_t* a, int aLength, const char16_t* b, int bLength) {
  if (const int order = compareCommonUnits(a, b, std::min(aLength, bLength))) return order;
  return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}
