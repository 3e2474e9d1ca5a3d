// The explode of custom-class entities when a drawing is opened: every block's entities of
// classes the toolkit does not draw itself become the plain entities of their graphics.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/session/detail/skipped_entity_lines.h"
#include "toolkit/session/drawing_session.h"

namespace {

void report(HctProgressProc progress, int64_t percent) {
  if (progress) progress(static_cast<int16_t>(percent));
}

// The handles of the block's entities to explode (collected first: the explode adds
// entities and the delete removes them while the list is walked).
std::vector<HctHandle> customEntities(HctDrawing* drawing, HctList* list) {
  std::vector<HctHandle> handles;
  HctEntityHeader header{};
  hctRewindEntities(list);
  while (hctNextEntity(list, &header, nullptr)) {  // the header says all that is asked
    if (header.type >= kHctEntProxy && !hctIsKnownClassType(drawing, header.type)) handles.push_back(header.handle);
    if (header.type == kHctEntEndBlk) break;
  }
  return handles;
}

// The class name a line names a custom entity by: a proxy (type 498) names the class it stands
// for, when the drawing lists it; "ACAD_PROXY_ENTITY" otherwise.
std::string className(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  const uint16_t number = header.type == kHctEntProxy ? static_cast<uint16_t>(data.proxy.classNumber) : header.type;
  char name[kHctRecordNameCapacity] = "ACAD_PROXY_ENTITY";
  if (!hctClassNameByNumber(drawing, number, name, sizeof name) || name[0] == '\0')
    std::snprintf(name, sizeof name, "%s", "ACAD_PROXY_ENTITY");
  return name;
}

// The line naming an entity left out for holding no graphics: "<CLASS> <handle>: ...".
std::string leftOutLine(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  return hctNoGraphicsLine(className(drawing, header, data).c_str(), header.handle);
}

// The line naming an entity whose graphics held damaged records: drawn without them, or left
// out when nothing else of it was drawn.
std::string damagedLine(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data,
                        const HctProxyDamage& damage) {
  return hctLeftOutEntities(className(drawing, header, data).c_str(), header.handle, 1) +
         (damage.placed == 0 ? ": it is damaged and is left out" : ": its data is damaged; what is sound is drawn");
}

int32_t explodeBlock(HctDrawing* drawing, const HctBlockRecord& block, int32_t flags, int32_t result,
                     std::vector<HctEntityLeftOut>* leftOut) {
  if (!block.entities) return result;
  auto data = std::make_unique<HctEntityData>();
  for (const HctHandle& handle : customEntities(drawing, block.entities)) {
    HctEntityHeader header{};
    if (!hctGetEntityByHandle(drawing, block.entities, handle, &header, data.get())) continue;
    const bool told = leftOut && !hctLayerHidesEntity(drawing, header.layer, block.name);
    const auto tell = [&](std::string line) {
      leftOut->push_back({std::move(line), hctHandleToU64(block.handle),
                          hctTakesInsertLayer(drawing, header.layer, block.name), hctHandleToU64(header.layer)});
    };
    const bool drawn = hctProxyHasGraphics(drawing, header, *data);
    HctProxyDamage damage;
    result = hctExplodeProxyGraphics(drawing, &header, data.get(), block.entities, flags, &handle, &damage);
    if (told && damage.damagedRecords > 0) tell(damagedLine(drawing, header, *data, damage));
    else if (told && !drawn) tell(leftOutLine(drawing, header, *data));
    if (result == 1) result = hctDeleteEntity(drawing, block.entities, handle, true);
  }
  return result;
}

// The kind name a left-out line writes for name (hctLeftOutEntities); "entity" for no name.
std::string leftOutKindName(const char* name) {
  if (name[0] == '\0') return "entity";
  std::string kind(name);
  for (char& c : kind) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  }
  return kind;
}

}  // namespace

std::string hctLeftOutEntities(const char* name, const HctHandle& handle, size_t count) {
  const std::string kind = leftOutKindName(name);
  std::string named = hctHandleIsNull(handle) ? kind : hctWarningEntityName(kind.c_str(), handle);
  return count <= 1 ? named : named + " and " + std::to_string(count - 1) + " more";
}

std::string hctNoGraphicsLine(const char* name, const HctHandle& handle) {
  return hctLeftOutEntities(name, handle, 1) + ": it holds no graphics to draw it by and is left out";
}

int32_t hctExplodeProxyEntities(HctDrawing* drawing, int32_t flags, HctProgressProc progress,
                                std::vector<HctEntityLeftOut>* leftOut) {
  if (!drawing) return 0;
  report(progress, 0);
  const int32_t count = hctBlockCount(drawing);
  // A drawing that never stored an entity of a class has nothing to explode.
  if (drawing->classEntitiesStored == 0 || !hctRewindBlocks(drawing)) {
    report(progress, 100);
    return 1;
  }
  auto block = std::make_unique<HctBlockRecord>();
  std::vector<HctHandle> handles;
  for (int32_t i = 0; hctNextBlock(drawing, block.get()); ++i) {
    if (!(flags & 1) || block->placeholder == 0) handles.push_back(block->handle);
    if (flags & 1) report(progress, 10 * int64_t{i} / (count > 0 ? count : 1));
  }
  int32_t result = 1;
  const int64_t total = static_cast<int64_t>(handles.size());
  for (int64_t k = 0; k < total; ++k) {
    if (hctGetBlockByHandle(drawing, handles[static_cast<size_t>(k)], block.get())) {
      result = explodeBlock(drawing, *block, flags, result, leftOut);
    }
    report(progress, (flags & 1) ? 90 * (k + 1) / total + 10 : 100 * (k + 1) / total);
  }
  report(progress, 100);
  return result;
}
