/*
 * Turns one entity of a drawing into the outline of a clipping area, returned as a blob of x, y
 * pairs of doubles. hctBuildClipBoundary looks the entity up and takes one of two ways: a spline
 * is written straight into a blob by the spline drawing, while the other kinds gather points in a
 * vector that pointBlob checks and writes. Arcs, circles and bulged segments all pass through
 * hctArcBoundaryPoints, with one segment setting for the whole outline. A null blob means there is
 * no usable boundary, but an entity that was found is flagged and written back either way.
 */
#include "toolkit/render/detail/clip_boundary.h"

#include <cmath>
#include <memory>
#include <new>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/spline_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Bulges below this magnitude are straight segments.
constexpr double kFlatBulge = 5e-05;
// Vertex flag of a spline-frame control point.
constexpr int16_t kVertexFrameControl = 0x10;

struct EntityRecord {
  HctEntityHeader header;
  HctEntityData data;
};

// The entity list the clipping entity is looked for in.
HctList* layoutList(HctDrawing* drawing) {
  const HctViewState* view = hctViewOf(drawing);
  HctList* list = nullptr;
  if (view && !hctHandleIsNull(view->layoutBlock)) {
    list = hctSearchBlockByHandle(drawing, view->layoutBlock);
  }
  // Paper space stands in when there is no view, when the view names no block and when that block
  // is not found.
  return list ? list : drawing->paperSpace;
}

bool finite(const HctBoundaryVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.bulge);
}

// The arc a bulged segment from a to b stands for.
void bulgeArc(HctViewState* view, const HctBoundaryVertex& a, const HctBoundaryVertex& b,
              int32_t setting, std::vector<HctPoint2d>* out) {
  // A bulge is the tangent of a quarter of the arc's angle, so 1 gives 4 * atan(1) = pi, a half
  // circle. A negative bulge gives a negative angle and the arc runs clockwise.
  const double angle = 4.0 * std::atan(a.bulge);
  double cx = 0.0, cy = 0.0, radius = 0.0;
  // Without a centre the segment becomes a straight line to b. Written as !(radius > 0.0), the
  // test also catches a radius that is not a number.
  if (!hctBulgeArcCenter({a.x, a.y, 0.0}, {b.x, b.y, 0.0}, angle, &cx, &cy, &radius) ||
      !(radius > 0.0)) {
    out->push_back({b.x, b.y});
    return;
  }
  const double start = std::atan2(a.y - cy, a.x - cx);
  std::vector<HctPoint2d> arc;
  hctArcBoundaryPoints(view, cx, cy, start, start + angle, radius, setting, &arc);
  out->insert(out->end(), arc.begin() + 1, arc.end());  // the arc starts at a, written already
}

// The vertices of an LWPOLYLINE, as many as its count and its blob agree on.
std::vector<HctBoundaryVertex> lightweightVertices(const HctLwPolylineData& lw) {
  const bool bulges = (lw.flags & kHctLwBulges) != 0;
  // Each vertex is x, y, then the bulge if present, then two widths if present. With both, a
  // vertex takes 40 bytes, so a blob of 100 bytes holds 2 whole vertices whatever vertexCount
  // says.
  const int32_t perVertex = 2 + (bulges ? 1 : 0) + ((lw.flags & kHctLwWidths) ? 2 : 0);
  const int32_t held = lw.vertices ? hctBlobSize(lw.vertices) / (perVertex * 8) : 0;
  const int32_t count = lw.vertexCount < held ? lw.vertexCount : held;
  std::vector<HctBoundaryVertex> vertices;
  HctStream* in = count > 0 ? hctStreamOpenRead(lw.vertices) : nullptr;
  for (int32_t k = 0; in && k < count; ++k) {
    double values[5] = {0, 0, 0, 0, 0};
    // A failed read ends the loop but keeps the vertices read so far.
    if (!hctStreamReadRealArray(in, values, static_cast<size_t>(perVertex))) break;
    vertices.push_back({values[0], values[1], bulges ? values[2] : 0.0});
  }
  hctStreamFree(in);
  return vertices;
}

