// Access to the entities of a drawing's entity lists (the model- and paper-space lists and
// each block's list): iteration, lookup by handle, adding, replacing and deleting, the
// defaults of new entities and the freeing of their data. A list node holds one entity in
// a packed form that leaves out header fields holding their defaults, the leading zero
// bytes of handles and the unused rest of text fields; entities cross the interface
// unpacked, as HctEntityHeader and HctEntityData copies whose blobs stay owned by the
// stored entity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;
union HctEntityData;
struct HctEntityHeader;
struct HctList;
struct HctListNode;

// Cursor to the first entity. 1; 0 when there is no list.
int hctRewindEntities(HctList* list);

// Unpacks the entity under the cursor (data may be null) and moves on. 1; 0 at the end or
// when the node cannot be unpacked (the cursor then stays).
int hctNextEntity(HctList* list, HctEntityHeader* header, HctEntityData* data);

// Unpacks one node (data may be null); *next (when not null) receives the following node.
// Of data, a fixed type's own layout is cleared and filled, and a class's record (its own
// layout) filled; the other bytes stay as they were.
// 1; 0 for a null node or header, or a node whose packed form is inconsistent.
int hctReadEntityRecord(const HctListNode* node, HctEntityHeader* header, HctEntityData* data,
                        HctListNode** next);

// Locates the entity, puts the cursor on it and reads it with hctNextEntity. 0 (no error
// code) when the handle is not registered or its node is not in this list.
int hctGetEntityByHandle(HctDrawing* drawing, HctList* list, const HctHandle& handle, HctEntityHeader* header,
                         HctEntityData* data);

// Packs the entity and appends it to the list, registered under the header's handle.
// Errors: 232 an INSERT whose block is not a block record; 231 null handle; 172 duplicate
// handle; 173 other map failure; 223 memory. A VIEWPORT added to the paper-space list
// also gets its viewport-entity index entry (viewport 1 first).
int hctAppendEntity(HctDrawing* drawing, HctList* list, const HctEntityHeader* header, const HctEntityData* data);

// As hctAppendEntity, but inserts the entity right after the neighbour entity, or at the
// front when neighbour is null or the null handle. 0 when the neighbour is not in the list.
int hctAddEntity(HctDrawing* drawing, HctList* list, const HctEntityHeader* header, const HctEntityData* data,
                 const HctHandle* neighbour);

// Replaces the entity registered under handle with the given one (which takes that
// handle) in the same place; the cursor is kept. Blobs of the old entity that the new one
// does not reuse are freed. Errors: 151 no list, 226 handle not registered, 227 not in
// this list, 228 the new entity cannot be packed, 229 its viewport index entry cannot be
// added, 232 as for adding. On failure the old entity stays in place.
int hctWriteEntity(HctDrawing* drawing, HctList* list, const HctHandle& handle, const HctEntityHeader* header,
                   const HctEntityData* data);

// Removes the entity (with its blobs when freeData is set), its viewport index entry, its
// entry in its block's inserts, and its handle registration. Errors: 151 no list, 152 not
// in the list, 99 cannot be unlinked.
int hctDeleteEntity(HctDrawing* drawing, HctList* list, const HctHandle& handle, bool freeData);

// A new entity of the type: the default header (colour 256, extrusion 0,0,1, linetype
// scale 1, line weight -1) with the first layer and the BYLAYER linetype, and, when data
// is given, the type's default data.
void hctInitNewEntity(HctDrawing* drawing, uint16_t type, HctEntityHeader* header, HctEntityData* data);

// Frees the blobs of the header and of the type data and clears the references. An
// image's host data goes to the host's image-release procedure (when registered). 1; 0
// (error 98) when a blob cannot be freed.
int hctFreeEntityData(HctDrawing* drawing, HctEntityHeader* header, HctEntityData* data);

// Frees every entity of the list with its data and its node and unregisters its handle;
// the list stays, empty. Nothing for a null list.
void hctFreeEntityList(HctDrawing* drawing, HctList* list);

// Bytes of the type data stored for the type (the fixed size of its layout; 0 for types
// without data). Class-numbered types use the drawing's class numbers.
size_t hctEntityDataSize(const HctDrawing* drawing, int type);
