/*
 * Keeps a bounded list of the handles of objects put into a drawing, so that a step that fails
 * later can take them all out again. Adding stores the object first and then notes its handle;
 * lists can be joined; removal works back through the handles and undoes each object's data,
 * registration and list node. Moving an object to the front only relinks its node and leaves the
 * handle list alone.
 */
#include "toolkit/core/detail/added_objects.h"

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_store.h"

namespace {


// Takes one object out of the drawing: its data, its registration and its node.
void removeObject(HctDrawing* drawing, const HctHandle& handle) {
  HctListNode* node = hctNodeInList(drawing, drawing->objects, handle, false);
  if (node == nullptr) return;
  HctObjectRecord record;
  if (hctPeekObject(drawing, handle, &record)) hctFreeObjectData(drawing, &record);
  hctUnregisterHandle(&drawing->handleMap, handle);
  // The node is freed only once the list has given it up; a node still linked must not be freed.
  if (hctListUnlinkNode(drawing->objects, node) != nullptr) hctListFreeNode(node);
}

}  // namespace

int hctAddTrackedObject(HctDrawing* drawing, HctAddedObjects* added, HctObjectRecord* record) {
  // Checked before the add, so no object enters the drawing without a slot for its handle. On
  // either failure the record's data is freed here, and the caller must not free it again.
  if (added->count >= kHctMaxAddedObjects) {
    hctSetLastError(kHctErrRecordMemory);
    hctFreeObjectData(drawing, record);
    return 0;
  }
  if (hctAddObject(drawing, record) != 1) {
    hctFreeObjectData(drawing, record);
    return 0;
  }
  added->handles[added->count++] = record->handle;
  return 1;
}

int hctMergeAddedObjects(HctAddedObjects* into, const HctAddedObjects* from) {
  // All or nothing: a sum above the limit copies no handle. from keeps its own handles and count.
  if (into->count + from->count > kHctMaxAddedObjects) return 0;
  for (int32_t i = 0; i < from->count; ++i) into->handles[into->count++] = from->handles[i];
  return 1;
}

void hctRemoveAddedObjects(HctDrawing* drawing, HctAddedObjects* added) {
  while (added->count > 0) removeObject(drawing, added->handles[--added->count]);
}

int hctMoveObjectToFront(HctDrawing* drawing, const HctHandle& handle) {
  HctListNode* node = hctNodeInList(drawing, drawing->objects, handle, false);
  if (node == nullptr) return 0;
  if (node == hctListHead(drawing->objects)) return 1;
  // Unlinking moves a cursor that stood on the node to the node after it.
  if (hctListUnlinkNode(drawing->objects, node) == nullptr) return 0;
  return hctListInsertFront(drawing->objects, node) == 1 ? 1 : 0;
}
