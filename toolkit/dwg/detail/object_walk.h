// The objects pass of R13, R14 and R2000 files: the list of object handles still to read
// after the tables and entities, and the walk that decodes them one by one. Objects that
// cannot be decoded are skipped with a warning (counted) and the walk goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/object_records.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/object_decoding.h"

struct HctBlob;
struct HctDrawing;
struct HctStream;

// 1 when a record with the handle is already stored (such handles are not read again).
using HctHandleKnown = int (*)(const HctHandle& handle, void* user);

// The walk state.
struct HctObjectWalk {
  HctObjectFileInfo info;
  HctHandleKnown stored = nullptr;  // null: no handle counts as stored
  void* user = nullptr;
  HctBlob* list = nullptr;      // 8-byte handles, ended by the null handle
  HctStream* cursor = nullptr;  // read cursor over list
  uint32_t listed = 0;          // handles in the list
  uint32_t decoded = 0;         // objects handed out
  uint32_t skipped = 0;         // objects skipped with a warning (damage, unknown class,
                                // a handle already stored)
  uint32_t unknownClasses = 0;  // ... of which were of a class the class list lacks
  // The object read by the last hctDwgNextObjectType, until hctDwgTakeObject takes it.
  uint8_t hasPending = 0;
  uint8_t pendingXdata = 0;
  HctObjectRecord pending{};
};

// Builds the list: first the named-object dictionary (when the object map has it), then,
// in object-map order, every handle of the map that is not stored (walk->stored), not
// null, not excluded and not the named-object dictionary. info, stored and user must be set. Frees a list built before.
// 1; 0 on memory shortage (fatal 2).
int hctBeginObjectWalk(HctDwgFile* dwg, const HctHandle& namedObjectDictionary, const HctHandle* excluded,
                       size_t excludedCount, HctObjectWalk* walk);

// Seeks to handle and decodes the object there into record (caller owns its blobs on
// kDecoded). xdataFlag (may be null) is set when the object carries extended data. 1 when
// the object was started (*result says how decoding went); 0 when the handle is not in
// the object map or the object start fails.
int hctDwgReadObjectAt(HctDwgFile* dwg, const HctObjectFileInfo& info, const HctHandle& handle,
                       HctObjectRecord* record, uint8_t* xdataFlag, HctObjectResult* result);

// Reads the next object of the list into the walk's pending record (a pending record not
// taken is freed first) and returns its type code: 32 DICTIONARY, 33 MLINESTYLE, 36 GROUP,
// 499 or a class number; 0 at the end of the list, or when a listed handle cannot be
// found in the object map (the walk ends). Handles whose type is no object of the pass are
// passed over; objects that cannot be decoded, of undeclared classes or whose own handle
// is null or already stored are skipped (counted).
int32_t hctDwgNextObjectType(HctDwgFile* dwg, HctObjectWalk* walk);

// Moves the pending record's header and type data into out (the caller owns its blobs;
// out's bytes past the type's data are left as they were) and its extended-data flag
// into *hasXdata (may be null). expectedType -1 accepts any type. 1; 0 when nothing is
// pending or the pending record is of another type (it is then freed).
int hctDwgTakeObject(HctObjectWalk* walk, int32_t expectedType, HctObjectRecord* out, int16_t* hasXdata);

// Frees the list, its cursor and any pending record; the walk is empty afterwards.
void hctEndObjectWalk(HctObjectWalk* walk);

// The load driver's form of the pass for a drawing whose tables, classes and entities are
// stored: the file info from the drawing's class list, stored = the drawing's handle map,
// excluded = the ten control objects and the BLOCK and ENDBLK entities of the two space
// blocks. 1; 0 as hctBeginObjectWalk.
int hctDwgBeginObjects(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle controls[kHctControlCount],
                       HctObjectWalk* walk);
