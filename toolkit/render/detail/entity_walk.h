// The work record of one entity-list walk (one hctDrawEntity call) and the routines of the
// walk that draw one kind of entity each. Renderer-internal: callers outside the renderer
// use hctDrawEntity (entity_dispatch.h).
#pragma once

#include <cstdint>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_types.h"

struct HctBlockRecord;
struct HctHeader;
struct HctListNode;
struct HctPlotStyle;

// Deepest block-reference nesting that is drawn; deeper references are refused.
inline constexpr int16_t kHctMaxBlockDepth = 32;
// Block-reference pieces the pages of one drawing draw at most (draw_budget.h): each cell of
// a reference counts one and one more for every entity of its block's list, nested references
// among them, so that the bound weighs what the cells draw. Damaged row and column counts,
// multiplied through nested references, would otherwise keep the walk busy for days and fill
// a page with hundreds of megabytes. A million is more than the block contents of the largest
// real drawings draw and keeps such a drawing's work to seconds. What the bound leaves out is
// counted in the drawing's warnings.
inline constexpr int64_t kHctMaxInsertCells = 1000000;
// A refused block reference (nested too deep or inserting itself through other blocks)
// fails with kHctErrBlockHeaderInvalid; the walk's allocations with kHctErrWalkBuffers and
// kHctErrDrawOrderNodes.

// One walk: the call, the per-record matrices, the entity being drawn with its resolved
// properties, the layer and linetype caches and the draw-order nodes. Lives on the heap
// for the duration of one hctDrawEntity call.
struct HctWalk {
  const HctDrawCall* call;
  HctDrawing* drawing;
  HctViewState* view;
  HctHeader* header;              // the drawing's header block, or null
  HctWalk* outer;                 // the walk that drew the block reference, or null
  HctHandle firstLayer;           // the drawing's first layer record ("0")
  HctMatrix transform;            // the call's transform (the BLOCK entity moves its base)
  double savedWorkingScale[kHctMaxViewportRecords];
  double savedLtscale;
  int32_t recordCount;

  // The entity being drawn.
  HctEntityHeader entity;
  HctEntityData data;
  HctLayerRecord layer;           // its layer (cached by handle)
  uint8_t layerCached;
  uint8_t layerLeftOff;           // hctLayerLeftOff(layer, measuring), taken when the layer is read
  int16_t colour;                 // resolved; negative when the layer is off
  int16_t lineWeight;             // resolved code
  const HctPlotStyle* plotStyle;  // resolved, or null
  HctLinetypeRecord* linetype;    // resolved: a cache, the inherited record or longDash
  HctDrawing* linetypeDrawing;
  uint64_t skipMask;

  // Linetype cache (the last record read; its record is further down).
  HctDrawing* linetypeCacheDrawing;
  uint8_t linetypeCached;
  uint8_t firstLinetypeRead;

  // Draw order: list nodes in drawing order; inSequence while the vertices or attributes
  // of the last node are read in list order.
  HctListNode** order;
  int32_t orderCount;
  int32_t orderNext;
  uint8_t inSequence;

  // View values the walk changes, put back when it ends.
  uint64_t savedPlanBits;
  double savedMinimumWidth, savedTextPrecision, savedCurveScale;
  const HctEntityHeader* savedCurrentEntity;
  int16_t savedDepthGuard;

  // Members from here on are not cleared when the walk starts (hctDrawEntity clears those
  // above): each is written before it is read. The matrices of the view's records, made
  // when the walk starts (those past the view's record count are never read), the linetype
  // records behind linetypeCached and firstLinetypeRead, and the one-long-dash copy, made
  // whole each time it is taken.
  HctMatrix matrices[kHctMaxViewportRecords];  // L(i) = transform * M(i)
  HctLinetypeRecord linetypeCache;
  HctLinetypeRecord firstLinetype;  // the drawing's first linetype (viewport borders)
  HctLinetypeRecord longDash;
};

// Forgets the block extents nested references were measured against (block_reference.cpp):
// the lists they were taken from may have changed or gone.
void hctForgetBlockBoxes();

// --- The walk (entity_dispatch.cpp) ---------------------------------------------------------

// Reads the next entity of the walk: in draw order when the walk has one, else in list
// order (hctWalkNextInList). 1; 0 at the end of the list.
int32_t hctWalkFetch(HctWalk* walk);

// Reads the next entity of the walk's list in list order into walk->entity / data: at
// depth above 0 an entity on the first layer (not an ATTRIB) takes the layer-"0"
// substitute; the entity-filter procedure sees it. 1; 0 at the end of the list.
int32_t hctWalkNextInList(HctWalk* walk);

