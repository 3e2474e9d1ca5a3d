// Deferred extended-data references: the applications (1001) and layers (1003) that a
// record's extended data names are settled after the whole file is read (an application
// id may be named before the APPID table is read). Text drawings give names: the reader's
// raw groups become a blob of HctXdataItem items and each name is looked up. R13 and later
// DWG files give handles, already in the blob: each is checked. Either way the item's
// value becomes the handle of the record it names, or the null handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"

struct HctBlob;
struct HctDrawing;
struct HctList;
struct HctXdataItem;

// What a deferred reference's owner is: the table of a table record, or an entity.
enum class HctXdataOwner : int16_t {
  layer, linetype, textStyle, dimStyle, appId, block, view, ucs, vport,
  entity,  // an entity of the list given with it
};

// The owner kind of each table record type.
constexpr HctXdataOwner hctXdataOwnerOf(const HctLinetypeRecord*) { return HctXdataOwner::linetype; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctLayerRecord*) { return HctXdataOwner::layer; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctVportRecord*) { return HctXdataOwner::vport; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctUcsRecord*) { return HctXdataOwner::ucs; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctViewRecord*) { return HctXdataOwner::view; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctAppIdRecord*) { return HctXdataOwner::appId; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctTextStyleRecord*) { return HctXdataOwner::textStyle; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctBlockRecord*) { return HctXdataOwner::block; }
constexpr HctXdataOwner hctXdataOwnerOf(const HctDimStyleRecord*) { return HctXdataOwner::dimStyle; }

// One name of a record's extended data that waits for its owner's handle: application
// (kind 0) or layer (kind 1), and the offset of the item's 8-byte value in the record's blob.
struct HctPendingXdataReference {
  int16_t kind;
  int32_t offset;
  std::string name;
};
using HctPendingXdata = std::vector<HctPendingXdataReference>;

// The pending references of the record a drawing's load read last (HctDrawing::pendingXdata).
struct HctPendingXdataList {
  HctPendingXdata references;
};

// The extended data of the record just read as a new blob, from the context's extended-data
// source (HctReaderHooks; null when there is none or it gives no item); the names it gives are kept as pending references until hctCommitXdataReferences.
// 1; 0 with 288 when the blob cannot be written (nothing is left behind).
int hctRecordXdata(HctDrawing* drawing, HctBlob** out);

// The pending references of the record just read become deferred references of the
// drawing's owner record (by its handle; an entity also by its list, which must live until
// the load ends). 1; 0 with 288 when they cannot be stored.
int hctCommitXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle,
                             HctList* list = nullptr);
// Drops pending references (the record was not stored).
void hctDropXdataReferences(HctDrawing* drawing);

// Moves the pending references of the record just read into *out (its old contents are
// dropped), for a record whose final handle is known only later (DXF blocks take the handle
// of their BLOCK_RECORD entry). Commit them with hctCommitTakenXdataReferences.
void hctTakeXdataReferences(HctDrawing* drawing, HctPendingXdata* out);
// As hctCommitXdataReferences, for references taken earlier; *references is emptied
// either way. 1; 0 with 288.
int hctCommitTakenXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle,
                                  HctPendingXdata* references);

// R13 and later DWG files: every application (1001) and layer (1003) handle in the
// extended-data blob xdata of the owner record becomes a deferred reference, checked by
// hctResolveDeferredXdata. Nothing for a null blob; a damaged blob is read up to the
// damage. 1; 0 with 288 when the references cannot be stored.
int hctDeferXdataHandles(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctBlob* xdata,
                         HctList* list = nullptr);
// hctDeferXdataHandles for the extended data of every record of the nine symbol tables.
// 1; 0 with 288.
int hctDeferTableXdataHandles(HctDrawing* drawing);

// Frees the drawing's list of pending references (hctResolveDeferredXdata and
// hctFreeDrawing do).
void hctFreePendingXdata(HctDrawing* drawing);

// After loading, every deferred reference is replaced in its record's blob by the handle of
// the application id or layer it names: found by name, or the handle the blob holds when a
// record of the right table has it. A reference that names none becomes the null handle; a
// record or blob that is gone or changed is passed over. Frees the deferred blob; the last
// error is left as it was.
void hctResolveDeferredXdata(HctDrawing* drawing);
