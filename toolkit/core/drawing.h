// One open drawing: its header block, table lists, entity lists, objects, handle map,
// fonts and the state the load code keeps while it reads a file. A drawing is created
// zero-filled (hctNewDrawing) and freed with everything it owns (hctFreeDrawing).
#pragma once

#include <cstdint>

#include "toolkit/core/classes.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/detail/name_index.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/text_cuts.h"

struct HctBlob;
struct HctBlockLookups;
struct HctFont;
struct HctHeader;
struct HctList;
struct HctListNode;
struct HctPendingXdataList;
struct HctEntitiesTextsCounted;
struct HctKeptNames;
struct HctReaderTable;
struct HctStream;
struct HctTextState;
struct HctViewState;

// Sub-drawings an external-reference cache holds.
inline constexpr int kHctMaxXrefDrawings = 512;
// Bytes of the drawing's path.
inline constexpr int kHctDrawingPathSize = 256;
// Bytes of the header block.
inline constexpr int kHctHeaderBlockSize = 8056;
// Answers kept by the shape-name cache, and the longest name it keeps.
inline constexpr int kHctShapeCacheSize = 10;
inline constexpr int kHctShapeCacheNameLength = 31;

// Source formats.
enum HctSourceFormat : uint8_t { kHctSourceDwg = 0, kHctSourceDxf = 1, kHctSourceBinaryDxf = 2 };

// One remembered answer of hctFindShapeByName.
struct HctShapeCacheEntry {
  char name[kHctShapeCacheNameLength + 1];
  HctHandle style;
  int16_t shapeNumber;
};

// Slots of HctDrawing::previews: the file's BMP and WMF preview images (R13 to R2000 DWG).
enum HctPreviewSlot : int { kHctPreviewSlotBmp = 0, kHctPreviewSlotWmf = 1 };

// The last table position and name a loader resolved, per referenced table.
struct HctReferenceCache {
  int16_t position;  // -1 when none, else 0
  char name[512];
  HctHandle handle;
};

// Reference caches of the entity loader.
enum HctReferenceTable { kHctRefLayer, kHctRefLinetype, kHctRefTextStyle, kHctRefBlock, kHctRefDimStyle,
                         kHctRefCount };

// The polyline the entity loader is collecting for conversion to a lightweight polyline.
struct HctPolylineConversion {
  uint8_t collecting;
  HctBlob* blob;
  HctStream* stream;
  int32_t vertexCount;
  double defaultStartWidth;
  double defaultEndWidth;
  double previous[3];
  uint8_t widthsDiffer;
  uint8_t hasBulges;
  uint8_t keepAsPolyline;
};

// One open drawing.
struct HctDrawing {
  // External references opened through this drawing.
  HctDrawing* xrefDrawings[kHctMaxXrefDrawings];
  int16_t xrefCount;
  char path[kHctDrawingPathSize];  // the file the drawing came from
  HctHeader* header;               // kHctHeaderBlockSize bytes, or null
  HctViewState* viewState;         // the current view, or null

  // Handles of objects the loader creates or finds.
  HctHandle tableControls[9];
  HctHandle specialHandle;  // renewed for DXF sources after loading
  HctHandle mlineStyleDictionary;
  HctHandle groupDictionary;
  HctHandle namedObjectDictionary;
  HctHandle modelSpaceBlock;
  HctHandle paperSpaceBlock;
  HctHandle byBlockLinetype;
  HctHandle byLayerLinetype;
  HctHandle spaceBlockEntities[4];  // begin and end entities of model and paper space
  HctHandle layoutDictionary;
  HctHandle plotSettingsDictionary;
  HctHandle plotStyleNameDictionary;

  void* userValue;  // handed to host procedures as their last argument
  uint8_t loading;  // 1 while a load runs

  int16_t versionIndex;          // 0..7 for "AC1002".."AC1015" (hctVersionIndex)
  HctClassNumbers classNumbers;  // numbers of the known custom classes
  uint16_t adpartClass;          // class numbers of "ADPART" and
  uint16_t proxyWrapperClass;    // "ACAD_PROXY_OBJECT_WRAPPER" (0 when absent)
  uint16_t zombieEntityClass;    // "DxfZombieEntity" / "DxfZombieObject"
  uint16_t zombieObjectClass;
  uint8_t* classEntityFlags;     // DWG sources: 1 per class-list entry that is an entity class
  int32_t classEntityFlagCount;

  // Deferred extended-data references (load code).
  HctBlob* deferredBlob;
  HctStream* deferredStream;
  int32_t deferredCount;
  // Object-map index of the file being read (load code).
  HctBlob* objectMapBlob;
  HctStream* objectMapStream;

  HctHandleMap handleMap;

  // Entity loader state.
  int16_t pendingError;
  uint8_t loadMode;  // 1 every entity, 2 only the types set in the context's filter
  int16_t progress;
  HctReferenceCache referenceCaches[kHctRefCount];
  HctPolylineConversion polylineConversion;

  HctList* modelSpace;  // entity lists of the two space blocks
  HctList* paperSpace;