// Rebuilds L(i) from walk->transform for every record in use.
void hctWalkRebuildMatrices(HctWalk* walk);

// True when the current entity has the paper-space flag (hctRecordRange then sends its
// primitives to record 0 only, as it does for everything while the layout-block flag is set).
bool hctWalkPaperSide(const HctWalk* walk);

// Whether what reaches nothing may be left undrawn (on at start; off, every line, arc,
// circle and polyline is drawn in full).
void hctUseUndrawnEntities(bool on);
// True when the current entity's thin segments would stroke, tick and widen nothing: it
// reaches no record (model space in a paper layout without viewport records), no block frame
// is being kept and the shortcut is on.
bool hctWalkReachesNoRecord(const HctWalk* walk);

// Whether the resolved linetype has dashes.
inline bool hctWalkDashed(const HctWalk* walk) {
  return walk->linetype && walk->linetype->dashCount > 0;
}

// Draws segment p0-p1 (block coordinates) of the current entity: through the pattern path
// when the resolved linetype has dashes, else straight to every drawn record of the range.
void hctWalkSegment(HctWalk* walk, HctPoint3d p0, HctPoint3d p1, const HctMatrix* matrices);

// hctWalkSegment's pattern path for a walk whose linetype has dashes: hctEmitPrimitive, or
// where within is given hctEmitPrimitiveWithin of it (linetypeMarks: hctLinetypeMarksElements
// of the walk's linetype), with the walk's transform, linetype and next sequence; p0 and p1
// are scratch as there. Inline: each caller keeps its own branch alone.
[[gnu::always_inline]] inline void hctWalkDashedSegment(HctWalk* walk, HctPoint3d& p0, HctPoint3d& p1,
                                                        const HctMatrix* matrices, const HctEndsMeasure* within,
                                                        bool linetypeMarks) {
  const int32_t sequence = hctNextPatternSequence(walk->drawing);
  if (within != nullptr) {
    hctEmitPrimitiveWithin(*within, p0, p1, &walk->transform, matrices, walk->linetype, walk->linetypeDrawing,
                           sequence, linetypeMarks);
  } else {
    hctEmitPrimitive(walk->drawing, p0, p1, &walk->transform, matrices, walk->linetype, walk->linetypeDrawing,
                     nullptr, sequence, 0.0);
  }
}

// --- Property resolution (entity_properties.cpp) -------------------------------------------

// The colour an entity is drawn in: 0 (BYBLOCK) the inherited colour, 256 (BYLAYER) the
// layer's colour (negative when the layer is off), else its own.
int16_t hctResolveColour(int16_t entityColour, int16_t inherited, int16_t layerColour);

// A colour of the walk's entity resolved as hctResolveColour does, with the walk's inherited
// colour and its layer's.
int16_t hctWalkColour(const HctWalk* walk, int16_t colour);

// Makes the colour current through the colour map; a negative colour (layer off) keeps the
// one in force.
void hctSelectMappedColour(HctDrawing* drawing, int16_t colour);

// The line-weight code an entity is drawn with: a VIEWPORT the default code; -2 (BYBLOCK)
// the inherited code, -1 (BYLAYER) the layer's; a -3 (DEFAULT) result the default code.
int16_t hctResolveLineweight(uint16_t type, int16_t code, int16_t inherited, int16_t layerCode,
                             int16_t defaultCode);

// Whether the layer's entities are left out of the pass: a layer that is off (negative
// colour) in every pass; one set not to plot (plot flag 0) or named "Defpoints" (without
// regard to case), which never plots, off the page but not out of the measuring pass, so
// that the frame of what is drawn takes such entities in as a plot of the extents does. The
// walk passes such a layer's entities over as it does those of a layer that is off.
bool hctLayerLeftOff(const HctLayerRecord& layer, bool measuring);

// Reads the current entity's layer into walk->layer (and whether it is left out of the pass
// into walk->layerLeftOff) unless it is cached. 1 when the record is the entity's layer; 0
// when it cannot be read (the buffer keeps what it held).
int32_t hctWalkResolveLayer(HctWalk* walk);

// Whether the walk draws the entity just read (walk->entity) as far as its space, its layer
// (resolved into walk->layer) and its visibility tell: not one passed over for its space, one
// invisible or on a frozen layer, nor one whose layer leaves it out of the pass
// (walk->layerLeftOff) other than those a layer that is off still lets through.
bool hctWalkShowsEntity(HctWalk* walk);

// Where the entity just read (walk->entity) reaches among the viewport records that lie on
// the page (hctRecordOnPage): none (model space in a paper layout without viewport records,
// or whose viewports all lie off the page), only records its layer is frozen in (the view's
// skip mask), or a record it is drawn in.
enum class HctRecordReach { none, frozen, drawn };
HctRecordReach hctWalkEntityReach(const HctWalk* walk);

