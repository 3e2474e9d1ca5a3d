#include "toolkit/render/drawing_warnings.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <new>
#include <utility>

#include "toolkit/core/handle.h"

namespace {

constexpr size_t kMostKept = 1000;

std::mutex gLock;
std::vector<std::string> gLines;

}  // namespace

void hctAddDrawingWarning(std::string line) {
  std::lock_guard<std::mutex> lock(gLock);
  try {
    if (gLines.size() < kMostKept) gLines.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
    // A warning that cannot be kept is lost; the drawing goes on.
  }
}

std::vector<std::string> hctTakeDrawingWarnings() {
  std::lock_guard<std::mutex> lock(gLock);
  return std::exchange(gLines, {});
}

std::string hctWarningEntityName(const char* typeName, const HctHandle& handle) {
  char text[32];
  std::snprintf(text, sizeof text, " %" PRIX64, hctHandleToU64(handle));
  return std::string(typeName != nullptr ? typeName : "") + text;
}
