#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/box_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/clip_edge_bands.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/render/view_setup.h"

namespace {

// Header flag: extents are taken from the visible pieces.
constexpr uint8_t kFlagVisibleExtents = 0x08;

// Types whose points are used as they are, whatever their extrusion.
bool keepsOwnPoints(uint16_t type) {
  switch (type) {
    case kHctEntLine: case kHctEnt3dLine: case kHctEntPoint: case kHctEntText:
    case kHctEntAttdef: case kHctEntAttrib: case kHctEntShape: case kHctEntEllipse: case kHctEntMText: case kHctEntTolerance:
    case kHctEntMLine: case kHctEntLeader: case kHctEnt3dSolid: case kHctEntRegion:
    case kHctEntBody: case kHctEntSpline:
      return true;
    default:
      return false;
  }
}

// Types whose thickness runs along the third axis of the current system.
bool thickAlongThirdAxis(uint16_t type) {
  return type == kHctEntText || type == kHctEntAttdef || type == kHctEntAttrib ||
         type == kHctEntShape || type == kHctEntMText || type == kHctEntPoint;
}

bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

bool finite3(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct Device2 {
  double x, y;
};

Device2 project(const HctPoint3d& p, const HctMatrix& m) {
  const HctDeviceOffset d = hctMeasuredDevicePoint(p, m);
  return {d.x, d.y};
}

// Process-wide: the calls of hctWidenBounds and the primitives counted for the tick
// procedure so far.
uint64_t gBoundsWidenings = 0;
uint64_t gTicksCounted = 0;
// Off, a measuring pass clips its segments as any other pass before it drops them
// (hctUseMeasuredSegments).
bool gMeasuredSegments = true;

int outcode(double x, double y, const HctDeviceBox& r) {
  int code = 0;
  if (x < r.x0) code |= 1;
  if (x > r.x1) code |= 2;
  if (y < r.y0) code |= 4;
  if (y > r.y1) code |= 8;
  return code;
}

bool visibleExtents(const HctRenderState* state) {
  return state->currentEntity && (state->currentEntity->flags & kFlagVisibleExtents);
}

// Cohen-Sutherland against the rectangle; the first end outside moves onto the boundary.
int32_t clipToRectangle(double ax, double ay, double bx, double by, const HctDeviceBox& r,
                        HctSegmentPiece* piece) {
  if (!hctClipToBox(ax, ay, bx, by, r.x0, r.y0, r.x1, r.y1)) return 0;
  *piece = {ax, ay, bx, by};
  return 1;
}

bool nearlyEqual(double u, double v) { return std::fabs(u - v) < 1e-9 * (std::fabs(u) + std::fabs(v)) + 1e-10; }

bool samePoint(const double* p, const double* q) {
  return nearlyEqual(p[0], q[0]) && nearlyEqual(p[1], q[1]);
}

// The only edges of the banded polygon that can meet a-b, or null when all must be tried:
// the slack covers the widest reach of boxesApart on the y axis.
const std::vector<HctEdgeRef>* nearEdges(const double* a, const double* b, const HctEdgeBands& bands) {
  const double lengths = std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]) + bands.longestEdge();
  const double magnitude = std::fabs(a[1]) + std::fabs(b[1]) + 2.0 * bands.largestY();
  const double slack = 2.0 * (2e-5 + 1e-9 * lengths + 1e-12 * magnitude);
  return bands.edgesNear(std::min(a[1], b[1]), std::max(a[1], b[1]), slack);
}

// hctPointInPolygon walking only the edges that can reach y within tolerance e.
bool pointInBandedPolygon(double x, double y, const HctPolygon& polygon, const HctEdgeBands& bands, double e) {
  const double slack = 2.0 * (2.0 * std::fabs(e) + 1e-12 * (std::fabs(y) + 2.0 * bands.largestY()));
  const std::vector<HctEdgeRef>* near = bands.edgesNear(y, y, slack);
  if (!near) return hctPointInPolygon(x, y, &polygon, e) == 1;
  static_assert(sizeof(HctEdgeRef) == 3 * sizeof(int32_t), "edge records are three integers");
  constexpr int32_t stride = 3;
  return hctPointInPolygonEdges(x, y, &polygon, near->empty() ? nullptr : &near->front().contour,
                                static_cast<int32_t>(near->size()), stride, e) == 1;
}