// Counts the current entity, which the walk passes over for walk->layerLeftOff, as left out
// for a layer that is off or for one that does not plot (hctCountHiddenByLayer), unless it
// reaches no viewport record (it would show nowhere).
void hctCountLayerLeftOff(const HctWalk* walk);

// Sets walk->linetype / linetypeDrawing for the current entity: BYBLOCK the inherited
// record, BYLAYER the layer's linetype from the drawing that owns the layer, else its own.
void hctWalkResolveLinetype(HctWalk* walk);

// With a plot-style table in the view and the layer on, the entity's plot style
// (by colour with colour-dependent styles; else BYLAYER, its own or BYBLOCK) into
// walk->plotStyle; a style with a line-weight index replaces walk->lineWeight.
void hctWalkResolvePlotStyle(HctWalk* walk);

// A line-weight code of the walk's entity (its plot style resolved) resolved as its own is:
// by its plot style's line-weight index where the style has one, else by
// hctResolveLineweight with the walk's inherited code, its layer's and the default.
int16_t hctWalkLineweight(const HctWalk* walk, int16_t code);

// A linetype with no pattern length that is not the drawing's first linetype becomes one
// dash of length 1e30 (in walk->longDash) so that it is drawn through the pattern path.
void hctWalkLongDash(HctWalk* walk);

// The drawing's first linetype record (read once per walk; a cleared record when there is
// none).
HctLinetypeRecord* hctWalkFirstLinetype(HctWalk* walk);

// --- Draw order (draw_order_merge.cpp) -----------------------------------------------------

// Collects the top-level nodes of the walk's list and orders them by the table's sort
// keys (entities the table does not name keep their own handle as key). 1; 0 with error
// 236 when the node array cannot be allocated.
int32_t hctWalkOrderNodes(HctWalk* walk, const HctSortTable* table);

// Reads the next entity in draw order (or in list order inside a sequence). 1; 0 at the end.
int32_t hctWalkNextOrdered(HctWalk* walk);

// Frees the node array.
void hctWalkFreeOrder(HctWalk* walk);

// --- Kinds drawn by the walk ---------------------------------------------------------------

// Whether the walk's current entity is left undrawn: it reaches no record
// (hctWalkReachesNoRecord) and, when onlyStrokes is given, onlyStrokes says that drawing it
// would show the host nothing but thin strokes (which then go to no record). Counted for
// hctUndrawnEntities. Dashed lines, circles, arcs, points and splines are left undrawn this
// way, and texts, attributes, shapes and MTexts whose fonts and codes allow it.
bool hctLeaveUndrawn(HctWalk* walk, bool (*onlyStrokes)(HctWalk*) = nullptr);
// hctTextDrawnAsStrokes of the walk's current entity (a TEXT, ATTDEF, ATTRIB or SHAPE).
bool hctWalkTextDrawnAsStrokes(HctWalk* walk);
// How many entities were left undrawn since the process began.
uint64_t hctUndrawnEntities();

// LINE, 3DLINE, 3DFACE, CIRCLE, ARC, ELLIPSE, SOLID, TRACE (entity_shapes.cpp). A dashed
// line, a circle or an arc that reaches no record is left undrawn: its thin segments would
// draw nothing, and the next entity's segments start their pattern afresh (a line without
// dashes reaches no record at no cost already).
void hctDrawLineEntity(HctWalk* walk);
void hctDraw3dFaceEntity(HctWalk* walk);
void hctDrawCircleEntity(HctWalk* walk);
void hctDrawArcEntity(HctWalk* walk);
void hctDrawEllipseEntity(HctWalk* walk);
void hctDrawSolidEntity(HctWalk* walk);

// POINT with its PDMODE figure (point_figures.cpp); one that reaches no record is left
// undrawn (its figure is thin segments and a circle, as above). Only a layer named exactly
// "DEFPOINTS" keeps its points to a dot: the name is compared with its case here, apart
// from hctLayerLeftOff's "Defpoints" in any case, so that in the measuring pass (the one
// pass that draws such a layer) a point on "Defpoints" is framed with its figure.
void hctDrawPointEntity(HctWalk* walk);

// Half-size of the point figure: PDSIZE when positive; from the view height of record 0
// (model mode) or record 1 (paper mode with exactly two records) otherwise: 0.02 times it
// for 0, -PDSIZE * 0.005 times it for a negative size. False when no figure is drawn
// (paper mode with another record count, or a size that is not finite).
bool hctPointFigureHalfSize(const HctViewState* view, double pdsize, double* halfSize);

