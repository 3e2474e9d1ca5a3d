#include "tools/hctdraw/kind_filter.h"

#include <cctype>
#include <memory>
#include <sstream>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/proxy/proxy_explode.h"

namespace {

// hctOpenDrawing's load mode that loads every entity.
constexpr int16_t kEveryEntity = 1;

// The records that belong to an entity of another kind and go with it.
struct Follower {
  const char* kind;
  const char* owner;
};
constexpr Follower kFollowers[] = {
    {"VERTEX", "POLYLINE"}, {"SEQEND", "POLYLINE"}, {"ATTRIB", "INSERT"}, {"SEQEND", "INSERT"}};

bool isKept(const std::set<std::string>& kinds, const std::string& kind) {
  if (kinds.count(kind) != 0) return true;
  for (const Follower& follower : kFollowers) {
    if (kind == follower.kind && kinds.count(follower.owner) != 0) return true;
  }
  return false;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Calls visit(header) for every model-space entity but the block's own records.
template <class Visit>
void forEachModelSpaceEntity(HctDrawing* drawing, Visit&& visit) {
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(drawing->modelSpace);
  while (hctNextEntity(drawing->modelSpace, &header, data.get())) {
    if (header.type == kHctEntBlock || header.type == kHctEntEndBlk) continue;
    visit(header, *data);
  }
}

}  // namespace

std::set<std::string> ParseKinds(const std::string& list) {
  std::set<std::string> kinds;
  std::istringstream parts(list);
  for (std::string kind; std::getline(parts, kind, ',');) {
    if (!kind.empty()) kinds.insert(upper(kind));
  }
  return kinds;
}

std::string EntityKindName(HctDrawing* drawing, int type) {
  if (type <= kHctLastFixedEntityType) return hctEntityDxfName(type);
  if (type == kHctEntProxy) return "ACAD_PROXY_ENTITY";
  // Every other kind is numbered by the drawing's class section, whose record names it.
  char name[kHctRecordNameCapacity] = "";
  if (type < kHctFirstClassNumber || type > 0xFFFF ||
      !hctClassNameByNumber(drawing, static_cast<uint16_t>(type), name, sizeof name))
    return "";
  return upper(name);
}

FileKindList FileKinds(const std::string& path) {
  FileKindList kinds;
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), kEveryEntity, 0);
  if (drawing == nullptr) return kinds;
  if (drawing->modelSpace != nullptr) {
    forEachModelSpaceEntity(drawing, [&](const HctEntityHeader& header, const HctEntityData& data) {
      // An entity the open explodes leaves nothing in its place when it has no graphics.
      const bool exploded = header.type >= kHctEntProxy && !hctIsKnownClassType(drawing, header.type);
      if (exploded && hctProxyGraphicsOf(drawing, header, data) == nullptr) return;
      kinds.emplace_back(hctHandleOrderKey(header.handle), EntityKindName(drawing, header.type));
    });
  }
  hctFreeDrawing(drawing);
  return kinds;
}

bool KeepOnlyKinds(HctDrawing* drawing, const std::set<std::string>& kinds, const FileKindList& fileKinds) {
  std::set<uint64_t> stored;
  for (const auto& entry : fileKinds) stored.insert(entry.first);
  // The open keeps the file's order: an entity it replaced is followed by its block reference
  // (a handle the file does not hold) or, when it drew nothing, by the next entity of the file.
  std::vector<HctHandle> dropped;
  std::size_t next = 0;
  forEachModelSpaceEntity(drawing, [&](const HctEntityHeader& header, const HctEntityData&) {
    const uint64_t handle = hctHandleOrderKey(header.handle);
    const bool fromFile = stored.count(handle) != 0;
    while (fromFile && next < fileKinds.size() && fileKinds[next].first != handle) ++next;
    std::string kind;
    if (next < fileKinds.size() && (fromFile || !stored.count(handle))) {
      kind = fileKinds[next].second;
      ++next;
    } else {
      kind = EntityKindName(drawing, header.type);
    }
    if (!isKept(kinds, kind)) dropped.push_back(header.handle);
  });
  for (const HctHandle& handle : dropped) {
    if (!hctDeleteEntity(drawing, drawing->modelSpace, handle, true)) return false;
  }
  return true;
}
