// Polygon records of the general polygon clipper and the clipping entry point.
//
// The record layouts are an interface: the renderer and the drawing kit build input records
// themselves (often on the stack) and read the results directly.
#pragma once

#include <cstdint>

#include "common/polygon_clip/clip_report.h"

// One vertex: a pair of doubles.
struct HctVertex {
  double x;
  double y;
};

// A closed ring of vertices (the first vertex is not repeated); vertices is null when count is 0.
struct HctVertexList {
  int32_t count;
  HctVertex* vertices;
};

// A polygon of any number of contours. holeFlags[i] is 1 when contour i bounds a hole, 0 when it
// is external. An empty polygon has contourCount 0 and null arrays.
struct HctPolygon {
  int32_t contourCount;
  int32_t* holeFlags;
  HctVertexList* contours;
};

// Operation codes of hctPolygonClip and hctTristripClip. Other values are refused.
enum HctClipOperation : int32_t {
  hctClipDifference = 0,    // subject minus clip
  hctClipIntersection = 1,  // subject and clip
  hctClipXor = 2,           // exactly one of them
  hctClipUnion = 3,         // either of them
};

// A call that fails reports kHctClipFailed through the report hook (clip_report.h): a memory
// shortage (reported fatal with 2 as well), an operation code out of range, or an input record
// that is not well formed (negative counts, missing arrays, coordinates that are not finite).
// Successful calls report nothing.

// Combines subject and clip under op and stores the outcome in result, overwriting its fields
// (previous contents of a distinct result record are not freed). The interior of each input is
// taken by the even-odd rule over all its contours; input hole flags are not read. Result
// contours carry hole flags; result arrays belong to the caller (hctPolygonFree).
// result may be the subject or the clip record itself: that input is then released and replaced
// by the result. Inputs are otherwise left as they were.
// Returns 1 on success. On failure returns 0 with a failure reported (clip_report.h) and the
// result empty; a refused (malformed) input that is also the result record is left untouched.
int32_t hctPolygonClip(int32_t op, HctPolygon* subject, HctPolygon* clip, HctPolygon* result);

// Frees every contour's vertex array, the hole-flag array and the contour array, nulls the
// pointers and sets the count to 0. A null polygon is ignored.
void hctPolygonFree(HctPolygon* polygon);

// Appends a contour holding a fresh copy of contour's vertices, with the given hole flag; the
// existing vertex arrays are kept. Returns 1, or 0 with a failure reported (clip_report.h)
// (polygon unchanged) when memory is short or the arguments are malformed.
int32_t hctPolygonAddContour(HctPolygon* polygon, const HctVertexList* contour, int32_t hole);
