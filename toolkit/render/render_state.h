// The renderer's process-wide state: the device procedure table, the options with their
// clamps, the colour map, the device pen, the growable work buffers and what a draw keeps
// between calls (the walk in progress, the display-list cache recording, the view source's
// viewports, the clip edge bands, the MTEXT frame request). It exists from hctInitRenderer to
// hctTermRenderer; the toolkit is entered by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/mtext_draw.h"

struct HctDisplayCache;
struct HctDrawing;
struct HctEntityHeader;
struct HctList;
struct HctPendingXref;
struct HctRenderWork;
struct HctWalk;
struct HctWarningList;

// A work buffer that grows on demand in steps of 1,024 bytes.
struct HctGrowBuffer {
  uint8_t* data;
  size_t size;
};

// Number of viewport records of a view (record 0 and up to 48 floating viewports).
inline constexpr int kHctMaxViewportRecords = 49;

// Size of the display-list cache's clip-code table.
inline constexpr int kHctClipCodeTableSize = 4096;

// The extents of one block's entities in its own coordinates (block_reference.cpp): known 1
// with low and high, 2 while the block is being measured, 0 when its entities do not tell.
struct HctBlockBox {
  const HctList* entities;
  uint8_t known;
  HctPoint3d low, high;
};

// Blocks whose extents a draw keeps at most.
inline constexpr int kHctBlockBoxCount = 256;

// The renderer state, one per process.
struct HctRenderState {
  HctDeviceProcs procs;
  uint8_t displayListCache;                    // 1 at start; the front end switches it off
  uint8_t* clipCodes;                          // kHctClipCodeTableSize bytes
  // Device pen: where the host's current point is. penKnown 0 means "unknown", so the
  // next segment starts with a moveTo.
  HctDevicePoint pen;
  uint8_t penKnown;
  int16_t primitiveKind;                       // 3 lines, 7 text strokes
  uint8_t primitiveFlags;                      // kHctPrimitive* bits
  int32_t defaultLineweight;                   // 25
  double lineweightScale;                      // -1.0: unscaled
  double plotUnitScale;                        // 1.0
  int32_t type1TextOption;                     // 0
  int32_t rawLineweights;                      // 0
  HctGrowBuffer buffers[3];                    // pieces, points, clip output
  int32_t curveSegments;                       // 10, 1..50
  int32_t arcSegments;                         // 10, 0..50 (0: automatic)
  int32_t preferSolidData;                     // 0
  int32_t outputFlags;                         // 0
  HctDrawing* currentDrawing;                  // the drawing being drawn
  // The entity being drawn and the matrix of its object coordinate system (set by the
  // per-entity dispatcher); null outside an entity.
  const HctEntityHeader* currentEntity;
  HctMatrix currentMatrix;
  uint8_t extentsExclusion;                    // bit 0: a RAY or XLINE is drawn
  uint8_t drawing3dPolyline;                   // set while a 3D polyline's segments are drawn
  int16_t colorMap[256];                       // 0..16 to themselves, 17..255 to 15
  double sizeFactor;                           // 2.0; the front end sets 20.0
  double aspectFactor;                         // 1.0
  int16_t tickInterval;                        // 100
  int16_t switches[3];                         // 1, 1, 0
  // Block references and external references (entity_dispatch.cpp, view_draw.cpp).
  uint8_t xrefPass;                            // set while deferred references are drawn
  uint8_t dimensionBlock;                      // set while a DIMENSION's block is drawn
  HctPoint3d dimensionInsertion;               // that DIMENSION's insertion point
  HctDrawing* xrefDrawing;                     // drawing and INSERT of the reference
  HctHandle xrefInsert;                        //   whose block is being walked
  // The layout driver (view_draw.cpp): the record the walk fills for an external reference
  // before queueing it (hctQueuePendingXref), and the external-reference name in force.
  HctPendingXref* pendingXref;                 // null outside a layout block's walk
  char xrefName[512];                          // "" in the root drawing
  // Linetype pattern walk and wide pieces of every viewport record (primitive_output.cpp).
  HctPatternWork pattern;
  // What the hatches of the drawing have laid (hatch_budget.cpp); its pieces left are the
  // drawing's whose pages are in force (drawing_pages.h), else the renderer's own.
  HctHatchBudget hatchBudget;
  // Block-reference pieces drawn since the drawing's budget began: per cell one and its
  // block's entities (block_reference.cpp); as the pieces left.
  int64_t cellsDrawn;
  // The host's stop procedure and whether it stopped the draw in progress (draw_budget.h).
  HctStopProc stopProc;
  uint8_t drawStopped;
  // The warning list in force (drawing_warnings.cpp): the drawing's whose pages are in force
  // (drawing_pages.h), else the renderer's own; null until its first line.
  HctWarningList* warnings;
  // What the draw in progress drew and left out for its layers (drawing_warnings.cpp).
  HctLayerTally layerTally;
  // Block-reference pieces the drawing's pages draw at most (block_reference.cpp); 0 for
  // kHctMaxInsertCells (tests set a smaller bound).
  int64_t insertCellBound;
  // The extents of the blocks nested references were measured against, forgotten when the
  // drawing's budget begins and when a top-level walk begins (block_reference.cpp).
  HctBlockBox blockBoxes[kHctBlockBoxCount];
  int32_t blockBoxCount;
  // The innermost entity walk in progress (entity_dispatch.cpp; block references nest walks,
  // and entity drawers reached through the procedure table find theirs here).
  HctWalk* innermostWalk;
  // The display-list cache being recorded or replayed (display_cache.cpp); its device
  // procedures take the host's user value, not the cache.
  HctDisplayCache* currentCache;
  // The view source procedure (view_source.cpp); null reads the drawing itself.
  HctViewSourceProc viewSource;
  // Multi-line text (mtext_layout.cpp): the frame a LEADER asks of the MTEXT drawn next, and
  // the flag set while a TOLERANCE's rows are laid out.
  HctMTextFrameRequest frameRequest;
  uint8_t drawingTolerance;
  // Set while a layout is drawn only to measure what it covers (measured_draw.cpp): a
  // TrueType glyph is then filled as its hull, which covers what its outline covers.
  uint8_t measuringPass;
  // Counts changes of the clip polygons (clip_stack.cpp), so that the edge bands kept in the
  // work areas are rebuilt after one.
  uint64_t clipGeneration;
  // Work areas that hold their own storage (detail/render_work.h); made with the state.
  HctRenderWork* work;
};

