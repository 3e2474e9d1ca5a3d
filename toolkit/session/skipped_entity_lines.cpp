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
