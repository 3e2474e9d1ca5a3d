// The lines telling of the entities the DXF reader passed over, and the blocks a drawing's
// layouts draw.
#include "toolkit/session/detail/skipped_entity_lines.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/meshes/mesh_subdivision.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/layout_viewports.h"
#include "toolkit/render/render_state.h"
#include "toolkit/session/drawing_session.h"

namespace {

// The words after the names of the entities of one line ("LIGHT 2F and 9 more"): why they were
// passed over, or what of them was left out, for one or for more.
std::string LeftOutWords(const HctDxfSkippedEntity& named) {
  const bool one = named.count == 1;
  const std::string labelsKept = std::to_string(kHctDxfMLeaderLabelsKept);
  switch (named.part) {
    case HctDxfPartLeftOut::blockContent:
      return one ? ": its block content names a block the drawing lacks and is left out, the rest drawn"
                 : ": their block contents name blocks the drawing lacks and are left out, the rest drawn";
    case HctDxfPartLeftOut::splineLeader:
      return one ? ": a spline leader line of it that no curve can be fitted through is left out, the rest drawn"
                 : ": spline leader lines of theirs that no curve can be fitted through are left out, the rest drawn";
    case HctDxfPartLeftOut::labels:
      return (one ? ": the labels of its block content past the first " : ": the labels of their block contents past the first ") +
             labelsKept + " are left out, the rest drawn";
    case HctDxfPartLeftOut::arrowhead:
      return one ? ": its arrowhead names a block the drawing lacks, and the built-in arrowhead is drawn in its place"
                 : ": their arrowheads name blocks the drawing lacks, and the built-in arrowhead is drawn in their place";
    case HctDxfPartLeftOut::boundaryPath:
      return one ? ": a boundary path of it that its data do not hold whole is left out, the rest drawn"
                 : ": boundary paths of theirs that their data do not hold whole are left out, the rest drawn";
    case HctDxfPartLeftOut::gradient:
      return one ? ": its gradient fill is drawn in the gradient's first colour"
                 : ": their gradient fills are drawn in their gradients' first colours";
    case HctDxfPartLeftOut::smoothingAboveMost:
      return (one ? ": it is drawn at a lower smoothing level than it asks: " : ": they are drawn at a lower smoothing level than they ask: ") +
             std::to_string(kMeshMostLevels) + " is the most";
    case HctDxfPartLeftOut::smoothingTooManyFaces:
      return one ? ": it is drawn at a lower smoothing level than it asks: too many faces"
                 : ": they are drawn at a lower smoothing level than they ask: too many faces";
    case HctDxfPartLeftOut::gradientUncoloured:
      return one ? ": its gradient fill names no colour and is drawn in the hatch's own colour"
                 : ": their gradient fills name no colours and are drawn in the hatches' own colours";
    case HctDxfPartLeftOut::none: break;
  }
  if (named.missingBlock)
    return one ? ": it names a block the drawing does not hold and is left out"
               : ": they name blocks the drawing does not hold and are left out";
  if (named.damaged) return one ? ": it is damaged and is left out" : ": they are damaged and are left out";
  return one ? ": this program does not read entities of its kind, and it is left out"
             : ": this program does not read entities of their kind, and they are left out";
}

}  // namespace

std::vector<std::string> hctSkippedEntityLines(const std::vector<HctDxfSkippedEntity>& skipped, size_t notKept,
                                               const std::function<bool(const HctDxfSkippedEntity&)>& taken) {
  std::vector<HctDxfSkippedEntity> byName;
  std::unordered_map<std::string, size_t> indexOfName;  // name, NUL, part: into byName
  for (const HctDxfSkippedEntity& group : skipped) {
    if (!taken(group)) continue;
    const std::string key = group.name + '\0' + static_cast<char>('0' + static_cast<int>(group.part)) +
                            (group.missingBlock ? 'B' : '-');
    const auto [found, added] = indexOfName.emplace(key, byName.size());
    if (added) {
      HctDxfSkippedEntity& named = byName.emplace_back();
      named.name = group.name;
      named.handle = group.handle;
      named.damaged = group.damaged;
      named.part = group.part;
      named.missingBlock = group.missingBlock;
    }
    byName[found->second].count += group.count;
  }
  std::vector<std::string> lines;
  for (const HctDxfSkippedEntity& named : byName)
    lines.push_back(hctLeftOutEntities(named.name.c_str(), named.handle, named.count) + LeftOutWords(named));
  if (notKept > 0)
    lines.push_back(std::to_string(notKept) + (notKept == 1 ? " entity" : " entities") +
                    " of further kinds this program does not read " + (notKept == 1 ? "was" : "were") + " left out");
  return lines;
}

