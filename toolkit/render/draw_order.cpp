/*
 * Finds a block's draw-order table and reads it into memory for the walk that sorts entities by
 * it. The path runs from the block record through its extension dictionary to the sort table
 * object, whose two parallel handle blobs are read as pairs. Callers either own the table they
 * have filled and release it with hctSortTableFree, or borrow one from hctBlockDrawOrder, which
 * keeps tables in the render work by drawing and entity list until they are forgotten. List
 * cursors are put back after lookups, so a walk in progress keeps its place.
 */
#include "toolkit/render/detail/draw_order.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr int16_t kDictionaryType = 32;
constexpr const char* kSortEntsName = "ACAD_SORTENTS";

// The block record with that handle, read with the block table cursor put back.
bool readBlock(HctDrawing* drawing, const HctHandle& handle, HctBlockRecord* block) {
  HctListNode* cursor = hctListCursor(drawing->blocks);
  // The error is preset for the lookup and written again afterwards, so the caller sees either no
  // error or kHctErrFindBlock, whatever the lookup itself left.
  hctSetLastError(kHctErrFindBlock);
  const bool found = hctGetBlockByHandle(drawing, handle, block) == 1;
  hctListSetCursor(drawing->blocks, cursor);
  hctSetLastError(found ? kHctErrNone : kHctErrFindBlock);
  return found;
}

// The handle of the first dictionary entry named "ACAD_SORTENTS" of the dictionary object.
// Entries beyond what the blob holds are not read.
bool sortEntsEntry(const HctObjectRecord& dictionary, HctHandle* entry) {
  const HctDictionaryData& d = dictionary.data.dictionary;
  const int32_t stored = hctBlobSize(d.entries) / static_cast<int32_t>(sizeof(HctDictionaryEntry));
  // The smaller of the declared and the stored count wins: 10 declared entries with room for 6 in
  // the blob read 6.
  const int32_t count = std::min(d.entryCount, stored);
  if (count <= 0) return false;
  HctStream* stream = hctStreamOpenRead(d.entries);
  bool found = false;
  HctDictionaryEntry record{};
  for (int32_t i = 0; stream && !found && i < count; ++i) {
    if (!hctStreamReadNameRecord(stream, &record)) break;
    if (hctStrCmpNoCase(record.name, kSortEntsName) == 0) {
      *entry = record.handle;
      found = true;
    }
  }
  hctStreamFree(stream);
  return found;
}

// The SORTENTSTABLE object named by the block's extension dictionary.
bool sortEntsObject(HctDrawing* drawing, const HctBlockRecord& block, HctObjectRecord* table) {
  HctObjectRecord dictionary{};
  if (hctHandleIsNull(block.extensionDictionary) ||
      !hctPeekObject(drawing, block.extensionDictionary, &dictionary) ||
      dictionary.type != kDictionaryType) {
    return false;
  }
  HctHandle handle{};
  if (!sortEntsEntry(dictionary, &handle)) return false;
  const uint16_t sortEntsClass = hctClassSortEntsTable(drawing);
  // A class number of 0 is refused first, so an object whose type is 0 cannot pass as a sort
  // table.
  return sortEntsClass != 0 && hctPeekObject(drawing, handle, table) &&
         static_cast<uint16_t>(table->type) == sortEntsClass;
}

// Reads the pairs of the object whose entity is in the list into table (entries allocated
// for n pairs). False when memory is short.
bool readPairs(HctDrawing* drawing, HctList* list, const HctSortEntsTableData& data,
               HctSortTable* table) {
  // A handle takes 8 bytes in each blob. Blobs of 80 and 64 bytes hold 10 and 8 handles, so at
  // most 8 whole pairs are read even if sortCount says 9.
  const int32_t stored = std::min(hctBlobSize(data.entityHandles), hctBlobSize(data.sortHandles)) / 8;
  const int32_t n = std::min(data.sortCount, stored);
  // No pairs counts as success and leaves the table empty, without an allocation.
  if (n <= 0) return true;
  table->entries = static_cast<HctSortEntry*>(hctSysMalloc(sizeof(HctSortEntry) * static_cast<size_t>(n)));
  if (!table->entries) {
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return false;
  }
  HctStream* entities = hctStreamOpenRead(data.entityHandles);
  HctStream* keys = hctStreamOpenRead(data.sortHandles);
  HctEntityHeader header{};
  for (int32_t i = 0; entities && keys && i < n; ++i) {
    HctSortEntry entry{};
    // Both streams advance together, one handle each per pair; a failed read on either ends the
    // loop and keeps the pairs already taken.
    if (!hctStreamReadHandle(entities, &entry.entity) || !hctStreamReadHandle(keys, &entry.sortKey)) break;
    ++table->readCount;
    // Pairs whose entity is not found in the list are dropped. Of 5 pairs with one such entity,
    // readCount ends at 5 and count at 4.
    if (hctGetEntityByHandle(drawing, list, entry.entity, &header, nullptr) == 1) {
      table->entries[table->count++] = entry;
    }
  }
  hctStreamFree(entities);
  hctStreamFree(keys);
  // The sort restores the table's rule of ascending entity handles, as the pairs arrive in stored
  // order.
  std::sort(table->entries, table->entries + table->count,
            [](const HctSortEntry& a, const HctSortEntry& b) { return a.entity < b.entity; });
  return true;
}

}  // namespace