// Pieces of a-b inside polygon: crossings sorted along the segment, walked from the start.
int32_t clipToPolygon(const double* a, const double* b, const HctPolygon& polygon,
                      const HctEdgeBands& bands, double e, HctGrowBuffer* pieces) {
  HctRenderState* state = hctRenderState();
  int64_t edges = 0;
  for (int32_t c = 0; c < polygon.contourCount; ++c) edges += std::max(0, polygon.contours[c].count);
  const size_t pointCapacity = static_cast<size_t>(edges) * 2 + 1;
  uint8_t* pointBytes = hctBufferReserve(&state->buffers[1], pointCapacity * 2 * sizeof(double));
  if (!pointBytes) return -1;
  auto* points = reinterpret_cast<double*>(pointBytes);
  int32_t n = 0;
  auto crossEdge = [&](const HctVertexList& ring, int32_t k) {
    const HctVertex& p = ring.vertices[k == 0 ? ring.count - 1 : k - 1];
    const HctVertex& q = ring.vertices[k];
    const double e0[2] = {p.x, p.y}, e1[2] = {q.x, q.y};
    n += hctSegmentEdgeIntersections(a, b, e0, e1, points + 2 * n);
  };
  if (const std::vector<HctEdgeRef>* near = nearEdges(a, b, bands)) {
    for (const HctEdgeRef& edge : *near) crossEdge(polygon.contours[edge.contour], edge.index);
  } else {
    for (int32_t c = 0; c < polygon.contourCount; ++c) {
      for (int32_t k = 0; k < polygon.contours[c].count; ++k) crossEdge(polygon.contours[c], k);
    }
  }
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  if (n > 1) {
    const int axis = std::fabs(dy) >= std::fabs(dx) ? 1 : 0;
    hctSortPoints2d(points, n, nullptr, axis, b[axis] > a[axis]);
  }
  points[2 * n] = b[0];
  points[2 * n + 1] = b[1];
  ++n;
  uint8_t* pieceBytes = hctBufferReserve(pieces, static_cast<size_t>(n) * sizeof(HctSegmentPiece));
  if (!pieceBytes) return -1;
  auto* out = reinterpret_cast<HctSegmentPiece*>(pieceBytes);
  int32_t count = 0;
  double cx = a[0], cy = a[1];
  bool test = true;
  for (int32_t k = 0; k < n;) {
    const double nx = points[2 * k], ny = points[2 * k + 1];
    if (std::fabs(nx - cx) < e && std::fabs(ny - cy) < e) {
      test = true;
      cx = nx;
      cy = ny;
      ++k;
      continue;
    }
    const double mx = (cx + nx) / 2.0, my = (cy + ny) / 2.0;
    if (!test || pointInBandedPolygon(mx, my, polygon, bands, e)) {
      out[count++] = {cx, cy, nx, ny};
      test = false;
      if (k + 1 >= n) break;
      const double jx = points[2 * (k + 1)], jy = points[2 * (k + 1) + 1];
      if (std::fabs(jx - nx) < e && std::fabs(jy - ny) < e) test = true;
      cx = jx;
      cy = jy;
      k += 2;
    } else {
      cx = nx;
      cy = ny;
      test = false;
      ++k;
    }
  }
  return count;
}

// True when the boxes of a-b and e0-e1 lie apart on one axis by more than any tolerance of
// hctSegmentEdgeIntersections can bridge: its 1e-5 device units for nearly parallel pairs,
// its 1e-12 of the lengths for crossings, with room for rounding. NaN never qualifies.
bool boxesApart(const double* a, const double* b, const double* e0, const double* e1, double lengths) {
  for (int axis = 0; axis < 2; ++axis) {
    const double magnitude = std::fabs(a[axis]) + std::fabs(b[axis]) + std::fabs(e0[axis]) + std::fabs(e1[axis]);
    const double margin = 2e-5 + 1e-9 * lengths + 1e-12 * magnitude;
    const double segmentLo = std::min(a[axis], b[axis]), segmentHi = std::max(a[axis], b[axis]);
    const double edgeLo = std::min(e0[axis], e1[axis]), edgeHi = std::max(e0[axis], e1[axis]);
    if (segmentHi + margin < edgeLo || edgeHi + margin < segmentLo) return true;
  }
  return false;
}

}  // namespace

namespace {

inline void widenBounds(HctViewState* root, double x, double y) {
  ++gBoundsWidenings;
  root->boundsMinX = std::min(root->boundsMinX, x);
  root->boundsMinY = std::min(root->boundsMinY, y);
  root->boundsMaxX = std::max(root->boundsMaxX, x);
  root->boundsMaxY = std::max(root->boundsMaxY, y);
}

// The bounds, if any, widened by a segment's two ends, a first.
inline void widenByEnds(HctViewState* bounds, double ax, double ay, double bx, double by) {
  if (!bounds) return;
  widenBounds(bounds, ax, ay);
  widenBounds(bounds, bx, by);
}

}  // namespace

uint64_t hctBoundsWidenings() { return gBoundsWidenings; }

void hctUseMeasuredSegments(bool on) { gMeasuredSegments = on; }

uint64_t hctTicksCounted() { return gTicksCounted; }

void hctWidenBounds(HctViewState* root, double x, double y) { widenBounds(root, x, y); }

void hctWidenBoundsByFinite(HctViewState* root, const HctVertex* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) widenBounds(root, points[i].x, points[i].y);
  }
}

