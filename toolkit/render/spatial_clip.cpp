#include "toolkit/render/detail/spatial_clip.h"

#include <cmath>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/view_types.h"

namespace {

constexpr double kTinyEntry = 1e-12;
constexpr double kSquareTolerance = 1e-6;
constexpr int32_t kBoundaryPointBytes = 16;

// A stored transform (three rows of four, column by column) as a row-vector matrix: element
// (r, c) is row c of column r; the fourth column is (0, 0, 0, 1).
HctMatrix storedTransform(const double (&stored)[12]) {
  HctMatrix m{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double v = stored[r * 3 + c];
      m.m[r][c] = std::fabs(v) > kTinyEntry ? v : 0.0;
    }
  }
  m.m[3][3] = 1.0;
  return m;
}

// The boundary points the filter's count and blob agree on; two points become the four
// corners of their rectangle. Empty when they disagree.
std::vector<HctPoint3d> boundaryCorners(const HctSpatialFilterData& filter) {
  const int32_t count = filter.pointCount;
  if (count < 1 || !filter.boundary ||
      hctBlobSize(filter.boundary) < count * kBoundaryPointBytes) {
    return {};
  }
  std::vector<HctPoint3d> points;
  HctStream* in = hctStreamOpenRead(filter.boundary);
  if (!in) return {};
  for (int32_t k = 0; k < count; ++k) {
    double xy[2] = {0.0, 0.0};
    if (hctStreamReadRealArray(in, xy, 2) != 1 || !std::isfinite(xy[0]) || !std::isfinite(xy[1])) {
      points.clear();
      break;
    }
    points.push_back({xy[0], xy[1], 0.0});
  }
  hctStreamFree(in);
  if (points.size() == 2) {
    const HctPoint3d a = points[0], b = points[1];
    points = {a, {b.x, a.y, 0.0}, b, {a.x, b.y, 0.0}};
  }
  return points;
}

// Unit length of v, or false for a zero or non-finite vector.
bool unit(HctPoint3d* v) {
  const double length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  *v = {v->x / length, v->y / length, v->z / length};
  return true;
}

// Bit i set for every record whose view direction is not square to the boundary's normal.
uint64_t notSquareRecords(const HctViewState* view, const HctPoint3d& extrusion) {
  HctPoint3d normal = extrusion;
  if (!unit(&normal)) normal = {0.0, 0.0, 1.0};
  uint64_t mask = 0;
  for (int32_t i = 0; i < view->recordCount && i < 64; ++i) {
    const HctPoint4d& d = view->records[i].direction;
    const double x = d.y * normal.z - d.z * normal.y;
    const double y = d.z * normal.x - d.x * normal.z;
    const double z = d.x * normal.y - d.y * normal.x;
    if (std::sqrt(x * x + y * y + z * z) > kSquareTolerance) mask |= uint64_t{1} << i;
  }
  return mask;
}

// Draws the frame of the boundary with the current entity's extrusion taken as (0, 0, 1).
void drawFrame(HctDrawing* drawing, HctBlob* outline, const HctMatrix* matrices) {
  HctRenderState* state = hctRenderState();
  const HctEntityHeader* entity = state ? state->currentEntity : nullptr;
  HctEntityHeader plain{};
  if (entity) {
    plain = *entity;
    plain.extrusion = {0.0, 0.0, 1.0};
    plain.flags &= static_cast<uint8_t>(~kHctEntFlagExtruded);
    state->currentEntity = &plain;
  }
  hctDrawPointOutline(drawing, outline, 0, matrices);
  if (state) state->currentEntity = entity;
}

// Widens the root view's output bounds by the outline as record 0 shows it, while they are
// gathered, no clip was in force before and the frame is not drawn (its strokes widen them).
void widenBounds(HctViewState* view, HctBlob* outline, const HctMatrix& m0, bool clipBefore) {
  HctViewState* root = hctViewOf(view->root);
  if (!root || root->extentsGathered || clipBefore || view->xclipFrame) return;
  if (view->paperMode && !view->layoutBlockFlag) return;  // model content under a viewport
  std::vector<HctPoint3d> points;
  if (!hctReadBlobPoints(outline, 3, &points)) return;
  for (const HctPoint3d& p : points) {
    HctPoint3d d;
    hctTransformPoint3d(p, m0, &d);
    if (std::isfinite(d.x) && std::isfinite(d.y)) hctWidenBounds(root, d.x, d.y);
  }
}

