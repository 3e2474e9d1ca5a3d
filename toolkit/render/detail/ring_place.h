// Where a filled ring lies against the clip polygon of a record, told from the ring's
// bounding box without running the polygon clipper: rings wholly inside go to the device as
// they are, rings wholly outside are dropped, and only those that cross the boundary are
// clipped.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "toolkit/clip/polygon.h"
#include "toolkit/core/geometry.h"

enum class HctRingPlace { Inside, Outside, Crossing };

// The bounding box of a clip polygon's vertices; valid is false for a polygon without
// vertices or with a coordinate that is not finite.
struct HctClipBounds {
  double x0, y0, x1, y1;
  bool valid;
};

HctClipBounds hctClipBounds(const HctPolygon& clip);

// Where the ring of count points lies against clip (its interior taken by the even-odd rule
// over all its contours, as the clipper takes it). Inside or Outside only when no edge of
// clip comes within one device unit of the ring's bounding box; Crossing otherwise, and for
// a ring with a coordinate that is not finite or a clip whose bounds are not valid.
HctRingPlace hctPlaceRing(const HctVertex* points, int32_t count, const HctPolygon& clip,
                          const HctClipBounds& bounds);

// The bounding box of a set of points as it is widened point by point: empty (x0 > x1) while
// it has none. spoil stays 0 while every point is finite (v - v is 0 for a finite v and NaN
// otherwise, which no sum loses); hctRingBoxFinite tells it.
struct HctRingBox {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  double spoil = 0;
};

// Widens box by v (inline and without branches: it runs once a point where rings are
// projected).
inline void hctWidenRingBox(HctRingBox* box, const HctVertex& v) {
  box->spoil += (v.x - v.x) + (v.y - v.y);
  box->x0 = std::min(box->x0, v.x);
  box->y0 = std::min(box->y0, v.y);
  box->x1 = std::max(box->x1, v.x);
  box->y1 = std::max(box->y1, v.y);
}

inline bool hctRingBoxFinite(const HctRingBox& box) { return box.spoil == 0; }

// The box of count points (empty for none).
HctRingBox hctRingBox(const HctVertex* points, int32_t count);
// The box of count points given as x, y pairs, bit for bit the box hctWidenRingBox widens
// point by point (x and y widened side by side where the processor has two-lane doubles).
HctRingBox hctPairsRingBox(const double* xy, size_t count);
// hctPairsRingBox of the pairs placed: x at origin[0] + scale[0] x, y at origin[1] + scale[1] y.
HctRingBox hctPlacedPairsRingBox(const double* xy, size_t count, const double origin[2], const double scale[2]);

// Projects count points by m into to, each as hctProjectPoint projects it (x' = x m0 + y m4
// + z m8 + m12, y' likewise with column 1, summed in that order; where both addends of a sum
// are NaN, which one's sign the NaN keeps may differ), and returns the box of what they
// became, bit for bit hctPairsRingBox's of to. The points are x, y pairs whose z
// is 0 (hctProjectRingPairs) or world points. Both lanes of a point are worked side by side
// where the processor has two-lane doubles.
HctRingBox hctProjectRingPairs(const double* xy, size_t count, const HctMatrix& m, HctVertex* to);
HctRingBox hctProjectRingPoints(const HctPoint3d* points, size_t count, const HctMatrix& m, HctVertex* to);
// The box hctProjectRingPoints gives of the pairs placed as hctPlacedPairsRingBox places them
// (each z 0), without keeping the projected points.
HctRingBox hctProjectedPlacedPairsBox(const double* xy, size_t count, const double origin[2], const double scale[2],
                                      const HctMatrix& m);

// hctPlaceRing of a ring whose box is already known (first is its first point).
HctRingPlace hctPlaceRingInBox(const HctVertex& first, const HctRingBox& box, const HctPolygon& clip,
                               const HctClipBounds& bounds);

// True when box, widened by the margin, lies wholly beyond bounds (left, right, below or
// above): every ring within it is Outside. False for bounds not valid, or a box empty or not
// finite.
bool hctRingBoxBeyond(const HctRingBox& box, const HctClipBounds& bounds);
