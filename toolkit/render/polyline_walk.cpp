// POLYLINE and LWPOLYLINE: the vertex walk that feeds the polyline output one vertex at a
// time, the closing of a closed polyline and the spline-frame pass; thin polylines no record
// takes, dashed or not, have their vertices read without being drawn.
#include <cmath>
#include <cstring>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/polyline_output.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"

namespace {

// Vertex flag of a spline-frame control point.
constexpr int16_t kVertexFrameControl = 0x10;
// POLYLINE flags.
constexpr int16_t kPolylineClosed = 0x01;
constexpr int16_t kPolylinePolygonMesh = 0x10;
constexpr int16_t kPolylineLinetypeGenerated = 0x80;
// Bulges below this magnitude are straight segments.
constexpr double kFlatBulge = 5e-05;

// The vertices of one polyline, from its VERTEX entities or from an LWPOLYLINE's list.
struct VertexSource {
  bool lightweight;
  HctStream* stream;           // LWPOLYLINE vertices
  int32_t remaining;
  int16_t lwFlags;
  double elevation;
  double defaultStart, defaultEnd;
};

// The next vertex into out. 1; 0 after the last one (the POLYLINE's SEQEND is consumed).
int32_t nextVertex(HctWalk* walk, VertexSource* source, HctVertexData* out) {
  std::memset(out, 0, sizeof *out);
  if (source->lightweight) {
    if (source->remaining <= 0) return 0;
    --source->remaining;
    double xy[2] = {0.0, 0.0};
    if (!hctStreamReadRealArray(source->stream, xy, 2)) return 0;
    out->position = {xy[0], xy[1], source->elevation};
    if (source->lwFlags & kHctLwBulges) hctStreamReadReal(source->stream, &out->bulge);
    out->startWidth = source->defaultStart;
    out->endWidth = source->defaultEnd;
    if (source->lwFlags & kHctLwWidths) {
      double widths[2] = {0.0, 0.0};
      hctStreamReadRealArray(source->stream, widths, 2);
      out->startWidth = widths[0];
      out->endWidth = widths[1];
    }
    return 1;
  }
  while (hctWalkFetch(walk)) {
    if (walk->entity.type == kHctEntSeqEnd) return 0;
    if (walk->entity.type != kHctEntVertex) continue;
    *out = walk->data.vertex;
    if (!out->startWidthGiven) out->startWidth = source->defaultStart;
    if (!out->endWidthGiven) out->endWidth = source->defaultEnd;
    return 1;
  }
  return 0;
}

double usableWidth(double width, double minimum) {
  return std::isfinite(width) && width >= minimum ? width : 0.0;
}

// Hands one vertex to the polyline output.
void feedVertex(HctWalk* walk, const HctVertexData& v, int32_t sequence) {
  HctPolylineVertex* record = hctPolylineIntakeRecord(walk->drawing);
  if (!record) return;
  const double minimum = walk->view->minimumWidth;
  record->point = v.position;
  record->startWidth = usableWidth(v.startWidth, minimum);
  record->endWidth = usableWidth(v.endWidth, minimum);
  record->bulge = std::isfinite(v.bulge) && std::fabs(v.bulge) >= kFlatBulge ? v.bulge : 0.0;
  record->minWidth = record->startWidth < record->endWidth ? record->startWidth : record->endWidth;
  record->startAngle = kHctNoMitre;
  record->endAngle = kHctNoMitre;
  record->sequence = sequence;
  record->fitLength = 0.0;
  record->arcRadius = 0.0;
  hctPolylineVertex(walk->drawing, &walk->transform, walk->matrices, walk->linetype,
                    walk->linetypeDrawing);
}

// Whether a segment of these start and end widths goes into the polyline output with no
// width (see feedVertex).
bool thinWidths(const HctWalk* walk, double startWidth, double endWidth) {
  const double minimum = walk->view->minimumWidth;
  return usableWidth(startWidth, minimum) == 0.0 && usableWidth(endWidth, minimum) == 0.0;
}

// Process-wide: how many passes read their vertices without drawing them.
uint64_t gUndrawnPasses = 0;

// Where a pass over the VERTEX entities starts.
struct PassStart {
  HctListNode* cursor;
  uint8_t inSequence;
};

// Whether the pass may read its vertices without drawing them while they are thin: the
// polyline reaches no record (hctWalkReachesNoRecord) and no entity filter sees the vertices
// (they may be read twice). Its thin segments, dashed or not, would then stroke, tick and
// widen nothing; of the pattern and polyline state they change, the next polyline's begin
// resets what a later segment reads, and the next entity's first segment restarts its
// pattern. A wide vertex is filled, and every fill ticks: the pass reads its vertices again
// from the first and draws them. A lightweight polyline takes this way only when none of its
// vertices can be wide; its vertices are then not read at all.
bool readsWithoutDrawing(const HctWalk* walk, const VertexSource& source, const PassStart& start) {
  if (hctRenderState()->procs.entityFilter || !hctWalkReachesNoRecord(walk)) return false;
  if (!source.lightweight) return start.cursor != nullptr;
  return !(source.lwFlags & kHctLwWidths) && thinWidths(walk, source.defaultStart, source.defaultEnd);
}

// One pass over the vertices: the normal pass takes the vertices that are not frame
// control points, the frame pass only those.
void drawPass(HctWalk* walk, VertexSource* source, bool closed, bool continuous, bool framePass) {
  hctResetDashStates();
  hctPolylineBegin(walk->drawing, closed ? 1 : 0, continuous ? 1 : 0);
  const int32_t sequence = hctNextPatternSequence(walk->drawing);
  const PassStart start{hctListCursor(walk->call->entityList), walk->inSequence};
  bool drawing = !readsWithoutDrawing(walk, *source, start);
  // Reading an LWPOLYLINE's list changes nothing else: an undrawn one's is left unread.
  const bool readVertices = drawing || !source->lightweight;
  HctVertexData v{};
  while (readVertices && nextVertex(walk, source, &v)) {
    const bool frame = (v.flags & kVertexFrameControl) != 0;
    if (frame != framePass || !hctIsFinitePoint(v.position)) continue;
    if (!drawing) {
      if (thinWidths(walk, v.startWidth, v.endWidth)) continue;
      hctListSetCursor(walk->call->entityList, start.cursor);
      walk->inSequence = start.inSequence;
      drawing = true;
      continue;
    }
    feedVertex(walk, v, sequence);
  }
  if (!drawing) ++gUndrawnPasses;
  // The polyline output closes a closed polyline itself.
  hctPolylineEnd(walk->drawing, &walk->transform, walk->matrices, walk->linetype,
                 walk->linetypeDrawing);
}

// The LWPOLYLINE's vertex list: 2 reals, a bulge and two widths as its flags say, per vertex;
// a count the blob cannot hold is cut to what it holds.
bool openLightweight(const HctLwPolylineData& lw, VertexSource* source) {
  const int32_t perVertex = 2 + ((lw.flags & kHctLwBulges) ? 1 : 0) + ((lw.flags & kHctLwWidths) ? 2 : 0);
  const int32_t size = lw.vertices ? hctBlobSize(lw.vertices) : 0;
  const int32_t held = size / (perVertex * 8);
  source->lightweight = true;
  source->remaining = lw.vertexCount < held ? lw.vertexCount : held;
  source->lwFlags = lw.flags;
  source->elevation = lw.elevation;
  const double constant = (lw.flags & kHctLwConstantWidthGiven) ? lw.constantWidth : 0.0;
  source->defaultStart = constant;
  source->defaultEnd = constant;
  if (source->remaining <= 0) return false;
  source->stream = hctStreamOpenRead(lw.vertices);
  return source->stream != nullptr;
}

int32_t drawLightweight(HctWalk* walk) {
  const HctLwPolylineData& lw = walk->data.lwPolyline;
  VertexSource source{};
  if (!openLightweight(lw, &source)) return 1;
  drawPass(walk, &source, (lw.flags & kHctLwClosed) != 0,
           (lw.flags & kHctLwLinetypeGenerated) != 0, false);
  hctStreamFree(source.stream);
  return 1;
}

int32_t drawHeavy(HctWalk* walk) {
  const HctPolylineData poly = walk->data.polyline;
  if (poly.flags & (kPolylinePolygonMesh | kHctPolylinePolyface)) {
    hctDrawMeshEdges(walk);
    return 1;
  }
  HctRenderState* state = hctRenderState();
  HctListNode* firstVertex = hctListCursor(walk->call->entityList);
  const uint8_t inSequence = walk->inSequence;
  VertexSource source{};
  source.defaultStart = poly.defaultStartWidth;
  source.defaultEnd = poly.defaultEndWidth;
  const bool closed = (poly.flags & kPolylineClosed) != 0;
  const bool continuous = (poly.flags & kPolylineLinetypeGenerated) != 0;
  state->drawing3dPolyline = (poly.flags & kHctPolyline3d) ? 1 : 0;
  drawPass(walk, &source, closed, continuous, false);
  const bool frame = walk->header && walk->header->splframe && (poly.flags & kHctPolyline3dCurve);
  if (frame && firstVertex) {
    HctListNode* after = hctListCursor(walk->call->entityList);
    hctListSetCursor(walk->call->entityList, firstVertex);
    walk->inSequence = inSequence;
    HctLinetypeRecord* linetype = walk->linetype;
    HctDrawing* linetypeDrawing = walk->linetypeDrawing;
    walk->linetype = hctWalkFirstLinetype(walk);
    walk->linetypeDrawing = walk->drawing;
    drawPass(walk, &source, closed, continuous, true);
    walk->linetype = linetype;
    walk->linetypeDrawing = linetypeDrawing;
    hctListSetCursor(walk->call->entityList, after);
  }
  state->drawing3dPolyline = 0;
  return 1;
}

}  // namespace

uint64_t hctUndrawnPolylinePasses() { return gUndrawnPasses; }

int32_t hctDrawPolylineEntity(HctWalk* walk) {
  HctRenderState* state = hctRenderState();
  // The vertices overwrite the walk's entity record: the polyline's own header stays the
  // current entity (paper-space flag, extrusion, thickness, linetype scale).
  HctEntityHeader polyline = walk->entity;
  state->currentEntity = &polyline;
  const bool layerOff = walk->layerLeftOff != 0;
  int32_t result = 1;
  if (layerOff) hctCountLayerLeftOff(walk);
  if (walk->entity.type == kHctEntPolyline) {
    if (layerOff) hctWalkSkipSequence(walk);
    else result = drawHeavy(walk);
  } else if (!layerOff) {
    result = drawLightweight(walk);
  }
  walk->entity = polyline;
  state->currentEntity = &walk->entity;
  return result;
}
