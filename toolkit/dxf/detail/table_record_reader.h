// The DXF reader's table-record operations: the begin and next operations of the symbol
// tables, the classes, the blocks and the viewport entities. Each has the reader-slot form
// (drawing, first, second, third); a next operation takes its record in first and an
// int16_t has-extended-data flag in second (may be null), returns 1 with one record and 0
// when its table or section is exhausted, its record could not be read (the reader's
// error) or the opening pass has not run for the drawing. Begin operations return 1 (0
// when the opening pass has not run).
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"

struct HctDrawing;

// A viewport entity of the ENTITIES section as slot 18 gives it.
struct HctDxfViewportEntry {
  char name[kHctRecordNameCapacity];  // group 2
  uint8_t on;                         // 1 unless the status (68) is 0
  int32_t reference;                  // 0
  int16_t index;                      // -1
  int32_t position;                   // file position of the VIEWPORT group
};

// Begin operations of the tables (slots 34, 25, 24, 30, 32, 31, 29, 22), the BLOCK_RECORD
// table (called by the block-headers step), the classes (21), the blocks (20), a block's
// entities (19) and the viewport entities (33).
int32_t hctDxfBeginVports(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginLinetypes(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginLayers(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginTextStyles(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginViews(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginUcs(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginAppIds(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginDimStyles(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginBlockRecords(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginClasses(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginBlocks(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginBlockEntities(HctDrawing* drawing, void*, void*, void*);
int32_t hctDxfBeginViewportEntities(HctDrawing* drawing, void*, void*, void*);

// Next operations. Records start from their table's defaults (toolkit/core/table_access.h).
// A LAYER's linetype name (group 6) is kept in the state's layerLinetypeName; its true colour
// (420) gives its colour the palette entry nearest it, negative when its 62 says off. An LTYPE's
// 49 groups fill dash entries (a dash past the fifteenth is dropped; dashCount is the
// number kept) and its 9 groups the text area (a text that does not fit is dropped).
int32_t hctDxfNextVport(HctDrawing* drawing, void* record, void* hasXdata, void*);        // HctVportRecord
int32_t hctDxfNextLinetype(HctDrawing* drawing, void* record, void* hasXdata, void*);     // HctLinetypeRecord
int32_t hctDxfNextLayer(HctDrawing* drawing, void* record, void* hasXdata, void*);        // HctLayerRecord
int32_t hctDxfNextTextStyle(HctDrawing* drawing, void* record, void* hasXdata, void*);    // HctTextStyleRecord
int32_t hctDxfNextView(HctDrawing* drawing, void* record, void* hasXdata, void*);         // HctViewRecord
int32_t hctDxfNextUcs(HctDrawing* drawing, void* record, void* hasXdata, void*);          // HctUcsRecord
int32_t hctDxfNextAppId(HctDrawing* drawing, void* record, void* hasXdata, void*);        // HctAppIdRecord
int32_t hctDxfNextDimStyle(HctDrawing* drawing, void* record, void* hasXdata, void*);     // HctDimStyleRecord
int32_t hctDxfNextClass(HctDrawing* drawing, void* record, void* hasXdata, void*);        // HctClassRecord
// Slot 4: the next BLOCK_RECORD entry (handle, name, layout, extension dictionary, reactors,
// the preview image of its 310 groups in a new blob).
int32_t hctDxfNextBlockRecordEntry(HctDrawing* drawing, void* record, void* hasXdata, void*);  // HctBlockRecord
// Slot 3: the block at the next position of the block-position list (name, handle, flags,
// layout; overlaid and the xref index from the flags and group 71).
int32_t hctDxfNextBlock(HctDrawing* drawing, void* record, void* hasXdata, void*);  // HctBlockRecord
// Slot 18: the viewport entity at the next position of the viewport-position list.
int32_t hctDxfNextViewportEntity(HctDrawing* drawing, void* entry, void*, void*);  // HctDxfViewportEntry
