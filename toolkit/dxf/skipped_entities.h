// The entities a DXF load passes over whole: their name is none the entity reader knows and
// the file declares no class of that name (a MESH, whose class DXF files do not list).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"

// One entity passed over: its name (group 0, cut to kHctDxfSkippedNameKept bytes) and its
// handle (group 5; null without one).
struct HctDxfSkippedEntity {
  std::string name;
  HctHandle handle;
};

// The bytes of a name kept at most.
inline constexpr size_t kHctDxfSkippedNameKept = 64;
// Entities of one load kept at most; those passed over after them are not kept.
inline constexpr size_t kHctDxfSkippedEntitiesKept = 10000;

// The entities the last DXF load passed over, in the order read (the entities of the
// ENTITIES section and of the blocks, as the load reads them).
const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities();
// Adds one (up to kHctDxfSkippedEntitiesKept).
void hctDxfNoteSkippedEntity(const char* name, const HctHandle& handle);
// Forgets them: the opening pass of every DXF load begins so.
void hctDxfForgetSkippedEntities();
