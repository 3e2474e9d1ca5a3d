// What leaving a drawing out of a measuring pass asks of the pass.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/measured_box.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/view_types.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctFontRequest;
struct HctGlyphShape;
struct HctRingBox;
struct HctViewState;

// Whether nothing of the measuring pass in progress but the gathered bounds and the count of
// primitives sees what is drawn now: a measuring pass at the top of the root drawing's walk
// whose fills only widen the bounds (hctFillsOnlyMeasured), no clip, no block frame being
// kept (it counts widenings), no display-list cache being recorded. (The host a measuring pass
// draws into keeps nothing of what it is handed.)
bool hctMeasuredDrawUnseen(const HctDrawing* drawing, const HctViewState* view);

// Whether the records first to last are record 0 alone, which is drawn.
bool hctMeasuredInRecordZeroAlone(const HctViewState* view, int32_t first, int32_t last);

// Whether the entity's output goes to record 0 alone, which is drawn.
bool hctMeasuredInRecordZeroAlone(const HctViewState* view, const HctEntityHeader& entity);

// Whether the answer for the glyph's hull is kept (hctKeptGlyphHull) with its hull there and,
// where it has hull points, three or more, filled and all finite: as its drawing would fill
// them. *shape and *hull are set where it is kept.
bool hctKeptFilledHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user,
                       HctGlyphShape* shape, const HctRingBox** hull);


// Of the pad hctMeasuredBoxInside gives a box: its share of the box's size and of the largest
// term a device coordinate sums (rounding moves a point by a few units in the last place of
// those terms, 1e-16 of them).
inline constexpr double kHctMeasuredPadOfSize = 1e-6;
inline constexpr double kHctMeasuredPadOfTerms = 1e-9;

// The device box of points placed one by one (empty while it has none).
struct HctMeasuredSpan {
  double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
};

// Whether the span lies inside the gathered bounds or on their edge.
inline bool hctMeasuredSpanInside(const HctMeasuredSpan& span, const HctViewState& bounds) {
  return bounds.boundsMinX <= span.lowX && span.highX <= bounds.boundsMaxX && bounds.boundsMinY <= span.lowY &&
         span.highY <= bounds.boundsMaxY;
}

// The device point of p through m, its translation added as hctDrawViewportSegment adds it.
inline HctDeviceOffset hctMeasuredDevicePoint(const HctPoint3d& p, const HctMatrix& m) {
  const HctDeviceOffset d = hctLinearDevicePoint(p, m);
  return {d.x + m.m[3][0], d.y + m.m[3][1]};
}

// The device point of the point (x, y, 0) through m.
inline HctDeviceOffset hctMeasuredDevicePoint(double x, double y, const HctMatrix& m) {
  return hctMeasuredDevicePoint({x, y, 0}, m);
}

inline void hctWidenMeasuredSpan(HctMeasuredSpan* span, const HctDeviceOffset& d) {
  span->lowX = std::min(span->lowX, d.x);
  span->highX = std::max(span->highX, d.x);
  span->lowY = std::min(span->lowY, d.y);
  span->highY = std::max(span->highY, d.y);
}

// Whether the box's corners through m (hctMeasuredDevicePoint), padded far beyond any rounding
// of points placed inside the box, lie inside the device box (x0, y0) to (x1, y1). False where
// the pad is not finite. (Inline: texts ask it one by one.)
inline bool hctMeasuredBoxWithin(const HctMeasuredBox& box, const HctMatrix& m, double x0, double y0, double x1,
                                 double y1) {
  HctMeasuredSpan span;
  double terms = 0;
  for (const double x : {box.x0, box.x1}) {
    for (const double y : {box.y0, box.y1}) {
      hctWidenMeasuredSpan(&span, hctMeasuredDevicePoint(x, y, m));
      terms = std::max({terms, std::abs(x * m.m[0][0]) + std::abs(y * m.m[1][0]) + std::abs(m.m[3][0]),
                        std::abs(x * m.m[0][1]) + std::abs(y * m.m[1][1]) + std::abs(m.m[3][1])});
    }
  }
  const double pad = kHctMeasuredPadOfSize * ((span.highX - span.lowX) + (span.highY - span.lowY)) +
                     kHctMeasuredPadOfTerms * terms;
  if (!std::isfinite(pad)) return false;
  return x0 <= span.lowX - pad && span.highX + pad <= x1 && y0 <= span.lowY - pad && span.highY + pad <= y1;
}

// hctMeasuredBoxWithin the gathered bounds.
inline bool hctMeasuredBoxInside(const HctMeasuredBox& box, const HctMatrix& m, const HctViewState& bounds) {
  return hctMeasuredBoxWithin(box, m, bounds.boundsMinX, bounds.boundsMinY, bounds.boundsMaxX, bounds.boundsMaxY);
}
