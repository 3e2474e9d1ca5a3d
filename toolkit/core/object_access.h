// Access to a drawing's object list: iteration, lookup by handle, adding and replacing
// objects, their defaults and the freeing of their data. A node holds the object's header
// followed by the type data of its type (the fixed size of that layout); objects cross the
// interface as HctObjectRecord copies whose blobs stay owned by the stored object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/classes.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/object_records.h"

struct HctDrawing;

// Cursor to the first object; 1 (0 for a null drawing).
int hctRewindObjects(HctDrawing* drawing);

// Copies the object under the cursor (header and type data; the rest of the record is
// zeroed) and moves on; 0 at the end.
int hctNextObject(HctDrawing* drawing, HctObjectRecord* record);

// Locates the object and reads it with hctNextObject; 0 (no error code) when the handle is
// not registered or belongs to another list.
int hctGetObjectByHandle(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record);

// Appends the object under its header's handle (231 null handle, 172 duplicate, 173 map
// failure, 223 memory). An object of a known class clears that class's proxy bit.
int hctAddObject(HctDrawing* drawing, const HctObjectRecord* record);

// Overwrites the object stored under the record's handle: 303 unknown handle, 304 the
// handle is not an object's, 205 the stored object has another type.
int hctUpdateObject(HctDrawing* drawing, const HctObjectRecord* record);

// Frees the blobs of the object's type data and its reactors, and clears the references.
void hctFreeObjectData(HctDrawing* drawing, HctObjectRecord* record);

// As hctFreeObjectData for a record that belongs to no drawing yet (a file reader's):
// the layout is the one the given class numbers choose for its type.
void hctFreeObjectDataByClasses(const HctClassNumbers& classes, HctObjectRecord* record);

// A new object of the type: header zero but the type, type data at its defaults.
void hctInitNewObject(HctDrawing* drawing, uint16_t type, HctObjectRecord* record);

// Frees every object's data and the object list.
void hctFreeObjects(HctDrawing* drawing);

// Bytes of type data stored for an object type (0 for ACDBPLACEHOLDER).
size_t hctObjectDataSize(const HctDrawing* drawing, int type);
// The same for a record that belongs to no drawing yet: the class numbers choose the layout.
size_t hctObjectDataSizeByClasses(const HctClassNumbers& classes, int type);

// The handle of the first object of that type; the null handle when there is none.
HctHandle hctFirstObjectOfType(HctDrawing* drawing, uint16_t type);
// As hctNextObject for the next object of that type from the cursor on: the objects of
// other types are passed over without being copied. 1 with the record and the cursor past
// it; 0 with the cursor at the end when there is none.
int hctNextObjectOfType(HctDrawing* drawing, uint16_t type, HctObjectRecord* record);

// Copies the object registered under handle without moving the object cursor. 1; 0 when
// the handle is not an object's.
int hctPeekObject(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record);
// As hctPeekObject, for the first length bytes of the record only (the bytes past the
// stored ones zero, the rest of *record untouched): the header and the few data fields a
// lookup reads, without copying a record of several kilobytes.
int hctPeekObjectPart(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record, size_t length);
