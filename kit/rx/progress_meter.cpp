#include "kit/rx/progress_meter.h"

#include <string>

#include "kit/rx/code_page.h"
#include "kit/rx/format_arg.h"

void qvConsoleWrite(std::FILE* output, const char16_t* format, QvFormatArgs args) {
  if (output == nullptr) return;
  QvString line;
  line.formatArgs(format, args);
  QvArray<char> bytes;
  qvWideToUtf8(line.c_str(), line.length(), bytes);
  std::fputs(bytes.begin(), output);
}

void QvDbHostAppProgressMeter::print(const char16_t* format, QvFormatArgs args) {
  if (!silent_) qvConsoleWrite(output_, format, args);
}

void QvDbHostAppProgressMeter::startMeter(const QvString& text) {
  const QvFormatArg args[] = {prefix_, text};
  print(u"%ls------- Started %ls\n", args);
}

void QvDbHostAppProgressMeter::stopMeter() {
  const QvFormatArg args[] = {prefix_};
  print(u"%ls------- Stopped\n", args);
}

void QvDbHostAppProgressMeter::setMeterLimit(std::int32_t limit) {
  limit_ = limit;
  count_ = 0;
  lastPrinted_ = 0;
  const QvFormatArg args[] = {prefix_, limit};
  print(u"%lsMeter Limit: %d\n", args);
}

void QvDbHostAppProgressMeter::stepMeter() {
  ++count_;
  if (limit_ == 0) return;  // no percentage without a limit
  double percent = double(count_) * 100 / limit_;
  if (percent - double(lastPrinted_) * 100 / limit_ <= 0.7) return;
  lastPrinted_ = count_;
  const QvFormatArg args[] = {prefix_, percent};
  print(u"%lsProgress: %2.2lf%%\n", args);
}
