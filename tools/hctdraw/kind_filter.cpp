#include "tools/hctdraw/kind_filter.h"

#include <cctype>
#include <memory>
#include <sstream>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"

namespace {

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

}  // namespace

std::set<std::string> ParseKinds(const std::string& list) {
  std::set<std::string> kinds;
  std::istringstream parts(list);
  for (std::string kind; std::getline(parts, kind, ',');) {
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!kind.empty()) kinds.insert(kind);
  }
  return kinds;
}

std::string EntityKindName(const HctDrawing* drawing, int type) {
  if (type <= kHctLastFixedEntityType) return hctEntityDxfName(type);
  for (int known = 0; known < kHctKnownClassCount; ++known) {
    if (drawing->classNumbers.numbers[known] == type) return hctKnownClassNames[known];
  }
  return "";
}

bool KeepOnlyKinds(HctDrawing* drawing, const std::set<std::string>& kinds) {
  std::vector<HctHandle> dropped;
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(drawing->modelSpace);
  while (hctNextEntity(drawing->modelSpace, &header, data.get())) {
    if (header.type == kHctEntBlock || header.type == kHctEntEndBlk) continue;
    if (!isKept(kinds, EntityKindName(drawing, header.type))) dropped.push_back(header.handle);
  }
  for (const HctHandle& handle : dropped) {
    if (!hctDeleteEntity(drawing, drawing->modelSpace, handle, true)) return false;
  }
  return true;
}
