// Helpers of the run-time tests: the code a call throws, the first code past the message table,
// and a test class counted by the kit.
#pragma once

#include <stdlib.h>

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
