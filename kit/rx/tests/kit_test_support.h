// Helpers of the run-time tests: the code a call throws, where a string's record lies, the first
// code past the message table, and a test class counted by the kit.
#pragma once

#include <stdlib.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "kit/rx/error.h"
#include "kit/rx/memory.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// The code of the QvError that call throws; 0 when it throws none.
template <class Call>
QvResultCode qvCodeThrownBy(Call call) {
  try {
    call();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

// A QvString's text as a standard string, for readable comparisons.
inline std::u16string qvText(const QvString& text) {
  return std::u16string(text.c_str(), std::size_t(text.length()));
}

// Whether address lies in a mapping of this process that cannot be written (/proc/self/maps);
// false when no mapping holds it.
inline bool qvInReadOnlyMapping(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, permissions) != 3) continue;
    if (at >= from && at < to) return permissions[1] == '-';
  }
  return false;
}

// Whether the string shares a text of the program where nothing can write it: a record that
// no string counts, in a mapping that cannot be written (a string holds its record's address
// and nothing else).
inline bool qvSharesReadOnlyProgramText(const QvString& text) {
  static_assert(sizeof(QvString) == sizeof(const void*));
  const void* record = nullptr;
  std::memcpy(&record, &text, sizeof record);
  return text.sharedCount() == -1 && qvInReadOnlyMapping(record);
}

// The first code past the message table, which the next message added will take, and the text
// the table gives it: "Unknown message (code: N)".
inline QvResultCode qvFirstCodePastTable() { return qvMessageTableSize(); }
inline std::u16string qvUnknownMessageText(QvResultCode code) {
  std::u16string text = u"Unknown message (code: ";
  for (char digit : std::to_string(code)) text += static_cast<char16_t>(digit);
  return text + u")";
}

// Fails the allocation after `skip` allocations for as long as it lives, then turns the hook off.
class QvFailingAllocation {
 public:
  explicit QvFailingAllocation(int skip = 0) { qvMemFailAllocation(skip + 1); }
  ~QvFailingAllocation() { qvMemFailAllocation(0); }
};

// Sets (or, with null, removes) an environment variable for as long as it lives.
class QvScopedEnvironment {
 public:
  QvScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) {
      saved_ = old;
      hadValue_ = true;
    }
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~QvScopedEnvironment() {
    if (hadValue_)
      setenv(name_.c_str(), saved_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  QvScopedEnvironment(const QvScopedEnvironment&) = delete;
  QvScopedEnvironment& operator=(const QvScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string saved_;
  bool hadValue_ = false;
};
