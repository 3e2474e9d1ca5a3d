// The key orders and lock policies a dictionary is made with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "kit/rx/case_mapping.h"
#include "kit/rx/wide_string.h"

// The UTF-16 units of a key, valid while the key's text is not written to.
inline std::u16string_view qvKeyUnits(const QvString& key) {
  const char16_t* units = key.c_str();
  return {units, std::size_t(key.length())};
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
  bool operator()(const QvString& a, const QvString& b) const { return (*this)(qvKeyUnits(a), qvKeyUnits(b)); }
};

// Every operation of the dictionary holds it; its owner thread may enter again.
using QvMutex = std::recursive_mutex;

// No lock at all.
struct QvMutexDummy {
  void lock() {}
  void unlock() {}
};