  uint8_t sourceFormat;  // HctSourceFormat
  uint8_t handlesOn;
  uint8_t noHandles;           // DXF file without usable handles
  uint8_t assignSpaceHandles;  // give new handles to model- and paper-space entities
  uint8_t assignBlockHandles;  // ... to block entities
  uint32_t renamedHandles;     // entities given a fresh handle because theirs was in use
  uint32_t transparentEntities;  // entities read with a transparency (by block or by alpha), which
                                 // is not drawn
  HctTextCuts textCuts;        // texts of the file its load kept only the beginning of, then
                               // those its draws and its external references' loads kept so
  HctEntitiesTextsCounted* textsCounted;  // entities whose graphics' cut texts are counted
  HctKeptNames* keptNames;     // names too long for a record and the names kept for them (kept_names.h)
  uint32_t solidsStored;       // REGION, 3DSOLID and BODY records stored (deletions keep it)
  uint32_t classEntitiesStored;  // entities of classes and proxies stored (deletions keep it)

  // Table record lists and the object list (hctCreateDrawingLists), with the counts the
  // file gave for each table.
  HctList* layers;
  HctList* linetypes;
  HctList* ucsTable;
  HctList* views;
  HctList* vports;
  HctList* vpEntHeaders;  // R12 viewport entity headers
  HctList* dimStyles;
  HctList* appIds;
  HctList* blocks;
  HctList* classes;
  HctList* textStyles;
  HctList* objects;
  HctList* viewportIndex;  // HctViewportIndexEntry per paper-space VIEWPORT
  int32_t layerCount, linetypeCount, ucsCount, viewCount, vportCount, vpEntHeaderCount, dimStyleCount,
      appIdCount, blockCount, textStyleCount;
  HctListNode* lastBlockNode;  // node of the block record hctNextBlock read last
  // Raised by every write of the block table (a record added, changed, dropped or its
  // inserts edited in place): copies of its records kept for look-ups (block_lookup.h)
  // serve while it holds.
  uint64_t blockTableWrites;
  HctBlockLookups* blockLookups;  // those copies, made on the first look-up; null before

  // Case-blind name indexes of the tables, kept by the table store (table_access.h).
  HctNameIndex layerNames, linetypeNames, textStyleNames, dimStyleNames, appIdNames, vportNames, viewNames,
      ucsNames, blockNames;
  HctBlob* previews[2];           // preview images by HctPreviewSlot, or null
  HctBlob* dxfBlockPositions;     // DXF reader's block and viewport positions
  HctBlob* dxfViewportPositions;
  HctShapeCacheEntry shapeCache[kHctShapeCacheSize];
  int16_t shapeCacheUsed;  // next slot to fill
  HctFont* fonts;          // the drawing's loaded fonts (linked by HctFont::next)
  // What the text library keeps for the drawing beside its fonts (missing font names,
  // fallback look-ups); made by that library with the procedure that frees it, which
  // hctFreeDrawing calls when the state is still there after the fonts are freed.
  HctTextState* textState;
  void (*freeTextState)(HctDrawing* drawing);
  // Extended-data references of the record just read, kept by the load code until the
  // record's owner is known (deferred_xdata.h); null until the first.
  HctPendingXdataList* pendingXdata;

  HctFile* file;  // open only while loading
  // Where the reader reads when it reads the file from memory rather than through file
  // (null: the file's own position tells); the load's progress follows it.
  const int64_t* readPosition;
  uint8_t isDxf;
  const HctReaderTable* readerTable;
  HctHandle nextHandle;  // the next handle hctNewHandle gives out
  HctDrawing* xrefParent;  // the drawing that opened this one as an external reference
  // The path as the renderer's path chains resolve it (links, "." and ".." followed, made
  // absolute; not upper-cased), looked up at the drawing's first walk and kept while it is
  // open; null before. hctFreeDrawing frees it.
  char* resolvedPath;
};

// A new, empty drawing: zero-filled, its twelve record lists and the viewport-entity index
// created, nextHandle 1. Null on memory shortage (error 1 kept; lists made so far freed).
HctDrawing* hctNewDrawing();

// Creates the drawing's record lists in the order of the fields above (layers to objects,
// then the viewport-entity index). 1; 0 after freeing the lists made so far (error 218).
int hctCreateDrawingLists(HctDrawing* drawing);

// Frees the bare list descriptors of a drawing whose set-up failed (records not freed).
void hctFreeTableLists(HctDrawing* drawing);

// Frees a drawing and everything it owns: cached sub-drawings, objects with their data,
// every block's entity list, the space lists, every table with its records' blobs, the
// handle map, the reader blobs, fonts, the header block and the name indexes. 1; 0
// for a null drawing. The fonts go first, through the context's drawingFontsFree hook
// when there is one (the text library's hctFreeDrawingFonts, which also forgets the
// drawing's missing-font names), else here.
int hctFreeDrawing(HctDrawing* drawing);

// Gives the drawing a header block holding the built-in default header (hctSetDefaultHeader).
// 1 (also when it already has one); 0 on memory shortage (fatal 2) or for null.
int hctCreateHeader(HctDrawing* drawing);

// *out receives the drawing's next handle, which then grows by one. 1; 0 for null
// arguments or when the handles ran out (the null handle wrapped around).
int hctNewHandle(HctDrawing* drawing, HctHandle* out);

// The drawing's source format (HctSourceFormat); 0 for null.
int16_t hctSourceFormat(const HctDrawing* drawing);
// The drawing's version index; -1 for null.
int16_t hctFileVersionIndex(const HctDrawing* drawing);
// The drawing's header block; null for a null drawing or before one was made.
HctHeader* hctHeaderOf(const HctDrawing* drawing);
// The handle of the paper-space (which 0) or model-space (which 1) block record. 1; 0
// when that handle is null, which is another value or an argument is null.
int hctSpaceBlockHandle(const HctDrawing* drawing, HctHandle* handle, int which);
