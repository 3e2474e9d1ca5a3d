// The entities the last DXF load passed over whole.
#include "toolkit/dxf/skipped_entities.h"

#include <cstring>
#include <unordered_map>

namespace {

// Process-wide, as the reader's state: one load runs at a time.
std::vector<HctDxfSkippedEntity> g_skipped;
std::unordered_map<std::string, size_t> g_indexOfName;  // block, NUL, name: into g_skipped
size_t g_ofNamesNotKept = 0;

}  // namespace

const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities() { return g_skipped; }

size_t hctDxfSkippedEntitiesOfNamesNotKept() { return g_ofNamesNotKept; }

void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle) {
  std::string kept(name, strnlen(name, kHctDxfSkippedNameKept));
  // Neither text holds a NUL: the key keeps them apart by one.
  const std::string key = std::string(block) + '\0' + kept;
  const auto found = g_indexOfName.find(key);
  if (found != g_indexOfName.end()) {
    ++g_skipped[found->second].count;
    return;
  }
  if (g_skipped.size() >= kHctDxfSkippedNamesKept) {
    ++g_ofNamesNotKept;
    return;
  }
  g_indexOfName.emplace(key, g_skipped.size());
  g_skipped.push_back({std::move(kept), block, handle, 1});
}

void hctDxfForgetSkippedEntities() {
  g_skipped = {};
  g_indexOfName = {};
  g_ofNamesNotKept = 0;
}
