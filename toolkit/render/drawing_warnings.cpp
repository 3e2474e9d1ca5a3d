#include "toolkit/render/drawing_warnings.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <utility>

#include "toolkit/core/handle.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/render_state.h"

struct HctWarningList {
  std::vector<std::string> lines;
  int64_t deepReferences = 0;  // block references past the nesting bound since the last take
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

void hctCountDeepBlockReference() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  try {
    if (state->warnings == nullptr) state->warnings = new HctWarningList;
    ++state->warnings->deepReferences;
  } catch (const std::bad_alloc&) {
  }
}

std::vector<std::string> hctTakeDrawingWarnings() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || state->warnings == nullptr) return {};
  std::vector<std::string> lines = std::exchange(state->warnings->lines, {});
  if (const int64_t deep = std::exchange(state->warnings->deepReferences, 0); deep > 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference(s) nested deeper than %d levels left out", deep,
                  int(kHctMaxBlockDepth));
    lines.emplace_back(text);
  }
  return lines;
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
