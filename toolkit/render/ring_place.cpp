#include "toolkit/render/detail/ring_place.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/render/pairs_box.h"

namespace {

// Distance in device units within which a clip edge counts as touching a ring's box.
constexpr double kTouchMargin = 1.0;

struct Box {
  double x0, y0, x1, y1;
};

bool finite(const HctVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Box widened(const HctRingBox& box) {
  return {box.x0 - kTouchMargin, box.y0 - kTouchMargin, box.x1 + kTouchMargin, box.y1 + kTouchMargin};
}

double side(const HctVertex& a, const HctVertex& b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// True when the segment a-b meets the box (touching counts).
bool segmentMeetsBox(const HctVertex& a, const HctVertex& b, const Box& box) {
  if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
      std::min(a.y, b.y) > box.y1) {
    return false;
  }
  const double corners[4] = {side(a, b, box.x0, box.y0), side(a, b, box.x1, box.y0),
                             side(a, b, box.x1, box.y1), side(a, b, box.x0, box.y1)};
  const bool allAbove = std::all_of(std::begin(corners), std::end(corners), [](double d) { return d > 0; });
  const bool allBelow = std::all_of(std::begin(corners), std::end(corners), [](double d) { return d < 0; });
  return !allAbove && !allBelow;
}

bool anyEdgeMeetsBox(const HctPolygon& clip, const Box& box) {
  for (int32_t c = 0; c < clip.contourCount; ++c) {
    const HctVertexList& contour = clip.contours[c];
    for (int32_t i = 0; i < contour.count; ++i) {
      const HctVertex& a = contour.vertices[i];
      const HctVertex& b = contour.vertices[i + 1 == contour.count ? 0 : i + 1];
      if (segmentMeetsBox(a, b, box)) return true;
    }
  }
  return false;
}

// Even-odd containment of (x, y) over every contour of clip.
bool insideClip(const HctPolygon& clip, double x, double y) {
  bool inside = false;
  for (int32_t c = 0; c < clip.contourCount; ++c) {
    const HctVertexList& contour = clip.contours[c];
    for (int32_t i = 0, j = contour.count - 1; i < contour.count; j = i++) {
      const HctVertex& a = contour.vertices[i];
      const HctVertex& b = contour.vertices[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

HctClipBounds hctClipBounds(const HctPolygon& clip) {
  HctClipBounds bounds{0, 0, 0, 0, false};
  if (clip.contourCount <= 0 || clip.contours == nullptr) return bounds;
  for (int32_t c = 0; c < clip.contourCount; ++c) {
    const HctVertexList& contour = clip.contours[c];
    if (contour.count > 0 && contour.vertices == nullptr) return HctClipBounds{0, 0, 0, 0, false};
    for (int32_t i = 0; i < contour.count; ++i) {
      const HctVertex& v = contour.vertices[i];
      if (!finite(v)) return HctClipBounds{0, 0, 0, 0, false};
      if (!bounds.valid) {
        bounds = {v.x, v.y, v.x, v.y, true};
        continue;
      }
      bounds.x0 = std::min(bounds.x0, v.x);
      bounds.y0 = std::min(bounds.y0, v.y);
      bounds.x1 = std::max(bounds.x1, v.x);
      bounds.y1 = std::max(bounds.y1, v.y);
    }
  }
  return bounds;
}

HctRingBox hctRingBox(const HctVertex* points, int32_t count) {
  static_assert(sizeof(HctVertex) == 2 * sizeof(double), "a vertex is an x, y pair");
  if (points == nullptr || count <= 0) return HctRingBox{};
  return hctPairsRingBox(&points[0].x, static_cast<size_t>(count));
}

namespace {

#if defined(__SSE2__)
// A box widened x and y side by side, point by point. minpd a, b gives a < b ? a : b lane by
// lane, as std::min(b, a) does (equal values and a NaN keep b); maxpd likewise. The points are
// summed per lane: a finite sum tells that every point is finite (an infinity or a NaN among
// them leaves the sum infinite or NaN), and only a sum that is not has the points looked at
// again (finite points may still overflow it).
struct LaneBox {
  __m128d low = _mm_set1_pd(HUGE_VAL), high = _mm_set1_pd(-HUGE_VAL), sum = _mm_setzero_pd();

  void widen(__m128d v) {
    sum = _mm_add_pd(sum, v);
    low = _mm_min_pd(v, low);
    high = _mm_max_pd(v, high);
  }

  // The box of the count points widened, point(i) giving the ith again: spoil is 0 when every
  // v - v is, and the sum of them otherwise.
  template <class Point>
  HctRingBox box(size_t count, Point point) const {
    double l[2], h[2], s[2];
    _mm_storeu_pd(l, low);
    _mm_storeu_pd(h, high);
    _mm_storeu_pd(s, _mm_sub_pd(sum, sum));
    HctRingBox out;
    out.x0 = l[0];
    out.y0 = l[1];
    out.x1 = h[0];
    out.y1 = h[1];
    out.spoil = s[0] + s[1];
    if (out.spoil != 0) {
      __m128d spoil = _mm_setzero_pd();
      for (size_t i = 0; i < count; ++i) {
        const __m128d v = point(i);
        spoil = _mm_add_pd(spoil, _mm_sub_pd(v, v));
      }
      _mm_storeu_pd(s, spoil);
      out.spoil = s[0] + s[1];
    }
    return out;
  }
};
#endif

// The box of count x, y pairs, each placed at origin + scale x the pair first when kPlace.
template <bool kPlace>
HctRingBox pairsBox(const double* xy, size_t count, const double* origin, const double* scale) {
#if defined(__SSE2__)
  LaneBox lanes;
  const __m128d at = kPlace ? _mm_loadu_pd(origin) : _mm_setzero_pd();
  const __m128d by = kPlace ? _mm_loadu_pd(scale) : _mm_setzero_pd();
  const auto pair = [&](size_t i) {
    const __m128d v = _mm_loadu_pd(xy + 2 * i);
    if constexpr (kPlace) return _mm_add_pd(at, _mm_mul_pd(by, v));
    return v;
  };
  // Four points a turn, still widened one after another.
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    lanes.widen(pair(i));
    lanes.widen(pair(i + 1));
    lanes.widen(pair(i + 2));
    lanes.widen(pair(i + 3));
  }
  for (; i < count; ++i) lanes.widen(pair(i));
  return lanes.box(count, pair);
#else
  HctRingBox box;
  for (size_t i = 0; i < count; ++i, xy += 2) {
    if constexpr (kPlace)
      hctWidenRingBox(&box, {origin[0] + scale[0] * xy[0], origin[1] + scale[1] * xy[1]});
    else
      hctWidenRingBox(&box, {xy[0], xy[1]});
  }
  return box;
#endif
}

// Where projectBox places pairs before projecting them: each at origin + scale x the pair.
struct Placing {
  const double* origin;
  const double* scale;
};

// The points projected by m into to and their box (see hctProjectRingPairs): kPairs reads x,
// y pairs whose z is 0, else world points of three coordinates. kPlaced: the pairs are
// placed by place first, and only the box is wanted (to is not written).
template <bool kPairs, bool kPlaced = false>
HctRingBox projectBox(const double* from, size_t count, const HctMatrix& m, HctVertex* to,
                      Placing place = {nullptr, nullptr}) {
  static_assert(kPairs || !kPlaced, "pairs alone are placed");
  constexpr size_t kStride = kPairs ? 2 : 3;
#if defined(__SSE2__)
  // Lane 0 sums column 0 and lane 1 column 1, product by product in hctProjectPoint's order;
  // the box as pairsBox widens it.
  const __m128d c0 = _mm_set_pd(m.m[0][1], m.m[0][0]), c1 = _mm_set_pd(m.m[1][1], m.m[1][0]);
  const __m128d c2 = _mm_set_pd(m.m[2][1], m.m[2][0]), c3 = _mm_set_pd(m.m[3][1], m.m[3][0]);
  const __m128d flatZ = _mm_mul_pd(_mm_setzero_pd(), c2);  // z m8 of a point whose z is 0
  const __m128d at = kPlaced ? _mm_loadu_pd(place.origin) : _mm_setzero_pd();
  const __m128d by = kPlaced ? _mm_loadu_pd(place.scale) : _mm_setzero_pd();
  const auto projected = [&](const double* p) {
    __m128d xy = _mm_loadu_pd(p);
    if constexpr (kPlaced) xy = _mm_add_pd(at, _mm_mul_pd(by, xy));  // as pairsBox places a pair
    const __m128d x = _mm_unpacklo_pd(xy, xy), y = _mm_unpackhi_pd(xy, xy);
    const __m128d z = kPairs ? flatZ : _mm_mul_pd(_mm_set1_pd(p[2]), c2);
    return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, c0), _mm_mul_pd(y, c1)), z), c3);
  };
  LaneBox lanes;
  const auto project = [&](const double* p, HctVertex* out) {
    const __m128d v = projected(p);
    if constexpr (!kPlaced) _mm_storeu_pd(&out->x, v);
    lanes.widen(v);
  };
  // Two points a turn, still widened one after another.
  const double* const first = from;
  size_t i = 0;
  for (; i + 2 <= count; i += 2, from += 2 * kStride) {
    project(from, kPlaced ? nullptr : to + i);
    project(from + kStride, kPlaced ? nullptr : to + i + 1);
  }
  if (i < count) project(from, kPlaced ? nullptr : to + i);
  return lanes.box(count, [&](size_t k) {
    if constexpr (kPlaced) return projected(first + k * kStride);
    return _mm_loadu_pd(&to[k].x);
  });
#else
  HctRingBox box;
  for (size_t i = 0; i < count; ++i, from += kStride) {
    const double x = kPlaced ? place.origin[0] + place.scale[0] * from[0] : from[0];
    const double y = kPlaced ? place.origin[1] + place.scale[1] * from[1] : from[1];
    const double z = kPairs ? 0.0 : from[2];
    const HctVertex v{x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
                      x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1]};
    if constexpr (!kPlaced) to[i] = v;
    hctWidenRingBox(&box, v);
  }
  return box;
#endif
}

}  // namespace