// Primitive flag bits (HctRenderState::primitiveFlags).
inline constexpr uint8_t kHctPrimitiveRecordZeroOnly = 1;
inline constexpr uint8_t kHctPrimitiveCombineMatrix = 2;

namespace hct_detail {
extern HctRenderState* renderState;
}  // namespace hct_detail

// The renderer state, or null before hctInitRenderer / after hctTermRenderer.
inline HctRenderState* hctRenderState() { return hct_detail::renderState; }

// Creates the renderer state with its defaults and work areas, builds the clip-code table and
// installs the default colour and file-search procedures. 1 on success; 0 on memory shortage
// (nothing is left allocated). A second call while a state exists keeps it and returns 1.
int16_t hctInitRenderer();

// Frees the work buffers, the clip-code table and the state; the renderer is gone after.
void hctTermRenderer();

// Options. Each does nothing without a renderer state; the getters then return 0.
void hctSetDisplayListCache(int32_t on);
void hctSetRawLineweights(int32_t on);
void hctSetDefaultLineweight(int16_t code);
void hctSetLineweightScale(double scale);
void hctSetLineweightScale2(double scale);
// Values below 1 become 1, above 50 become 50.
void hctSetCurveSegments(int32_t count);
int32_t hctCurveSegments();
// Values below 0 become 0, above 50 become 50.
void hctSetArcSegments(int32_t count);
int32_t hctArcSegments();
void hctSetPreferSolidData(int32_t on);
int32_t hctPreferSolidData();
void hctSetOutputFlags(int32_t flags);
void hctSetType1TextOption(int32_t on);
// The dispatcher's per-view size factor (2.0 at start), the tolerance factor of the text
// precision each view derives. A value that is not finite or not positive is refused.
void hctSetSizeFactor(double factor);
double hctSizeFactor();

// The colour map entry for a colour index: indexes 0..255 go through the map, others are
// returned unchanged.
int16_t hctMapColor(int16_t colour);
// Sets one colour map entry; an index outside 0..255 is ignored.
void hctSetColorMapEntry(int32_t index, int16_t colour);

// The drawing being drawn (for use inside device procedures); null outside a draw.
HctDrawing* hctCurrentDrawing();

// Forgets the device pen, so the next segment starts with a moveTo. Called at the start of
// every layout draw and whenever the colour or line weight changes.
void hctResetDevicePen();

// Makes a scratch buffer hold at least size bytes (rounded up to a multiple of 1,024),
// keeping its contents. Returns the storage; null on memory shortage (the buffer keeps its
// old storage, error 2 is set and the fatal-error procedure is called with 2).
uint8_t* hctBufferReserve(HctGrowBuffer* buffer, size_t size);

// Makes colour current for drawing: calls the colour procedure only when colour is not -1
// and differs from the view's last selected one; the last selected colour becomes colour in
// every case (so -1 forces the next call through). A call of the procedure forgets the
// device pen.
void hctSelectColor(HctDrawing* drawing, int16_t colour);

// Line-weight width of a code in millimetres: the 27 standard codes give code / 100, every
// other code 0. With a plot-style table in the drawing's view, the code's position among
// the 27 codes (0 for any other code) picks the table's custom line weight instead.
double hctLineweightMillimetres(HctDrawing* drawing, int32_t code);

// Device width of a line-weight code: in model mode the millimetres times the line-weight
// scale when that is not negative; in paper mode by the view's plot paper units.
double hctLineweightToDevice(HctDrawing* drawing, int32_t code);

// Makes a line weight current: the raw code when raw line weights are on, else the device
// width truncated; calls the line-weight procedure only when it is registered and the width
// differs from the view's last selected one. A call of the procedure forgets the device pen.
void hctSelectLineweight(HctDrawing* drawing, int32_t code);