void hctWidenBoundsByBox(HctViewState* root, double x0, double y0, double x1, double y1, int32_t count) {
  if (count <= 0) return;
  gBoundsWidenings += static_cast<uint64_t>(count);
  root->boundsMinX = std::min(root->boundsMinX, x0);
  root->boundsMinY = std::min(root->boundsMinY, y0);
  root->boundsMaxX = std::max(root->boundsMaxX, x1);
  root->boundsMaxY = std::max(root->boundsMaxY, y1);
}

HctViewState* hctBoundsView(const HctViewState* view, int32_t slot) {
  const HctRenderState* state = hctRenderState();
  if (!view || slot != 0 || !state || (state->extentsExclusion & 1)) return nullptr;
  HctViewState* root = hctViewOf(view->root);
  return root && !root->extentsGathered ? root : nullptr;
}

namespace {

bool ticksWanted(const HctRenderState* state, const HctViewState* view) {
  return state && view && (state->procs.tick || state->stopProc);
}

// The counter reached the interval: it starts again, the tick procedure is called and the
// stop procedure asked.
void tickReached(HctDrawing* drawing, HctViewState* view, const HctRenderState* state) {
  view->tickCounter = 0;
  if (state->procs.tick) state->procs.tick(hctUserValue(drawing));
  hctDrawStopAsked(drawing);
}

// One primitive counted where a tick or stop procedure wants the count (hctCountTick).
inline void countTickIn(HctDrawing* drawing, HctViewState* view, const HctRenderState* state) {
  if (!ticksWanted(state, view)) return;
  ++gTicksCounted;
  if (++view->tickCounter >= state->tickInterval) tickReached(drawing, view, state);
}

using SlotContext = HctSlotContext;

// A measuring pass that takes the bounds from the segments' ends: they are all it wants of a
// segment.
bool measuredByEnds(const HctRenderState* state) {
  return state->measuringPass != 0 && !visibleExtents(state) && gMeasuredSegments;
}

bool slotContext(HctDrawing* drawing, int32_t slot, SlotContext* c) {
  HctViewState* view = drawing ? drawing->viewState : nullptr;
  HctRenderState* state = hctRenderState();
  if (!view || !state || slot < 0 || slot >= kHctMaxViewportRecords) return false;
  c->drawing = drawing;
  c->view = view;
  c->state = state;
  c->bounds = hctBoundsView(view, slot);
  c->user = drawing->userValue;
  c->slot = slot;
  c->widenAfter = visibleExtents(state);
  c->ticks = ticksWanted(state, view);
  c->endsOnly = measuredByEnds(state);
  if (c->endsOnly) return true;
  const HctViewportRecord& record = view->records[slot];
  const bool polygonClip = (record.clipBoundary || hctClipInForce(view)) && view->clipNodes &&
                           slot < view->clipNodes->polygonCount;
  c->rect = &record.clampedRect;
  c->polygon = polygonClip ? &view->clipNodes->polygons[slot] : nullptr;
  return true;
}

void countTick(const SlotContext& c) {
  if (!c.ticks) return;
  ++gTicksCounted;
  if (++c.view->tickCounter >= c.state->tickInterval) tickReached(c.drawing, c.view, c.state);
}

// The rectangle's piece is kept aside, but the scratch buffer stays the size it must be for
// it, so a shortage shows at the same segment: true when it holds one piece.
inline bool scratchForOnePiece(HctGrowBuffer* pieces) {
  return (pieces->data && pieces->size >= sizeof(HctSegmentPiece)) ||
         hctBufferReserve(pieces, sizeof(HctSegmentPiece));
}

// clipInSlot for a segment not wholly inside the rectangle or clipped to a polygon; ca and
// cb are the outcodes of its ends.
[[gnu::noinline]] int32_t clipCrossing(const SlotContext& c, const double* a, const double* b,
                                       int ca, int cb, HctGrowBuffer* pieces,
                                       HctSegmentPiece* single, const HctSegmentPiece** out) {
  if (c.bounds && !c.widenAfter) {
    widenBounds(c.bounds, a[0], a[1]);
    widenBounds(c.bounds, b[0], b[1]);
  }
  // A measuring pass only gathers the bounds: once the ends are in, nothing of the segment
  // is wanted.
  if (c.state->measuringPass && !c.widenAfter) return 0;
  if (ca & cb) return 0;
  const HctDeviceBox& r = *c.rect;
  int32_t count = 0;
  if (c.polygon) {
    count = clipToPolygon(a, b, *c.polygon, hctClipEdgeBands(c.view, c.slot, *c.polygon),
                          (r.x1 - r.x0) * 1e-6, pieces);
    *out = reinterpret_cast<const HctSegmentPiece*>(pieces->data);
  } else {
    if (!scratchForOnePiece(pieces)) return -1;
    count = clipToRectangle(a[0], a[1], b[0], b[1], r, single);
    *out = single;
  }
  if (count > 0 && c.bounds && c.widenAfter) {
    widenBounds(c.bounds, (*out)[0].x0, (*out)[0].y0);
    widenBounds(c.bounds, (*out)[count - 1].x1, (*out)[count - 1].y1);
  }
  return count;
}

// hctClipDeviceSegment in the slot of c. The rectangle's one piece goes into *single, the
// polygon's pieces into pieces; *out points at the first.
inline int32_t clipInSlot(const SlotContext& c, const double* a, const double* b,
                          HctGrowBuffer* pieces, HctSegmentPiece* single,
                          const HctSegmentPiece** out) {
  countTick(c);
  if (c.state->drawStopped) return 0;  // the host stopped the draw: nothing more reaches it
  if (c.endsOnly) {
    // The ends widen the bounds, inside the rectangle or not, and nothing of the segment is
    // wanted: it is not clipped.
    widenByEnds(c.bounds, a[0], a[1], b[0], b[1]);
    return 0;
  }
  const int ca = outcode(a[0], a[1], *c.rect), cb = outcode(b[0], b[1], *c.rect);
  if ((ca | cb) != 0 || c.polygon) return clipCrossing(c, a, b, ca, cb, pieces, single, out);
  // Wholly inside the rectangle: the segment is its own piece, and its ends widen the
  // bounds whether they come from the ends (before anything else) or from the visible
  // piece (once there is one).
  if (!c.widenAfter) {
    if (c.bounds) {
      widenBounds(c.bounds, a[0], a[1]);
      widenBounds(c.bounds, b[0], b[1]);
    }
    if (c.state->measuringPass) return 0;
    if (!scratchForOnePiece(pieces)) return -1;
  } else {
    if (!scratchForOnePiece(pieces)) return -1;
    if (c.bounds) {
      widenBounds(c.bounds, a[0], a[1]);
      widenBounds(c.bounds, b[0], b[1]);
    }
  }
  *single = {a[0], a[1], b[0], b[1]};
  *out = single;
  return 1;
}

// hctStrokeDeviceSegment in the slot of c, the host's procedures given user.
void strokeInSlot(const SlotContext& c, void* user, double x0, double y0, double x1, double y1) {
  if (!finite2(x0, y0) || !finite2(x1, y1)) return;
  const double a[2] = {x0, y0}, b[2] = {x1, y1};
  HctSegmentPiece single{};
  const HctSegmentPiece* pieces = nullptr;
  HctRenderState* state = c.state;
  const int32_t count = clipInSlot(c, a, b, &state->buffers[0], &single, &pieces);
  // What a measuring pass strokes reaches no page.
  if (count <= 0 || state->measuringPass) return;
  for (int32_t k = 0; k < count; ++k) {
    const HctSegmentPiece& p = pieces[k];
    if (!finite2(p.x0, p.y0) || !finite2(p.x1, p.y1)) continue;
    const HctDevicePoint start{hctTruncateToDevice(p.x0), hctTruncateToDevice(p.y0)};
    const HctDevicePoint end{hctTruncateToDevice(p.x1), hctTruncateToDevice(p.y1)};
    if (!state->penKnown || start.x != state->pen.x || start.y != state->pen.y) {
      if (state->procs.moveTo) state->procs.moveTo(start.x, start.y, user);
    }
    state->pen = end;
    state->penKnown = 1;
    if (state->procs.lineTo) state->procs.lineTo(end.x, end.y, user);
  }
}

// hctStrokeDeviceSegment in the slot of c.
void strokeInSlot(const SlotContext& c, double x0, double y0, double x1, double y1) {
  strokeInSlot(c, c.user, x0, y0, x1, y1);
}

// strokeInSlot of device segment a-b in record slot where the pass is measuredByEnds, without
// the slot's context: the tick, and the ends widening the bounds while the draw goes on.
void measureInSlot(HctDrawing* drawing, const HctRenderState* state, int32_t slot, Device2 a, Device2 b) {
  HctViewState* view = drawing ? drawing->viewState : nullptr;
  if (!view || !finite2(a.x, a.y) || !finite2(b.x, b.y)) return;
  HctViewState* bounds = hctBoundsView(view, slot);
  countTickIn(drawing, view, state);
  if (!state->drawStopped) widenByEnds(bounds, a.x, a.y, b.x, b.y);
}

}  // namespace

