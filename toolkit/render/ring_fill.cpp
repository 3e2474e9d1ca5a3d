// Ring operations of the fills: projection, duplicate removal, the floating-point window
// clipper of solids, and the hand-over of rings and triangles to the device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/clip/prepared_clip.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kOnEdge = 1e-10;

bool nearlySame(const HctVertex& p, const HctVertex& q) {
  return std::fabs(p.x - q.x) <= kOnEdge && std::fabs(p.y - q.y) <= kOnEdge;
}

bool finiteVertex(const HctVertex& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double turn(const HctVertex& p0, const HctVertex& p1, const HctVertex& p2) {
  return (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
}

// Orientation of a ring from its first corner that turns (the first three points, unless
// they are collinear): 1 or -1; 0 when every point lies on one line.
int32_t ringOrientation(const HctVertex* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = hctSignTol(turn(p[i], p[(i + 1) % n], p[(i + 2) % n]));
    if (s != 0) return s;
  }
  return 0;
}

// A quick reject: every point on the far side of one window side.
bool whollyOutside(const HctDeviceBox& w, const HctVertex* p, int32_t n) {
  bool right = true, left = true, above = true, below = true;
  for (int32_t i = 0; i < n; ++i) {
    right = right && p[i].x >= w.x1;
    left = left && p[i].x <= w.x0;
    above = above && p[i].y >= w.y1;
    below = below && p[i].y <= w.y0;
  }
  return right || left || above || below;
}

// One pass against the window edge from e0 to e1 (inside on its left). Returns the new count.
int32_t clipAgainstEdge(const HctVertex& e0, const HctVertex& e1, const HctVertex* in, int32_t n,
                        HctVertex* out) {
  const double a = e0.y - e1.y, b = e1.x - e0.x, c = -e0.x * a - e0.y * b;
  auto f = [&](const HctVertex& p) { return a * p.x + b * p.y + c; };
  int32_t count = 0;
  HctVertex previous = in[n - 1];
  double fPrevious = f(previous);
  int32_t sidePrevious = hctSignTol(fPrevious);
  for (int32_t i = 0; i < n; ++i) {
    const HctVertex& current = in[i];
    const double fCurrent = f(current);
    const int32_t sideCurrent = hctSignTol(fCurrent);
    if (sidePrevious >= 0) out[count++] = previous;
    if (sidePrevious != 0 && sideCurrent != 0 && sidePrevious != sideCurrent) {
      const double wp = std::fabs(fCurrent), wc = std::fabs(fPrevious);
      out[count++] = {(wp * previous.x + wc * current.x) / (wp + wc),
                      (wp * previous.y + wc * current.y) / (wp + wc)};
    }
    previous = current;
    fPrevious = fCurrent;
    sidePrevious = sideCurrent;
  }
  return count;
}

int32_t roundOut(double v) { return hctTruncateToDevice(v + 0.1); }

HctDevicePoint truncatePoint(const HctVertex& v) {
  return {hctTruncateToDevice(v.x), hctTruncateToDevice(v.y)};
}

bool needsTriangles(const HctPolygon& polygon) {
  for (int32_t c = 0; c < polygon.contourCount; ++c) {
    if (polygon.contours[c].count > kHctLargestFilledContour) return true;
    if (polygon.holeFlags && polygon.holeFlags[c]) return true;
  }
  return false;
}

// A one-contour polygon record over caller-owned vertices (read only by the clipper).
struct RingPolygon {
  int32_t hole = 0;
  HctVertexList list{};
  HctPolygon polygon{};
  RingPolygon(const HctVertex* points, int32_t count) {
    list = {count, const_cast<HctVertex*>(points)};
    polygon = {1, &hole, &list};
  }
};

}  // namespace

void hctTruncatePoints(const HctVertex* from, int32_t count, HctDevicePoint* to) {
  static_assert(sizeof(HctDevicePoint) == 2 * sizeof(int32_t), "a device point is an x, y pair");
  for (int32_t i = 0; i < count; ++i) {
#if defined(__SSE2__)
    // Both coordinates truncated at once where both lie inside the 32-bit range (a NaN lies
    // in no range), the clamps taken one by one otherwise.
    const __m128d v = _mm_loadu_pd(&from[i].x);
    const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(v, _mm_set1_pd(-2147483649.0)),
                                      _mm_cmplt_pd(v, _mm_set1_pd(2147483648.0)));
    if (_mm_movemask_pd(inside) == 3) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&to[i]), _mm_cvttpd_epi32(v));
      continue;
    }
