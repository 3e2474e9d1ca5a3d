// The entities a DXF load passes over whole: their name is none the entity reader knows and
// the file declares no class of that name (a MESH, whose class DXF files do not list).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"

// The entities passed over of one name in one place: the name (group 0, cut to
// kHctDxfSkippedNameKept bytes), the block they lie in (its name as its block record gives
// it; "" for the ENTITIES section), the handle of the first of them (group 5; null without
// one) and how many there were.
struct HctDxfSkippedEntity {
  std::string name;
  std::string block;
  HctHandle handle;
  size_t count = 0;
};

// The bytes of a name kept at most.
inline constexpr size_t kHctDxfSkippedNameKept = 64;
// Names of one load kept at most, a name met in several places once for each; entities of
// names met after them are only counted (hctDxfSkippedEntitiesOfNamesNotKept).
inline constexpr size_t kHctDxfSkippedNamesKept = 1000;

// The entities the last DXF load passed over, by name and place, in the order each name was
// first met in each place (the entities of the ENTITIES section and of the blocks, as the load
// reads them).
const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities();
// How many entities the last DXF load passed over whose names came after the names kept.
size_t hctDxfSkippedEntitiesOfNamesNotKept();
// Counts one under its name (cut) in block ("" for the ENTITIES section), new names up to
// kHctDxfSkippedNamesKept; past them, among the entities of names not kept.
void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle);
// Forgets them: the opening pass of every DXF load begins so.
void hctDxfForgetSkippedEntities();
