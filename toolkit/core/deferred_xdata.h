// Extended data of records read from text drawings: the reader's raw groups become a blob of
// HctXdataItem items; the applications (1001) and layers (1003) they name are looked up
// after the whole file is read (an application id may be named before the APPID table is
// read), and written into the blob in place.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctBlob;
struct HctDrawing;
struct HctList;
struct HctXdataItem;

// What a deferred reference's owner is: the table of a table record, or an entity.
enum class HctXdataOwner : int16_t {
  layer, linetype, textStyle, dimStyle, appId, block, view, ucs, vport,
  entity,  // an entity of the list given with it
};

// Takes one item of the record's extended data; name is the application (1001) or layer
// (1003) name when the reader gives names, else null. 1; 0 stops the walk (failure).
using HctXdataItemProc = int (*)(void* sink, HctXdataItem* item, const char* name);

// Walks the raw extended data of the record the reader read last, handing each item to
// proc. 1; 0 when proc failed.
using HctRecordXdataSource = int (*)(HctDrawing* drawing, HctXdataItemProc proc, void* sink);

// Makes proc the extended-data source of text drawings (null: their extended data are not
// kept). Registered by the DXF reader library beside its name sources.
void hctRegisterRecordXdataSource(HctRecordXdataSource proc);
// The registered source, or null.
HctRecordXdataSource hctRecordXdataSource();

// The extended data of the record just read as a new blob (null when the source gives no
// item); the names it gives are kept as pending references until hctCommitXdataReferences.
// 1; 0 with 288 when the blob cannot be written (nothing is left behind).
int hctRecordXdata(HctDrawing* drawing, HctBlob** out);

// The pending references of the record just read become deferred references of the
// drawing's owner record (by its handle; an entity also by its list, which must live until
// the load ends). 1; 0 with 288 when they cannot be stored.
int hctCommitXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle,
                             HctList* list = nullptr);
// Drops pending references (the record was not stored).
void hctDropXdataReferences();

// Load step 20: every deferred reference is replaced in its record's blob by the handle of
// the application id or layer of that name; a name not found (or a record or blob that is
// gone or changed) gives the null handle or is passed over. Frees the deferred blob.
void hctResolveDeferredXdata(HctDrawing* drawing);
