// The lines telling of the entities the DXF reader passed over, and the blocks a drawing's
// layouts draw.
#include "toolkit/session/detail/skipped_entity_lines.h"

#include <cstring>
#include <memory>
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

bool hctLayerHidesEntity(HctDrawing* drawing, const HctHandle& layer, const char* block) {
  HctLayerRecord record{};
  if (hctHandleIsNull(layer) || !hctGetLayerByHandle(drawing, layer, &record)) return false;
  constexpr size_t kSpacePrefix = 12;  // "*MODEL_SPACE", "*PAPER_SPACE"
  const bool layoutBlock = block[0] == '\0' || hctStrNCmpNoCase(block, "*MODEL_SPACE", kSpacePrefix) == 0 ||
                           hctStrNCmpNoCase(block, "*PAPER_SPACE", kSpacePrefix) == 0;
  if (!layoutBlock && std::strcmp(record.name, "0") == 0) return false;
  return hctLayerHiding(record).has_value();
}

std::unordered_set<uint64_t> hctBlocksShownBy(HctDrawing* drawing, std::vector<HctList*> lists) {
  std::unordered_set<uint64_t> shown;
  auto data = std::make_unique<HctEntityData>();
  while (!lists.empty()) {
    HctList* list = lists.back();
    lists.pop_back();
    if (list == nullptr || !hctRewindEntities(list)) continue;
    HctEntityHeader header{};
    while (hctNextEntity(list, &header, data.get())) {
      const HctHandle* block = header.type == kHctEntInsert      ? &data->insert.block
                               : header.type == kHctEntDimension ? &data->dimension.block
                                                                 : nullptr;
      if (block == nullptr || !shown.insert(hctHandleToU64(*block)).second) continue;
      HctBlockRecord record{};
      if (hctGetBlockByHandle(drawing, *block, &record)) lists.push_back(record.entities);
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
