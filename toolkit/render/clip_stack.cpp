/*
 * Keeps a view's stack of clip nodes, each holding one clip polygon per view record. A push
 * intersects a boundary with the polygons of the node below, or with the record's clamped
 * rectangle when there is none, and a pop frees the top node. Each change of the stack raises the
 * clip generation in the render state, by which the cached bounds here and the edge bands notice
 * that their polygon is stale.
 */
#include "toolkit/render/detail/clip_stack.h"

#include <cstring>
#include <vector>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/render_state.h"

namespace {

// Bumped by every change of a clip polygon (see hctClipGeneration).
// Marks the clip polygons changed; the edge-band cache then builds its bands anew.
void nextClipGeneration() {
  if (HctRenderState* state = hctRenderState()) ++state->clipGeneration;
}

bool rectanglePolygon(const HctDeviceBox& box, HctPolygon* out) {
  const HctVertex corners[4] = {
      {box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  return hctPolygonFromVertices(out, 4, corners) != nullptr;
}

// result := boundary points intersected with base. False on failure (result empty).
bool intersectRing(const std::vector<HctVertex>& ring, HctPolygon* base, HctPolygon* result) {
  HctPolygon ringPolygon{};
  if (!ring.empty() &&
      !hctPolygonFromVertices(&ringPolygon, static_cast<int32_t>(ring.size()), ring.data())) {
    return false;
  }
  const bool ok = hctPolygonClip(hctClipIntersection, &ringPolygon, base, result) == 1;
  hctPolygonFree(&ringPolygon);
  return ok;
}

void reportShortage() { hctSetLastError(kHctErrGeneral); }

}  // namespace

// Appends the blob's points, 2 or 3 doubles each; z stays 0 for 2. With 3 doubles a point takes 24
// bytes, so 72 bytes give three points and 70 are refused. After a failed read the points already
// appended remain.
bool hctReadBlobPoints(HctBlob* blob, int doublesPerPoint, std::vector<HctPoint3d>* points) {
  const int32_t size = hctBlobSize(blob);
  const int32_t pointBytes = doublesPerPoint * static_cast<int32_t>(sizeof(double));
  if (doublesPerPoint < 2 || doublesPerPoint > 3 || size < 0 || size % pointBytes != 0) {
    return false;
  }
  const int32_t count = size / pointBytes;
  HctStream* stream = hctStreamOpenRead(blob);
  // No stream is acceptable only for an empty blob.
  if (!stream) return count == 0;
  bool ok = true;
  try {
    points->reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count && ok; ++k) {
      double values[3] = {};
      ok = hctStreamRead(stream, values, static_cast<size_t>(pointBytes)) == 1;
      if (ok) points->push_back(HctPoint3d{values[0], values[1], values[2]});
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  hctStreamFree(stream);
  return ok;
}

uint64_t hctClipGeneration() {
  const HctRenderState* state = hctRenderState();
  return state ? state->clipGeneration : 0;
}

// Each slot has its own entry, so going through the slots in turn does not evict the others'
// bounds. The returned reference shows new values once its slot is recomputed.
const HctClipBounds& hctClipNodeBounds(const HctViewState* view, int32_t slot, const HctPolygon& polygon) {
  const uint64_t generation = hctClipGeneration();
  HctClipBoundsCache& cache = hctRenderState()->work->clipBounds[slot];
  if (cache.generation != generation || cache.view != view || cache.polygon != &polygon) {
    cache.generation = generation;
    cache.view = view;
    cache.polygon = &polygon;
    cache.bounds = hctClipBounds(polygon);
  }
  return cache.bounds;
}

// Rebuilds polygon i of the top node in place: the record's clamped rectangle, cut by its clip
// boundary if it has one. When the boundary fails, the result is 0 although the rectangle is
// stored, and hctPushClipNode then drops its whole node.
int32_t hctViewportClipPolygon(HctViewState* view, int32_t i) {
  if (!view || !view->clipNodes || i < 0 || i >= view->clipNodes->polygonCount) return 0;
  nextClipGeneration();
  HctPolygon* target = &view->clipNodes->polygons[i];
  hctPolygonFree(target);
  const HctViewportRecord& record = view->records[i];
  HctPolygon rect{};
  if (!rectanglePolygon(record.clampedRect, &rect)) {
    reportShortage();
    return 0;
  }
  if (!record.clipBoundary) {
    *target = rect;
    return 1;
  }
  std::vector<HctVertex> ring;
  std::vector<HctPoint3d> points;
  bool ok = hctReadBlobPoints(record.clipBoundary, 2, &points);
  if (ok) {
    // Record 0's matrix maps the boundary, whichever record i is.
    const HctMatrix& m = view->records[0].matrix;
    for (const HctPoint3d& v : points) {
      HctPoint4d p{v.x, v.y, record.paperCenter.z, 1.0}, q{};
      hctTransformPoint(p, m, &q);
      ring.push_back(HctVertex{q.x, q.y});
    }
    HctPolygon clipped{};
    ok = intersectRing(ring, &rect, &clipped);
    if (ok) {
      hctPolygonFree(&rect);
      *target = clipped;
      return 1;
    }
  }
  *target = rect;  // an unreadable boundary leaves the rectangle
  reportShortage();
  return 0;
}

int32_t hctPushClipNode(HctViewState* view, HctBlob* boundary, const HctMatrix* matrices,
                        uint64_t keepBelow) {
  if (!view) return 0;
  std::vector<HctPoint3d> points;
  // Read before the node is linked, so a bad boundary leaves the stack as it was.
  if (boundary && !hctReadBlobPoints(boundary, 3, &points)) {
    reportShortage();
    return 0;
  }
  nextClipGeneration();
  auto* node = static_cast<HctClipNode*>(hctSysMalloc(sizeof(HctClipNode)));
  if (!node) {
    reportShortage();
    hctReportFatal(2);
    return 0;
  }
  // Zeroed polygons let hctPopClipNode free a node that was only partly filled.
  std::memset(node, 0, sizeof *node);
  node->polygonCount = view->recordCount;
  node->next = view->clipNodes;
  // Linked before it is filled, because hctViewportClipPolygon writes to the top node and the
  // failure path pops it.
  view->clipNodes = node;
  bool ok = true;
  for (int32_t i = 0; i < node->polygonCount && ok; ++i) {
    HctPolygon* below =
        node->next && i < node->next->polygonCount ? &node->next->polygons[i] : nullptr;
    // A set bit i copies the polygon below unchanged, ignoring the boundary: keepBelow 5 keeps
    // records 0 and 2. Shifting by 64 or more is undefined, hence the limit on i.
    if (below && i < 64 && (keepBelow >> i & 1)) {
      ok = hctPolygonCopy(&node->polygons[i], below) != 0;
      continue;
    }
    if (!boundary) {
      ok = hctViewportClipPolygon(view, i) == 1;
      continue;
    }
    std::vector<HctVertex> mapped;
    try {
      mapped.reserve(points.size());
      for (const HctPoint3d& v : points) {
        HctPoint4d p{v.x, v.y, v.z, 1.0}, q{};
        if (matrices) hctTransformPoint(p, matrices[i], &q);
        mapped.push_back(matrices ? HctVertex{q.x, q.y} : HctVertex{v.x, v.y});
      }
    } catch (const std::bad_alloc&) {
      ok = false;
      break;
    }
    HctPolygon base{};
    if (!below) {
      if (!rectanglePolygon(view->records[i].clampedRect, &base)) {
        ok = false;
        break;
      }
      below = &base;
    }
    ok = intersectRing(mapped, below, &node->polygons[i]);
    // Frees only the rectangle made here; a polygon from the node below stays with that node.
    hctPolygonFree(&base);
  }
  if (!ok) {
    hctPopClipNode(view);
    reportShortage();
    return 0;
  }
  return 1;
}

void hctPopClipNode(HctViewState* view) {
  if (!view || !view->clipNodes) return;
  nextClipGeneration();
  HctClipNode* node = view->clipNodes;
  view->clipNodes = node->next;
  for (int32_t i = 0; i < node->polygonCount; ++i) hctPolygonFree(&node->polygons[i]);
  hctSysFree(node);
}

void hctPopClipRecord(HctViewState* view) {
  if (!view || !view->clipRecords) return;
  HctClipRecord* record = view->clipRecords;
  // Only a record with a null secondHandle takes a clip node off with it.
  if (hctHandleIsNull(record->secondHandle)) hctPopClipNode(view);
  view->clipRecords = record->next;
  hctSysFree(record);
  if (!view->clipRecords) view->clipFlags &= static_cast<uint8_t>(~kHctClipActive);
}
