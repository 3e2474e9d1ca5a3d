/*
 * Builds, copies, inspects and intersects polygon and strip records, and tests points against
 * polygons. The functions that build polygons go through hctPolygonAppendContour, which replaces
 * the outer arrays only once all its allocations have succeeded; on a failure midway they free
 * what they had built. The intersection and strip wrappers turn a failed clip into -1, which keeps
 * it apart from an empty result of 0. Both polygon point tests share one edge test and add up
 * contours, external ones as 1 and holes as -1.
 */
#include "common/polygon_clip/polygon_glue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/clip_report.h"

namespace {

void setEmpty(HctPolygon* polygon) { *polygon = HctPolygon{0, nullptr, nullptr}; }

// Also false for a null or empty polygon, so the accessors can index contours without further
// checks.
bool isValidContourIndex(const HctPolygon* polygon, int32_t contour) {
  return polygon && polygon->contours && contour >= 0 && contour < polygon->contourCount;
}

bool isValidStripIndex(const HctTristrip* strips, int32_t strip) {
  return strips && strips->strips && strip >= 0 && strip < strips->stripCount;
}

// A new vertex array of count vertices, a copy of source when given, else zeros. Null for
// count 0; sets `failed` when memory is short.
HctVertex* newVertexArray(int32_t count, const HctVertex* source, bool& failed) {
  // Null alone is ambiguous, since an empty contour has no array either; the flag tells a shortage
  // apart.
  failed = false;
  if (count <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(count) * sizeof(HctVertex);
  auto* vertices = static_cast<HctVertex*>(hctClipAlloc(bytes));
  if (!vertices) {
    failed = true;
    return nullptr;
  }
  if (source) std::memcpy(vertices, source, bytes); else std::memset(vertices, 0, bytes);
  return vertices;
}

// 1 when p lies within tolerance of the segment a-b.
// True when p lies clearly farther than tolerance from the box of a-b on one axis (the
// margin absorbs rounding), so the distance test below cannot pass. NaN never qualifies.
bool farFromBox(double p, double a, double b, double tolerance) {
  // With tolerance 0.5 and a box from 0 to 10, the margin is just over 1: 11.5 is dropped here,
  // while 10.8 goes on to the exact test and fails there.
  const double margin = 2.0 * std::fabs(tolerance) + 1e-12 * (std::fabs(a) + std::fabs(b) + std::fabs(p));
  return p < std::min(a, b) - margin || p > std::max(a, b) + margin;
}

bool isNearSegment(const HctVertex& p, const HctVertex& a, const HctVertex& b, double tolerance) {
  if (farFromBox(p.x, a.x, b.x, tolerance) || farFromBox(p.y, a.y, b.y, tolerance)) return false;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0.0;
  // t is the position of p's projection along a-b, clamped to the segment's ends. For a (0, 0), b
  // (10, 0) and p (12, 1), 120 / 100 = 1.2 becomes 1, and the distance is measured to b: about
  // 2.24. A segment of length 0 keeps t at 0 and measures to a, with no division by zero.
  if (lengthSquared > 0.0) t = std::fmin(1.0, std::fmax(0.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared));
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey) <= tolerance;
}

}  // namespace

// Grows the polygon by building both outer arrays anew with one more entry. Earlier contours keep
// their vertex arrays, as only the records pointing to them are copied. The returned pointer lies
// inside the new contour array, so the next append to this polygon makes it stale.
HctVertexList* hctPolygonAppendContour(HctPolygon* polygon, int32_t count,
                                       const HctVertex* vertices, int32_t hole) {
  // The upper limit on contourCount keeps the increment at the end from overflowing.
  if (!polygon || count < 0 || polygon->contourCount < 0 ||
      polygon->contourCount == std::numeric_limits<int32_t>::max() ||
      (polygon->contourCount > 0 && (!polygon->contours || !polygon->holeFlags))) {
    hctClipReportFailure(kHctClipFailed);
    return nullptr;
  }
  const size_t oldCount = static_cast<size_t>(polygon->contourCount);
  bool failed = false;
  HctVertex* copy = newVertexArray(count, vertices, failed);
  auto* holes = static_cast<int32_t*>(hctClipAlloc((oldCount + 1) * sizeof(int32_t)));
  auto* contours = static_cast<HctVertexList*>(hctClipAlloc((oldCount + 1) * sizeof(HctVertexList)));
  // The polygon has not been touched up to here, so a shortage leaves it as it was.
  if (failed || !holes || !contours) {
    hctClipFree(copy);
    hctClipFree(holes);
    hctClipFree(contours);
    hctClipReportNoMemory();
    return nullptr;
  }
  if (oldCount > 0) {
    std::memcpy(holes, polygon->holeFlags, oldCount * sizeof(int32_t));
    std::memcpy(contours, polygon->contours, oldCount * sizeof(HctVertexList));
  }
  holes[oldCount] = hole;
  contours[oldCount] = HctVertexList{count, copy};
  // Only the outer arrays are freed; the vertex arrays now belong to the copied records.
  hctClipFree(polygon->holeFlags);
  hctClipFree(polygon->contours);
  polygon->holeFlags = holes;
  polygon->contours = contours;
  polygon->contourCount += 1;
  return &contours[oldCount];
}

