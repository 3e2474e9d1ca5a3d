// Block references (INSERT with its rows and columns, DIMENSION through its anonymous
// block), the BLOCK entity that opens a block's list, attribute definitions and attributes.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "toolkit/core/attribute_mtext.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/block_lookup.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/zeroed_alloc.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/spatial_clip.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// A DIMENSION rotation above this is not a rotation (unset).
constexpr double kUnsetRotation = 1e90;
// ATTDEF / ATTRIB flags.
constexpr uint8_t kAttributeInvisible = 0x01;
constexpr uint8_t kAttributeConstant = 0x02;
// POLYLINE flags.
constexpr int16_t kPolylineClosed = 0x01;
constexpr int16_t kPolylineMesh = 0x10;
// VERTEX flag of a mesh's vertex that holds a position.
constexpr int16_t kVertexMesh = 0x40;

// The placement of one reference: rows and columns, scales, rotation and insertion point.
struct Placement {
  int32_t rows, columns;
  double rowSpacing, columnSpacing;
  double rotation;
  double xScale, yScale, zScale;
  HctPoint3d insertion;
};

bool finiteMatrix(const HctMatrix& m) {
  for (const auto& row : m.m) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

Placement insertPlacement(const HctInsertData& insert) {
  Placement p{};
  p.rows = insert.rowCount > 0 ? insert.rowCount : 1;
  p.columns = insert.columnCount > 0 ? insert.columnCount : 1;
  p.rowSpacing = insert.rowSpacing;
  p.columnSpacing = insert.columnSpacing;
  p.rotation = insert.rotation;
  p.xScale = insert.xScale;
  p.yScale = insert.yScale;
  p.zScale = insert.zScale == 0.0 ? 1.0 : insert.zScale;
  p.insertion = insert.insertion;
  return p;
}

Placement dimensionPlacement(const HctDimensionData& dimension) {
  Placement p{};
  p.rows = 1;
  p.columns = 1;
  p.rotation = dimension.insertionRotation;
  p.xScale = p.yScale = p.zScale = 1.0;
  p.insertion = dimension.point12;
  return p;
}

// V for cell (row, column): W pre-translated to the cell point, pre-rotated, pre-scaled.
HctMatrix cellMatrix(const HctMatrix& w, const Placement& p, int32_t row, int32_t column) {
  const double c = std::cos(p.rotation), s = std::sin(p.rotation);
  const double along = column * p.columnSpacing, across = row * p.rowSpacing;
  const HctPoint3d cell{p.insertion.x + along * c - across * s,
                        p.insertion.y + along * s + across * c, p.insertion.z};
  HctMatrix v = w;
  hctMatrixPreTranslate(cell, &v);
  if (p.rotation != 0.0) hctMatrixCompose(p.rotation, &v);
  hctMatrixScaleAbout(p.xScale, p.yScale, p.zScale, &v);
  return v;
}

// A box growing to hold points (empty while low.x > high.x).
struct Box {
  HctPoint3d low{1.0, 0.0, 0.0}, high{-1.0, 0.0, 0.0};
  bool empty() const { return low.x > high.x; }
  void add(const HctPoint3d& p) {
    if (empty()) {
      low = high = p;
      return;
    }
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  // The eight corners of b placed by m.
  void addPlaced(const Box& b, const HctMatrix& m) {
    for (int k = 0; k < 8; ++k) {
      const HctPoint3d corner{(k & 1) ? b.high.x : b.low.x, (k & 2) ? b.high.y : b.low.y,
                              (k & 4) ? b.high.z : b.low.z};
      HctPoint3d placed;
      hctTransformPoint3d(corner, m, &placed);
      add(placed);
    }
  }
};

bool finitePoint(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool measureBlock(HctDrawing* drawing, const HctList* entities, int16_t depth, Box* out);

// The extents the cells of rows r0..r1 and columns c0..c1 of a reference cover, placed by w
// (its block's box placed at the four corner cells: the cells lie on an affine grid, so those
// hold the rest). False when the block's entities do not tell.
bool gridBox(HctDrawing* drawing, const HctBlockRecord& block, const HctMatrix& w, const Placement& p,
             int32_t r0, int32_t r1, int32_t c0, int32_t c1, int16_t depth, Box* out) {
  Box inner;
  if (!measureBlock(drawing, block.entities, depth, &inner)) return false;
  if (inner.empty()) return true;
  const int32_t rows[2] = {r0, r1}, columns[2] = {c0, c1};
  for (int32_t r : rows) {
    for (int32_t c : columns) out->addPlaced(inner, cellMatrix(w, p, r, c));
  }
  return finitePoint(out->low) && finitePoint(out->high);
}

// The extents every cell of a reference covers, placed by w.
bool referenceBox(HctDrawing* drawing, const HctBlockRecord& block, const HctMatrix& w,
                  const Placement& p, int16_t depth, Box* out) {
  return gridBox(drawing, block, w, p, 0, p.rows - 1, 0, p.columns - 1, depth, out);
}

// A bulge below this magnitude is a straight segment.
constexpr double kFlatBulge = 5e-05;

// Adds what an arc segment from a to b of the given bulge covers beyond its ends: up to a
// half circle it lies within the ends' box widened by its height; a longer arc within its
// circle, which lies within twice the radius of the chord's middle. Nothing for a straight one.
void addBulge(const HctPoint3d& a, const HctPoint3d& b, double bulge, Box* box) {
  if (!std::isfinite(bulge) || std::fabs(bulge) < kFlatBulge) return;
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  const double reach = std::fabs(bulge) <= 1.0 ? std::fabs(bulge) * chord / 2
                                               : chord * (1.0 + bulge * bulge) / (2.0 * std::fabs(bulge));
  for (const HctPoint3d& end : {a, b}) {
    box->add({end.x - reach, end.y - reach, end.z});
    box->add({end.x + reach, end.y + reach, end.z});
  }
}

// The vertices of one polyline as they are measured: each is widened by its widths (twice
// the widest, which holds a mitred joint) and each arc segment adds its circle.
struct VertexRun {
  Box points;
  double widest = 0.0;
  bool started = false;
  HctPoint3d first{}, previous{};
  double previousBulge = 0.0;

  void add(const HctPoint3d& p, double bulge, double startWidth, double endWidth) {
    for (double w : {startWidth, endWidth}) {
      if (std::isfinite(w)) widest = std::fmax(widest, std::fabs(w));
    }
    if (started) addBulge(previous, p, previousBulge, &points);
    else first = p;
    points.add(p);
    started = true;
    previous = p;
    previousBulge = bulge;
  }
  // Closes the run (the last arc back to the first vertex when closed) into box.
  void end(bool closed, const HctPoint3d& base, Box* box) {
    if (!started) return;
    if (closed) addBulge(previous, first, previousBulge, &points);
    const double margin = 2.0 * widest;
    box->add({points.low.x - margin - base.x, points.low.y - margin - base.y, points.low.z - base.z});
    box->add({points.high.x + margin - base.x, points.high.y + margin - base.y, points.high.z - base.z});
  }
};

// Adds an LWPOLYLINE's vertices (x, y, the bulge and two widths as its flags say).
bool measureLightweight(const HctLwPolylineData& lw, const HctPoint3d& base, Box* box) {
  const int32_t perVertex = 2 + ((lw.flags & kHctLwBulges) ? 1 : 0) + ((lw.flags & kHctLwWidths) ? 2 : 0);
  const int32_t size = lw.vertices ? hctBlobSize(lw.vertices) : 0;
  const int32_t held = size / (perVertex * 8);
  const int32_t count = lw.vertexCount < held ? lw.vertexCount : held;
  if (count <= 0) return true;
  HctStream* stream = hctStreamOpenRead(lw.vertices);
  if (stream == nullptr) return false;
  const double constant = (lw.flags & kHctLwConstantWidthGiven) ? lw.constantWidth : 0.0;
  VertexRun run;
  for (int32_t i = 0; i < count; ++i) {
    double values[5] = {0.0, 0.0, 0.0, constant, constant};
    hctStreamReadRealArray(stream, values, 2);
    if (lw.flags & kHctLwBulges) hctStreamReadReal(stream, &values[2]);
    if (lw.flags & kHctLwWidths) hctStreamReadRealArray(stream, values + 3, 2);
    const HctPoint3d p{values[0], values[1], lw.elevation};
    if (finitePoint(p)) run.add(p, values[2], values[3], values[4]);
  }
  hctStreamFree(stream);
  run.end((lw.flags & kHctLwClosed) != 0, base, box);
  return true;
}

// Adds a hatch's boundary loops (every pattern line and fill lies within them), widened by
// half their larger side: the loops' arcs and splines are chords, which a finer cut of the
// same curves may pass.
bool measureHatch(HctDrawing* drawing, const HctHatchData& hatch, const HctPoint3d& base, Box* box) {
  HctHatchLoops read;
  try {
    read = hctReadHatchLoops(drawing, hatch, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!read.ok) return false;  // drawn, so that its warning is said
  Box loops;
  for (const HctHatchLoop& loop : read.loops) {
    for (const HctHatchEdge& edge : loop.edges) {
      loops.add({edge.x0, edge.y0, hatch.elevation.z});
      loops.add({edge.x1, edge.y1, hatch.elevation.z});
    }
  }
  if (loops.empty()) return true;
  const double margin = std::fmax(loops.high.x - loops.low.x, loops.high.y - loops.low.y) / 2;
  box->add({loops.low.x - margin - base.x, loops.low.y - margin - base.y, loops.low.z - base.z});
  box->add({loops.high.x + margin - base.x, loops.high.y + margin - base.y, loops.high.z - base.z});
  return true;
}

// The POLYLINE whose VERTEX entities a block's walk is in, while measuring.
struct OpenPolyline {
  bool open = false;
  bool closed = false;
  bool polyface = false;
  double defaultStart = 0.0, defaultEnd = 0.0;
  VertexRun run;
};

// Adds what one entity of a block covers (its coordinates moved by base); false when the
// entity's kind, thickness or plane leaves its extents untold. A POLYLINE opens a run of
// vertices its SEQEND ends.
bool measureEntity(HctDrawing* drawing, const HctEntityHeader& e, const HctEntityData& d,
                   const HctPoint3d& base, int16_t depth, OpenPolyline* polyline, Box* box) {
  const auto at = [&](const HctPoint3d& p) { box->add({p.x - base.x, p.y - base.y, p.z - base.z}); };
  const bool planar = (e.flags & kHctEntFlagExtruded) == 0;
  if (e.type == kHctEntVertex) {
    if (!polyline->open) return true;
    const HctVertexData& v = d.vertex;
    // A polyface mesh's face records (no position) lack the coordinate bit its vertices have.
    if (polyline->polyface && (v.flags & kVertexMesh) == 0) return true;
    if (!finitePoint(v.position)) return true;
    polyline->run.add(v.position, v.bulge, v.startWidthGiven ? v.startWidth : polyline->defaultStart,
                      v.endWidthGiven ? v.endWidth : polyline->defaultEnd);
    return true;
  }
  if (e.type == kHctEntSeqEnd) {
    if (polyline->open) polyline->run.end(polyline->closed, base, box);
    *polyline = OpenPolyline{};
    return true;
  }
  if (e.thickness != 0.0) return false;
  if (e.type == hctClassLwPolyline(drawing)) return planar && measureLightweight(d.lwPolyline, base, box);
  if (e.type == hctClassHatch(drawing)) return planar && measureHatch(drawing, d.hatch, base, box);
  switch (e.type) {
    case kHctEntLine:
    case kHctEnt3dLine:
      at(d.line.start);
      at(d.line.end);
      return true;
    case kHctEnt3dFace:
      for (const HctPoint3d& corner : d.face3d.corners) at(corner);
      return true;
    case kHctEntTrace:
    case kHctEntSolid:
      if (!planar) return false;
      for (const HctPoint3d& corner : d.trace.corners) at({corner.x, corner.y, d.trace.elevation});
      return true;
    case kHctEntCircle:
    case kHctEntArc: {
      if (!planar) return false;
      const HctPoint3d& c = e.type == kHctEntCircle ? d.circle.center : d.arc.center;
      const double r = e.type == kHctEntCircle ? d.circle.radius : d.arc.radius;
      at({c.x - r, c.y - r, c.z});
      at({c.x + r, c.y + r, c.z});
      return true;
    }
    case kHctEntPolyline:
      if (!planar && !(d.polyline.flags & (kHctPolyline3d | kHctPolylinePolyface | kPolylineMesh))) return false;
      *polyline = OpenPolyline{};
      polyline->open = true;
      polyline->closed = (d.polyline.flags & kPolylineClosed) != 0;
      polyline->polyface = (d.polyline.flags & kHctPolylinePolyface) != 0;
      polyline->defaultStart = d.polyline.defaultStartWidth;
      polyline->defaultEnd = d.polyline.defaultEndWidth;
      return true;
    case kHctEntText:
    case kHctEntAttdef: {
      if (!planar) return false;
      std::vector<HctPoint3d> corners;
      if (!hctTextEntityCorners(drawing, &e, &d, &corners)) return false;
      for (const HctPoint3d& corner : corners) at(corner);
      return true;
    }
    case kHctEntInsert: {
      if (!planar) return false;
      const std::shared_ptr<const HctBlockRecord> block = hctKeptBlockByHandle(drawing, d.insert.block);
      if (!block || !block->entities) return true;
      if ((block->flags & kHctBlockXref) || d.insert.hasAttributes) return false;
      HctMatrix m;
      hctMatrixSetIdentity(&m);
      hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &m);
      return referenceBox(drawing, *block, m, insertPlacement(d.insert), depth + 1, box);
    }
    default:
      return false;
  }
}

// The extents of a block's entities in its own coordinates (the BLOCK entity's base point
// taken off), kept for the rest of the walk. False when some entity does not tell its
// extents, the block inserts itself or nests too deep, or the table of kept extents is full.
bool measureBlock(HctDrawing* drawing, const HctList* entities, int16_t depth, Box* out) {
  HctRenderState* state = hctRenderState();
  if (state == nullptr || entities == nullptr || depth >= kHctMaxBlockDepth) return false;
  for (int32_t i = 0; i < state->blockBoxCount; ++i) {
    const HctBlockBox& kept = state->blockBoxes[i];
    if (kept.entities != entities) continue;
    if (kept.known != 1) return false;
    out->low = kept.low;
    out->high = kept.high;
    return true;
  }
  if (state->blockBoxCount >= kHctBlockBoxCount) return false;
  const int32_t slot = state->blockBoxCount++;
  state->blockBoxes[slot] = {entities, 2, {}, {}};
  auto* list = const_cast<HctList*>(entities);
  HctListNode* cursor = hctListCursor(list);
  hctRewindEntities(list);
  HctEntityHeader e;
  HctEntityData d;
  HctPoint3d base{};
  Box box;
  OpenPolyline polyline;
  bool known = true;
  while (known && hctNextEntity(list, &e, &d) && e.type != kHctEntEndBlk) {
    if (e.type == kHctEntBlock) base = d.block.basePoint;
    else known = measureEntity(drawing, e, d, base, depth, &polyline, &box);
  }
  // A polyline the list ends inside: what its vertices cover.
  if (polyline.open) polyline.run.end(polyline.closed, base, &box);
  hctListSetCursor(list, cursor);
  known = known && (box.empty() || (finitePoint(box.low) && finitePoint(box.high)));
  state->blockBoxes[slot] = {entities, uint8_t(known ? 1 : 0), box.low, box.high};
  if (known) *out = box;
  return known;
}

// True when a nested reference's cells, placed by w, cover less than one device unit across
// and up in every record of the view: nothing the device shows is lost when they are not
// drawn, and a block doubling through many levels costs what its visible leaves cost.
bool belowDeviceUnit(const HctWalk* walk, const HctBlockRecord& block, const HctMatrix& w,
                     const Placement& p) {
  const HctRenderState* state = hctRenderState();
  if (walk->call->depth == 0 || state->procs.entityFilter != nullptr) return false;
  Box box;
  if (!referenceBox(walk->drawing, block, w, p, walk->call->depth + 1, &box)) return false;
  if (box.empty()) return false;
  const HctViewState* view = walk->view;
  for (int32_t i = 0; i < walk->recordCount; ++i) {
    const HctMatrix& m = view->records[i].matrix;
    // A perspective record: its device size is not the box's.
    if (m.m[0][3] != 0.0 || m.m[1][3] != 0.0 || m.m[2][3] != 0.0) return false;
    Box device;
    device.addPlaced(box, m);
    const double across = (device.high.x - device.low.x) * view->precisionFactor;
    const double up = (device.high.y - device.low.y) * view->precisionFactor;
    if (!(across < 1.0) || !(up < 1.0)) return false;
  }
  return true;
}

// Draws the outline of the extents the cells of a reference from (row, column) on cover (the
// rest of that row and every row after it), placed in the walk's coordinates by local: the
// edges of the box's foot, and of its top with the edges between when it has a height.
// False, drawing nothing, when the block's entities do not tell their extents.
bool drawRemainingExtents(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& local,
                          const Placement& p, int32_t row, int32_t column) {
  Box box;
  const int16_t depth = walk->call->depth + 1;
  if (!gridBox(walk->drawing, block, local, p, row, row, column, p.columns - 1, depth, &box)) return false;
  if (row + 1 < p.rows && !gridBox(walk->drawing, block, local, p, row + 1, p.rows - 1, 0, p.columns - 1, depth, &box))
    return false;
  if (box.empty()) return true;
  const HctPoint3d& a = box.low;
  const HctPoint3d& b = box.high;
  const auto foot = [&](double z, int k) {
    return HctPoint3d{(k == 1 || k == 2) ? b.x : a.x, k >= 2 ? b.y : a.y, z};
  };
  const bool tall = b.z != a.z;
  for (int k = 0; k < 4; ++k) {
    hctWalkSegment(walk, foot(a.z, k), foot(a.z, (k + 1) % 4), walk->matrices);
    if (tall) {
      hctWalkSegment(walk, foot(b.z, k), foot(b.z, (k + 1) % 4), walk->matrices);
      hctWalkSegment(walk, foot(a.z, k), foot(b.z, k), walk->matrices);
    }
  }
  return true;
}

// True when the block's list is already being walked by this walk or one around it.
bool blockInUse(const HctWalk* walk, const HctList* entities) {
  for (const HctWalk* w = walk; w; w = w->outer) {
    if (w->call->entityList == entities) return true;
  }
  return false;
}

// One walk of the block's list in the block's draw order placed by v, one level deeper,
// inheriting the entity's resolved properties.
int32_t drawBlockOnce(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& v) {
  const HctDrawCall& call = *walk->call;
  HctDrawCall inner{call.drawing, block.entities, v, walk->colour, walk->linetype,
                    walk->linetypeDrawing, walk->plotStyle, walk->lineWeight,
                    static_cast<int16_t>(call.depth + 1), call.xrefLevel, walk->skipMask,
                    call.pathChain, hctBlockDrawOrder(call.drawing, block), 1};
  return hctDrawEntity(inner);
}

// The device length of one step between cells (along a row when across is false): the step
// placed by w, in drawing units, times the view's device scale; 0 when the view does not tell.
double deviceStep(const HctWalk* walk, const HctMatrix& w, const Placement& p, bool across) {
  const double scale = walk->view ? walk->view->curveScale : 0.0;
  if (!(scale > 0.0) || !std::isfinite(scale)) return 0.0;
  const double c = std::cos(p.rotation), s = std::sin(p.rotation);
  const double spacing = across ? p.rowSpacing : p.columnSpacing;
  const HctPoint3d from = p.insertion;
  const HctPoint3d to{from.x + spacing * (across ? -s : c), from.y + spacing * (across ? c : s), from.z};
  HctPoint3d a, b;
  hctTransformPoint3d(from, w, &a);
  hctTransformPoint3d(to, w, &b);
  const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) * scale;
  return std::isfinite(length) ? length : 0.0;
}

// Every how many cells one is drawn along a line of count cells a step apart on the device:
// cells nearer than a device unit to one drawn add nothing the device shows (a multiple
// insert spaced finer than its pixels), so only one in each device unit is drawn, and the
// last cell of the line always.
int32_t cellStride(double step, int32_t count) {
  if (count <= 1 || !(step > 0.0) || step >= 1.0) return 1;
  const double stride = std::ceil(1.0 / step);
  return stride >= double(count) ? count : int32_t(stride);
}

// Every how many rows (across) or columns one is drawn; a single row or column takes no
// device step.
int32_t strideAcross(const HctWalk* walk, const HctMatrix& w, const Placement& p, bool across) {
  const int32_t count = across ? p.rows : p.columns;
  return count > 1 ? cellStride(deviceStep(walk, w, p, across), count) : 1;
}

// The next cell drawn after index along a line of count cells every stride.
int32_t nextCell(int32_t index, int32_t stride, int32_t count) {
  if (index == count - 1) return count;
  const int64_t next = int64_t(index) + stride;
  return next >= count ? count - 1 : int32_t(next);
}

// Draws the block once per cell, cells finer than the device thinned to one per device unit;
// a nested reference whose cells all lie within one device unit is not drawn. Each cell
// spends one piece of the drawing's budget and one for each entity of its block. Past the
// drawing's bound of pieces the rest of the reference is drawn as the outline of its extents
// (left out when its block's entities do not tell them), counted for the warnings. 1; 0 when a recursive walk failed for memory.
int32_t drawCells(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& local,
                  const HctMatrix& w, const Placement& p) {
  const HctDrawCall& call = *walk->call;
  if (!hctWalkMayEnterBlock(walk, block) || belowDeviceUnit(walk, block, w, p)) return 1;
  const HctMatrix firstCell = cellMatrix(w, p, 0, 0);
  const HctReferenceClip clip = hctPushReferenceClip(walk, block, firstCell);
  if (clip == HctReferenceClip::kNothing) return 1;
  HctList* list = call.entityList;
  HctListNode* cursor = hctListCursor(list);
  HctRenderState* state = hctRenderState();
  const int64_t bound = state != nullptr && state->insertCellBound > 0 ? state->insertCellBound : kHctMaxInsertCells;
  int32_t result = 1;
  const int32_t rowStride = strideAcross(walk, w, p, true);
  const int32_t columnStride = strideAcross(walk, w, p, false);
  // The cells the thinning leaves to draw, for the count of those past the bound.
  const auto drawnAlong = [](int32_t count, int32_t stride) {
    return stride <= 1 ? int64_t(count) : int64_t((count - 1 + stride - 1) / stride) + 1;
  };
  const int64_t drawnColumns = drawnAlong(p.columns, columnStride);
  // What one cell costs the budget: itself and each entity of its block's list.
  const int64_t cellWeight = 1 + int64_t(hctListCount(block.entities));
  int64_t rowsDone = 0;
  for (int32_t r = 0; r < p.rows && result; r = nextCell(r, rowStride, p.rows), ++rowsDone) {
    int64_t columnsDone = 0;
    for (int32_t c = 0; c < p.columns && result; c = nextCell(c, columnStride, p.columns), ++columnsDone) {
      if (state->drawStopped) {
        result = 0;
        break;
      }
      state->cellsDrawn += cellWeight;
      if (state->cellsDrawn > bound) {
        hctSetLastError(kHctErrBlockHeaderInvalid);
        const int64_t past = (drawnAlong(p.rows, rowStride) - rowsDone) * drawnColumns - columnsDone;
        if (drawRemainingExtents(walk, block, local, p, r, c)) hctCountCellsDrawnAsExtents(past, bound);
        else hctCountCellsLeftOut(past, bound);
        r = p.rows - 1;
        break;
      }
      const HctMatrix v = r == 0 && c == 0 ? firstCell : cellMatrix(w, p, r, c);
      if (!finiteMatrix(v)) continue;
      result = hctMeasureBlockCell(walk, block, v, drawBlockOnce);
    }
  }
  hctListSetCursor(list, cursor);
  if (clip == HctReferenceClip::kPushed) hctPopClipRecord(walk->view);
  return result;
}

// The external-reference path of a BLOCK, with an extension and through the host's search.
void xrefPath(HctWalk* walk, char (&path)[kHctNameCapacity]) {
  static_assert(sizeof path == sizeof walk->data.block.xrefPath);
  std::memcpy(path, walk->data.block.xrefPath, sizeof path);
  path[sizeof path - 1] = '\0';
  if (!std::strstr(path, ".DWG") && !std::strstr(path, ".dwg") && !std::strstr(path, ".DXF") &&
      !std::strstr(path, ".dxf")) {
    const char* extension = hctSourceFormat(walk->view->root ? walk->view->root : walk->drawing) ==
                                    kHctSourceDwg
                                ? ".dwg"
                                : ".dxf";
    if (std::strlen(path) + 4 < sizeof path) std::strcat(path, extension);
  }
  const HctRenderState* state = hctRenderState();
  if (state->procs.findXrefFile) {
    char found[kHctNameCapacity] = {};
    state->procs.findXrefFile(path, found, hctUserValue(walk->drawing));
    found[sizeof found - 1] = '\0';
    if (found[0]) std::memcpy(path, found, sizeof path);
  }
}

// An attribute's multiline form, drawn as its multiline text in the attribute's style; false
// when it has none (or it cannot be read).
bool drawAttributeMText(HctWalk* walk, const HctAttributeBase& base) {
  HctMTextData mtext;
  if (base.multiline == nullptr || !hctReadAttributeMText(base.multiline, &mtext)) return false;
  mtext.style = base.style;
  const HctMatrix frame =
      hctTextFrameMatrix(mtext.insertion, mtext.xAxisDirection, walk->entity.extrusion, walk->transform, 1.0);
  hctDrawMText(walk->drawing, mtext, frame, walk->colour, walk->layer.colour, walk->call->colour, 1);
  hctBlobFree(mtext.longText);
  return true;
}

// An attribute's text: its multiline form where it has one and its value is what is drawn.
void drawAttributeText(HctWalk* walk, const void* data, const HctAttributeBase& base, bool valueDrawn) {
  if (valueDrawn && drawAttributeMText(walk, base)) return;
  if (hctLeaveUndrawn(walk, hctWalkTextDrawnAsStrokes)) return;
  hctDrawTextEntity(walk->drawing, &walk->entity, data, &walk->transform, walk->matrices);
}

int16_t attmode(const HctWalk* walk) { return walk->header ? walk->header->attmode : 1; }

// Copies a text into a fixed field, cut to fit.
template <size_t N>
void copyText(char (&to)[N], const char* from) {
  const size_t length = strnlen(from, N - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// An entity of a block's list read by its handle (the list's cursor kept); its blobs stay the
// list's, as those of every entity the walk reads. Found false when the list holds none of
// that handle.
struct BlockEntity {
  BlockEntity(HctDrawing* drawing, HctList* list, const HctHandle& handle) {
    HctListNode* cursor = hctListCursor(list);
    found = hctGetEntityByHandle(drawing, list, handle, &header, data.get()) == 1;
    hctListSetCursor(list, cursor);
  }
  HctEntityHeader header{};
  std::unique_ptr<HctEntityData> data = std::make_unique<HctEntityData>();
  bool found = false;
};

// The colour a block's entity of that header is drawn in inside the pending INSERT: BYBLOCK
// the INSERT's, BYLAYER its layer's, layer "0" standing for the INSERT's.
int16_t colourInInsert(const HctWalk* walk, const HctEntityHeader& header) {
  const HctViewState* view = walk->view;
  const HctHandle layerHandle = header.layer == walk->view->firstLayer ? view->insertLayer : header.layer;
  HctLayerRecord layer{};
  const int16_t layerColour = hctGetLayerByHandle(walk->drawing, layerHandle, &layer) ? layer.colour : -1;
  return hctResolveColour(header.colour, view->insertColour, layerColour);
}

// A multileader's block label, an ATTRIB that follows its block content's INSERT: drawn as
// the ATTDEF it names inside that INSERT's block, with its value, placed and coloured as the
// block's own entities are there (the text routine shows it as the attribute display mode and
// its flags say). Nothing when the block or the definition cannot be read, and for a constant
// definition (the block shows it).
void drawBlockLabel(HctWalk* walk) {
  HctViewState* view = walk->view;
  const std::shared_ptr<const HctBlockRecord> block =
      view->attributesPending && !hctHandleIsNull(view->insertBlock) ? hctKeptBlockByHandle(walk->drawing, view->insertBlock)
                                                                     : nullptr;
  if (!block || !block->entities) return;
  const BlockEntity definition(walk->drawing, block->entities, walk->data.attrib.base.definition);
  HctPoint3d base{};
  if (!definition.found || definition.header.type != kHctEntAttdef || !hctBlockBasePoint(*block, &base))
    return;
  const HctAttdefData& attdef = definition.data->attdef;
  if (attdef.base.attributeFlags & kAttributeConstant) return;
  const HctEntityHeader own = walk->entity;
  const HctAttribData record = walk->data.attrib;
  const HctMatrix transform = walk->transform;
  HctAttribData& label = walk->data.attrib;  // the definition's placement with the record's value
  label.base = attdef.base;
  label.base.multiline = nullptr;
  copyText(label.tag, attdef.tag);
  walk->entity.extrusion = definition.header.extrusion;
  hctUpdateExtrusionFlag(&walk->entity);
  walk->transform = view->insertCell;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &walk->transform);
  hctWalkRebuildMatrices(walk);
  hctSelectMappedColour(walk->drawing, colourInInsert(walk, definition.header));
  drawAttributeText(walk, &label, label.base, true);
  walk->entity = own;
  walk->data.attrib = record;
  walk->transform = transform;
  hctWalkRebuildMatrices(walk);
}

// The state of the INSERT whose attributes follow it, kept across the walk of its block: the
// block's own INSERTs with attributes, their sequence ends and the INSERTs it leaves out
// change it.
class PendingInsert {
 public:
  explicit PendingInsert(const HctViewState& view)
      : colour_(view.insertColour),
        skipMask_(view.insertSkipMask),
        layer_(view.insertLayer),
        pending_(view.attributesPending),
        block_(view.insertBlock),
        cell_(view.insertCell) {}
  void restore(HctViewState* view) const {
    view->insertColour = colour_;
    view->insertSkipMask = skipMask_;
    view->insertLayer = layer_;
    view->attributesPending = pending_;
    view->insertBlock = block_;
    view->insertCell = cell_;
  }

 private:
  int16_t colour_;
  uint64_t skipMask_;
  HctHandle layer_;
  uint8_t pending_;
  HctHandle block_;
  HctMatrix cell_;
};

// The inserting layer (the layer of the INSERT whose block this is) into the record: it
// becomes the external drawing's layer "0".
void fillInsertingLayer(HctWalk* walk, HctPendingXref* record) {
  HctLayerRecord layer;
  if (!hctGetLayerByHandle(walk->drawing, walk->view->layerZeroSubstitute, &layer)) return;
  copyText(record->layerName, layer.name);
  record->layerColour = layer.colour;
  record->layerNotPlotted = layer.plotFlag == 0 ? 1 : 0;
  record->layerLineWeight = layer.lineWeight;
  record->layerPlotStyle = layer.plotStyle;
  HctDrawing* owner = layer.owner ? layer.owner : walk->drawing;
  hctGetLinetypeByHandle(owner, layer.linetype, &record->layerLinetype);
}

// Queues the reference to path, whose path-chain entry is entry (null when memory was
// short: the new chain then lacks it), with a copy of the walk's chain that ends with it.
void queueXrefRecord(HctWalk* walk, const char* path, const char* entry) {
  const HctDrawCall& call = *walk->call;
  const HctRenderState* state = hctRenderState();
  if (std::strlen(path) >= sizeof(HctPendingXref::path)) {
    // A path the record cannot hold would name another file once cut: not drawn.
    if (state->procs.xrefFailed) state->procs.xrefFailed(path, hctUserValue(walk->drawing));
    return;
  }
  auto* record = static_cast<HctPendingXref*>(hctSysZeroAlloc(sizeof(HctPendingXref)));
  HctBlob* chain = hctBlobNew(kHctDefaultChunkSize);
  if (!record || !chain) {
    hctSysFree(record);
    hctBlobFree(chain);
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return;
  }
  copyText(record->path, path);
  record->transform = walk->transform;
  record->depth = call.depth;
  record->colour = call.colour;
  if (call.linetype) record->linetype = *call.linetype;
  record->hasPlotStyle = call.plotStyle ? 1 : 0;
  if (call.plotStyle) record->plotStyle = *call.plotStyle;
  record->lineWeight = call.lineWeight;
  record->layoutBlockFlag = walk->view->layoutBlockFlag;
  copyText(record->parentPrefix, state->xrefName);
  fillInsertingLayer(walk, record);
  copyText(record->blockName, walk->data.block.name);
  record->skipMask = call.skipMask;
  record->xrefLevel = call.xrefLevel;
  if (call.pathChain) hctCopyBlob(chain, call.pathChain);
  hctAppendChainEntry(chain, entry);
  record->pathChain = chain;
  record->clipRecords = hctCopyClipRecords(walk->view->clipRecords);
  record->insertDrawing = state->xrefDrawing;
  record->insertHandle = state->xrefInsert;
  if (!hctQueuePendingXref(walk->drawing, record)) hctReleasePendingXref(record);
  hctSysFree(record);
}

// Hands the external reference of this BLOCK to the layout driver, which draws it after the
// block in its own view. A reference to a drawing already in the path chain (one of its own
// parents) is not drawn, and told. The path is resolved once, for the check and the new
// chain. Always 0: the walk of the reference's block ends here.
int32_t queueXref(HctWalk* walk, const char* path) {
  char* entry = hctChainEntryOf(path);
  if (hctChainHolds(walk->call->pathChain, entry)) hctWarnXrefCycle(path);
  else queueXrefRecord(walk, path, entry);
  hctSysFree(entry);
  return 0;
}

}  // namespace

void hctForgetBlockBoxes() {
  if (HctRenderState* state = hctRenderState()) state->blockBoxCount = 0;
}

bool hctWalkMayEnterBlock(HctWalk* walk, const HctBlockRecord& block) {
  if (!block.entities) return false;
  if (blockInUse(walk, block.entities)) {
    // A block that inserts itself, directly or through others: left out, and counted for
    // the drawing's warnings.
    hctSetLastError(kHctErrBlockHeaderInvalid);
    hctCountReferenceLeftOut(HctReferenceLeftOut::ownBlock, walk->drawing, walk->entity.handle);
    return false;
  }
  if (walk->call->depth >= kHctMaxBlockDepth) {
    // Nesting past the bound: left out, and counted for the drawing's warnings.
    hctSetLastError(kHctErrBlockHeaderInvalid);
    hctCountReferenceLeftOut(HctReferenceLeftOut::tooDeep, walk->drawing, walk->entity.handle);
    return false;
  }
  return true;
}

int32_t hctWalkDrawBlock(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& placement) {
  if (!hctWalkMayEnterBlock(walk, block) || !finiteMatrix(placement)) return 1;
  HctList* list = walk->call->entityList;
  HctListNode* cursor = hctListCursor(list);
  const int32_t result = drawBlockOnce(walk, block, placement);
  hctListSetCursor(list, cursor);
  return result;
}

int32_t hctDrawBlockReference(HctWalk* walk) {
  HctViewState* view = walk->view;
  HctRenderState* state = hctRenderState();
  const HctEntityHeader& e = walk->entity;
  const bool isInsert = e.type == kHctEntInsert;
  const HctHandle substitute = view->layerZeroSubstitute;
  view->layerZeroSubstitute = e.layer;
  if (isInsert && walk->data.insert.hasAttributes) {
    view->attributesPending = 1;
    view->insertColour = walk->colour;
    view->insertSkipMask = walk->skipMask;
    view->insertLayer = e.layer;
    view->insertBlock = kHctNullHandle;  // known once its block is found
  }
  const bool setLayoutFlag = !view->layoutBlockFlag && (e.flags & kHctEntFlagPaperSpace);
  if (setLayoutFlag) view->layoutBlockFlag = 1;
  const int16_t pdmode = walk->header ? walk->header->pdmode : 0;
  if (!isInsert && walk->header) walk->header->pdmode = 0;

  // local places the reference in the walk's coordinates, w in the world's.
  HctMatrix local;
  hctMatrixSetIdentity(&local);
  HctMatrix w = walk->transform;
  if (e.flags & kHctEntFlagExtruded) {
    hctArbitraryAxisMatrix(e.extrusion, &local);
    hctMatrixMultiply(local, walk->transform, &w);
  }
  view->xrefBlockFlag = 0;
  const HctHandle blockHandle = isInsert ? walk->data.insert.block : walk->data.dimension.block;
  const std::shared_ptr<const HctBlockRecord> block = hctKeptBlockByHandle(walk->drawing, blockHandle);
  int32_t result = 1;
  bool draw = block && block->entities;
  if (!block) {
    // A reference to a block the drawing does not hold draws nothing: counted for the
    // drawing's warnings.
    hctCountReferenceLeftOut(isInsert ? HctReferenceLeftOut::missingBlock : HctReferenceLeftOut::dimensionBlock,
                             walk->drawing, e.handle);
  }
  Placement placement{};
  if (draw && isInsert) {
    placement = insertPlacement(walk->data.insert);
    // A count below 1 (a file's count past the 16-bit 32767 reads so) places one row or
    // column: counted for the drawing's warnings.
    if (walk->data.insert.rowCount < 1 || walk->data.insert.columnCount < 1)
      hctCountReferenceLeftOut(HctReferenceLeftOut::countOutOfRange, walk->drawing, e.handle);
    if (walk->data.insert.hasAttributes) {  // for the block labels among its attributes
      view->insertBlock = blockHandle;
      view->insertCell = cellMatrix(w, placement, 0, 0);
    }
    if (block->flags & kHctBlockXref) {
      view->xrefBlockFlag = 1;
      // An overlay is drawn only from the root drawing; an unloaded reference (the mark
      // R2000 files store and the loader sets for R14 ones) not at all.
      if ((block->overlaid && walk->call->xrefLevel > 0) || block->loaded) draw = false;
      state->xrefDrawing = walk->drawing;
      state->xrefInsert = e.handle;
    }
  } else if (draw) {
    placement = dimensionPlacement(walk->data.dimension);
    draw = !(placement.rotation > kUnsetRotation) && std::isfinite(placement.rotation);
    state->dimensionBlock = 1;
    state->dimensionInsertion = placement.insertion;
  }
  // A block inserting itself directly is not drawn (counted for the drawing's warnings).
  if (draw && block->entities == walk->call->entityList) {
    hctCountReferenceLeftOut(HctReferenceLeftOut::ownBlock, walk->drawing, walk->entity.handle);
  } else if (draw) {
    const PendingInsert pending(*view);
    result = drawCells(walk, *block, local, w, placement);
    pending.restore(view);
  }
  state->dimensionBlock = 0;
  view->layerZeroSubstitute = substitute;
  if (!isInsert && walk->header) walk->header->pdmode = pdmode;
  if (setLayoutFlag) view->layoutBlockFlag = 0;
  view->xrefBlockFlag = 0;
  view->skipMask = walk->skipMask;
  return result;
}

int32_t hctWalkBlockEntity(HctWalk* walk) {
  HctViewState* view = walk->view;
  if (view->xrefBlockFlag) {
    char path[kHctNameCapacity];
    xrefPath(walk, path);
    if (hctSysAccess(path, 0) == 0) return queueXref(walk, path);
    hctSetLastError(kHctErrXrefOpen);
    const HctRenderState* state = hctRenderState();
    if (state->procs.xrefFailed) state->procs.xrefFailed(path, hctUserValue(walk->drawing));
  }
  const HctPoint3d& base = walk->data.block.basePoint;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &walk->transform);
  hctWalkRebuildMatrices(walk);
  return 1;
}

void hctDrawAttdefEntity(HctWalk* walk) {
  const HctAttdefData& attdef = walk->data.attdef;
  if (walk->call->depth > 0 || walk->call->xrefLevel > 0) {
    // Inside a block or an external drawing only a visible constant attribute shows (its
    // default value; the text routine chooses tag or value by the block depth).
    const int16_t mode = attmode(walk);
    const uint8_t flags = attdef.base.attributeFlags;
    if (!(flags & kAttributeConstant) || (flags & kAttributeInvisible) || (mode != 1 && mode != 2)) {
      return;
    }
  }
  // A definition shows its tag outside blocks, its value inside them.
  drawAttributeText(walk, &attdef, attdef.base, walk->call->depth > 0 || walk->call->xrefLevel > 0);
}

bool hctBlockBasePoint(const HctBlockRecord& block, HctPoint3d* base) {
  HctListNode* cursor = hctListCursor(block.entities);
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(block.entities);
  const bool opens = hctNextEntity(block.entities, &header, data.get()) == 1 && header.type == kHctEntBlock;
  hctListSetCursor(block.entities, cursor);
  if (opens) *base = data->block.basePoint;
  return opens;
}

void hctDrawAttribEntity(HctWalk* walk) {
  if (!hctHandleIsNull(walk->data.attrib.base.definition)) {
    drawBlockLabel(walk);
    return;
  }
  // Its colour was resolved with the INSERT's colour as BYBLOCK (entity_dispatch.cpp).
  const int16_t mode = attmode(walk);
  const bool invisible = (walk->data.attrib.base.attributeFlags & kAttributeInvisible) != 0;
  if (mode == 2 || (mode == 1 && !invisible)) drawAttributeText(walk, &walk->data.attrib, walk->data.attrib.base, true);
}