bool hctSegmentsMeasuredByEnds() {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && measuredByEnds(state);
}

void hctCountTick(HctDrawing* drawing, HctViewState* view) { countTickIn(drawing, view, hctRenderState()); }

void hctCountTicks(HctDrawing* drawing, HctViewState* view, uint64_t count) {
  while (count > 0) {
    HctRenderState* state = hctRenderState();
    if (!ticksWanted(state, view)) return;
    // Counts until the procedures are called: at least the next one, as hctCountTick calls
    // them once the counter reaches the interval.
    const uint64_t untilCall = static_cast<uint64_t>(std::max<int32_t>(state->tickInterval - view->tickCounter, 1));
    if (count < untilCall) {
      gTicksCounted += count;
      view->tickCounter = static_cast<int16_t>(view->tickCounter + static_cast<int16_t>(count));
      return;
    }
    gTicksCounted += untilCall;
    count -= untilCall;
    tickReached(drawing, view, state);
  }
}

int32_t hctClipDeviceSegment(HctDrawing* drawing, const double* a, const double* b, int32_t slot,
                             HctGrowBuffer* pieces) {
  SlotContext c{};
  if (!slotContext(drawing, slot, &c)) return 0;
  HctSegmentPiece single{};
  const HctSegmentPiece* out = nullptr;
  const int32_t count = clipInSlot(c, a, b, pieces, &single, &out);
  if (count > 0 && out == &single) std::memcpy(pieces->data, &single, sizeof single);
  return count;
}

