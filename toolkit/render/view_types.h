// The records of a view: the device rectangle, the zoom-to-extents record exchanged with the
// host, the per-viewport records with their world-to-device matrices, the clip stacks and the
// per-drawing view state. Matrices act on row vectors (translation in the fourth row).
#pragma once

#include <cstdint>

#include "toolkit/clip/polygon.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/object_records.h"
#include "toolkit/render/detail/polyline_output.h"
#include "toolkit/render/render_state.h"

struct HctBlob;
struct HctDisplayCache;
struct HctDrawing;
struct HctList;
struct HctPlotStyleTable;

// The host's device rectangle in device units.
struct HctRect {
  int32_t x0, y0, x1, y1;
};

// A device rectangle in doubles.
struct HctDeviceBox {
  double x0, y0, x1, y1;
};

// A view as the host sees it: direction, the target shown at the centre of the device
// rectangle, the world direction that maps onto device +y, and the shown size in view units.
struct HctDeviceExtents {
  HctPoint4d direction;
  HctPoint4d target;
  HctPoint4d up;
  double width;
  double height;
};

// One viewport record: record 0 is the model view or, in paper mode, the sheet; records 1 to
// 48 are floating viewports.
struct HctViewportRecord {
  HctPoint4d target;
  HctPoint4d direction;
  HctPoint4d up;
  HctPoint3d paperCenter;
  double paperHeight;
  double paperWidth;
  double viewHeight;        // in view units
  double lensLength;        // 50.0
  int16_t viewMode;         // status flags & 0x1F
  HctDeviceBox clampedRect;    // clamped to the host's rectangle; the clip rectangle
  HctDeviceBox unclampedRect;  // the viewport's full device rectangle
  HctMatrix matrix;         // world to device: V followed by this record's device matrix
  double scale;             // hctViewportScale of matrix
  double workingScale;      // a working copy of scale
  HctBlob* clipBoundary;    // 2D points (pairs of doubles) of a non-rectangular boundary
};

// One level of the clip-node stack: one clipper polygon per viewport record in use.
struct HctClipNode {
  HctClipNode* next;        // the older node below, or null
  int32_t polygonCount;
  HctPolygon polygons[kHctMaxViewportRecords];
};

// One clipped block reference.
struct HctClipRecord {
  HctClipRecord* next;
  HctDrawing* filterDrawing;
  HctHandle filterHandle;
  HctHandle secondHandle;   // zero for the outermost clipped reference
  HctMatrix blockTransform;
};

// A layer's frozen-in-viewport mask (bit i: frozen in record i).
struct HctFrozenLayerMask {
  HctHandle layer;
  uint64_t mask;
};

// Clip flag bits (HctViewState::clipFlags).
inline constexpr uint8_t kHctClipActive = 2;

// Plot paper units of a paper layout (HctViewState::plotPaperUnits).
inline constexpr int16_t kHctPaperInches = 0;
inline constexpr int16_t kHctPaperMillimetres = 1;

