// The entities a DXF load passes over whole: their name is none the entity reader knows and
// the file declares no class of that name, a MESH, MPOLYGON or MULTILEADER whose data is
// damaged (a MULTILEADER too that draws nothing for a part it holds that cannot be made), an
// ACAD_TABLE whose block the drawing lacks, or the ATTRIBs of a multileader's labels past
// those it keeps (damaged, without a handle).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"

// The labels of a multileader kept at most; those after them are left out (and told), the
// multileader drawn without them.
inline constexpr size_t kHctDxfMLeaderLabelsKept = 4096;

// The entities passed over of one name in one place on one layer: the name (group 0, cut to
// kHctDxfSkippedNameKept bytes), the block they lie in (its name as its block record gives
// it; "" for the ENTITIES section), the handle of the first of them (group 5; null without
// one), how many there were and the handle of their layer (group 8; null for a layer the
// drawing does not hold or none given). Those of a name in blocks past the places kept
// are counted together, in blocks not listed (block ""). Damaged: of a kind the reader reads,
// passed over for its damaged data (a MESH, an MPOLYGON, a MULTILEADER), as the first of its
// name noted says.
struct HctDxfSkippedEntity {
  std::string name;
  std::string block;
  HctHandle handle;
  size_t count = 0;
  bool inBlocksNotListed = false;
  bool damaged = false;
  HctHandle layer;
};

// The entities of names past the names kept: in the ENTITIES section, in blocks.
struct HctDxfSkippedNotKept {
  size_t inEntities = 0;
  size_t inBlocks = 0;
};

// The bytes of a name kept at most.
inline constexpr size_t kHctDxfSkippedNameKept = 64;
// Names of one load kept at most; entities of names met after them are only counted
// (hctDxfSkippedEntitiesOfNamesNotKept), apart by where they lie.
inline constexpr size_t kHctDxfSkippedNamesKept = 1000;
// Places (a name in a block, or in the ENTITIES section) kept at most; a kept name's
// ENTITIES section is always kept, its blocks past them counted in blocks not listed.
inline constexpr size_t kHctDxfSkippedPlacesKept = 10000;

// The entities the last DXF load passed over, by name and place, in the order each name was
// first met in each place (the entities of the ENTITIES section and of the blocks, as the load
// reads them).
const std::vector<HctDxfSkippedEntity>& hctDxfSkippedEntities();
// How many entities the last DXF load passed over whose names came after the names kept.
HctDxfSkippedNotKept hctDxfSkippedEntitiesOfNamesNotKept();
// Counts one under its name (cut) in block ("" for the ENTITIES section) on layer, new names
// up to kHctDxfSkippedNamesKept, in up to kHctDxfSkippedPlacesKept places (a name in a block
// on a layer); past them, among the entities of names not kept, or of the name's blocks not
// listed (whatever their layer). Damaged: passed over for its damaged data.
void hctDxfNoteSkippedEntity(const char* name, const char* block, const HctHandle& handle, bool damaged = false,
                             const HctHandle& layer = kHctNullHandle);
// Forgets them: the opening pass of every DXF load begins so.
void hctDxfForgetSkippedEntities();
