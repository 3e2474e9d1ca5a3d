// The key orders and lock policies a dictionary is made with.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "kit/rx/ascii_case_words.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/wide_string.h"

// The UTF-16 units of a key, valid while the key's text is not written to.
inline std::u16string_view qvKeyUnits(const QvString& key) {
  const char16_t* units = key.c_str();
  return {units, std::size_t(key.length())};
}

// One step of the keys' hashes: a word of four 16-bit units mixed in.
constexpr std::uint64_t qvKeyHashStep(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9e3779b97f4a7c15u;
  return hash ^ (hash >> 29);
}

// The last step of the keys' hashes: the key's length mixed in and the bits folded to 32.
constexpr std::uint32_t qvKeyHashEnd(std::uint64_t hash, std::size_t length) {
  hash = qvKeyHashStep(hash, length);
  hash *= 0xbf58476d1ce4e5b9u;
  return std::uint32_t(hash ^ (hash >> 32));
}

// Ordinal order of the UTF-16 units; tells upper from lower case. Keys are one key when
// same() says so, and one key has one hash().
struct QvKeyLess {
  static constexpr bool kCaseSensitive = true;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return before(a, b); }
  // Whether a's units come before b's, compared four a step up to the first that differ.
  static bool before(std::u16string_view a, std::u16string_view b);
  static bool same(std::u16string_view a, std::u16string_view b) { return a == b; }
  // The hash of the units, four a step.
  static std::uint32_t hash(std::u16string_view key);
  bool operator()(const QvString& a, const QvString& b) const { return (*this)(qvKeyUnits(a), qvKeyUnits(b)); }
};

// The case-blind hash's walk over a key of size units: eight units a step (the second word
// turned so that its lanes lie across the first's), then four, then the rest; upperWord(at,
// count) gives the upper-case mappings of the count units from at (four, or the fewer left)
// packed as one word. The run-time hash and the one made while compiling both walk through it.
template <class UpperWord>
constexpr std::uint32_t qvKeyHashNoCase(std::size_t size, UpperWord&& upperWord) {
  std::uint64_t hash = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) hash = qvKeyHashStep(hash, upperWord(at, 4) ^ std::rotl(upperWord(at + 4, 4), 23));
  if (at + 4 <= size) {
    hash = qvKeyHashStep(hash, upperWord(at, 4));
    at += 4;
  }
  return qvKeyHashEnd(qvKeyHashStep(hash, upperWord(at, size - at)), size);
}

// Ordinal order of the simple upper-case mappings: keys equal without case are one key.
struct QvKeyLessNoCase {
  static constexpr bool kCaseSensitive = false;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    return qvCompareIgnoringCase(a.data(), int(a.size()), b.data(), int(b.size())) < 0;
  }
  // Units shared with the other key (a copy of the same text) need no comparing.
  static bool same(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           (a.data() == b.data() || qvCompareIgnoringCase(a.data(), int(a.size()), b.data(), int(b.size())) == 0);
  }
  // The hash of the upper-case mappings, eight units a step.
  static std::uint32_t hash(std::u16string_view key);
  // hash() of a key of plain ASCII, made while the program is compiled (a class's name known
  // then): the same steps over words packed from the units in little-endian lane order, which
  // is the order hash() reads them in on this machine.
  static constexpr std::uint32_t asciiHash(std::u16string_view key) {
    static_assert(std::endian::native == std::endian::little, "lanes packed as memory holds them");
    const auto upperWord = [key](std::size_t at, std::size_t count) {
      std::uint64_t word = 0;
      for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t(key[at + i]) << (16 * i);
      return qvUpperAsciiLanes(word);
    };
    return qvKeyHashNoCase(key.size(), upperWord);
  }
  bool operator()(const QvString& a, const QvString& b) const { return (*this)(qvKeyUnits(a), qvKeyUnits(b)); }
};

// Every operation of the dictionary holds it; its owner thread may enter again.
using QvMutex = std::recursive_mutex;

// No lock at all.
struct QvMutexDummy {
  void lock() {}
  void unlock() {}
};
