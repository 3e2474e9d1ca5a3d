// The last step of every straight piece the renderer draws: a 3D segment of the current
// entity is projected into one viewport record, clipped to the record's rectangle and clip
// polygon, and handed to the host as integer moveTo / lineTo calls. Entities with a
// thickness get their extrusion outline here; the running output bounds and the host's
// tick procedure are kept here too.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "toolkit/core/geometry.h"
#include "toolkit/render/render_state.h"

struct HctDrawing;
struct HctVertex;
struct HctViewState;
struct HctPolygon;
struct HctDeviceBox;

// A visible piece of a clipped device segment.
struct HctSegmentPiece {
  double x0, y0, x1, y1;
};

// Truncates a device coordinate toward zero, clamped to the 32-bit range (NaN gives 0).
// Inline: fills run it twice a point.
inline int32_t hctTruncateToDevice(double v) {
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
  if (std::isnan(v)) return 0;
  return v < 0.0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

// The view whose gathered output bounds output in record slot widens: the root view while
// it gathers them, for record 0 only and not for a RAY or XLINE; null otherwise.
HctViewState* hctBoundsView(const HctViewState* view, int32_t slot);

// Widens the gathered output bounds of root by the device point (x, y).
void hctWidenBounds(HctViewState* root, double x, double y);
// hctWidenBounds by each of the count points whose x and y are finite, in order (one call
// for a fill's points).
void hctWidenBoundsByFinite(HctViewState* root, const HctVertex* points, int32_t count);
// hctWidenBoundsByFinite of count points, all finite, whose box is x0, y0 to x1, y1 as
// hctWidenRingBox widens it (the lowest and highest of each coordinate, the first of equal
// values): the bounds come out the same, and so does the count of widenings.
void hctWidenBoundsByBox(HctViewState* root, double x0, double y0, double x1, double y1, int32_t count);

// How many times hctWidenBounds was called since the process began.
uint64_t hctBoundsWidenings();

// Whether a measuring pass that takes the output bounds from the segments' ends only widens
// them by the ends of each segment it strokes, without clipping it (on at start: what the clip
// would make is dropped there; off, the segments are clipped first as in any other pass).
void hctUseMeasuredSegments(bool on);
// Whether the pass in progress measures the current entity's segments so: the bounds then
// take each segment's ends alone, never a clipped piece of it.
bool hctSegmentsMeasuredByEnds();

// x and y of p M before M's translation is added: hctDrawViewportSegment's device point is
// this plus m[3][0] and m[3][1].
struct HctDeviceOffset {
  double x, y;
};
inline HctDeviceOffset hctLinearDevicePoint(const HctPoint3d& p, const HctMatrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1]};
}

// Counts one primitive for the host's tick procedure (in view); every tickInterval-th
// count calls it with the drawing's user value. Nothing without a procedure or view.
void hctCountTick(HctDrawing* drawing, HctViewState* view);
// hctCountTick count times over, the procedures called at the same counts.
void hctCountTicks(HctDrawing* drawing, HctViewState* view, uint64_t count);
// How many primitives hctCountTick counted since the process began.
uint64_t hctTicksCounted();

// Draws p0-p1 of the current entity in viewport record slot with transforms[slot] (object
// coordinates first when the entity has its own system), plus the three extra edges of a
// non-zero thickness. Nothing is drawn without a view state, for a slot outside 0..48 or for
// non-finite points.
void hctDrawViewportSegment(HctDrawing* drawing, const HctPoint3d& p0, const HctPoint3d& p1,
                            const HctMatrix* transforms, int32_t slot);

// What clipping and stroking in one record slot read of the view and the render state,
// looked up once for every segment drawn there in a row (none of it changes while
// segments are drawn; only a stop can come from the tick procedure).
struct HctSlotContext {
  HctDrawing* drawing;
  HctViewState* view;
  HctRenderState* state;
  HctViewState* bounds;      // the view whose output bounds the segments widen, or null
  const HctDeviceBox* rect;  // the record's clamped rectangle
  const HctPolygon* polygon; // the clip polygon in force for the slot, or null
  void* user;
  int32_t slot;
  bool widenAfter;           // the bounds come from the visible pieces, not from the ends
  bool ticks;                // a tick or stop procedure counts the segments
  bool endsOnly;             // a measuring pass that wants the ends alone (rect and polygon unset)
};

// What hctDrawViewportSegment does with the current entity's segments in one record slot
// where they are clipped and stroked, looked up once for a run of them: the entity has no
// thickness, no block frame is kept and the pass does not take the bounds from the ends
// alone, so each segment is placed, projected and stroked in the slot.
struct HctSlotDraw {
  HctSlotContext context;
  const HctMatrix* device;  // the slot's transform
  const HctEntityHeader* entity;
  bool useOcs;              // the points are placed in the entity's own system first
};

