// The reader operations of the older DWG layout ("AC1002" to "AC1009"): the header, the
// symbol tables record by record, the block records, and the entities of the two spaces
// and of each block, in the reader-slot form the load driver calls.
#pragma once

#include <cstdint>

#include "toolkit/core/context.h"

struct HctDrawing;

// The operation table of older-layout files. Filled: 24/10 layers, 25/11 linetypes, 30/14
// text styles, 34/17 viewports, 32/16 views, 31/15 UCSs, 29/13 application ids, 22/6
// dimension styles, 20/3 block records (read twice: for the block-headers step and for
// the block-entities step, which gets each record's handle back), 19 a block's entities,
// 23/7 the entities of model and paper space, 28 the end of reading. Table slots fail
// with 188 + the table's number (blocks 0, layers 1, text styles 2, linetypes 3, views 4,
// UCSs 5, viewports 6, application ids 7, dimension styles 8, viewport entity headers 9)
// when the table does not lie inside the file or a record cannot be read. Slot 23 first
// turns the table indexes the file's entities, header and extended data use into handles
// (the records are matched with the stored ones in table order, else by name). Slot 7
// delivers entities with their references resolved (a VIEWPORT also takes its viewport
// entity header's on flag, chain position and xref index) and their extended data as
// HctXdataItem items; it fails with the entity walk's codes (r12_entity_walk.h) or 288
// when the extended data cannot be stored.
const HctReaderTable& hctR12ReaderTable();

// Slot 9 for an older-layout file (drawing->versionIndex 0 to 4, its file open): the
// header damage check and the version stamp, the fixed header block and its extension
// into the drawing's header, then the drawing is handed to hctR12ReaderTable() for the
// rest of the load. 1; 0 with the check's code, 22 (a stamp that disagrees with the
// sniffed version, a header block cut short), 186 (a section outside the file) or 11
// (memory). Table references of the header (current layer, text style, linetype, UCSs,
// dimension style) are resolved when the entities step begins.
int32_t hctR12BeginReading(HctDrawing* drawing);

// Counts of the last entity walk: records of unknown type passed over (with a warning)
// and erased records passed over.
struct HctR12WalkCounts {
  uint32_t skipped;
  uint32_t erased;
};
HctR12WalkCounts hctR12LastWalkCounts();
