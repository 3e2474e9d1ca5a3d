#include "common/polygon_clip/clip_report.h"

#include <atomic>

namespace {

// Set once by the layer that uses the clipper, read by every report.
std::atomic<void (*)(HctClipFailure)> g_failed{nullptr};
std::atomic<void (*)(int32_t)> g_fatal{nullptr};

}  // namespace

HctClipReportHook hctClipSetReportHook(const HctClipReportHook& hook) {
  HctClipReportHook before;
  before.failed = g_failed.exchange(hook.failed);
  before.fatal = g_fatal.exchange(hook.fatal);
  return before;
}

void hctClipReportFailure(HctClipFailure failure) {
  if (auto failed = g_failed.load()) failed(failure);
}

void hctClipReportFatal(int32_t code) {
  if (auto fatal = g_fatal.load()) fatal(code);
}
