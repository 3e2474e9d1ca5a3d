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
