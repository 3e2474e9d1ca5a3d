#include "toolkit/render/drawing_warnings.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "toolkit/core/context.h"
#include "toolkit/core/handle.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/render_state.h"

// The kinds of HctReferenceLeftOut.
constexpr size_t kReferenceLeftOutKinds = size_t(HctReferenceLeftOut::countOutOfRange) + 1;

struct HctWarningList {
  std::vector<std::string> kept;  // every line the drawing's pages kept, in their order
  size_t taken = 0;               // of them, those a take gave already
  // The hashes of the lines the drawing's pages kept or counted: a kept line's index in kept,
  // or kCountedOnly for a line only counted.
  std::unordered_multimap<uint64_t, int32_t> told;
  size_t listed = 0;                   // entities' lines kept since the drawing's warnings began
  size_t summaries = 0;                // summary lines kept since then
  int64_t unlisted = 0;                // lines past the bound since then, each counted once
  int64_t unlistedTold = 0;            // that count as a take last told it
  int64_t referencesLeftOut[kReferenceLeftOutKinds] = {};  // block references left out since the last take, by why
  // Those of them counted, by why: their drawing and handle.
  std::set<std::pair<const HctDrawing*, uint64_t>> referencesCounted[kReferenceLeftOutKinds];
  int64_t cellsLeftOut = 0;    // block reference cells past the bound of pieces since then
  int64_t cellsAsExtents = 0;  // those drawn as their block's extents since then
  int64_t cellBound = 0;       // that bound
  int64_t continuousArcs = 0;  // wide arcs drawn in part continuous since then
  int64_t arcBound = 0;        // their bound of pattern pieces
  int64_t imageFrames = 0;     // images drawn as their frames alone since then
};

namespace {

// The warning list in force (the drawing's whose pages are in force, drawing_pages.h, else the
// renderer's own), made when first needed; null without a renderer or memory.
HctWarningList* warningList() {
  HctRenderState* state = hctRenderState();
  if (state == nullptr) return nullptr;
  try {
    if (state->warnings == nullptr) state->warnings = new HctWarningList;
  } catch (const std::bad_alloc&) {
  }
  return state->warnings;
}

// Most lines a drawing's warnings tell apart by their hashes; past them each new line counts.
constexpr size_t kMostTold = size_t{1} << 18;

// The index told holds for a line counted past the bound, whose text is not kept.
constexpr int32_t kCountedOnly = -1;

// A measuring pass tells nothing: the pass drawn after it leaves out the same.
bool measuring() {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && state->measuringPass != 0;
}

// Whether line was kept or counted before by the drawing's warnings. A kept line is compared
// whole, so two lines of one hash are told apart; a line only counted is known by its hash.
bool toldBefore(const HctWarningList& list, uint64_t hash, std::string_view line) {
  const auto [first, last] = list.told.equal_range(hash);
  for (auto at = first; at != last; ++at)
    if (at->second == kCountedOnly || list.kept[static_cast<size_t>(at->second)] == line) return true;
  return false;
}

// Notes that the line of hash was kept at index (or counted only); without room to note it,
// it will count again when met again.
void noteTold(HctWarningList& list, uint64_t hash, int32_t index) {
  if (list.told.size() >= kMostTold) return;
  try {
    list.told.emplace(hash, index);
  } catch (const std::bad_alloc&) {
  }
}

// Keeps line where it is new, among the summaries or the entities' lines; past the bound of
// its kind it is counted instead.
void keep(std::string line, bool summary) {
  HctWarningList* list = warningList();
  if (list == nullptr) return;
  const uint64_t hash = std::hash<std::string_view>{}(line);
  if (toldBefore(*list, hash, line)) return;
  size_t& count = summary ? list->summaries : list->listed;
  if (count >= kHctMostWarningsKept) {
    ++list->unlisted;
    noteTold(*list, hash, kCountedOnly);
    return;
  }
  try {
    list->kept.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
    return;
  }
  ++count;
  noteTold(*list, hash, static_cast<int32_t>(list->kept.size() - 1));
}

// What follows the count of the references left out for why.
std::string referencesLeftOutWords(HctReferenceLeftOut why, int64_t count) {
  const bool one = count == 1;
  switch (why) {
    case HctReferenceLeftOut::tooDeep:
      return " block reference(s) nested deeper than " + std::to_string(kHctMaxBlockDepth) + " levels left out";
    case HctReferenceLeftOut::missingBlock:
      return one ? " block reference naming a block the drawing does not hold left out"
                 : " block references naming a block the drawing does not hold left out";
    case HctReferenceLeftOut::ownBlock:
      return one ? " block reference inserting its own block left out"
                 : " block references inserting their own block left out";
    case HctReferenceLeftOut::dimensionBlock:
      return one ? " dimension without its block left out" : " dimensions without their block left out";
    case HctReferenceLeftOut::countOutOfRange:
      return one ? " multiple block reference drawn with one row or column: its row or column count is not from 1 "
                   "to 32767"
                 : " multiple block references drawn with one row or column: their row or column counts are not "
                   "from 1 to 32767";
  }
  return "";
}

}  // namespace

