// The load passes: one per symbol table, the classes, the block headers, the entities of
// the two spaces and of every block, and the objects. Each reads its records through the
// reader operation table the drawing loads with (HctDrawing::readerTable), stores them
// through the access layer and adds the default records the file lacks. A slot the reader
// leaves empty reads no records; the defaults are still added.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctList;
struct HctObjectRecord;

// Roles of the reader operation table's slots (the same in the DWG and the DXF table).
// Next slots take (drawing, record, int16_t* hasXdata or null, null) and return 1 with a
// record, 0 at the end or on failure (failure leaves an error code other than the step's).
// The object slots (1, 2, 8, 12) are given a zeroed record and fill no more than its header
// and the data of the type they hand over.
// Begin slots take (drawing, null, null, null) and return 1, 0 on failure.
enum HctReaderSlot : int {
  kHctSlotNextObjectType = 0,
  kHctSlotReadDictionary = 1,
  kHctSlotReadObject = 2,
  kHctSlotNextBlockHeader = 3,
  kHctSlotBlockRecordEntry = 4,
  kHctSlotNextClass = 5,
  kHctSlotNextDimStyle = 6,
  kHctSlotNextEntity = 7,  // (drawing, HctEntityHeader*, HctEntityData*, int16_t* hasXdata)
  kHctSlotReadGroup = 8,
  kHctSlotReadHeader = 9,  // (drawing, null, null, null): version and header
  kHctSlotNextLayer = 10,
  kHctSlotNextLinetype = 11,
  kHctSlotReadMlineStyle = 12,
  kHctSlotNextAppId = 13,
  kHctSlotNextTextStyle = 14,
  kHctSlotNextUcs = 15,
  kHctSlotNextView = 16,
  kHctSlotNextVport = 17,
  kHctSlotNextVpEntHeader = 18,
  kHctSlotBeginBlockEntities = 19,
  kHctSlotBeginBlockHeaders = 20,
  kHctSlotBeginClasses = 21,
  kHctSlotBeginDimStyles = 22,
  kHctSlotBeginEntities = 23,
  kHctSlotBeginLayers = 24,
  kHctSlotBeginLinetypes = 25,
  kHctSlotRestorePosition = 26,
  kHctSlotBeginObjects = 27,
  // (drawing, stop, null, null): release the reader's per-file state; after a failed load
  // stop (an HctLoadStop, load_driver.h) is not null and the reader may fill in where it
  // stopped reading
  kHctSlotEndReading = 28,
  kHctSlotBeginAppIds = 29,
  kHctSlotBeginTextStyles = 30,
  kHctSlotBeginUcs = 31,
  kHctSlotBeginViews = 32,
  kHctSlotBeginVpEntHeaders = 33,
  kHctSlotBeginVports = 34,
};

// Most viewport-table records a drawing may hold; more fail the viewport pass.
inline constexpr int32_t kHctMaxVportRecords = 5000;

// The table passes, in the load driver's order. Each returns 1; on failure 0 with the
// reader's or the access layer's error, or the step code the driver set when the pass has
// no more precise one, after freeing the list it was filling.
int hctLoadLinetypes(HctDrawing* drawing);
int hctLoadLayers(HctDrawing* drawing);
// Also records the class numbers of "ADPART" and "ACAD_PROXY_OBJECT_WRAPPER".
int hctLoadClasses(HctDrawing* drawing);
int hctLoadVports(HctDrawing* drawing);
int hctLoadUcsTable(HctDrawing* drawing);
int hctLoadAppIds(HctDrawing* drawing);
int hctLoadViews(HctDrawing* drawing);
int hctLoadTextStyles(HctDrawing* drawing);
// Block headers: "*MODEL_SPACE" and "*PAPER_SPACE" records give the space blocks'
// handles, the two space blocks are made (unless the reader made them), every other
// record is added before them.
int hctLoadBlockHeaders(HctDrawing* drawing);
int hctLoadDimStyles(HctDrawing* drawing);
// Objects of R13 and later files; 1 at once for older files and readers without objects.
int hctLoadObjects(HctDrawing* drawing);

// The table names a DXF entity gives instead of handles (each null or empty when the
// entity gives none): filled by the reader's name source right after slot 7.
struct HctEntityNames {
  const char* layer;
  const char* linetype;
  const char* textStyle;
  const char* block;
  const char* dimStyle;
  const char* layerLinetype;  // the linetype the layer record read last names
  const char* shape;          // a SHAPE's shape name
};


// The table names of the DXF HEADER section (each null or empty when the header gave
// none), kept by the reader until the tables are read.
struct HctHeaderNames {
  const char* clayer;
  const char* celtype;
  const char* textstyle;
  const char* dimstyle;
  const char* dimtxsty;
  const char* cmlstyle;
  const char* ucsname;
  const char* pucsname;
};

// The header-resolution step: the header's table references become handles. DXF sources
// resolve the names of the context's header-name source (HctReaderHooks) (a current layer no layer has is created, a
// current linetype not found takes BYBLOCK, a dimension style, UCS or text style not found
// the null handle); pre-R2000 and DXF sources look the four arrowhead blocks up as "_"
// name, then name. What is still null then takes layer "0" (else the first layer) and
// BYLAYER. 1; 0 when a layer cannot be created (no memory).
int hctResolveHeaderReferences(HctDrawing* drawing);

// R13 and later DXF sources, after the objects are read: the header's current multiline style becomes
// the multiline-style object named by the HEADER section (ASCII case ignored); one of that
// name (two elements, offsets 0.5 and -0.5, by layer) is created when the drawing has
// none. 1; 0 when it cannot be created (no memory; nothing is left behind).
int hctResolveMlineStyle(HctDrawing* drawing);

// A new multiline-style object (no handle yet) named name, with the two default elements:
// offsets 0.5 and -0.5, colour and linetype by layer. 1; 0 on memory shortage (nothing
// left allocated).
int hctInitDefaultMlineStyle(HctDrawing* drawing, const char* name, HctObjectRecord* style);

// The layer of that name, created (default record, new handle) when no layer has it; the
// null handle when it cannot be created.
HctHandle hctLayerNamedOrNew(HctDrawing* drawing, const char* name);

// The entity loader: reads entities through slot 7 until it returns 0 (or, for a block's
// list, after the ENDBLK) and stores each in blockList, or, for null, in the model- or
// paper-space list by its paper-space flag. 1; 0 with lastError the loader's pending code
// (287 paper-space viewport without extended data in an older file, 289 an entity that
// cannot be stored, 2 no memory for the record buffers) or the reader's error.
int hctLoadEntityList(HctDrawing* drawing, HctList* blockList);

// The block-entities step: for every block record but the two space blocks, begins its
// entity list (slot 19) and loads it. Progress 71 + 25 k / N before the k-th block.
int hctLoadBlockEntities(HctDrawing* drawing);

// Reports percent to the host's progress procedure (when registered).
void hctReportProgress(HctDrawing* drawing, int16_t percent);
