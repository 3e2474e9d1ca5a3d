// The spatial filter of a clipped block reference, pushed before its first cell.
#include <memory>

#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/spatial_clip.h"

namespace {

struct EntityBuffer {
  HctEntityHeader header;
  HctEntityData data;
};

// The base point of the block (its BLOCK entity's) and whether anything follows it before
// ENDBLK. False when the list does not start with a BLOCK entity.
bool blockStart(HctList* entities, HctPoint3d* base, bool* empty) {
  auto buffer = std::make_unique<EntityBuffer>();
  hctRewindEntities(entities);
  if (!hctNextEntity(entities, &buffer->header, &buffer->data) ||
      buffer->header.type != kHctEntBlock) {
    hctRewindEntities(entities);
    return false;
  }
  *base = buffer->data.block.basePoint;
  *empty = !hctNextEntity(entities, &buffer->header, &buffer->data) ||
           buffer->header.type == kHctEntEndBlk;
  hctRewindEntities(entities);
  return true;
}

}  // namespace

HctReferenceClip hctPushReferenceClip(HctWalk* walk, const HctBlockRecord& block,
                                      const HctMatrix& v) {
  HctHandle filter{};
  if (walk->entity.type != kHctEntInsert ||
      !hctFindSpatialFilter(walk->drawing, &walk->entity, &filter)) {
    return HctReferenceClip::kNone;
  }
  if (block.flags & kHctBlockXref) {
    return hctPushSpatialClip(walk->drawing, walk->view, walk->drawing, filter,
                              walk->entity.handle, v)
               ? HctReferenceClip::kPushed
               : HctReferenceClip::kNone;
  }
  HctPoint3d base{};
  bool empty = false;
  if (blockStart(block.entities, &base, &empty) && empty) return HctReferenceClip::kNothing;
  HctMatrix transform = v;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &transform);
  return hctPushSpatialClip(walk->drawing, walk->view, walk->drawing, filter, kHctNullHandle,
                            transform)
             ? HctReferenceClip::kPushed
             : HctReferenceClip::kNone;
}
