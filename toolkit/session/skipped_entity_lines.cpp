// The lines telling of the entities the DXF reader passed over, and the blocks a drawing's
// layouts draw.
#include "toolkit/session/detail/skipped_entity_lines.h"

#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/session/drawing_session.h"

std::vector<std::string> hctSkippedEntityLines(const std::vector<HctDxfSkippedEntity>& skipped, size_t notKept,
                                               const std::function<bool(const HctDxfSkippedEntity&)>& taken) {
  std::vector<HctDxfSkippedEntity> byName;
  std::unordered_map<std::string, size_t> indexOfName;  // into byName
  for (const HctDxfSkippedEntity& group : skipped) {
    if (!taken(group)) continue;
    const auto [found, added] = indexOfName.emplace(group.name, byName.size());
    if (added) byName.push_back({group.name, "", group.handle, 0, false, group.damaged});
    byName[found->second].count += group.count;
  }
  std::vector<std::string> lines;
  for (const HctDxfSkippedEntity& named : byName) {
    const bool one = named.count == 1;
    const char* why = named.damaged ? (one ? ": it is damaged and is left out"
                                           : ": they are damaged and are left out")
                                    : (one ? ": this program does not read entities of its kind, and it is left out"
                                           : ": this program does not read entities of their kind, and they are left out");
    lines.push_back(hctLeftOutEntities(named.name.c_str(), named.handle, named.count) + why);
  }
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

// How a block reference's or dimension's layer shows what it lies on: not at all when frozen, its
// block's entities on other layers but not those on layer "0" when off or set not to plot.
enum class Reach { shown, layerZeroHidden, none };

// The reach of an entity of the kind type on the layer of that handle in a list whose entities on
// layer "0" take the layer of what inserts them (inBlock) and are hidden by it (!layerZeroShown).
// A dimension on a hidden layer draws nothing; a block reference on one that is not frozen still
// draws its block.
Reach reachOf(HctDrawing* drawing, uint16_t type, const HctHandle& layer, bool inBlock, bool layerZeroShown) {
  HctLayerRecord record{};
  if (hctHandleIsNull(layer) || !hctGetLayerByHandle(drawing, layer, &record)) return Reach::shown;
  const std::optional<HctLayerHiding> hiding =
      inBlock && std::strcmp(record.name, "0") == 0
          ? (layerZeroShown ? std::nullopt : std::optional<HctLayerHiding>(HctLayerHiding::off))
          : hctLayerHiding(record);
  if (!hiding) return Reach::shown;
  if (type == kHctEntDimension || *hiding == HctLayerHiding::frozen) return Reach::none;
  return Reach::layerZeroHidden;
}

}  // namespace

bool hctTakesInsertLayer(HctDrawing* drawing, const HctHandle& layer, const char* block) {
  HctLayerRecord record{};
  if (inLayoutBlock(block) || hctHandleIsNull(layer) || !hctGetLayerByHandle(drawing, layer, &record)) return false;
  return std::strcmp(record.name, "0") == 0;
}

bool hctLayerHidesEntity(HctDrawing* drawing, const HctHandle& layer, const char* block) {
  HctLayerRecord record{};
  if (hctHandleIsNull(layer) || !hctGetLayerByHandle(drawing, layer, &record)) return false;
  if (!inLayoutBlock(block) && std::strcmp(record.name, "0") == 0) return false;
  return hctLayerHiding(record).has_value();
}

bool HctShownBlocks::Shows(uint64_t block, bool takesInsertLayer) const {
  return (takesInsertLayer ? layerZeroShown : blocks).contains(block);
}

HctShownBlocks hctBlocksShownBy(HctDrawing* drawing, const std::vector<HctList*>& layouts) {
  struct Walk {
    HctList* list;
    bool inBlock, layerZeroShown;
  };
  std::vector<Walk> walks;
  for (HctList* list : layouts) walks.push_back({list, false, true});
  HctShownBlocks shown;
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
      if (reach == Reach::none) continue;
      const uint64_t key = hctHandleToU64(*block);
      bool added = shown.blocks.insert(key).second;
      if (reach == Reach::shown) added = shown.layerZeroShown.insert(key).second || added;
      HctBlockRecord record{};
      if (added && hctGetBlockByHandle(drawing, *block, &record))
        walks.push_back({record.entities, true, reach == Reach::shown});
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