#endif
    to[i] = truncatePoint(from[i]);
  }
}

int32_t hctSignTol(double x) {
  if (x > kOnEdge) return 1;
  if (x >= -kOnEdge) return 0;
  return -1;
}

void hctRemoveDuplicatePoints(HctVertex* points, int32_t* count) {
  if (!points || !count || *count <= 0) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < *count; ++i) {
    if (i + 1 < *count && nearlySame(points[i], points[i + 1])) continue;
    points[kept++] = points[i];
  }
  if (kept > 1 && nearlySame(points[kept - 1], points[0])) --kept;
  *count = kept;
}

HctDeviceBox hctSolidWindow(const HctViewState* view, int32_t slot) {
  if (!view || slot < 0 || slot >= kHctMaxViewportRecords) return {0, 0, 0, 0};
  const HctDeviceBox& r = view->records[slot].clampedRect;
  return {r.x0, r.y0, r.x1 - 0.5, r.y1 - 0.5};
}

int32_t hctClipRingToViewport(const HctDeviceBox& window, int32_t count, const HctVertex* points,
                              int32_t* countOut, HctDevicePoint* out) {
  *countOut = 0;
  if (!points || count < 3 || count > kHctRingClipInput) return 0;
  if (!std::all_of(points, points + count, finiteVertex)) return 0;
  if (whollyOutside(window, points, count)) return 0;
  HctVertex halves[2][kHctRingClipOutput];
  std::copy(points, points + count, halves[0]);
  const int32_t orientation = ringOrientation(halves[0], count);
  if (orientation == 0) return 0;  // no area to fill
  if (orientation < 0) std::reverse(halves[0], halves[0] + count);
  const HctVertex corners[4] = {{window.x0, window.y0},
                                 {window.x1, window.y0},
                                 {window.x1, window.y1},
                                 {window.x0, window.y1}};
  int32_t n = count;
  int current = 0;
  for (int edge = 0; edge < 4; ++edge) {
    const HctVertex& from = corners[(edge + 3) % 4];
    const HctVertex& to = corners[edge];
    n = clipAgainstEdge(from, to, halves[current], n, halves[1 - current]);
    current = 1 - current;
    if (n < 3) return 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    out[i] = {roundOut(halves[current][i].x), roundOut(halves[current][i].y)};
  }
  *countOut = n;
  return 1;
}

void hctFillDeviceRing(HctDrawing* drawing, int32_t count, const HctDevicePoint* points,
                       HctViewState* extents) {
  const HctRenderState* state = hctRenderState();
  if (!state || !points || count < 3 || count > kHctMaxDeviceRing) return;
  if (extents && !extents->extentsGathered) {
    for (int32_t i = 0; i < count; ++i) hctWidenBounds(extents, points[i].x, points[i].y);
  }
  bool sameX = true, sameY = true;
  for (int32_t i = 1; i < count; ++i) {
    sameX = sameX && points[i].x == points[0].x;
    sameY = sameY && points[i].y == points[0].y;
  }
  if (sameX || sameY || !state->procs.polygon) return;
  const HctIndexPair ring{0, static_cast<uint16_t>(count - 1)};
  state->procs.polygon(ring, points, hctUserValue(drawing));
}

void hctFillOrPlaceRing(HctDrawing* drawing, int32_t count, HctDevicePoint* points,
                        HctViewState* extents, HctOleFrame* ole) {
  if (!ole) {
    hctFillDeviceRing(drawing, count, points, extents);
    return;
  }
  const HctRenderState* state = hctRenderState();
  if (!state || !state->procs.oleFrame) return;
  ole->pointCount = count;
  ole->points = points;
  state->procs.oleFrame(ole, hctUserValue(drawing));
}

