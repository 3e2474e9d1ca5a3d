#include "toolkit/render/drawing_warnings.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <utility>

#include "toolkit/core/handle.h"
#include "toolkit/render/render_state.h"

struct HctWarningList {
  std::vector<std::string> lines;
};

namespace {

constexpr size_t kMostKept = 1000;

}  // namespace

void hctAddDrawingWarning(std::string line) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  try {
    if (state->warnings == nullptr) state->warnings = new HctWarningList;
    if (state->warnings->lines.size() < kMostKept) state->warnings->lines.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
  }
}

std::vector<std::string> hctTakeDrawingWarnings() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || state->warnings == nullptr) return {};
  return std::exchange(state->warnings->lines, {});
}

void hctFreeDrawingWarnings(HctRenderState* state) {
  if (state == nullptr) return;
  delete state->warnings;
  state->warnings = nullptr;
}

std::string hctWarningEntityName(const char* typeName, const HctHandle& handle) {
  char text[32];
  std::snprintf(text, sizeof text, " %" PRIX64, hctHandleToU64(handle));
  return std::string(typeName != nullptr ? typeName : "") + text;
}