// The VERTEX entities that follow a POLYLINE (the list's cursor stands after it), without
// spline-frame control points; scratch receives each entity read.
std::vector<HctBoundaryVertex> heavyVertices(HctList* list, EntityRecord* scratch) {
  std::vector<HctBoundaryVertex> vertices;
  // The walk ends at the first entity that is not a VERTEX or at the end of the list, and it moves
  // the list's cursor.
  while (hctNextEntity(list, &scratch->header, &scratch->data) &&
         scratch->header.type == kHctEntVertex) {
    const HctVertexData& v = scratch->data.vertex;
    if (v.flags & kVertexFrameControl) continue;
    vertices.push_back({v.position.x, v.position.y, v.bulge});
  }
  return vertices;
}

// The boundary points of the entity read into record.
bool boundaryPoints(HctDrawing* drawing, HctList* list, EntityRecord* record, int32_t setting,
                    std::vector<HctPoint2d>* out) {
  // False means a kind without a boundary or an ellipse with bad numbers. True does not promise
  // enough points; pointBlob decides that.
  HctViewState* view = hctViewOf(drawing);
  const HctEntityData& d = record->data;
  switch (record->header.type) {
    case kHctEntCircle:
      // Both ends of the sweep are written, so the last point falls on the first again, up to
      // rounding.
      hctArcBoundaryPoints(view, d.circle.center.x, d.circle.center.y, 0.0, kTwoPi,
                           d.circle.radius, setting, out);
      return true;
    case kHctEntEllipse: {
      const HctEllipseData& e = d.ellipse;
      if (!hctIsFinitePoint(e.center) || !hctIsFinitePoint(e.majorAxis) ||
          !std::isfinite(e.ratio) || !std::isfinite(e.startParameter) ||
          !std::isfinite(e.endParameter)) {
        return false;
      }
      HctPoint3d major{};
      // This call also fills major, so it has to come before hctEllipseChordPoints. The chord
      // points are then carried through the frame and their z is dropped.
      const HctMatrix frame = hctEllipseFrame(e, &record->header, &major);
      std::vector<HctPoint3d> points;
      hctEllipseChordPoints(view, e, major, &record->header, &points);
      for (const HctPoint3d& p : points) {
        HctPoint3d w;
        hctTransformPoint3d(p, frame, &w);
        out->push_back({w.x, w.y});
      }
      return true;
    }
    case kHctEntRegion:
      hctRegionBoundaryPoints(d.solidModel.satText, setting, out);
      return true;
    case kHctEntPolyline: {
      // The vertices are read into a separate record, because hctBuildClipBoundary still has to
      // write the polyline's own record back.
      auto scratch = std::make_unique<EntityRecord>();
      hctPolylineBoundaryPoints(view, heavyVertices(list, scratch.get()), setting, out);
      return true;
    }
    default:
      // The type number of an LWPOLYLINE is looked up per drawing, so it cannot be a case label.
      if (record->header.type != hctClassLwPolyline(drawing)) return false;
      hctPolylineBoundaryPoints(view, lightweightVertices(d.lwPolyline), setting, out);
      return true;
  }
}

// The points as a blob of 2D points; null when fewer than three or not finite.
HctBlob* pointBlob(const std::vector<HctPoint2d>& points) {
  // One bad point rejects the whole outline, and this is settled before any blob exists.
  if (points.size() < 3) return nullptr;
  for (const HctPoint2d& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
  }
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = out != nullptr;
  for (size_t k = 0; ok && k < points.size(); ++k) {
    const double xy[2] = {points[k].x, points[k].y};
    ok = hctStreamWrite(out, xy, sizeof xy) == 1;
  }
  // The stream is closed even after a failed write, and the blob is handed to the caller only if
  // every step succeeded.
  if (out && hctStreamClose(out) != 1) ok = false;
  if (!ok && blob) {
    hctBlobFree(blob);
    blob = nullptr;
  }
  return blob;
}