int32_t hctStrokeDeviceSegment(HctDrawing* drawing, double x0, double y0, double x1, double y1,
                               int32_t slot) {
  SlotContext c{};
  if (slotContext(drawing, slot, &c)) strokeInSlot(c, x0, y0, x1, y1);
  return 0;
}

namespace {

// The points of the current entity's segments in its own system (object coordinates when
// it has one of its own) and on the device of one record.
struct SegmentFrame {
  const HctEntityHeader* entity;
  uint16_t type;
  bool ownSystem;
  bool useOcs;
  double thickness;  // 0 unless finite and non-zero
};

SegmentFrame segmentFrame(const HctRenderState* state) {
  const HctEntityHeader* entity = state->currentEntity;
  const uint16_t type = entity ? entity->type : 0;
  const bool ownSystem = entity && (entity->flags & kHctEntFlagExtruded);
  const double t = entity ? entity->thickness : 0.0;
  return {entity, type, ownSystem, ownSystem && !state->drawing3dPolyline && !keepsOwnPoints(type),
          t != 0.0 && std::isfinite(t) ? t : 0.0};
}

// p in the entity's system of f, then on the device of m.
Device2 deviceOf(const HctPoint3d& p, const SegmentFrame& f, const HctRenderState* state,
                 const HctMatrix& m, HctPoint3d* placed) {
  *placed = p;
  if (f.useOcs) hctTransformPoint3d(p, state->currentMatrix, placed);
  return project(*placed, m);
}

// The three extra edges a thickness t gives segment p0-p1 (a-b placed, da-db on the device).
void strokeThickness(const SlotContext& c, const SegmentFrame& f, const HctMatrix& m,
                     const HctPoint3d& p0, const HctPoint3d& p1, const HctPoint3d& a,
                     const HctPoint3d& b, Device2 da, Device2 db) {
  const double t = f.thickness;
  Device2 ta{}, tb{};
  if (!f.ownSystem || thickAlongThirdAxis(f.type)) {
    ta = {da.x + t * m.m[2][0], da.y + t * m.m[2][1]};
    tb = {db.x + t * m.m[2][0], db.y + t * m.m[2][1]};
  } else if (f.type == kHctEntLine || f.type == kHctEnt3dLine) {
    const HctPoint3d& x = f.entity->extrusion;
    ta = project({a.x + t * x.x, a.y + t * x.y, a.z + t * x.z}, m);
    tb = project({b.x + t * x.x, b.y + t * x.y, b.z + t * x.z}, m);
  } else {
    HctPoint3d wa{}, wb{};
    hctArbitraryAxisMatrix(f.entity->extrusion, &c.state->currentMatrix);
    hctTransformPoint3d({p0.x, p0.y, p0.z + t}, c.state->currentMatrix, &wa);
    hctTransformPoint3d({p1.x, p1.y, p1.z + t}, c.state->currentMatrix, &wb);
    ta = project(wa, m);
    tb = project(wb, m);
  }
  strokeInSlot(c, db.x, db.y, tb.x, tb.y);
  strokeInSlot(c, tb.x, tb.y, ta.x, ta.y);
  strokeInSlot(c, ta.x, ta.y, da.x, da.y);
}

// p0 and p1 on the device of m, placed in the own system of entity first when it is given
// (its arbitrary axis matrix set into the state's current matrix).
void deviceEnds(const HctEntityHeader* entity, HctRenderState* state, const HctMatrix& m,
                const HctPoint3d& p0, const HctPoint3d& p1, Device2* da, Device2* db) {
  if (!entity) {
    *da = project(p0, m);
    *db = project(p1, m);
    return;
  }
  hctArbitraryAxisMatrix(entity->extrusion, &state->currentMatrix);
  HctPoint3d a{}, b{};
  hctTransformPoint3d(p0, state->currentMatrix, &a);
  hctTransformPoint3d(p1, state->currentMatrix, &b);
  *da = project(a, m);
  *db = project(b, m);
}

}  // namespace