HctRingBox hctProjectRingPairs(const double* xy, size_t count, const HctMatrix& m, HctVertex* to) {
  return projectBox<true>(xy, count, m, to);
}

HctRingBox hctProjectedPlacedPairsBox(const double* xy, size_t count, const double origin[2], const double scale[2],
                                      const HctMatrix& m) {
  return projectBox<true, true>(xy, count, m, nullptr, Placing{origin, scale});
}

HctRingBox hctProjectRingPoints(const HctPoint3d* points, size_t count, const HctMatrix& m, HctVertex* to) {
  static_assert(sizeof(HctPoint3d) == 3 * sizeof(double), "a world point is x, y, z");
  return projectBox<false>(reinterpret_cast<const double*>(points), count, m, to);
}

HctRingBox hctPairsRingBox(const double* xy, size_t count) { return pairsBox<false>(xy, count, nullptr, nullptr); }

HctRingBox hctPlacedPairsRingBox(const double* xy, size_t count, const double origin[2], const double scale[2]) {
  return pairsBox<true>(xy, count, origin, scale);
}

bool hctFinitePairsBox(const double* xy, std::size_t count, std::array<double, 4>& box) {
  if (count == 0) return false;
  const HctRingBox found = hctPairsRingBox(xy, count);
  if (!hctRingBoxFinite(found)) return false;
  box = {found.x0, found.y0, found.x1, found.y1};
  return true;
}

