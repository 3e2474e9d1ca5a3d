// Triangle-strip output of the general polygon clipper.
#pragma once

#include <cstdint>

#include "common/polygon_clip/polygon.h"

// A set of triangle strips: in each strip every three consecutive vertices form a triangle.
// An empty set has stripCount 0 and a null array; sets belong to the caller (hctTristripFree).
struct HctTristrip {
  int32_t stripCount;
  HctVertexList* strips;
};

// Runs the clipper's sweep of subject and clip under op (the codes of polygon.h) and stores
// strips covering the outcome in result, overwriting it. The inputs are never released or
// changed. Returns 1, or 0 with a failure reported (clip_report.h) and the result empty on a
// memory shortage, an operation code out of range or a malformed input record.
int32_t hctTristripClip(int32_t op, const HctPolygon* subject, const HctPolygon* clip,
                        HctTristrip* result);

// Decomposes the even-odd interior of polygon into strips (difference with an empty clip).
// Returns as hctTristripClip.
int32_t hctPolygonToTristrip(const HctPolygon* polygon, HctTristrip* result);

// Frees each strip's vertex array and the strip array, nulls the pointer and sets the count to
// 0. A null set is ignored.
void hctTristripFree(HctTristrip* strips);