// Records 0 .. count - 1 as a mask.
uint64_t recordMask(int32_t count) {
  return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// Pushes the clip node of an outermost clipped reference: the boundary where it can clip,
// else a node equal to the one below, so that popping the record pops this node. False when
// no node could be pushed.
bool pushBoundaryNode(HctDrawing* drawing, HctViewState* view,
                      const HctSpatialFilterData& filter, const HctMatrix& blockTransform) {
  HctBlob* outline = hctClipBoundaryOutline(filter);
  std::vector<HctMatrix> matrices(static_cast<size_t>(view->recordCount));
  for (int32_t i = 0; i < view->recordCount; ++i) {
    hctMatrixMultiply(blockTransform, view->records[i].matrix, &matrices[i]);
  }
  bool pushed = false;
  if (outline) {
    const bool clipBefore = (view->clipFlags & kHctClipActive) != 0;
    if (view->xclipFrame) drawFrame(drawing, outline, matrices.data());
    const uint64_t keep = notSquareRecords(view, filter.extrusion);
    pushed = hctPushClipNode(view, outline, matrices.data(), keep) == 1;
    if (pushed && (~keep & recordMask(view->recordCount))) view->clipFlags |= kHctClipActive;
    if (pushed && !(keep & 1) && view->recordCount > 0) {
      widenBounds(view, outline, matrices[0], clipBefore);
    }
    hctBlobFree(outline);
  }
  return pushed || hctPushClipNode(view, nullptr, nullptr, ~uint64_t{0}) == 1;
}

}  // namespace

HctBlob* hctClipBoundaryOutline(const HctSpatialFilterData& filter) {
  const std::vector<HctPoint3d> points = boundaryCorners(filter);
  if (points.empty()) return nullptr;
  const HctMatrix b = storedTransform(filter.inverseBlockTransform);
  HctMatrix c = storedTransform(filter.clipTransform);
  if (!hctMatrixInvert(&c)) return nullptr;  // a non-finite B shows in the points
  HctMatrix m;
  hctMatrixMultiply(c, b, &m);
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = out != nullptr;
  for (const HctPoint3d& p : points) {
    if (!ok) break;
    HctPoint3d q;
    hctTransformPoint3d(p, m, &q);
    ok = hctIsFinitePoint(q) && hctStreamPutPoint3d(out, q.x, q.y, q.z) == 1;
  }
  if (out && hctStreamClose(out) != 1) ok = false;
  if (!ok) {
    if (blob) hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

void hctDrawPointChain(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                       int16_t colour, const HctMatrix* transforms) {
  if (!points || count < 1 || !transforms) return;
  hctSelectColor(drawing, colour);
  const int32_t chain = hctNextPatternSequence(drawing);
  for (int32_t i = 0; i < count; ++i) {
    HctPoint3d from = points[i], to = points[(i + 1) % count];
    hctEmitPrimitive(drawing, from, to, nullptr, transforms, nullptr, drawing, nullptr, chain,
                     0.0);
  }
}

int32_t hctDrawPointOutline(HctDrawing* drawing, HctBlob* points, int16_t colour,
                            const HctMatrix* transforms) {
  std::vector<HctPoint3d> chain;
  if (!points || !hctReadBlobPoints(points, 3, &chain) || chain.empty()) return 0;
  hctDrawPointChain(drawing, chain.data(), static_cast<int32_t>(chain.size()), colour,
                    transforms);
  return 1;
}

int32_t hctPushSpatialClip(HctDrawing* drawing, HctViewState* view, HctDrawing* filterDrawing,
                           const HctHandle& filterHandle, const HctHandle& secondHandle,
                           const HctMatrix& blockTransform) {
  if (!view || !filterDrawing) return 0;
  HctObjectRecord object;
  const uint16_t filterClass = hctClassSpatialFilter(filterDrawing);
  if (filterClass == 0 || !hctPeekObject(filterDrawing, filterHandle, &object) ||
      object.type != filterClass) {
    return 0;
  }
  const HctSpatialFilterData& filter = object.data.spatialFilter;
  if (filter.displayBoundary == 0) return 0;
  auto* record = static_cast<HctClipRecord*>(hctSysMalloc(sizeof(HctClipRecord)));
  if (!record) {
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return 0;
  }
  *record = HctClipRecord{view->clipRecords, filterDrawing, filterHandle, secondHandle,
                          blockTransform};
  view->clipRecords = record;
  if (hctHandleIsNull(secondHandle) &&
      !pushBoundaryNode(drawing, view, filter, blockTransform)) {
    view->clipRecords = record->next;
    hctSysFree(record);
    return 0;
  }
  return 1;
}