void hctSortTableInit(HctSortTable* table) {
  if (table) *table = HctSortTable{nullptr, 0, 0};
}

void hctSortTableFree(HctSortTable* table) {
  if (!table) return;
  hctSysFree(table->entries);
  // Resetting the table leaves a null pointer and zero counts, so no freed entries stay reachable
  // through it.
  hctSortTableInit(table);
}

// For callers that have only the block's handle. The table is initialised before anything can
// fail, so it is empty, not undefined, after a 0.
int32_t hctReadSortEnts(HctDrawing* drawing, HctList* entityList, const HctHandle& blockHandle,
                        HctSortTable* table) {
  if (!table) return 0;
  hctSortTableInit(table);
  if (!drawing || !entityList) return 0;
  HctBlockRecord block{};
  return readBlock(drawing, blockHandle, &block) ? hctReadBlockSortEnts(drawing, entityList, block, table) : 0;
}

// Returns 1 once a sort table object was found and read, even if no pair was retained; callers
// must look at count. The table's previous content is overwritten without being freed.
int32_t hctReadBlockSortEnts(HctDrawing* drawing, HctList* entityList, const HctBlockRecord& block,
                             HctSortTable* table) {
  if (!table) return 0;
  hctSortTableInit(table);
  if (!drawing || !entityList) return 0;
  HctObjectRecord object{};
  if (!sortEntsObject(drawing, block, &object)) return 0;
  HctListNode* cursor = hctListCursor(entityList);
  const bool read = readPairs(drawing, entityList, object.data.sortEntsTable, table);
  hctListSetCursor(entityList, cursor);
  if (!read) {
    hctSortTableFree(table);
    return 0;
  }
  return 1;
}

// Reads a block's order at most once until it is forgotten. The returned table belongs to the
// render work: do not free it, and do not use it after either forget function has dropped it. Null
// also stands for a table without entries.
const HctSortTable* hctBlockDrawOrder(HctDrawing* drawing, const HctBlockRecord& block) {
  HctRenderState* state = hctRenderState();
  // A block without an extension dictionary has no table to keep.
  if (!state || !state->work || !block.entities || hctHandleIsNull(block.extensionDictionary)) return nullptr;
  // The entry is added before reading, so a block whose read finds nothing is remembered as empty
  // and not searched again.
  const auto [kept, added] = state->work->blockOrders.try_emplace(HctBlockOrderKey{drawing, block.entities});
  HctSortTable& table = kept->second.table;
  if (added) {
    const int32_t error = hctGetLastError();
    hctReadBlockSortEnts(drawing, block.entities, block, &table);
    // A block without a usable table is normal, so the error from before the read is put back;
    // only kHctErrGeneral, which readPairs sets when memory is short, stays visible.
    if (hctGetLastError() != kHctErrGeneral) hctSetLastError(error);
  }
  return table.count > 0 ? &table : nullptr;
}

void hctForgetBlockDrawOrders() {
  HctRenderState* state = hctRenderState();
  if (state && state->work) state->work->blockOrders.clear();
}

void hctForgetDrawingDrawOrders(const HctDrawing* drawing) {
  HctRenderState* state = hctRenderState();
  if (!state || !state->work) return;
  // The first part of the key is the drawing, so the orders of other drawings stay.
  std::erase_if(state->work->blockOrders, [&](const auto& kept) { return kept.first.first == drawing; });
}