void hctDrawViewportSegment(HctDrawing* drawing, const HctPoint3d& p0, const HctPoint3d& p1,
                            const HctMatrix* transforms, int32_t slot) {
  HctRenderState* state = hctRenderState();
  if (!state || !transforms || slot < 0 || slot >= kHctMaxViewportRecords) return;
  if (!finite3(p0) || !finite3(p1)) return;
  const HctMatrix& m = transforms[slot];
  const SegmentFrame f = segmentFrame(state);
  if (f.useOcs) hctArbitraryAxisMatrix(f.entity->extrusion, &state->currentMatrix);
  HctPoint3d a{}, b{};
  const Device2 da = deviceOf(p0, f, state, m, &a), db = deviceOf(p1, f, state, m, &b);
  const uint64_t widenedBefore = gBoundsWidenings;
  const bool thick = f.thickness != 0.0;
  if (!thick && measuredByEnds(state)) {
    measureInSlot(drawing, state, slot, da, db);
    if (hctKeepingFrame()) hctFrameSawSegment(a, b, m, slot, widenedBefore, true);
    return;
  }
  SlotContext c{};
  const bool drawn = slotContext(drawing, slot, &c);
  if (drawn) strokeInSlot(c, da.x, da.y, db.x, db.y);
  if (hctKeepingFrame()) hctFrameSawSegment(a, b, m, slot, widenedBefore, !thick && !visibleExtents(state));
  if (thick && drawn) strokeThickness(c, f, m, p0, p1, a, b, da, db);
}

bool hctBeginSlotDraw(HctDrawing* drawing, const HctMatrix* transforms, int32_t slot, HctSlotDraw* draw) {
  HctRenderState* state = hctRenderState();
  if (!state || !transforms || measuredByEnds(state) || hctKeepingFrame()) return false;
  const SegmentFrame f = segmentFrame(state);
  if (f.thickness != 0.0 || !slotContext(drawing, slot, &draw->context)) return false;
  draw->device = &transforms[slot];
  draw->entity = f.entity;
  draw->useOcs = f.useOcs;
  return true;
}

void hctDrawSlotSegment(const HctSlotDraw& draw, const HctPoint3d& p0, const HctPoint3d& p1) {
  if (!finite3(p0) || !finite3(p1)) return;
  const HctSlotContext& c = draw.context;
  HctRenderState* state = c.state;
  const HctMatrix& m = *draw.device;
  Device2 da{}, db{};
  deviceEnds(draw.useOcs ? draw.entity : nullptr, state, m, p0, p1, &da, &db);
  strokeInSlot(c, c.drawing->userValue, da.x, da.y, db.x, db.y);
}

bool hctBeginEndsMeasure(HctDrawing* drawing, const HctMatrix* transforms, HctEndsMeasure* measure) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = drawing ? drawing->viewState : nullptr;
  if (!state || !view || !transforms || !measuredByEnds(state) || hctKeepingFrame()) return false;
  const SegmentFrame f = segmentFrame(state);
  if (f.thickness != 0.0) return false;
  *measure = {drawing, view, state, hctBoundsView(view, 0), &transforms[0], f.entity, f.useOcs};
  return true;
}

void hctMeasureSegmentEnds(const HctEndsMeasure& measure, const HctPoint3d& p0, const HctPoint3d& p1) {
  HctRenderState* state = measure.state;
  const HctMatrix& m = *measure.device;
  Device2 da{}, db{};
  deviceEnds(measure.useOcs ? measure.entity : nullptr, state, m, p0, p1, &da, &db);
  if (!finite2(da.x, da.y) || !finite2(db.x, db.y)) return;
  countTickIn(measure.drawing, measure.view, state);
  if (!state->drawStopped) widenByEnds(measure.bounds, da.x, da.y, db.x, db.y);
}

namespace {

// The bounds a run of segments widens, held apart while the run is measured and written
// back before anything else can look at them: widening by a point the bounds already took
// changes nothing, so each point of the run widens them once, in the run's order.
class RunBounds {
 public:
  explicit RunBounds(HctViewState* bounds) : bounds_(bounds) { load(); }

  void load() {
    if (!bounds_) return;
    minX_ = bounds_->boundsMinX;
    minY_ = bounds_->boundsMinY;
    maxX_ = bounds_->boundsMaxX;
    maxY_ = bounds_->boundsMaxY;
  }
  void store() {
    if (!bounds_) return;
    bounds_->boundsMinX = minX_;
    bounds_->boundsMinY = minY_;
    bounds_->boundsMaxX = maxX_;
    bounds_->boundsMaxY = maxY_;
    gBoundsWidenings += widenings_;
    widenings_ = 0;
  }
  // A segment whose start the bounds took already (startTaken) or not.
  void widenBySegment(const Device2& a, const Device2& b, bool startTaken) {
    if (!bounds_) return;
    if (!startTaken) add(a);
    add(b);
    widenings_ += 2;
  }