// Rotates point about centre by the angle whose cosine and sine are given.
void hctRotateAboutCentre(HctPoint3d* point, const HctPoint3d& centre, double cosine,
                          double sine);

// Draws start-end of a point figure turned about centre (cosine and sine of the turn)
// through the figure's per-record matrices.
void hctEmitRotatedSegment(HctWalk* walk, const HctPoint3d& centre, double cosine, double sine,
                           HctPoint3d start, HctPoint3d end, const HctMatrix* matrices);

// RAY and XLINE (infinite_line.cpp).
void hctDrawInfiniteLine(HctWalk* walk);

// Clips device segment (x0, y0)-(x1, y1) to box: the parameters t0 <= t1 (0..1 along the
// segment) of the visible part. False when nothing is visible or a value is not finite.
bool hctClipInfiniteLine(double x0, double y0, double x1, double y1, const HctDeviceBox& box,
                         double* t0, double* t1);

// VIEWPORT (viewport_border.cpp). The first one at depth 0 (the sheet) is only noted; a
// floating one is outlined unless its layer is left off the page, and, from the layout
// driver, widens the root view's output bounds by its rectangle.
void hctDrawViewportEntity(HctWalk* walk);

// The rectangle (x0, y0)-(x1, y1) at height z outlined in the given linetype.
void hctDrawViewportBorder(HctWalk* walk, double x0, double y0, double x1, double y1, double z,
                           HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing);

// POLYLINE and LWPOLYLINE (polyline_walk.cpp). 1 (a mesh whose vertex arrays cannot be
// allocated is skipped).
int32_t hctDrawPolylineEntity(HctWalk* walk);

// How many polyline passes read all their vertices without drawing them since the process
// began (see hctWalkReachesNoRecord).
uint64_t hctUndrawnPolylinePasses();

// Polygon and polyface meshes (POLYLINE flags 0x10 / 0x40) as their wireframe
// (mesh_drawing.cpp): each reads the vertices up to SEQEND (the list is skipped to SEQEND,
// with error 264, when the vertex arrays cannot be allocated). Each edge is its own
// pattern sequence in the CONTINUOUS linetype. hctDrawMeshEdges picks one by the flags.
// A polygon mesh draws the complete rows of its vertices (M by N, or the densities of a
// smoothed mesh over its surface vertices); closed in N joins each row's last vertex to
// its first, closed in M the last row to the first. A polyface face draws each edge from a
// positive index (any index with SPLFRAME on) to the next, closing back to the first, in
// its own colour (BYBLOCK: the block's, BYLAYER: its layer's); an index of 0 or past the
// vertices leaves its edges out.
void hctDrawMeshEdges(HctWalk* walk);
void hctDrawPolygonMesh(HctWalk* walk);
void hctDrawPolyfaceMesh(HctWalk* walk);

// SPLINE (spline_output.cpp): chords per span from the entity's segment setting. One that
// reaches no record is left undrawn unless it is drawn through its fit points alone (whose
// fit may fail and set the last error).
void hctDrawSplineEntity(HctWalk* walk);

// Reads (and drops) entities up to and including the next SEQEND. Used for the vertices of
// a skipped POLYLINE and the attributes of a skipped INSERT.
void hctWalkSkipSequence(HctWalk* walk);

// INSERT, DIMENSION, BLOCK, ATTDEF, ATTRIB, SEQEND (block_reference.cpp).
// INSERT / DIMENSION: 1; 0 when the walk must end (memory).
int32_t hctDrawBlockReference(HctWalk* walk);
// BLOCK: 1 to go on, 0 when the block ends here (a deferred external reference).
int32_t hctWalkBlockEntity(HctWalk* walk);
// ATTDEF and ATTRIB draw their text as hctDrawTextEntity does; one that reaches no record is
// left undrawn where hctTextDrawnAsStrokes allows.
void hctDrawAttdefEntity(HctWalk* walk);
// The block's base point, from the BLOCK entity its list opens with (the list's cursor kept);
// false when the list opens with none.
bool hctBlockBasePoint(const HctBlockRecord& block, HctPoint3d* base);
// False (error kHctErrBlockHeaderInvalid for a refusal) when the block has no list, is
// already being walked around this walk, or the walk is at kHctMaxBlockDepth.
bool hctWalkMayEnterBlock(HctWalk* walk, const HctBlockRecord& block);
// Walks the block's list once, placed by placement, one block level deeper with the
// current entity's resolved colour, linetype, plot style and line weight as its BYBLOCK
// values (the guards of hctWalkMayEnterBlock apply; a non-finite placement draws nothing).
// The walk's list cursor is kept. 1; 0 when the inner walk failed for memory.
int32_t hctWalkDrawBlock(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& placement);
void hctDrawAttribEntity(HctWalk* walk);