// Fills *draw for segments of the current entity drawn with transforms in slot; false when
// hctDrawViewportSegment would do more with them than hctDrawSlotSegment does, or nothing.
bool hctBeginSlotDraw(HctDrawing* drawing, const HctMatrix* transforms, int32_t slot, HctSlotDraw* draw);

// hctDrawViewportSegment(drawing, p0, p1, transforms, slot) in a run hctBeginSlotDraw took,
// while nothing it looked up has changed (the drawing's user value is read for each).
void hctDrawSlotSegment(const HctSlotDraw& draw, const HctPoint3d& p0, const HctPoint3d& p1);

// What hctDrawViewportSegment does with the current entity's segments in record slot 0 in a
// measuring pass that takes the bounds from the segments' ends, looked up once for a run of
// them: the entity has no thickness and no block frame is kept, so each segment only counts
// its tick and widens the bounds by its ends.
struct HctEndsMeasure {
  HctDrawing* drawing;
  HctViewState* view;
  HctRenderState* state;
  HctViewState* bounds;      // the view the ends widen, or null
  const HctMatrix* device;   // slot 0's transform
  const HctEntityHeader* entity;
  bool useOcs;               // the points are placed in the entity's own system first
};

// Fills *measure for segments of the current entity drawn with transforms in slot 0; false
// when hctDrawViewportSegment would do more with them than hctMeasureSegmentEnds does.
bool hctBeginEndsMeasure(HctDrawing* drawing, const HctMatrix* transforms, HctEndsMeasure* measure);

// hctDrawViewportSegment(drawing, p0, p1, transforms, 0) of finite points in a run
// hctBeginEndsMeasure took, while nothing it looked up has changed.
void hctMeasureSegmentEnds(const HctEndsMeasure& measure, const HctPoint3d& p0, const HctPoint3d& p1);

// hctDrawViewportSegment(drawing, points[k], points[k + 1], transforms, 0) for the count - 1
// segments in a row of a run hctBeginEndsMeasure took, each point placed and projected once.
void hctMeasureRunEnds(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count);

// Whether every point (cx + radius cos a, cy + radius sin a, z), whatever the angle, is finite
// on the device of a run hctBeginEndsMeasure took (one placed in the world as it is) and lies
// inside the bounds the run widens, when it widens any, with room to spare for the rounding
// of the point and of its projection: segments between such points change nothing but the
// ticks and the count of widenings.
bool hctCircleWithinBounds(const HctEndsMeasure& measure, double cx, double cy, double z, double radius);

// Whether the count points of a run hctBeginEndsMeasure took (one placed in the world as it
// is) are finite, on the device too, and inside the bounds the run widens, when it widens any.
bool hctPointsWithinBounds(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count);

// What hctMeasureRunEnds does with count segments whose ends hctCircleWithinBounds or
// hctPointsWithinBounds vouched for: each counts its tick and, unless the draw stopped, two widenings that change nothing.
void hctMeasureSegmentsWithin(const HctEndsMeasure& measure, int32_t count);

// hctDrawViewportSegment for the count - 1 segments points[k]-points[k + 1] in a row, the
// same calls to the host in the same order; each point is placed and projected once.
void hctDrawViewportRun(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                        const HctMatrix* transforms, int32_t slot);

// Clips the device segment in record slot and outputs the visible pieces: each piece's ends
// are truncated toward zero; a moveTo is sent only when the start differs from the device
// pen (or the pen is unknown), then a lineTo to the end, which becomes the pen. Non-finite
// coordinates draw nothing. On a scratch-buffer shortage error 2 is set and nothing is
// drawn. Returns 0.
int32_t hctStrokeDeviceSegment(HctDrawing* drawing, double x0, double y0, double x1, double y1,
                               int32_t slot);

// Clips device segment a-b (two doubles each) in record slot into pieces, a scratch buffer
// it grows. Counts the segment for the tick procedure and widens the output bounds of
// record 0. Returns the number of pieces, 0 when nothing is visible; -1 with error 2 when a
// buffer cannot grow.
int32_t hctClipDeviceSegment(HctDrawing* drawing, const double* a, const double* b, int32_t slot,
                             HctGrowBuffer* pieces);

// Points where segment a-b meets edge e0-e1 (two doubles each); writes at most two points
// (four doubles) into out and returns their number.
int32_t hctSegmentEdgeIntersections(const double* a, const double* b, const double* e0,
                                    const double* e1, double* out);

// 1 when point p lies within distance of segment a-b (two doubles each), else 0.
int32_t hctPointNearSegment(const double* p, const double* a, const double* b, double distance);

// Length of p1 - p0 after the record's transform (all three columns).
double hctViewportLength(const HctPoint3d& p0, const HctPoint3d& p1, const HctMatrix* transforms,
                         int32_t slot);

// Sorts count 2D points (two doubles each) in place by x (axis 0) or y (axis 1), ascending
// or descending; parallel (may be null) is permuted in step.
void hctSortPoints2d(double* points, int32_t count, int16_t* parallel, int axis, bool ascending);