 private:
  void add(const Device2& p) {
    minX_ = std::min(minX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxX_ = std::max(maxX_, p.x);
    maxY_ = std::max(maxY_, p.y);
  }

  HctViewState* bounds_;
  double minX_ = 0.0, minY_ = 0.0, maxX_ = 0.0, maxY_ = 0.0;
  uint64_t widenings_ = 0;
};

}  // namespace

void hctMeasureRunEnds(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count) {
  HctRenderState* state = measure.state;
  HctViewState* view = measure.view;
  const HctMatrix& m = *measure.device;
  // The entity's own system, left in the render state as a segment of finite points leaves it
  // (read only with useOcs).
  HctMatrix own;
  if (measure.useOcs) hctArbitraryAxisMatrix(measure.entity->extrusion, &own);
  bool ownLeft = false;
  bool startFinite = false, startKnown = false;  // points[k - 1] finite; and on the device
  bool startTaken = false;                       // the bounds took points[k - 1]
  Device2 start{};
  RunBounds bounds(measure.bounds);
  const bool ticks = ticksWanted(state, view);
  for (int32_t k = 0; k < count; ++k) {
    Device2 end{};
    const bool endFinite = finite3(points[k]);
    bool endKnown = endFinite;
    if (endFinite) {
      HctPoint3d placed = points[k];
      if (measure.useOcs) hctTransformPoint3d(points[k], own, &placed);
      end = project(placed, m);
      endKnown = finite2(end.x, end.y);
    }
    if (measure.useOcs && !ownLeft && startFinite && endFinite) {
      state->currentMatrix = own;
      ownLeft = true;
    }
    startFinite = endFinite;
    bool endTaken = false;
    if (startKnown && endKnown) {
      if (ticks) {
        ++gTicksCounted;
        if (++view->tickCounter >= state->tickInterval) {
          // The procedures see the bounds as the segments before left them.
          bounds.store();
          tickReached(measure.drawing, view, state);
          bounds.load();
        }
      }
      if (!state->drawStopped) {
        bounds.widenBySegment(start, end, startTaken);
        endTaken = true;
      }
    }
    start = end;
    startKnown = endKnown;
    startTaken = endTaken && measure.bounds;
  }
  bounds.store();
}

bool hctCircleWithinBounds(const HctEndsMeasure& measure, double cx, double cy, double z, double radius) {
  if (measure.useOcs) return false;
  const HctMatrix& m = *measure.device;
  const Device2 centre = project({cx, cy, z}, m);
  const double reachX = radius * (std::fabs(m.m[0][0]) + std::fabs(m.m[1][0]));
  const double reachY = radius * (std::fabs(m.m[0][1]) + std::fabs(m.m[1][1]));
  // The rounding of a point and its projection stays far below this share of its terms.
  constexpr double kRoom = 1e-9;
  const double ax = std::fabs(cx) + radius, ay = std::fabs(cy) + radius, az = std::fabs(z);
  const double roomX = kRoom * (ax * std::fabs(m.m[0][0]) + ay * std::fabs(m.m[1][0]) +
                                az * std::fabs(m.m[2][0]) + std::fabs(m.m[3][0]) + reachX);
  const double roomY = kRoom * (ax * std::fabs(m.m[0][1]) + ay * std::fabs(m.m[1][1]) +
                                az * std::fabs(m.m[2][1]) + std::fabs(m.m[3][1]) + reachY);
  const double x0 = centre.x - reachX - roomX, x1 = centre.x + reachX + roomX;
  const double y0 = centre.y - reachY - roomY, y1 = centre.y + reachY + roomY;
  if (!finite2(x0, y0) || !finite2(x1, y1)) return false;
  const HctViewState* b = measure.bounds;
  return !b || (x0 >= b->boundsMinX && x1 <= b->boundsMaxX && y0 >= b->boundsMinY && y1 <= b->boundsMaxY);
}

bool hctPointsWithinBounds(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count) {
  if (measure.useOcs) return false;
  const HctViewState* b = measure.bounds;
  for (int32_t k = 0; k < count; ++k) {
    if (!finite3(points[k])) return false;
    const Device2 d = project(points[k], *measure.device);
    if (!finite2(d.x, d.y)) return false;
    if (b && !(d.x >= b->boundsMinX && d.x <= b->boundsMaxX && d.y >= b->boundsMinY && d.y <= b->boundsMaxY))
      return false;
  }
  return true;
}

void hctMeasureSegmentsWithin(const HctEndsMeasure& measure, int32_t count) {
  HctRenderState* state = measure.state;
  HctViewState* view = measure.view;
  const uint64_t widenings = measure.bounds ? 2 : 0;  // each segment's, unless the draw stopped
  uint64_t left = count > 0 ? static_cast<uint64_t>(count) : 0;
  while (left > 0) {
    if (!ticksWanted(state, view)) {
      if (!state->drawStopped) gBoundsWidenings += widenings * left;
      return;
    }
    // Segments up to the one whose tick calls the procedures (as hctCountTicks counts them).
    const uint64_t untilCall = static_cast<uint64_t>(std::max<int32_t>(state->tickInterval - view->tickCounter, 1));
    if (left < untilCall) {
      gTicksCounted += left;
      view->tickCounter = static_cast<int16_t>(view->tickCounter + static_cast<int16_t>(left));
      if (!state->drawStopped) gBoundsWidenings += widenings * left;
      return;
    }
    gTicksCounted += untilCall;
    left -= untilCall;
    if (!state->drawStopped) gBoundsWidenings += widenings * (untilCall - 1);
    tickReached(measure.drawing, view, state);
    if (!state->drawStopped) gBoundsWidenings += widenings;
  }
}

void hctDrawViewportRun(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                        const HctMatrix* transforms, int32_t slot) {
  HctRenderState* state = hctRenderState();
  if (!state || !points || !transforms || slot < 0 || slot >= kHctMaxViewportRecords) return;
  const SegmentFrame f = segmentFrame(state);
  SlotContext c{};
  if (f.thickness != 0.0 || hctKeepingFrame() || !slotContext(drawing, slot, &c)) {
    for (int32_t k = 0; k + 1 < count; ++k) hctDrawViewportSegment(drawing, points[k], points[k + 1], transforms, slot);
    return;
  }
  const HctMatrix& m = transforms[slot];
  if (f.useOcs) hctArbitraryAxisMatrix(f.entity->extrusion, &state->currentMatrix);
  HctPoint3d placed{};
  bool startKnown = false;  // start holds points[k] on the device
  Device2 start{};
  for (int32_t k = 0; k + 1 < count; ++k) {
    if (!finite3(points[k]) || !finite3(points[k + 1])) {
      startKnown = false;
      continue;
    }
    if (!startKnown) start = deviceOf(points[k], f, state, m, &placed);
    const Device2 end = deviceOf(points[k + 1], f, state, m, &placed);
    strokeInSlot(c, start.x, start.y, end.x, end.y);
    start = end;
    startKnown = true;
  }
}

int32_t hctPointNearSegment(const double* p, const double* a, const double* b, double distance) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double d2 = dx * dx + dy * dy;
  const double limit = distance * distance;
  double fx = a[0], fy = a[1];
  if (d2 >= limit && d2 > 0.0) {
    const double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / d2;
    if (t >= 1.0) {
      fx = b[0];
      fy = b[1];
    } else if (t > 0.0) {
      fx = a[0] + t * dx;
      fy = a[1] + t * dy;
    }
  }
  const double ex = p[0] - fx, ey = p[1] - fy;
  return ex * ex + ey * ey <= limit ? 1 : 0;
}