int32_t hctFillClippedPolygon(HctDrawing* drawing, const HctPolygon* polygon,
                              HctViewState* extents, HctOleFrame* ole) {
  if (!polygon) return 1;
  if (!needsTriangles(*polygon)) {
    HctDevicePoint ring[kHctLargestFilledContour];
    for (int32_t c = 0; c < polygon->contourCount; ++c) {
      const HctVertexList& contour = polygon->contours[c];
      for (int32_t i = 0; i < contour.count; ++i) ring[i] = truncatePoint(contour.vertices[i]);
      hctFillOrPlaceRing(drawing, contour.count, ring, extents, ole);
    }
    return 1;
  }
  HctTristrip strips{};
  if (hctPolygonToTristrip(polygon, &strips) != 1) return 0;
  for (int32_t s = 0; s < strips.stripCount; ++s) {
    const HctVertexList& strip = strips.strips[s];
    for (int32_t i = 0; i + 2 < strip.count; ++i) {
      HctDevicePoint triangle[3] = {truncatePoint(strip.vertices[i]),
                                    truncatePoint(strip.vertices[i + 1]),
                                    truncatePoint(strip.vertices[i + 2])};
      hctFillOrPlaceRing(drawing, 3, triangle, extents, ole);
    }
  }
  hctTristripFree(&strips);
  return 1;
}

namespace {

int32_t clipFailed(HctDeviceRings* out) {
  *out = {};
  hctSetLastError(kHctErrGeneral);
  return 0;
}

// Room in the renderer's work buffer for contours rings of total points in all into out: its
// counts, its points and, when flagged, a flag a ring (out->reversed, not set). False (out
// emptied, error set) on a memory shortage.
bool reserveRings(HctRenderState* state, int64_t contours, int64_t total, bool flagged, HctDeviceRings* out) {
  const size_t countBytes = static_cast<size_t>(contours) * sizeof(int32_t);
  const size_t pointBytes = static_cast<size_t>(total) * sizeof(HctDevicePoint);
  const size_t flagBytes = flagged ? static_cast<size_t>(contours) : 0;
  uint8_t* bytes = hctBufferReserve(&state->buffers[1], countBytes + pointBytes + flagBytes);
  if (!bytes) return clipFailed(out) != 0;
  out->counts = reinterpret_cast<int32_t*>(bytes);
  out->points = reinterpret_cast<HctDevicePoint*>(bytes + countBytes);
  out->reversed = flagged ? bytes + countBytes + pointBytes : nullptr;
  return true;
}

// +1 when the ring's shoelace area is positive, -1 when negative, 0 for none.
int32_t areaSign(const HctVertex* ring, int32_t count) {
  double twiceArea = 0;
  for (int32_t i = 0, j = count - 1; i < count; j = i++) twiceArea += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
  return twiceArea > 0 ? 1 : twiceArea < 0 ? -1 : 0;
}

// True when a contour the clipper made of a ring of the turn sourceTurn (areaSign) winds the
// other way to the part of that ring it is: a hole contour stands for the opposite turn.
bool windsReversed(int32_t sourceTurn, const HctVertexList& contour, bool hole) {
  const int32_t standsFor = hole ? -sourceTurn : sourceTurn;
  const int32_t turn = areaSign(contour.vertices, contour.count);
  return standsFor != 0 && turn != 0 && turn != standsFor;
}

// True when every point box holds truncates without a clamp: the box is finite and lies
// within the 32-bit range on both axes.
bool truncatesWithoutClamp(const HctRingBox& box) {
  constexpr double kBelow = -2147483649.0, kAbove = 2147483648.0;
  return hctRingBoxFinite(box) && box.x0 > kBelow && box.y0 > kBelow && box.x1 < kAbove && box.y1 < kAbove;
}

// hctTruncatePoints of points that all lie within the 32-bit range (truncatesWithoutClamp of
// their box): no point needs a clamp, so two are truncated a turn.
void truncateUnclamped(const HctVertex* from, int32_t count, HctDevicePoint* to) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= count; i += 2) {
    const __m128i first = _mm_cvttpd_epi32(_mm_loadu_pd(&from[i].x));
    const __m128i second = _mm_cvttpd_epi32(_mm_loadu_pd(&from[i + 1].x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&to[i]), _mm_unpacklo_epi64(first, second));
  }
#endif
  for (; i < count; ++i) to[i] = {static_cast<int32_t>(from[i].x), static_cast<int32_t>(from[i].y)};
}

