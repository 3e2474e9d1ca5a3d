#include "kit/rx/dictionary_key_order.h"

#include <bit>
#include <cstring>

#include "kit/rx/ascii_case_words.h"

namespace {

// The key's units from at (fewer than four) as they stand, packed as a word (the lanes past
// them zero); a key of four units or more gives them as its last four shifted down.
std::uint64_t tailWord(std::u16string_view key, std::size_t at) {
  const std::size_t count = key.size() - at;
  if (count == 0) return 0;
  if (key.size() >= 4) return qvUnitsWordAt(key.data() + key.size() - 4) >> (16 * (4 - count));
  std::uint64_t word = 0;
  std::memcpy(&word, key.data() + at, count * sizeof(char16_t));
  return word;
}

// Up to four units, each as map makes it, packed as a word.
template <class Map>
std::uint64_t packed(const char16_t* units, std::size_t count, Map map) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t(map(units[i])) << (16 * i);
  return word;
}

// ASCII mapped here, as qvUpperCaseUnit maps it.
char16_t upperUnit(char16_t unit) {
  if (unit >= 0x80) return qvUpperCaseUnit(unit);
  return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
}

// Four units at units as upperUnit makes them, packed as a word.
std::uint64_t upperWordAt(const char16_t* units) {
  const std::uint64_t word = qvUnitsWordAt(units);
  return (word & kQvNotAsciiLanes) == 0 ? qvUpperAsciiLanes(word) : packed(units, 4, upperUnit);
}

}  // namespace

// Four units a step, the first unequal unit of two words found within them.
bool QvKeyLess::before(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t at = 0;
  for (; at + 4 <= common; at += 4) {
    const std::uint64_t wordA = qvUnitsWordAt(a.data() + at);
    const std::uint64_t wordB = qvUnitsWordAt(b.data() + at);
    if (wordA != wordB) return qvFirstUnequalUnitOrder(wordA, wordB) < 0;
  }
  for (; at < common; ++at)
    if (a[at] != b[at]) return a[at] < b[at];
  return a.size() < b.size();
}

std::uint32_t QvKeyLess::hash(std::u16string_view key) {
  std::uint64_t hash = 0;
  std::size_t at = 0;
  for (; at + 4 <= key.size(); at += 4) hash = qvKeyHashStep(hash, qvUnitsWordAt(key.data() + at));
  return qvKeyHashEnd(qvKeyHashStep(hash, tailWord(key, at)), key.size());
}

// Equal keys have equal upper-case units, whatever their own units: the hash is taken of
// those (a unit outside ASCII may map into it, as dotless i does).
std::uint32_t QvKeyLessNoCase::hash(std::u16string_view key) {
  return qvKeyHashNoCase(key.size(), [key](std::size_t at, std::size_t count) {
    if (count == 4) return upperWordAt(key.data() + at);
    const std::uint64_t tail = tailWord(key, at);
    return (tail & kQvNotAsciiLanes) == 0 ? qvUpperAsciiLanes(tail) : packed(key.data() + at, key.size() - at, upperUnit);
  });
}
