// The text form of a polygon, one item a line: the contour count; then for each contour its
// vertex count, its hole flag (only when hole flags are written) and one "x y" line per vertex,
// each number printed with 15 decimals and a leading blank when not negative.
// Numbers are read and written without regard to the locale.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/polygon_clip/polygon.h"

// Largest contour or vertex count the reader accepts.
inline constexpr int32_t hctPolygonTextMaxCount = 1 << 26;

// Failures of hctPolygonRead, through the report hook (clip_report.h): kHctClipEndOfFile, or
// kHctClipFailed: an item is not a number, a coordinate is not finite, a count is negative or
// above hctPolygonTextMaxCount (reported fatal with 6 or 5), or memory is short (fatal with 2).

// Reads a polygon in the text form from stream (items separated by any white space); hole flags
// are read when readHoleFlags is nonzero, else set to 0. The polygon's fields are overwritten
// without freeing previous contents. Arrays grow with the data actually read, so a large count
// in a short text never allocates by that count. Returns 1; on failure 0 with the failure above
// reported and the polygon empty.
int32_t hctPolygonRead(FILE* stream, int32_t readHoleFlags, HctPolygon* polygon);

// Writes polygon in the text form to stream, with hole flags when writeHoleFlags is nonzero.
// Returns 1, or 0 with a failure reported (clip_report.h) when the record is malformed or
// the stream reports a write error.
int32_t hctPolygonWrite(FILE* stream, int32_t writeHoleFlags, const HctPolygon* polygon);
