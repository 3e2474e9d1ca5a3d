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
  int64_t linesDropped = 0;    // lines past the bound kept since the last take
  int64_t deepReferences = 0;  // block references past the nesting bound since the last take
  int64_t cellsLeftOut = 0;    // block reference cells past the bound of pieces since then
  int64_t cellsAsExtents = 0;  // those drawn as their block's extents since then
  int64_t cellBound = 0;       // that bound
  int64_t continuousArcs = 0;  // wide arcs drawn in part continuous since then
  int64_t arcBound = 0;        // their bound of pattern pieces
};

namespace {

constexpr size_t kMostKept = 1000;

}  // namespace

void hctAddDrawingWarning(std::string line) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return;
  try {
    if (state->warnings == nullptr) state->warnings = new HctWarningList;
    if (state->warnings->lines.size() < kMostKept) {
      state->warnings->lines.push_back(std::move(line));
    } else {
      ++state->warnings->linesDropped;
    }
  } catch (const std::bad_alloc&) {
  }
}

void hctWarnMissingFont(const char* name, bool trueType) {
  if (name == nullptr) return;
  // A TrueType face draws no shapes: only a shape file's loss leaves shapes out.
  hctAddDrawingWarning(std::string("font \"") + name + "\" not found: its texts are drawn in another font" +
                       (trueType ? "" : ", its shapes left out"));
}

// The warning list of the renderer, made when first needed; null without a renderer or memory.
HctWarningList* warningList() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return nullptr;
  try {
    if (state->warnings == nullptr) state->warnings = new HctWarningList;
  } catch (const std::bad_alloc&) {
  }
  return state->warnings;
}

namespace {

// A measuring pass tells nothing: the pass drawn after it leaves out the same.
bool measuring() {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && state->measuringPass != 0;
}

}  // namespace

void hctCountDeepBlockReference() {
  if (measuring()) return;
  if (HctWarningList* list = warningList()) ++list->deepReferences;
}

void hctCountCellsLeftOut(int64_t cells, int64_t bound) {
  HctWarningList* list = measuring() ? nullptr : warningList();
  if (list == nullptr || cells <= 0) return;
  list->cellsLeftOut += cells;
  list->cellBound = bound;
}

void hctCountCellsDrawnAsExtents(int64_t cells, int64_t bound) {
  HctWarningList* list = measuring() ? nullptr : warningList();
  if (list == nullptr || cells <= 0) return;
  list->cellsAsExtents += cells;
  list->cellBound = bound;
}

void hctCountArcsDrawnContinuous(int64_t bound) {
  HctWarningList* list = measuring() ? nullptr : warningList();
  if (list == nullptr) return;
  ++list->continuousArcs;
  list->arcBound = bound;
}

void hctCountDrawnEntity() {
  HctRenderState* state = hctRenderState();
  if (state != nullptr && state->measuringPass == 0) state->layerTally.drawn = true;
}

void hctCountHiddenByLayer(HctLayerHiding why) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || state->measuringPass != 0) return;
  HctLayerTally& layers = state->layerTally;
  ++(why == HctLayerHiding::off ? layers.off : why == HctLayerHiding::frozen ? layers.frozen : layers.notPlotted);
}

HctLayerTally hctTakeLayerTally() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return {};
  return std::exchange(state->layerTally, HctLayerTally{});
}

std::vector<std::string> hctTakeDrawingWarnings() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || state->warnings == nullptr) return {};
  std::vector<std::string> lines = std::exchange(state->warnings->lines, {});
  if (const int64_t dropped = std::exchange(state->warnings->linesDropped, 0); dropped > 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%" PRId64 " more warnings of the drawing were not listed: at most %zu are",
                  dropped, kMostKept);
    lines.emplace_back(text);
  }
  if (const int64_t deep = std::exchange(state->warnings->deepReferences, 0); deep > 0) {
    char text[96];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference(s) nested deeper than %d levels left out", deep,
                  int(kHctMaxBlockDepth));
    lines.emplace_back(text);
  }
  if (const int64_t cells = std::exchange(state->warnings->cellsLeftOut, 0); cells > 0) {
    const int64_t bound = state->warnings->cellBound;
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference cells left out: the drawing's block references draw "
                  "more than %" PRId64 " entities", cells, bound);
    lines.emplace_back(text);
  }
  if (const int64_t cells = std::exchange(state->warnings->cellsAsExtents, 0); cells > 0) {
    const int64_t bound = state->warnings->cellBound;
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference cells drawn as their extents: the drawing's block "
                  "references draw more than %" PRId64 " entities", cells, bound);
    lines.emplace_back(text);
  }
  if (const int64_t arcs = std::exchange(state->warnings->continuousArcs, 0); arcs > 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " wide polyline arc(s) drawn in part continuous: their linetype "
                  "would be walked in more than %" PRId64 " pieces", arcs, state->warnings->arcBound);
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