void hctAddDrawingWarning(std::string line) {
  if (!measuring()) keep(std::move(line), false);
}

void hctAddDrawingSummary(std::string line) { keep(std::move(line), true); }

void hctBeginDrawingWarnings() { hctFreeDrawingWarnings(hctRenderState()); }

void hctWarnMissingFont(const char* name, bool trueType) {
  if (name == nullptr) return;
  const HctContext* context = hctContext();
  if (context != nullptr && context->shapeFontSearches > 0) {
    hctAddDrawingSummary(std::string("shape font \"") + name + "\" not found: its shapes are left out");
    return;
  }
  hctAddDrawingSummary(std::string(trueType ? "font \"" : "shape font \"") + name +
                       "\" not found: its texts are drawn in another font");
}

HctShapeFontSearch::HctShapeFontSearch() {
  if (HctContext* context = hctContext()) ++context->shapeFontSearches;
}

HctShapeFontSearch::~HctShapeFontSearch() {
  if (HctContext* context = hctContext(); context != nullptr && context->shapeFontSearches > 0)
    --context->shapeFontSearches;
}

void hctWarnXrefFailed(const char* path) {
  if (path == nullptr) return;
  hctAddDrawingSummary(std::string("external reference \"") + path +
                       "\" left out: its drawing cannot be found, read or drawn");
}

void hctWarnXrefCycle(const char* path) {
  if (path == nullptr) return;
  hctAddDrawingSummary(std::string("external reference \"") + path +
                       "\" left out: it refers to a drawing that contains it");
}

void hctCountReferenceLeftOut(HctReferenceLeftOut why, const HctDrawing* drawing, const HctHandle& handle) {
  HctWarningList* list = measuring() ? nullptr : warningList();
  if (list == nullptr) return;
  try {
    if (!hctHandleIsNull(handle) && !list->referencesCounted[size_t(why)].insert({drawing, hctHandleToU64(handle)}).second)
      return;
  } catch (const std::bad_alloc&) {
  }
  ++list->referencesLeftOut[size_t(why)];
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

void hctCountImageDrawnAsFrame() {
  if (HctWarningList* list = measuring() ? nullptr : warningList()) ++list->imageFrames;
}

void hctWarnMissingImageFile(const char* name) {
  if (name != nullptr) hctAddDrawingSummary(std::string("image file \"") + name + "\" not found");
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
  HctWarningList& list = *state->warnings;
  std::vector<std::string> lines(list.kept.begin() + std::ptrdiff_t(list.taken), list.kept.end());
  list.taken = list.kept.size();
  if (list.unlisted > list.unlistedTold) {
    list.unlistedTold = list.unlisted;
    lines.push_back(hctUnlistedWarningsLine(list.unlisted));
  }
  for (size_t why = 0; why < kReferenceLeftOutKinds; ++why) {
    list.referencesCounted[why].clear();
    if (const int64_t count = std::exchange(list.referencesLeftOut[why], 0); count > 0) {
      lines.push_back(std::to_string(count) + referencesLeftOutWords(HctReferenceLeftOut(why), count));
    }
  }
  if (const int64_t cells = std::exchange(list.cellsLeftOut, 0); cells > 0) {
    const int64_t bound = list.cellBound;
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference cells left out: the drawing's block references draw "
                  "more than %" PRId64 " entities", cells, bound);
    lines.emplace_back(text);
  }
  if (const int64_t cells = std::exchange(list.cellsAsExtents, 0); cells > 0) {
    const int64_t bound = list.cellBound;
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " block reference cells drawn as their extents: the drawing's block "
                  "references draw more than %" PRId64 " entities", cells, bound);
    lines.emplace_back(text);
  }
  if (const int64_t arcs = std::exchange(list.continuousArcs, 0); arcs > 0) {
    char text[128];
    std::snprintf(text, sizeof text, "%" PRId64 " wide polyline arc(s) drawn in part continuous: their linetype "
                  "would be walked in more than %" PRId64 " pieces", arcs, list.arcBound);
    lines.emplace_back(text);
  }
  if (const int64_t images = std::exchange(list.imageFrames, 0); images > 0) {
    lines.push_back(std::to_string(images) + (images == 1 ? " image drawn as its frame: its picture is not placed"
                                                          : " images drawn as their frames: their pictures are not placed"));
  }
  return lines;
}

void hctFreeDrawingWarnings(HctRenderState* state) {
  if (state == nullptr) return;
  hctFreeWarningList(state->warnings);
  state->warnings = nullptr;
}

void hctFreeWarningList(HctWarningList* list) { delete list; }

std::string hctUnlistedWarningsLine(int64_t count) {
  char text[128];
  std::snprintf(text, sizeof text, "%" PRId64 " more %s of the drawing %s not listed: at most %zu are", count,
                count == 1 ? "warning" : "warnings", count == 1 ? "was" : "were", kHctMostWarningsKept);
  return text;
}

std::string hctWarningEntityName(const char* typeName, const HctHandle& handle) {
  char text[32];
  std::snprintf(text, sizeof text, " %" PRIX64, hctHandleToU64(handle));
  return std::string(typeName != nullptr ? typeName : "") + text;
}