bool hctRingBoxBeyond(const HctRingBox& ringBox, const HctClipBounds& bounds) {
  if (!bounds.valid || !hctRingBoxFinite(ringBox) || ringBox.x0 > ringBox.x1) return false;
  const Box box = widened(ringBox);
  return box.x1 < bounds.x0 || box.x0 > bounds.x1 || box.y1 < bounds.y0 || box.y0 > bounds.y1;
}

HctRingPlace hctPlaceRingInBox(const HctVertex& first, const HctRingBox& ringBox, const HctPolygon& clip,
                               const HctClipBounds& bounds) {
  if (!bounds.valid || !hctRingBoxFinite(ringBox) || ringBox.x0 > ringBox.x1) return HctRingPlace::Crossing;
  if (hctRingBoxBeyond(ringBox, bounds)) return HctRingPlace::Outside;
  const Box box = widened(ringBox);
  if (anyEdgeMeetsBox(clip, box)) return HctRingPlace::Crossing;
  // No edge comes near the box, so the whole box lies on one side of the boundary.
  return insideClip(clip, first.x, first.y) ? HctRingPlace::Inside : HctRingPlace::Outside;
}

HctRingPlace hctPlaceRing(const HctVertex* points, int32_t count, const HctPolygon& clip,
                          const HctClipBounds& bounds) {
  if (points == nullptr || count <= 0) return HctRingPlace::Crossing;
  return hctPlaceRingInBox(points[0], hctRingBox(points, count), clip, bounds);
}