// The rings of three points or more truncated into out as they are, when the set (whose box
// is box) lies wholly inside the clip: no ring is cut, and smaller rings are left out (then
// not all are inside, and, when flagged, every ring's flag is 0).
int32_t copyRingsInside(HctRenderState* state, const HctVertex* points, const int32_t* counts,
                        int32_t ringCount, const HctRingBox& box, bool flagged, HctDeviceRings* out) {
  int64_t contours = 0, total = 0;
  for (int32_t r = 0; r < ringCount; ++r) {
    if (counts[r] < 3) continue;
    contours += 1;
    total += counts[r];
  }
  if (contours == 0) return 1;
  const bool allInside = contours == ringCount;
  if (!reserveRings(state, contours, total, flagged && !allInside, out)) return 0;
  out->allInside = allInside ? 1 : 0;
  const auto truncate = truncatesWithoutClamp(box) ? truncateUnclamped : hctTruncatePoints;
  if (out->allInside) {  // the points as they are, one after another
    std::copy(counts, counts + ringCount, out->counts);
    out->ringCount = ringCount;
    out->total = static_cast<int32_t>(total);
    truncate(points, out->total, out->points);
    return 1;
  }
  if (out->reversed) std::memset(out->reversed, 0, static_cast<size_t>(contours));
  const HctVertex* ring = points;
  for (int32_t r = 0; r < ringCount; ring += std::max(counts[r], 0), ++r) {
    if (counts[r] < 3) continue;
    out->counts[out->ringCount++] = counts[r];
    truncate(ring, counts[r], out->points + out->total);
    out->total += counts[r];
  }
  return 1;
}

// Each ring placed on its own: one wholly inside is its own result, one wholly outside has
// none, and only one that crosses the boundary goes through the clipper, against the prepared
// form of clip the renderer keeps while clip's vertices stay the same (the plain clip where
// none can be made).
int32_t clipRingsOneByOne(HctRenderState* state, const HctVertex* points, const int32_t* counts,
                          int32_t ringCount, HctPolygon* clip, const HctClipBounds& bounds, bool flagged,
                          HctDeviceRings* out) {
  auto* results = static_cast<HctPolygon*>(hctSysMalloc(sizeof(HctPolygon) * ringCount));
  auto* places = static_cast<HctRingPlace*>(hctSysMalloc(sizeof(HctRingPlace) * ringCount));
  if (!results || !places) {
    hctSysFree(results);
    hctSysFree(places);
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return 0;
  }
  std::memset(results, 0, sizeof(HctPolygon) * ringCount);
  bool ok = true;
  int64_t contours = 0, total = 0;
  int64_t offset = 0;
  HctPreparedClip* prepared = nullptr;
  for (int32_t r = 0; r < ringCount && ok; ++r) {
    const int32_t n = counts[r];
    places[r] = HctRingPlace::Outside;
    if (n >= 3) {
      places[r] = hctPlaceRing(points + offset, n, *clip, bounds);
      if (places[r] == HctRingPlace::Inside) {
        contours += 1;
        total += n;
      } else if (places[r] == HctRingPlace::Crossing) {
        if (!prepared) prepared = state->work ? state->work->preparedClips.find(*clip) : nullptr;
        RingPolygon subject(points + offset, n);
        ok = (prepared ? hctPolygonClipPrepared(hctClipIntersection, &subject.polygon, prepared, &results[r])
                       : hctPolygonClip(hctClipIntersection, &subject.polygon, clip, &results[r])) == 1;
        for (int32_t c = 0; ok && c < results[r].contourCount; ++c) {
          contours += 1;
          total += results[r].contours[c].count;
        }
      }
    }
    offset += std::max(n, 0);
  }
  if (ok && contours > 0) ok = reserveRings(state, contours, total, flagged, out);
  if (ok && contours > 0) {
    offset = 0;
    for (int32_t r = 0; r < ringCount; ++r) {
      if (places[r] == HctRingPlace::Inside) {
        if (flagged) out->reversed[out->ringCount] = 0;
        out->counts[out->ringCount++] = counts[r];
        hctTruncatePoints(points + offset, counts[r], out->points + out->total);
        out->total += counts[r];
      }
      const int32_t sourceTurn = flagged && results[r].contourCount > 0 ? areaSign(points + offset, counts[r]) : 0;
      offset += std::max(counts[r], 0);
      for (int32_t c = 0; c < results[r].contourCount; ++c) {
        const HctVertexList& contour = results[r].contours[c];
        if (flagged) out->reversed[out->ringCount] = windsReversed(sourceTurn, contour, results[r].holeFlags[c] != 0) ? 1 : 0;
        out->counts[out->ringCount++] = contour.count;
        for (int32_t i = 0; i < contour.count; ++i) {
          out->points[out->total++] = truncatePoint(contour.vertices[i]);
        }
      }
    }
  }
  if (ok) {
    out->allInside = 1;
    for (int32_t r = 0; r < ringCount; ++r)
      if (places[r] != HctRingPlace::Inside) out->allInside = 0;
  }
  for (int32_t r = 0; r < ringCount; ++r) hctPolygonFree(&results[r]);
  hctSysFree(results);
  hctSysFree(places);
  return ok ? 1 : clipFailed(out);
}