HctVertexList* hctPolygonFromVertices(HctPolygon* out, int32_t count, const HctVertex* vertices) {
  if (!out) {
    hctClipReportFailure(kHctClipFailed);
    return nullptr;
  }
  // The append reads the existing count and arrays, so whatever out held before must be cleared
  // first.
  setEmpty(out);
  return hctPolygonAppendContour(out, count, vertices, 0);
}

int32_t hctPolygonNew(HctPolygon* out, int32_t contourCount, const int32_t* vertexCounts) {
  if (!out || contourCount < 0 || (contourCount > 0 && !vertexCounts)) {
    if (out) setEmpty(out);
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  setEmpty(out);
  for (int32_t c = 0; c < contourCount; ++c) {
    // A negative count is refused by the append, which also reports the failure, so none is
    // reported here. Every append copies the earlier records again: 4 contours cost 0 + 1 + 2 + 3
    // = 6 record copies.
    if (!hctPolygonAppendContour(out, vertexCounts[c], nullptr, 0)) {
      hctPolygonFree(out);
      return 0;
    }
  }
  return 1;
}

int32_t hctPolygonCopy(HctPolygon* destination, const HctPolygon* source) {
  // Copying a record onto itself must stop here, as setEmpty below would lose its arrays.
  if (destination == source) return destination ? 1 : 0;
  if (!destination || !source || source->contourCount < 0 ||
      (source->contourCount > 0 && !source->contours)) {
    if (destination) setEmpty(destination);
    hctClipReportFailure(kHctClipFailed);
    return 0;
  }
  setEmpty(destination);
  for (int32_t c = 0; c < source->contourCount; ++c) {
    const HctVertexList& contour = source->contours[c];
    // A source without hole flags is accepted, and its contours are copied as external.
    const int32_t hole = source->holeFlags ? source->holeFlags[c] : 0;
    // Without this check the append would take the null array as a request for zeros and the copy
    // would silently differ from the source.
    if (contour.count > 0 && !contour.vertices) {
      hctPolygonFree(destination);
      hctClipReportFailure(kHctClipFailed);
      return 0;
    }
    if (!hctPolygonAppendContour(destination, contour.count, contour.vertices, hole)) {
      hctPolygonFree(destination);
      return 0;
    }
  }
  return 1;
}

void hctPolygonRelease(HctPolygon* polygon) { hctPolygonFree(polygon); }

int32_t hctPolygonContourCount(const HctPolygon* polygon) {
  return polygon && polygon->contourCount > 0 ? polygon->contourCount : 0;
}

int32_t hctPolygonVertexCount(const HctPolygon* polygon, int32_t contour) {
  return isValidContourIndex(polygon, contour) ? polygon->contours[contour].count : 0;
}

// Returns the polygon's own array, not a copy: writes through it change the polygon, and
// hctPolygonFree ends its life.
HctVertex* hctPolygonVertices(const HctPolygon* polygon, int32_t contour) {
  return isValidContourIndex(polygon, contour) ? polygon->contours[contour].vertices : nullptr;
}

int32_t hctPolygonIntersect(HctPolygon* subject, HctPolygon* clip, HctPolygon* result) {
  // An intersection that is merely empty returns 0 below, so callers can tell it from a failure.
  if (!hctPolygonClip(hctClipIntersection, subject, clip, result)) return -1;
  return result->contourCount;
}

int32_t hctTristripIntersect(const HctPolygon* subject, const HctPolygon* clip,
                             HctTristrip* strips) {
  if (!hctTristripClip(hctClipIntersection, subject, clip, strips)) return -1;
  return strips->stripCount;
}

int32_t hctPolygonTristrips(const HctPolygon* polygon, HctTristrip* strips) {
  if (!hctPolygonToTristrip(polygon, strips)) return -1;
  return strips->stripCount;
}

void hctTristripRelease(HctTristrip* strips) { hctTristripFree(strips); }

int32_t hctTristripCount(const HctTristrip* strips) {
  return strips && strips->stripCount > 0 ? strips->stripCount : 0;
}

int32_t hctTristripVertexCount(const HctTristrip* strips, int32_t strip) {
  return isValidStripIndex(strips, strip) ? strips->strips[strip].count : 0;
}

HctVertex* hctTristripVertices(const HctTristrip* strips, int32_t strip) {
  return isValidStripIndex(strips, strip) ? strips->strips[strip].vertices : nullptr;
}

namespace {

// One edge's share of the even-odd test: true when point lies on the edge within tolerance;
// otherwise flips inside when the ray to the right of point crosses it.
bool edgeTouchesOrFlips(const HctVertex& point, const HctVertex& prev, const HctVertex& cur,
                        double tolerance, bool& inside) {
  if (isNearSegment(point, prev, cur, tolerance)) return true;
  // An end exactly at point.y counts as not above, so a ray through a shared vertex is not counted
  // twice. At height 5, an edge from 0 to 5 does not cross and the next one from 5 to 10 does. A
  // horizontal edge fails the test too, which keeps the divisor below from being 0.
  if ((cur.y > point.y) != (prev.y > point.y)) {
    // The x where the edge meets the ray's height. For prev (0, 0), cur (4, 8) and point (0, 4) it
    // is 4 + (-4)(-4) / (-8) = 2, and 0 < 2 flips inside.
    const double x = cur.x + (prev.x - cur.x) * (point.y - cur.y) / (prev.y - cur.y);
    if (std::fabs(point.x - x) < tolerance) return true;
    if (point.x < x) inside = !inside;
  }
  return false;
}

}  // namespace

int32_t hctPointInContour(HctVertex point, int32_t count, const HctVertex* vertices,
                          double tolerance) {
  if (count <= 0 || !vertices) return 0;
  bool inside = false;
  // Starting from the last vertex makes the first edge the one that closes the ring.
  const HctVertex* prev = &vertices[count - 1];
  for (int32_t i = 0; i < count; prev = &vertices[i], ++i) {
    // A touch settles the answer at once, whatever inside holds so far.
    if (edgeTouchesOrFlips(point, *prev, vertices[i], tolerance, inside)) return 1;
  }
  return inside ? 1 : 0;
}

int32_t hctPointInPolygonEdges(double x, double y, const HctPolygon* polygon, const int32_t* edges,
                               int32_t edgeCount, int32_t stride, double tolerance) {
  if (!polygon || polygon->contourCount <= 0 || !polygon->contours) return 0;
  int64_t sum = 0;
  const HctVertex point{x, y};
  for (int32_t e = 0; e < edgeCount;) {
    // A record starts at stride * e: with stride 3, record 2 has its contour at index 6 and its
    // edge at index 7.
    const int32_t c = edges[stride * e];
    const HctVertexList& contour = polygon->contours[c];
    bool inside = false, touches = false;
    // Takes in the run of records of one contour. Records of a contour split over two runs would
    // be judged as two separate rings, hence the grouping. After a touch the loop still steps
    // through the rest of the run, but tests no more edges.
    for (; e < edgeCount && edges[stride * e] == c; ++e) {
      const int32_t k = edges[stride * e + 1];
      // Edge k ends at vertex k, so edge 0 starts at the last vertex.
      const HctVertex& prev = contour.vertices[k == 0 ? contour.count - 1 : k - 1];
      touches = touches || edgeTouchesOrFlips(point, prev, contour.vertices[k], tolerance, inside);
    }
    if (touches || inside) sum += polygon->holeFlags && polygon->holeFlags[c] ? -1 : 1;
  }
  return sum > 0 ? 1 : 0;
}

int32_t hctPointInPolygon(double x, double y, const HctPolygon* polygon, double tolerance) {
  if (!polygon || polygon->contourCount <= 0 || !polygon->contours) return 0;
  int64_t sum = 0;
  const HctVertex point{x, y};
  for (int32_t c = 0; c < polygon->contourCount; ++c) {
    const HctVertexList& contour = polygon->contours[c];
    if (!hctPointInContour(point, contour.count, contour.vertices, tolerance)) continue;
    // A point inside an external contour and its hole gets 1 - 1 = 0 and is outside; a further
    // external contour within the hole brings the sum back to 1. Touching a ring counts as being
    // in it, for holes as well.
    sum += polygon->holeFlags && polygon->holeFlags[c] ? -1 : 1;
  }
  return sum > 0 ? 1 : 0;
}
