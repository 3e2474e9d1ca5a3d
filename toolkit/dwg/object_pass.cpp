// The objects pass as the load driver runs it: what the walk needs from the drawing.
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/dwg/detail/object_walk.h"

namespace {

// The ten controls and the BLOCK and ENDBLK entities of the two space blocks.
constexpr size_t kExcludedCount = kHctControlCount + 4;

int storedInDrawing(const HctHandle& handle, void* user) {
  const auto* drawing = static_cast<const HctDrawing*>(user);
  return hctLocateHandle(&drawing->handleMap, handle) != nullptr ? 1 : 0;
}

// The BLOCK and ENDBLK entity handles of the block record at handle (null when it cannot
// be read).
void spaceBlockEntities(HctDwgFile* dwg, const HctHandle& handle, HctHandle* block, HctHandle* end) {
  if (hctHandleIsNull(handle)) return;
  HctDwgBlockWalk walk;
  HctBlockRecord record;
  if (hctReadBlockRecord(dwg, &walk, handle, &record, nullptr) != 1) return;
  hctFreeBlockRecordBlobs(&record);
  *block = walk.blockEntity;
  *end = walk.endBlockEntity;
}

}  // namespace

int hctDwgBeginObjects(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle controls[kHctControlCount],
                       HctObjectWalk* walk) {
  hctEndObjectWalk(walk);  // a record still pending goes with the class numbers it was read by
  walk->info = HctObjectFileInfo{};
  walk->info.versionIndex = drawing->versionIndex;
  HctClassRecord record;
  hctRewindClasses(drawing);
  while (hctNextClass(drawing, &record)) hctNoteObjectClass(&walk->info, record);
  walk->info.classes = drawing->classNumbers;  // the numbers the stored records go by
  walk->stored = storedInDrawing;
  walk->user = drawing;

  HctHandle excluded[kExcludedCount] = {};
  for (int i = 0; i < kHctControlCount; ++i) excluded[i] = controls[i];
  spaceBlockEntities(dwg, drawing->modelSpaceBlock, &excluded[kHctControlCount], &excluded[kHctControlCount + 1]);
  spaceBlockEntities(dwg, drawing->paperSpaceBlock, &excluded[kHctControlCount + 2], &excluded[kHctControlCount + 3]);
  return hctBeginObjectWalk(dwg, drawing->namedObjectDictionary, excluded, kExcludedCount, walk);
}