// The spline's chord points written straight into a new blob.
HctBlob* splineBoundary(HctDrawing* drawing, const HctSplineData& spline, int32_t setting) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  const HctSplineOutput output{nullptr, nullptr, out};
  // The conditions run in order: draw, close, then measure the blob. The least size is three
  // points of two doubles, 48 bytes, the same minimum as in pointBlob.
  const bool ok = out && hctDrawSpline(drawing, &spline, nullptr, nullptr, nullptr, 0, nullptr,
                                       nullptr, setting, &output) == 1 &&
                  hctStreamClose(out) == 1 && hctBlobSize(blob) >= 3 * 16;
  if (!ok && blob) {
    if (out) hctStreamFree(out);
    hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

}  // namespace

void hctArcBoundaryPoints(HctViewState* view, double cx, double cy, double start, double end,
                          double radius, int32_t setting, std::vector<HctPoint2d>* out) {
  // Bad input adds no points at all, so out stays as it was.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(start) ||
      !std::isfinite(end) || !std::isfinite(radius)) {
    return;
  }
  const int32_t n = hctArcSegmentCount(view, end - start, radius, setting);
  // The division needs a segment count of at least 1. From 0 to pi in 4 segments the loop writes 5
  // points, both ends included; a sweep with end below start gives a negative step and runs
  // clockwise.
  const double step = (end - start) / n;
  for (int32_t k = 0; k <= n; ++k) {
    const double angle = start + step * k;
    out->push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
}

void hctPolylineBoundaryPoints(HctViewState* view, const std::vector<HctBoundaryVertex>& vertices,
                               int32_t setting, std::vector<HctPoint2d>* out) {
  std::vector<HctBoundaryVertex> kept;
  for (const HctBoundaryVertex& v : vertices) {
    if (!finite(v)) continue;
    // Two vertices in one place span no chord to build an arc on. The first of them stays, with
    // its own bulge.
    if (!kept.empty() && kept.back().x == v.x && kept.back().y == v.y) continue;
    kept.push_back(v);
  }
  if (kept.empty()) return;
  out->push_back({kept[0].x, kept[0].y});
  for (size_t k = 1; k < kept.size(); ++k) {
    // A bulge belongs to the segment that starts at its vertex, hence the look at the previous
    // one.
    if (std::fabs(kept[k - 1].bulge) >= kFlatBulge) {
      bulgeArc(view, kept[k - 1], kept[k], setting, out);
    } else {
      out->push_back({kept[k].x, kept[k].y});
    }
  }
  // Only a curved closing segment is written out; a straight one is left implied between the last
  // point and the first. Two vertices with bulge 1 each thus give a full circle.
  if (kept.size() > 1 && std::fabs(kept.back().bulge) >= kFlatBulge) {
    bulgeArc(view, kept.back(), kept[0], setting, out);
  }
}

HctBlob* hctBuildClipBoundary(HctDrawing* drawing, const HctHandle& entity) {
  HctList* list = drawing ? layoutList(drawing) : nullptr;
  if (!list || hctHandleIsNull(entity)) return nullptr;
  auto record = std::make_unique<EntityRecord>();
  // Up to here a failure leaves the entity untouched.
  if (hctGetEntityByHandle(drawing, list, entity, &record->header, &record->data) != 1) {
    return nullptr;
  }
  record->header.flags |= kHctEntFlagClipBoundary;
  const int32_t setting = hctCurveSegments();
  HctBlob* boundary = nullptr;
  if (record->header.type == kHctEntSpline) {
    boundary = splineBoundary(drawing, record->data.spline, setting);
  } else {
    std::vector<HctPoint2d> points;
    try {
      // If memory runs out while points are gathered, the boundary is null but the write below
      // still takes place.
      if (boundaryPoints(drawing, list, record.get(), setting, &points)) boundary = pointBlob(points);
    } catch (const std::bad_alloc&) {
      boundary = nullptr;
    }
  }
  // The record goes back by handle, so it does not matter that reading a polyline's vertices moved
  // the cursor. The caller owns the blob returned.
  hctWriteEntity(drawing, list, entity, &record->header, &record->data);
  return boundary;
}
