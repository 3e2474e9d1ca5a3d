// SPLINE curves as chords: drawn through the primitive output with one pattern sequence,
// appended to an edge list (hatch loops) or written as 2D points (clip boundaries).
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctBlob;
struct HctDrawing;
struct HctLinetypeRecord;
struct HctSplineData;
struct HctStream;

// Most chords one spline is cut into; the chords per span are lowered to stay within it.
inline constexpr int32_t kHctMaxSplineChords = 1000000;

// Where the chords go instead of the device (both null: drawn). With edges, each chord is
// appended as four doubles (x0, y0, x1, y1) and *edgeCount raised by one; with points,
// the curve's first point and each chord's end are written as 2D points (two doubles).
struct HctSplineOutput {
  HctBlob* edges;
  int32_t* edgeCount;
  HctStream* points;
};

// Draws the spline (degree, flags, counts and data blob as the SPLINE record holds them).
// With fitCount > 0 the caller's fitPoints (no repeats) are fitted by a cubic instead of
// the record's data. Knots missing: the clamped uniform vector. A spline without control
// points or knots but with fit points is fitted through them (repeated points dropped).
// Degree 1, a control count not above the degree, a knot vector that does not fit the
// points (count, order, finite values) or a weight that is not positive draws the control
// polygon. chordsPerSpan 0 or less means 10. The chords go through hctEmitPrimitive with
// the block matrix, per-record transforms, linetype and style drawing and one pattern
// sequence (the view's restart-per-vertex byte is cleared for the duration, then set to 1),
// or to output when given. A data blob shorter than its counts draws nothing.
// 1; 0 with error 29 (fatal 2) when the working arrays cannot be allocated, 274 when the
// fit's arrays cannot, or 29 when the fit fails (a zero pivot).
int32_t hctDrawSpline(HctDrawing* drawing, const HctSplineData* spline,
                      const HctMatrix* blockMatrix, const HctMatrix* transforms,
                      const HctPoint3d* fitPoints, int32_t fitCount,
                      HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                      int32_t chordsPerSpan, const HctSplineOutput* output);