namespace {

// Whether an entity in the block named block ("" for the ENTITIES section) lies in a layout's
// own entities rather than in a block the layouts insert.
bool inLayoutBlock(const char* block) {
  constexpr size_t kSpacePrefix = 12;  // "*MODEL_SPACE", "*PAPER_SPACE"
  return block[0] == '\0' || hctStrNCmpNoCase(block, "*MODEL_SPACE", kSpacePrefix) == 0 ||
         hctStrNCmpNoCase(block, "*PAPER_SPACE", kSpacePrefix) == 0;
}

// The record of the layer of that handle; false for a null handle or one the drawing does not hold.
bool layerRecord(HctDrawing* drawing, const HctHandle& layer, HctLayerRecord* record) {
  return !hctHandleIsNull(layer) && hctGetLayerByHandle(drawing, layer, record);
}

// Whether an entity on layer in the block named block takes the layer of what inserts it.
bool takesInsertLayer(const HctLayerRecord& layer, const char* block) {
  return !inLayoutBlock(block) && std::strcmp(layer.name, "0") == 0;
}

// How a block reference or dimension shows its block: whole, all but its entities on layer "0"
// (a block reference on a layer that is off or set not to plot, whose layer they take), or not
// at all (a block reference on a frozen layer, a dimension on any layer that hides it).
enum class Reach { shown, layerZeroHidden, none };

Reach reachOnHiddenLayer(uint16_t type, bool frozen) {
  return type == kHctEntDimension || frozen ? Reach::none : Reach::layerZeroHidden;
}

// The reach of a block reference or dimension (type) on the layer of that handle in a list
// that is a block's (inBlock), whose entities on layer "0" the layer inserting it shows or
// hides (layerZeroShown; a frozen one never lets its block be walked).
Reach reachOf(HctDrawing* drawing, uint16_t type, const HctHandle& layer, bool inBlock, bool layerZeroShown) {
  HctLayerRecord record{};
  if (!layerRecord(drawing, layer, &record)) return Reach::shown;
  if (inBlock && std::strcmp(record.name, "0") == 0)
    return layerZeroShown ? Reach::shown : reachOnHiddenLayer(type, false);
  const std::optional<HctLayerHiding> hiding = hctLayerHiding(record);
  return !hiding ? Reach::shown : reachOnHiddenLayer(type, *hiding == HctLayerHiding::frozen);
}

}  // namespace

bool hctTakesInsertLayer(HctDrawing* drawing, const HctHandle& layer, const char* block) {
  HctLayerRecord record{};
  return layerRecord(drawing, layer, &record) && takesInsertLayer(record, block);
}

bool hctLayerHidesEntity(HctDrawing* drawing, const HctHandle& layer, const char* block) {
  HctLayerRecord record{};
  if (!layerRecord(drawing, layer, &record) || takesInsertLayer(record, block)) return false;
  return hctLayerHiding(record).has_value();
}

uint64_t HctPageRecords::Reach(uint64_t reach, const HctHandle& layer) const {
  const auto found = frozen.find(hctHandleToU64(layer));
  return found == frozen.end() ? reach : reach & ~found->second;
}

