#include "kit/rx/progress_meter.h"

#include <string>

#include "kit/rx/code_page.h"
#include "kit/rx/format_arg.h"

void QvDbHostAppProgressMeter::print(const QvString& line) {
  if (silent_ || output_ == nullptr) return;
  QvArray<char> bytes;
  qvWideToUtf8(line.c_str(), line.length(), bytes);
  std::fputs(bytes.begin(), output_);
}

void QvDbHostAppProgressMeter::startMeter(const QvString& text) {
  const QvFormatArg args[] = {prefix_, text};
  QvString line;
  line.formatArgs(u"%ls------- Started %ls\n", args);
  print(line);
}

void QvDbHostAppProgressMeter::stopMeter() {
  const QvFormatArg args[] = {prefix_};
  QvString line;
  line.formatArgs(u"%ls------- Stopped\n", args);
  print(line);
}

void QvDbHostAppProgressMeter::setMeterLimit(std::int32_t limit) {
  limit_ = limit;
  count_ = 0;
  lastPrinted_ = 0;
  const QvFormatArg args[] = {prefix_, limit};
  QvString line;
  line.formatArgs(u"%lsMeter Limit: %d\n", args);
  print(line);
}

void QvDbHostAppProgressMeter::stepMeter() {
  ++count_;
  if (limit_ == 0) return;  // no percentage without a limit
  double percent = double(count_) * 100 / limit_;
  if (percent - double(lastPrinted_) * 100 / limit_ <= 0.7) return;
  lastPrinted_ = count_;
  const QvFormatArg args[] = {prefix_, percent};
  QvString line;
  line.formatArgs(u"%lsProgress: %2.2lf%%\n", args);
  print(line);
}
