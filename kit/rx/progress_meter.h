// The progress meter the host services offer: console lines for start, stop, limit and every
// step that moves the shown percentage by more than 0.7. A silent meter only counts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "kit/rx/format_arg.h"
#include "kit/rx/wide_string.h"

// Formats a wide text (format with args) and writes it, in UTF-8, to output (the standard
// output by default); a null output writes nothing.
void qvConsoleWrite(std::FILE* output, const char16_t* format, QvFormatArgs args);
inline void qvConsoleWrite(const char16_t* format, QvFormatArgs args) {
  qvConsoleWrite(stdout, format, args);
}

class QvDbHostAppProgressMeter {
 public:
  virtual ~QvDbHostAppProgressMeter() = default;
  virtual void startMeter(const QvString& text);
  virtual void stopMeter();
  virtual void stepMeter();
  virtual void setMeterLimit(std::int32_t limit);

  void setMeterPrefix(const QvString& prefix) { prefix_ = prefix; }
  void setMeterSilent(bool silent) { silent_ = silent; }
  // Where the lines go (standard output by default).
  void setMeterOutput(std::FILE* output) { output_ = output; }

 private:
  void print(const char16_t* format, QvFormatArgs args);

  QvString prefix_;
  std::int32_t limit_ = 0;
  std::int32_t count_ = 0;
  std::int32_t lastPrinted_ = 0;
  bool silent_ = false;
  std::FILE* output_ = stdout;
};
