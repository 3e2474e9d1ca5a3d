/*
 * Reads one line into the caller's buffer, ends it in place at the first control byte other than
 * tab, and measures only what is left against the length limit.
 */
#include "toolkit/dwg/text_line.h"

#include <algorithm>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"

namespace {
constexpr uint32_t kLineBufferLimit = 131072;
}

int hctReadTextLine(HctFile* file, char* buffer, uint32_t size) {
  size = std::min(size, kLineBufferLimit);
  if (hctSysReadLine(buffer, size, file) == nullptr) return 0;
  // The terminating NUL is itself below 32, so the scan stops there at the latest.
  uint32_t length = 0;
  while (static_cast<unsigned char>(buffer[length]) >= 32 || buffer[length] == '\t') ++length;
  buffer[length] = '\0';
  if (length > kHctMaxTextLine) {
    hctReportFatal(6);
    hctSetLastError(kHctErrDxfLongLine);
    return 0;
  }
  return 1;
}
