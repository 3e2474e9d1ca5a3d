// The entities the last DXF load passed over whole.
#include "toolkit/dxf/skipped_entities.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Process-wide, as the reader's state: one load runs at a time.
std::vector<HctDxfSkippedEntity> g_skipped;
std::unordered_map<std::string, size_t> g_indexOfPlace;    // block, NUL, name, NUL, layer handle: into g_skipped
std::unordered_map<std::string, size_t> g_unlistedOfName;   // name: its entry of blocks not listed
std::unordered_set<std::string> g_namesKept;
HctDxfSkippedNotKept g_notKept;

void addEntry(std::unordered_map<std::string, size_t>& index, std::string key, HctDxfSkippedEntity entry) {
  index.emplace(std::move(key), g_skipped.size());
  g_skipped.push_back(std::move(entry));
}

}  // namespace

const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities() { return g_skipped; }

HctDxfSkippedNotKept hctDxfSkippedEntitiesOfNamesNotKept() { return g_notKept; }

void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle, bool damaged,
                             const HctHandle& layer) {
  std::string kept(name, strnlen(name, kHctDxfSkippedNameKept));
  // Neither text holds a NUL: the key keeps them apart by one, and the layer's handle by
  // another after them.
  std::string key = std::string(block) + '\0' + kept + '\0' + std::to_string(hctHandleToU64(layer));
  if (const auto found = g_indexOfPlace.find(key); found != g_indexOfPlace.end()) {
    ++g_skipped[found->second].count;
    return;
  }
  if (!g_namesKept.contains(kept)) {
    if (g_namesKept.size() >= kHctDxfSkippedNamesKept) {
      ++(block[0] == '\0' ? g_notKept.inEntities : g_notKept.inBlocks);
      return;
    }
    g_namesKept.insert(kept);
  }
  if (block[0] != '\0' && g_indexOfPlace.size() >= kHctDxfSkippedPlacesKept) {
    if (const auto found = g_unlistedOfName.find(kept); found != g_unlistedOfName.end()) {
      ++g_skipped[found->second].count;
      return;
    }
    addEntry(g_unlistedOfName, kept, {kept, "", handle, 1, true, damaged, kHctNullHandle});
    return;
  }
  addEntry(g_indexOfPlace, std::move(key), {std::move(kept), block, handle, 1, false, damaged, layer});
}

void hctDxfForgetSkippedEntities() {
  g_skipped = {};
  g_indexOfPlace = {};
  g_unlistedOfName = {};
  g_namesKept = {};
  g_notKept = {};
}
