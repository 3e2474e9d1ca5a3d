// The toolkit's process-wide context: start-up and end, host procedures, the reader
// operation tables, options and error reporting.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/core/detail/initdata.h"

struct HctDrawing;
struct HctEntityNames;
struct HctFont;
struct HctFontRequest;
struct HctHeaderNames;
struct HctXdataItem;

// --- Host procedures ----------------------------------------------------------------------

// Resolves a font file name into path (at least 256 bytes); name may be changed in place.
using HctFindFontFileProc = void (*)(char* name, char* path, void* userValue);
// Fills a TrueType request's found flag and names.
using HctTrueTypeFontProc = void (*)(HctFontRequest* request, void* userValue);
// Finds an installed TrueType font holding the Unicode character: request->faceName holds
// the family the drawing asked for (may be empty). Sets found to 1 and faceName to the font's
// face name (style 0) when one is found, else found 0.
using HctFallbackFontProc = void (*)(HctFontRequest* request, uint32_t unicode, void* userValue);
// Told 2 on memory shortage, 5 when a length or count read from a file exceeds its buffer,
// 6 when data cannot be parsed.
using HctFatalErrorProc = void (*)(int32_t code);
// Load progress, 0 to 100.
using HctProgressProc = void (*)(int16_t percent);
// Releases the host data of an image entity.
using HctImageReleaseProc = void (*)(void* hostData, void* userValue);

// Told the name of each font the font search could not find (and replaced by another), once
// per drawing, and whether it was asked for as a TrueType font.
using HctMissingFontProc = void (*)(const char* name, bool trueType);

// The procedures the host registers; empty slots are null.
struct HctHostProcs {
  HctFindFontFileProc findFontFile;
  HctTrueTypeFontProc trueTypeFont;
  HctFatalErrorProc fatalError;
  HctProgressProc progress;
  HctImageReleaseProc releaseImage;
  HctFallbackFontProc fallbackFont;
};

// --- Reader operation tables ------------------------------------------------------------

// Number of slots of a reader operation table; slot i has the same role in both tables.
inline constexpr int kHctReaderSlotCount = 35;

// One reader operation. The load driver and the reader agree per slot on what the three
// arguments point to (records, flags, outputs); 1 on success, 0 at the end or on failure.
using HctReaderOp = int32_t (*)(HctDrawing* drawing, void* first, void* second, void* third);

// A reader operation table; empty slots are null.
struct HctReaderTable {
  HctReaderOp ops[kHctReaderSlotCount];
};

// Which table a reader library registers.
enum class HctReaderKind { Dwg, Dxf };

// Called by a reader library (before or after hctInit) to make its operations the ones
// hctInstallDwgReaders / hctInstallDxfReaders put in the context. A null table clears
// the registration.
void hctRegisterReaders(HctReaderKind kind, const HctReaderTable* table);

// --- Reader hooks -------------------------------------------------------------------------

// Fills names (load_passes.h) with those of the entity the reader's slot 7 read last (and the
// linetype of the layer its slot 10 read last). 1; 0 when the reader keeps none for the
// drawing.
using HctEntityNameSource = int (*)(HctDrawing* drawing, HctEntityNames* names);

// Fills names (load_passes.h) with the HEADER section's names of the drawing being read. 1; 0
// when the reader keeps none for the drawing.
using HctHeaderNameSource = int (*)(HctDrawing* drawing, HctHeaderNames* names);

// Takes one item of the record's extended data; name is the application (1001) or layer
// (1003) name when the reader gives names, else null. 1; 0 stops the walk (failure).
using HctXdataItemProc = int (*)(void* sink, HctXdataItem* item, const char* name);

// Walks the raw extended data of the record the reader read last, handing each item to
// proc. 1; 0 when proc failed.
using HctRecordXdataSource = int (*)(HctDrawing* drawing, HctXdataItemProc proc, void* sink);

// Frees a drawing's fonts and what the text library keeps for it (hctFreeDrawing).
using HctDrawingFontsFreeProc = void (*)(HctDrawing* drawing);

// Finds the shape named name in the shape files of the drawing's text styles: its style and
// shape number. 1; 0 when no shape file holds it, with the style of a shape file that could
// not be read (null when none).
using HctShapeByNameProc = int (*)(HctDrawing* drawing, const char* name, HctHandle* style, int16_t* shapeNumber);

// What the loader and hctFreeDrawing ask of the libraries above the core; empty slots are
// null. The DXF reader library fills the three sources (hctRegisterDxfLoadHooks): without
// them every DXF reference takes the defaults and text drawings keep no extended data. The
// text library fills drawingFontsFree as soon as it gives a drawing a font or a missing
// name; without it hctFreeDrawing frees the fonts itself. shapeByName is the text library's
// search (hctStartWithReaders puts it in place): without it a DXF shape named by its name is
// left with no shape to draw.
struct HctReaderHooks {
  HctEntityNameSource entityName;
  HctHeaderNameSource headerName;
  HctRecordXdataSource recordXdata;
  HctDrawingFontsFreeProc drawingFontsFree;
  HctShapeByNameProc shapeByName;
};

// --- The context --------------------------------------------------------------------------

// Scratch buffer sizes.
inline constexpr int kHctRecordBufferSize = 131072;
inline constexpr int kHctTextBufferSize = 32768;
inline constexpr int kHctEntityTypeFilterSize = 32;

// The entity loader's current polyline, inherited by its vertices and SEQEND in DXF files.
struct HctPolylineState {
  char layerName[512];
  char linetypeName[512];
  int16_t colour;
  int16_t paperSpace;
};