// True when clip is one upright rectangle (four distinct corners in turn) and box, widened
// by the margin a clip edge must keep from it, lies strictly within it: then no clip edge
// comes near the box and the box is inside, hctPlaceRingInBox's Inside told without it.
bool boxWellInsideRectangle(const HctRingBox& box, const HctPolygon& clip, const HctClipBounds& bounds) {
  constexpr double kMargin = 1.0;  // hctPlaceRingInBox's touch margin
  if (!bounds.valid || clip.contourCount != 1 || clip.contours[0].count != 4) return false;
  if (!hctRingBoxFinite(box) || box.x0 > box.x1 || box.y0 > box.y1 || !(box.x0 - kMargin > bounds.x0 && box.x1 + kMargin < bounds.x1 &&
                                  box.y0 - kMargin > bounds.y0 && box.y1 + kMargin < bounds.y1))
    return false;
  const HctVertex* v = clip.contours[0].vertices;
  const auto corner = [&](const HctVertex& p) {
    return (p.x == bounds.x0 || p.x == bounds.x1) && (p.y == bounds.y0 || p.y == bounds.y1);
  };
  // Opposite corners at v[0] and v[2], and at v[1] and v[3]; v[1] beside v[0] (one coordinate
  // shared), so that the four are the rectangle's corners in turn.
  return corner(v[0]) && corner(v[1]) && corner(v[2]) && corner(v[3]) && v[0].x != v[2].x &&
         v[0].y != v[2].y && v[1].x != v[3].x && v[1].y != v[3].y && (v[1].x == v[0].x) != (v[1].y == v[0].y);
}

}  // namespace

int32_t hctClipRingsToPolygon(const HctVertex* points, const int32_t* counts, int32_t ringCount,
                              HctPolygon* clip, HctDeviceRings* out, const HctRingBox* setBox,
                              const HctClipBounds* clipBounds, bool flagWindings) {
  *out = {};
  HctRenderState* state = hctRenderState();
  if (!state || !points || !counts || ringCount <= 0 || !clip) return 1;
  // When the box of all the rings lies wholly inside or wholly outside, so does every ring's:
  // the rings are placed once as one set (a glyph's rings mostly are).
  const HctClipBounds bounds = clipBounds ? *clipBounds : hctClipBounds(*clip);
  int64_t allPoints = 0;
  for (int32_t r = 0; r < ringCount; ++r) allPoints += std::max(counts[r], 0);
  if (allPoints > 0 && allPoints <= INT32_MAX) {
    const HctRingBox box = setBox ? *setBox : hctRingBox(points, static_cast<int32_t>(allPoints));
    const HctRingPlace place = boxWellInsideRectangle(box, *clip, bounds) ? HctRingPlace::Inside
                                                                         : hctPlaceRingInBox(points[0], box, *clip, bounds);
    if (place == HctRingPlace::Inside) return copyRingsInside(state, points, counts, ringCount, box, flagWindings, out);
    if (place == HctRingPlace::Outside) return 1;
  }
  return clipRingsOneByOne(state, points, counts, ringCount, clip, bounds, flagWindings, out);
}

int32_t hctClipRingToStrips(const HctVertex* points, int32_t count, const HctPolygon* clip,
                            HctTristrip* strips) {
  *strips = {0, nullptr};
  if (!points || count < 3 || !clip) return 1;
  RingPolygon subject(points, count);
  return hctTristripClip(hctClipIntersection, &subject.polygon, clip, strips) == 1 ? 1 : 0;
}
