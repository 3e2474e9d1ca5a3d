// Tests that read or show local time pin the time zone: TZ set for a scope, the previous
// setting restored after it.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class FixedTimeZone {
 public:
  explicit FixedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (hadZone_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~FixedTimeZone() {
    if (hadZone_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  FixedTimeZone(const FixedTimeZone&) = delete;
  FixedTimeZone& operator=(const FixedTimeZone&) = delete;

 private:
  bool hadZone_ = false;
  std::string old_;
};