std::optional<std::vector<HctPageViewport>> hctPageViewports(HctDrawing* drawing, const HctHandle& layoutBlock) {
  std::vector<HctViewportEntity> entities;
  std::vector<HctPageViewport> kept;
  if (drawing == nullptr) return kept;
  if (!hctLayoutViewports(drawing, layoutBlock, &entities)) return std::nullopt;
  try {
    for (const HctViewportEntity& entity : entities) {
      HctPageViewport& viewport = kept.emplace_back(HctPageViewport{entity.data.number, {}});
      hctForEachFrozenLayer(entity.data, [&](const HctHandle& layer) { viewport.frozen.push_back(hctHandleToU64(layer)); });
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return kept;
}

HctPageRecords hctPaperPageRecords(HctDrawing* drawing, const HctHandle& layoutBlock) {
  HctPageRecords records;
  const std::optional<std::vector<HctPageViewport>> viewports = hctPageViewports(drawing, layoutBlock);
  if (!viewports) {
    records.model = ((uint64_t{1} << kHctMaxViewportRecords) - 1) & ~records.own;
    return records;
  }
  for (size_t o = 0; o < viewports->size(); ++o) {
    if (o > 0) records.model |= uint64_t{1} << o;
    for (const uint64_t layer : (*viewports)[o].frozen) records.frozen[layer] |= uint64_t{1} << o;
  }
  return records;
}

bool HctShownBlocks::Shows(uint64_t block, bool takesInsertLayer, const HctHandle& layer,
                           const HctPageRecords& records) const {
  const std::unordered_map<uint64_t, uint64_t>& reached = takesInsertLayer ? layerZeroShown : blocks;
  const auto found = reached.find(block);
  if (found == reached.end()) return false;
  // One on layer "0" takes the layer inserting it, whose viewports the reach left out already.
  return (takesInsertLayer ? found->second : records.Reach(found->second, layer)) != 0;
}

HctShownBlocks hctBlocksShownBy(HctDrawing* drawing, const std::vector<HctPageList>& lists,
                                const HctPageRecords& records) {
  struct Walk {
    HctList* list;
    bool inBlock, layerZeroShown;
    uint64_t reach;
  };
  std::vector<Walk> walks;
  for (const HctPageList& list : lists) walks.push_back({list.list, false, true, list.reach});
  HctShownBlocks shown;
  // Adds reach to the block's records in reached; whether it adds any.
  const auto widen = [](std::unordered_map<uint64_t, uint64_t>& reached, uint64_t block, uint64_t reach) {
    uint64_t& known = reached[block];
    const uint64_t before = known;
    known |= reach;
    return known != before;
  };
  auto data = std::make_unique<HctEntityData>();
  while (!walks.empty()) {
    const Walk walk = walks.back();
    walks.pop_back();
    if (walk.list == nullptr || !hctRewindEntities(walk.list)) continue;
    HctEntityHeader header{};
    while (hctNextEntity(walk.list, &header, data.get())) {
      const HctHandle* block = header.type == kHctEntInsert      ? &data->insert.block
                               : header.type == kHctEntDimension ? &data->dimension.block
                                                                 : nullptr;
      if (block == nullptr || (header.flags & kHctEntFlagInvisible)) continue;
      const Reach reach = reachOf(drawing, header.type, header.layer, walk.inBlock, walk.layerZeroShown);
      // One on layer "0" in a block takes the layer inserting it, whose viewports the walk's reach left out.
      HctLayerRecord layer{};
      const bool onLayerZero =
          walk.inBlock && layerRecord(drawing, header.layer, &layer) && std::strcmp(layer.name, "0") == 0;
      const uint64_t reaches = onLayerZero ? walk.reach : records.Reach(walk.reach, header.layer);
      if (reach == Reach::none || reaches == 0) continue;
      const uint64_t key = hctHandleToU64(*block);
      bool added = widen(shown.blocks, key, reaches);
      if (reach == Reach::shown) added = widen(shown.layerZeroShown, key, reaches) || added;
      HctBlockRecord record{};
      if (added && hctGetBlockByHandle(drawing, *block, &record))
        walks.push_back({record.entities, true, reach == Reach::shown, reaches});
    }
  }
  return shown;
}

std::string hctHiddenLayoutLine(const std::string& name, const HctLayerTally& layers) {
  std::vector<const char*> states;
  if (layers.off > 0) states.push_back("off");
  if (layers.frozen > 0) states.push_back("frozen");
  if (layers.notPlotted > 0) states.push_back("set not to plot");
  std::string line = "the layout \"" + name + "\" shows nothing: its entities lie on layers that are ";
  for (std::size_t i = 0; i < states.size(); ++i)
    line += std::string(i == 0 ? "" : i + 1 == states.size() ? " or " : ", ") + states[i];
  return line;
}
