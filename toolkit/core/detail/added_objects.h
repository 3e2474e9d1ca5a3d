// A record of the objects one load step adds, so that a step that fails part-way can take
// every one of them out again and leave the object list as it found it.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/object_records.h"

struct HctDrawing;

// Objects one step may add.
inline constexpr int32_t kHctMaxAddedObjects = 16;

// The handles of the objects added so far, in the order they were added. Zero-filled
// when new.
struct HctAddedObjects {
  int32_t count;
  HctHandle handles[kHctMaxAddedObjects];
};

// Adds the object (hctAddObject) and records its handle. 1; 0 when the record is full or
// the add fails: the record's data blobs are then freed (the object owned them) and the
// add's error code stays.
int hctAddTrackedObject(HctDrawing* drawing, HctAddedObjects* added, HctObjectRecord* record);

// Records the objects of another record as added to this one. 1; 0 when they do not fit
// (nothing recorded).
int hctMergeAddedObjects(HctAddedObjects* into, const HctAddedObjects* from);

// Takes every recorded object out again, the last first: unlinked from the object list,
// unregistered from the handle map, its data and node freed. The record is emptied.
void hctRemoveAddedObjects(HctDrawing* drawing, HctAddedObjects* added);

// Moves the object to the front of the object list (no allocation). 1; 0 when the handle
// is not an object's.
int hctMoveObjectToFront(HctDrawing* drawing, const HctHandle& handle);
