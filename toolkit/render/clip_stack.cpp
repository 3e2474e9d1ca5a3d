#include "toolkit/render/detail/clip_stack.h"

#include <cstring>
#include <vector>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"

namespace {

bool rectanglePolygon(const HctDeviceBox& box, HctPolygon* out) {
  const HctVertex corners[4] = {
      {box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  return hctPolygonFromVertices(out, 4, corners) != nullptr;
}

// Reads a blob of points of pointSize doubles each (x and y first). False when the blob is
// not a whole number of points or cannot be read.
bool readBlobPoints(HctBlob* blob, int doublesPerPoint, std::vector<HctVertex>* points) {
  const int32_t size = hctBlobSize(blob);
  const int32_t pointBytes = doublesPerPoint * static_cast<int32_t>(sizeof(double));
  if (size < 0 || size % pointBytes != 0) return false;
  const int32_t count = size / pointBytes;
  HctStream* stream = hctStreamOpenRead(blob);
  if (!stream) return count == 0;
  bool ok = true;
  try {
    points->reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count && ok; ++k) {
      double values[3] = {};
      ok = hctStreamRead(stream, values, static_cast<size_t>(pointBytes)) == 1;
      if (ok) points->push_back(HctVertex{values[0], values[1]});
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  hctStreamFree(stream);
  return ok;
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

int32_t hctViewportClipPolygon(HctViewState* view, int32_t i) {
  if (!view || !view->clipNodes || i < 0 || i >= view->clipNodes->polygonCount) return 0;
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
  bool ok = readBlobPoints(record.clipBoundary, 2, &ring);
  if (ok) {
    const HctMatrix& m = view->records[0].matrix;
    for (HctVertex& v : ring) {
      HctPoint4d p{v.x, v.y, record.paperCenter.z, 1.0}, q{};
      hctTransformPoint(p, m, &q);
      v = HctVertex{q.x, q.y};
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

int32_t hctPushClipNode(HctViewState* view, HctBlob* boundary, const HctMatrix* matrices) {
  if (!view) return 0;
  std::vector<HctVertex> points;
  if (boundary && !readBlobPoints(boundary, 3, &points)) {
    reportShortage();
    return 0;
  }
  auto* node = static_cast<HctClipNode*>(hctSysMalloc(sizeof(HctClipNode)));
  if (!node) {
    reportShortage();
    hctReportFatal(2);
    return 0;
  }
  std::memset(node, 0, sizeof *node);
  node->polygonCount = view->recordCount;
  node->next = view->clipNodes;
  view->clipNodes = node;
  bool ok = true;
  for (int32_t i = 0; i < node->polygonCount && ok; ++i) {
    if (!boundary) {
      ok = hctViewportClipPolygon(view, i) == 1;
      continue;
    }
    std::vector<HctVertex> mapped;
    try {
      mapped = points;
    } catch (const std::bad_alloc&) {
      ok = false;
      break;
    }
    if (matrices) {
      for (HctVertex& v : mapped) {
        HctPoint4d p{v.x, v.y, 0.0, 1.0}, q{};
        hctTransformPoint(p, matrices[i], &q);
        v = HctVertex{q.x, q.y};
      }
    }
    HctPolygon base{};
    HctPolygon* below = node->next ? &node->next->polygons[i] : nullptr;
    if (!below) {
      if (!rectanglePolygon(view->records[i].clampedRect, &base)) {
        ok = false;
        break;
      }
      below = &base;
    }
    ok = intersectRing(mapped, below, &node->polygons[i]);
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
  HctClipNode* node = view->clipNodes;
  view->clipNodes = node->next;
  for (int32_t i = 0; i < node->polygonCount; ++i) hctPolygonFree(&node->polygons[i]);
  hctSysFree(node);
}

int32_t hctClipInForce(const HctViewState* view) {
  return view && view->clipNodes && view->clipNodes->next ? 1 : 0;
}

void hctPopClipRecord(HctViewState* view) {
  if (!view || !view->clipRecords) return;
  HctClipRecord* record = view->clipRecords;
  if (hctHandleIsNull(record->secondHandle)) hctPopClipNode(view);
  view->clipRecords = record->next;
  hctSysFree(record);
  if (!view->clipRecords) view->clipFlags &= static_cast<uint8_t>(~kHctClipActive);
}