// Fixed option words with their start-up values (no operation changes them).
struct HctOptions {
  int16_t convertPolylines;        // 1: simple 2D polylines become lightweight polylines
  int16_t extraDefaultObjects;     // 1: wipeout variables object and VBA project class
  int16_t createArrowheadBlocks;   // 0: missing arrowhead blocks are not created
  int16_t newHandlesForOlder;      // 0
  int16_t allowMissingBlockRefs;   // 0: a reference to a missing block is refused
  int16_t acceptBadVpEntHeaders;   // 0: bad viewport-entity header data is refused
  int16_t entityReaderWord;        // 1
  int16_t xdataReaderWord;         // 0
  double type1HeightFactor;        // 0.5
};

// The process-wide context. Readers and the renderer keep their work areas here.
struct HctContext {
  int32_t ac1013Seen;                  // set by the DWG version probe for "AC1013"
  HctFont* simplexFont;                // built-in "SIMPLEX.SHX"
  HctFont* gdtFont;                    // built-in "GDT.SHX"
  int32_t lastError;
  HctHostProcs hostProcs;
  HctPolylineState polyline;
  HctInitData initData;                // glyph directories, shapes, code-page slots
  uint8_t* recordBuffer;               // 131,072 bytes: header check read buffer
  uint8_t* spareRecordBuffer;          // 131,072 bytes: record readers' read buffer
  char* textBuffer;                    // 32,768 bytes: readers' text and xdata buffer
  char* spareTextBuffer;               // 32,768 bytes: never touched by reading
  HctReaderTable dwgReaders;
  HctReaderTable dxfReaders;
  int16_t maintenanceVersion;          // version words of the file being read
  int16_t releaseVersion;
  void* trueTypeTextRoutine;           // installed by the renderer
  HctMissingFontProc missingFontReport;  // installed by the renderer; null: told nowhere
  int32_t shapeFontSearches;           // searches for the fonts of shapes under way (the renderer's)
  void* rendererBuffers[2];            // made by the renderer
  int16_t allowAC1013;
  HctOptions options;
  uint8_t entityTypeFilter[kHctEntityTypeFilterSize];  // load mode 2: only type 24 set
  uint16_t codePage;                   // code-page index for text, 0 until set
  HctHandle largestHandle;             // largest handle met while a drawing loads
  HctHandle nullHandle;                // all zero
  HctHandle firstHandle;               // value 1, the default first handle
  // The linetype pass (hctLoadLinetypes): the handle of the drawing's linetype named
  // "CONTINUOUS" (null when it has none); R2000 entities with linetype flags 2 use it.
  HctHandle continuousLinetype;
  HctReaderHooks readerHooks;          // empty at start-up
  HctLoadStop lastLoadStop;            // where the last failed load stopped (hctLastLoadStop)
  HctSolidLoadStop solidLoadStop;      // the loads' judge of stored solids, null for none
  uint8_t loadEndedAtSolid;            // the last load ended at a solid its judge accepted
  uint8_t solidStopListed;             // the entity list loading now stores only into listed lists
  HctTextCuts loadTextCuts;            // texts the load now running cut to their fields
  HctLoadTextsCut* loadTextsCut;       // the names and other texts it cut, each counted once
  // Switches of the MTEXT reader (mtext_codes.h), set per text by the MText drawing: format
  // codes read (1 at start-up) and line feeds passed over (0 at start-up).
  uint8_t mtextCodesOn;
  uint8_t skipLineFeeds;
};

// The context, or null before hctInit / after hctTerm.
HctContext* hctContext();

// The context's reader hooks; all empty without a context.
const HctReaderHooks& hctReaderHooks();

// Starts the toolkit from the init data file at path. 1 on success. On failure 0, the
// failing step's code in *error (when not null) and no context: 284 context memory; 11,
// 12, 9, 10 scratch buffers; 182 or 183 init data file; 293 built-in fonts. A second call
// after a failure may succeed. While a context exists the call is refused with 2 and the
// running context is kept.
int16_t hctInit(const char* path, int16_t* error);

// Frees the init data and code-page tables, the scratch buffers, the built-in fonts and
// the context, then runs the memory hook. Does nothing without a context.
void hctTerm();

// Put the operations registered with hctRegisterReaders (empty tables when none) into the
// context's DWG / DXF table. Call after hctInit, before the first open; cannot fail
// (nothing happens without a context).
void hctInstallDwgReaders();
void hctInstallDxfReaders();

// Lets files stamped "AC1013" be read (otherwise refused with 286).
void hctAllowAC1013();

// Host procedure setters; each stores one procedure (null empties the slot). Without a
// context they do nothing.
void hctSetFontFileProc(HctFindFontFileProc proc);
void hctSetTrueTypeFontProc(HctTrueTypeFontProc proc);
void hctSetFallbackFontProc(HctFallbackFontProc proc);
void hctSetProgressProc(HctProgressProc proc);
void hctSetImageReleaseProc(HctImageReleaseProc proc);
// Swaps in a fatal-error procedure (the DWG object reader uses its own for a while);
// returns the previous one. Without a context it returns null and stores nothing.
HctFatalErrorProc hctExchangeFatalErrorProc(HctFatalErrorProc proc);

// --- Error reporting ----------------------------------------------------------------------

// Error code of the last toolkit call (0 = no error). Operations set it to the code of the
// step they are about to try and to 0 on success. Works without a context (tests of leaf
// modules): the code is then kept in a process-wide fallback.
int32_t hctGetLastError();
void hctSetLastError(int32_t code);

// Calls the host's fatal-error procedure when one is registered: 2 memory shortage,
// 5 a length or count read from a file exceeds its buffer, 6 unparsable data.
void hctReportFatal(int32_t code);
