// A block's draw order ("ACAD_SORTENTS"): pairs of entity handle and sort handle.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

// One draw-order pair.
struct HctSortEntry {
  HctHandle entity;
  HctHandle sortKey;
};

// One block's draw order: entries sorted by entity handle.
struct HctSortTable {
  HctSortEntry* entries;
  int32_t count;      // entries retained
  int32_t readCount;  // entries read
};

struct HctBlockRecord;
struct HctDrawing;
struct HctList;

// An empty table (no entries).
void hctSortTableInit(HctSortTable* table);

// Frees the entries and empties the table (null allowed).
void hctSortTableFree(HctSortTable* table);

// Reads the draw order of the block with that handle: its extension dictionary's first
// "ACAD_SORTENTS" entry (name compared without case) must name a SORTENTSTABLE object. Of
// its pairs (no more than both handle lists hold) those whose entity is in entityList are
// kept, sorted by entity handle. 1 when the table was read (it may keep no pair); 0 with an
// empty table in every other case, also with error 2 when memory is short. The block is
// drawn in list order without pairs. The block table cursor and the list cursor are kept.
int32_t hctReadSortEnts(HctDrawing* drawing, HctList* entityList, const HctHandle& blockHandle,
                        HctSortTable* table);

// hctReadSortEnts of a block record already read (the block table is not searched and the
// error code is left as it was, but for memory shortage).
int32_t hctReadBlockSortEnts(HctDrawing* drawing, HctList* entityList, const HctBlockRecord& block,
                             HctSortTable* table);

// The draw order of a block a reference draws (hctReadBlockSortEnts of its entities), read
// the first time the outermost walk enters the block and kept for every reference to it until
// hctForgetBlockDrawOrders or the end of the drawing's view; null when the block has no pair to
// order by.
const HctSortTable* hctBlockDrawOrder(HctDrawing* drawing, const HctBlockRecord& block);

// Frees the kept draw orders of blocks: the lists they were taken from may have changed or gone.
void hctForgetBlockDrawOrders();

// Frees the kept draw orders of the drawing's blocks: its view ends, and the drawing may go
// with it (another made in its place would otherwise find them).
void hctForgetDrawingDrawOrders(const HctDrawing* drawing);
