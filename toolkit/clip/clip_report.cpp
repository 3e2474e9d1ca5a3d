/*
 * Hands the clipper two callbacks: one turns its failures into last-error codes, the other passes
 * its fatal codes to the context.
 */
#include "toolkit/clip/clip_report.h"

#include "toolkit/core/context.h"

namespace {

void failed(HctClipFailure failure) {
  hctSetLastError(failure == kHctClipEndOfFile ? kHctErrEndOfFile : kHctErrGeneral);
}

void fatal(int32_t code) { hctReportFatal(code); }

}  // namespace

bool hctClipReportToContext() {
  HctClipReportHook hook;
  hook.failed = failed;
  hook.fatal = fatal;
  hctClipSetReportHook(hook);
  return true;
}