// The view state of one open drawing while a view is set up.
struct HctViewState {
  uint8_t extentsGathered;         // output bounds were collected during the last draw
  HctDeviceExtents zoomExtents;    // the zoom-to-extents view
  double rawWidth, rawHeight;      // extents box size before the margin factor
  int32_t primitiveCounter;        // starts at 1
  double precisionFactor;          // 1.0
  uint8_t displayListCache;        // copy of the renderer option
  HctDisplayCache* cache;          // the display-list cache (root view, cache on), or null
  int32_t totalEntities, drawnEntities;
  HctDrawing* root;                // the drawing whose view started the draw
  HctDeviceExtents activeView;     // the view last handed to hctPrepareView
  double boundsMinX, boundsMinY, boundsMaxX, boundsMaxY;  // gathered output bounds
  char xrefPrefix[512];
  HctMatrix viewMatrix;            // V of the record last built
  HctMatrix deviceMatrix;          // D of record 0
  HctHandle layoutBlock;
  HctHandle currentViewport;
  HctHandle acadAppId;             // the "ACAD" application-id record, or zero
  uint8_t paperMode;
  int16_t recordCount;             // viewport records in use
  int16_t viewportCount;           // viewport records found at set-up
  uint8_t layoutBlockFlag;         // set while the layout's own block is drawn
  int16_t progress;
  HctViewportRecord records[kHctMaxViewportRecords];
  HctClipNode* clipNodes;          // newest first
  HctClipRecord* clipRecords;      // newest first
  uint8_t clipFlags;               // kHctClipActive
  uint8_t imageFrame, wipeoutFrame, xclipFrame;  // frames drawn: images, wipeouts, clipped references
  int16_t plotPaperUnits;          // kHctPaper*, millimetres unless the layout says so
  int16_t tileMode;                // TILEMODE when the view was set up
  HctPoint3d extMin, extMax;       // EXTMIN, EXTMAX when the view was set up
  HctPoint3d pextMin, pextMax;     // PEXTMIN, PEXTMAX when the view was set up
  int16_t tickCounter;
  int16_t lastColor;               // -1: none selected yet
  int32_t lastLineweight;          // -1: none selected yet
  uint64_t skipMask;               // bit i: the current entity is not drawn in record i
  uint64_t enabledMask;            // bit i: record i may be drawn (all set normally)
  int32_t frozenCount;
  HctFrozenLayerMask* frozen;      // per-layer frozen-in-viewport masks
  // The per-entity walk (entity_dispatch.cpp, block_reference.cpp); the layout driver fills
  // firstLayer, firstLinetype and storedLtscale before it starts the walk (the walk reads
  // them from the tables itself when they are null / zero).
  HctHandle firstLayer;            // the drawing's first layer record ("0")
  HctHandle firstLinetype;         // the drawing's first linetype record
  double storedLtscale;            // LTSCALE when the layout draw began
  HctHandle layerZeroSubstitute;   // layer of the innermost block reference being drawn
  uint64_t planBits;               // bit i: the block normal is record i's view direction
  double minimumWidth;             // three device units in drawing units
  double textPrecision;            // text chord precision of the current walk
  double curveScale;               // drawing to device units, for automatic arc segments
  HctPoint3d entityZAxis;          // world image of the current entity's z axis
  int16_t insertColour;            // resolved colour of the INSERT whose ATTRIBs follow
  uint64_t insertSkipMask;         // that INSERT's skip mask
  HctHandle insertLayer;           // that INSERT's layer
  uint8_t attributesPending;       // ATTRIBs of an INSERT follow
  HctHandle insertBlock;           // that INSERT's block
  HctMatrix insertCell;            // its first cell's block coordinates (before the base point) to world
  uint8_t firstViewportSeen;       // the first top-level VIEWPORT (the sheet) was met
  uint8_t xrefBlockFlag;           // the block of an external reference is being walked
  int16_t blockDepthGuard;         // depth of the walk in progress: block references being drawn
  // Linetype patterns and polylines (primitive_output.cpp, polyline_output.cpp). The
  // pattern sequence counter is primitiveCounter; firstLinetype is the CONTINUOUS handle.
  int32_t lastPatternSequence;     // the sequence number of the last primitive drawn
  double minimumDash;              // pattern units; 0: none (wide dashed polylines)
  uint8_t linetypesHidden;         // 1: every pattern is drawn solid
  uint8_t restartPatternPerVertex; // 1: the polyline restarts its pattern at each vertex
  HctPolylineWork polyline;        // the polyline being taken in
  // The layout driver (view_draw.cpp, layout_plot.cpp, pending_xrefs.cpp): the current
  // layout object, its plot-style table and the external references met during the walk.
  uint8_t hasLayout;               // layout holds the current layout's LAYOUT object
  HctLayoutData layout;            // copy of that object (plot flags, units, style sheet)
  HctPlotStyleTable* plotStyles;   // the layout's plot-style table, or null
  HctList* deferredXrefs;          // HctPendingXref records (root view), or null
  int16_t mlineByBlockIndex;       // 32766: the multiline linetype index meaning BYBLOCK
  int16_t mlineByLayerIndex;       // 32767: ... meaning BYLAYER
};
