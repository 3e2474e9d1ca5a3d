// The entities the last DXF load passed over whole.
#include "toolkit/dxf/skipped_entities.h"

#include <cstring>

namespace {

// Process-wide, as the reader's state: one load runs at a time.
std::vector<HctDxfSkippedEntity> g_skipped;

}  // namespace

const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities() { return g_skipped; }

void hctDxfNoteSkippedEntity(const char* name, const HctHandle& handle) {
  if (g_skipped.size() < kHctDxfSkippedEntitiesKept)
    g_skipped.push_back({std::string(name, strnlen(name, kHctDxfSkippedNameKept)), handle});
}

void hctDxfForgetSkippedEntities() { g_skipped = {}; }
