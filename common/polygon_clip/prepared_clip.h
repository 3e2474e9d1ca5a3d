// A clip polygon made ready for many clips against it. Its edge table and minima table are
// built once, with states of its own sweep kept at intervals of its height, so that a clip of
// a subject that spans a thin band of it sweeps only the scanbeams of that band (for a
// difference or an intersection; a union or an exclusive or sweeps the whole height, from
// the kept tables). Every result is hctPolygonClip's for the same polygons, vertex for vertex.
// A prepared clip is changed by the clips made with it: one thread uses it at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/polygon_clip/polygon.h"

struct HctPreparedClip;

// Prepares a copy of clip (the caller's record is not kept). Null, with nothing reported,
// when clip is null or not well formed, or memory is short.
HctPreparedClip* hctPreparedClipNew(const HctPolygon* clip);

// Releases a prepared clip; null is ignored.
void hctPreparedClipFree(HctPreparedClip* prepared);

// 1 when clip holds the same contours of the same vertices, bit for bit, as the polygon
// prepared was made from (hole flags are not compared: the clipper does not read them);
// else 0, and 0 for a null argument.
int32_t hctPreparedClipMatches(const HctPreparedClip* prepared, const HctPolygon* clip);

// hctPolygonClip(op, subject, P, result) where P is the polygon prepared was made from: the
// same result, return value and failure reports. result may be the subject record itself.
int32_t hctPolygonClipPrepared(int32_t op, HctPolygon* subject, HctPreparedClip* prepared,
                               HctPolygon* result);

// The prepared forms of the last few clip polygons asked for.
class HctPreparedClipCache {
 public:
  // The prepared form of clip: a kept one that matches it, else one made now in place of the
  // one used longest ago. Null when it cannot be made (hctPreparedClipNew).
  HctPreparedClip* find(const HctPolygon& clip);

 private:
  struct Release {
    void operator()(HctPreparedClip* prepared) const { hctPreparedClipFree(prepared); }
  };
  static constexpr size_t kKept = 4;
  // Most recently used first.
  std::unique_ptr<HctPreparedClip, Release> kept_[kKept];
};
