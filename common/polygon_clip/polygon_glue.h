// Small services around the polygon clipper for the renderer and the drawing kit: making,
// inspecting, intersecting and releasing polygons and triangle strips, and point-in-polygon
// tests. Failures are reported through the clipper's report hook (clip_report.h).
#pragma once

#include <cstdint>

#include "common/polygon_clip/polygon.h"
#include "common/polygon_clip/tristrip.h"

// Makes out a polygon of one external contour holding a copy of the vertices (out is
// overwritten, not freed). Returns that contour, or null (out empty) on a memory shortage or a
// negative count.
HctVertexList* hctPolygonFromVertices(HctPolygon* out, int32_t count, const HctVertex* vertices);

// Makes out a polygon of contourCount external contours of the given sizes, vertices set to 0
// (out is overwritten, not freed); no arrays for 0 contours. Returns 1, or 0 (out empty) on a
// memory shortage or negative counts.
int32_t hctPolygonNew(HctPolygon* out, int32_t contourCount, const int32_t* vertexCounts);

// Appends a contour with room for count vertices (a copy of vertices when given, else zeros)
// and the hole flag. Returns the new contour, or null (polygon unchanged) on a memory shortage
// or malformed arguments.
HctVertexList* hctPolygonAppendContour(HctPolygon* polygon, int32_t count,
                                       const HctVertex* vertices, int32_t hole);

// Makes destination a deep copy of source (destination is overwritten, not freed). Returns 1,
// or 0 (destination empty) on a memory shortage or a malformed source.
int32_t hctPolygonCopy(HctPolygon* destination, const HctPolygon* source);

// Releases the polygon's arrays (hctPolygonFree).
void hctPolygonRelease(HctPolygon* polygon);

// Contour count; vertex count and vertex array of one contour (0 and null for a contour index
// out of range or a null polygon).
int32_t hctPolygonContourCount(const HctPolygon* polygon);
int32_t hctPolygonVertexCount(const HctPolygon* polygon, int32_t contour);
HctVertex* hctPolygonVertices(const HctPolygon* polygon, int32_t contour);

// Intersects subject with clip into result (hctPolygonClip with hctClipIntersection; result may
// be one of the inputs). Returns the result's contour count, or -1 when the clip failed.
int32_t hctPolygonIntersect(HctPolygon* subject, HctPolygon* clip, HctPolygon* result);

// Strips covering the intersection of subject and clip. Returns the strip count, or -1.
int32_t hctTristripIntersect(const HctPolygon* subject, const HctPolygon* clip,
                             HctTristrip* strips);

// Strips covering the polygon's even-odd interior. Returns the strip count, or -1.
int32_t hctPolygonTristrips(const HctPolygon* polygon, HctTristrip* strips);

// Releases the strips (hctTristripFree).
void hctTristripRelease(HctTristrip* strips);

// Strip count; vertex count and vertices of one strip (0 and null out of range).
int32_t hctTristripCount(const HctTristrip* strips);
int32_t hctTristripVertexCount(const HctTristrip* strips, int32_t strip);
HctVertex* hctTristripVertices(const HctTristrip* strips, int32_t strip);

// 1 when point lies inside the closed ring or within tolerance of one of its edges (vertices
// included), else 0. A ring without vertices contains nothing.
int32_t hctPointInContour(HctVertex point, int32_t count, const HctVertex* vertices,
                          double tolerance);

// hctPointInPolygon over some edges only: edges holds edgeCount records of stride integers
// that begin with a contour and an edge index (an edge from the vertex before index, the last
// for 0, to index), grouped
// by contour in ascending order. The answer equals hctPointInPolygon's when every edge left out lies
// farther than tolerance from y on the y axis.
int32_t hctPointInPolygonEdges(double x, double y, const HctPolygon* polygon, const int32_t* edges,
                               int32_t edgeCount, int32_t stride, double tolerance);

// 1 when (x, y) lies in more external contours than holes of the polygon, else 0.
int32_t hctPointInPolygon(double x, double y, const HctPolygon* polygon, double tolerance);
