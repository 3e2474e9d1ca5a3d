// The key orders and lock policies a dictionary is made with.
#pragma once

#include <algorithm>
#include <mutex>

#include "kit/rx/case_mapping.h"
#include "kit/rx/wide_string.h"

// Ordinal order of the UTF-16 units; tells upper from lower case.
struct QvKeyLess {
  static constexpr bool kCaseSensitive = true;
  bool operator()(const QvString& a, const QvString& b) const {
    return std::lexicographical_compare(a.c_str(), a.c_str() + a.length(), b.c_str(),
                                        b.c_str() + b.length());
  }
};

// Ordinal order of the simple upper-case mappings: keys equal without case are one key.
struct QvKeyLessNoCase {
  static constexpr bool kCaseSensitive = false;
  bool operator()(const QvString& a, const QvString& b) const {
    return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) < 0;
  }
};

// Every operation of the dictionary holds it; its owner thread may enter again.
using QvMutex = std::recursive_mutex;

// No lock at all.
struct QvMutexDummy {
  void lock() {}
  void unlock() {}
};