int32_t hctSegmentEdgeIntersections(const double* a, const double* b, const double* e0,
                                    const double* e1, double* out) {
  const double ax = b[0] - a[0], ay = b[1] - a[1];
  const double bx = e1[0] - e0[0], by = e1[1] - e0[1];
  if (boxesApart(a, b, e0, e1, std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by))) return 0;
  const double cross = bx * ay - by * ax;
  const double dot = ax * bx + ay * by;
  int32_t n = 0;
  auto put = [&](const double* p) {
    out[2 * n] = p[0];
    out[2 * n + 1] = p[1];
    ++n;
  };
  if (std::fabs(dot) * 1e-6 >= std::fabs(cross)) {
    if (hctPointNearSegment(a, e0, e1, 1e-6)) put(a);
    if (hctPointNearSegment(b, e0, e1, 1e-6)) put(b);
    if (n < 2 && !samePoint(e0, a) && !samePoint(e0, b) && hctPointNearSegment(e0, a, b, 1e-6)) {
      put(e0);
    }
    if (n < 2 && hctPointNearSegment(e1, a, b, 1e-5)) put(e1);
    return n;
  }
  // a + t A = e0 + u B
  const double wx = e0[0] - a[0], wy = e0[1] - a[1];
  const double denominator = ax * by - ay * bx;
  const double t = (wx * by - wy * bx) / denominator;
  const double u = (wx * ay - wy * ax) / denominator;
  const double lo = -1e-12, hi = 1.000000000001;
  if (!(t >= lo && t <= hi && u >= lo && u <= hi)) return 0;
  out[0] = a[0] + t * ax;
  out[1] = a[1] + t * ay;
  return 1;
}

double hctViewportLength(const HctPoint3d& p0, const HctPoint3d& p1, const HctMatrix* transforms,
                         int32_t slot) {
  const HctMatrix& m = transforms[slot];
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
  double v[3];
  for (int c = 0; c < 3; ++c) v[c] = dx * m.m[0][c] + dy * m.m[1][c] + dz * m.m[2][c];
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void hctSortPoints2d(double* points, int32_t count, int16_t* parallel, int axis, bool ascending) {
  for (int32_t i = 0; i + 1 < count; ++i) {
    for (int32_t j = i + 1; j < count; ++j) {
      const double vi = points[2 * i + axis], vj = points[2 * j + axis];
      if (ascending ? vj < vi : vj > vi) {
        std::swap(points[2 * i], points[2 * j]);
        std::swap(points[2 * i + 1], points[2 * j + 1]);
        if (parallel) std::swap(parallel[i], parallel[j]);
      }
    }
  }
}
