// Clips two polygons read from arbitrary text (subject, then clip, in the text form without
// hole flags) under the operation named by the first byte, as contours and as strips, and
// against the clip polygon's prepared form, whose result must be the plain one bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/prepared_clip.h"
#include "toolkit/clip/detail/polygon_text.h"
#include "toolkit/clip/tristrip.h"

namespace {

bool samePolygon(const HctPolygon& a, const HctPolygon& b) {
  if (a.contourCount != b.contourCount) return false;
  for (int32_t c = 0; c < a.contourCount; ++c) {
    const HctVertexList& p = a.contours[c];
    const HctVertexList& q = b.contours[c];
    if (a.holeFlags[c] != b.holeFlags[c] || p.count != q.count) return false;
    if (std::memcmp(p.vertices, q.vertices, sizeof(HctVertex) * static_cast<size_t>(p.count)) != 0)
      return false;
  }
  return true;
}

// The prepared clip's result against the plain one, for op and for the other operation of
// the pair (difference and intersection, exclusive or and union) with the same prepared form.
void comparePrepared(int32_t op, HctPolygon* subject, HctPolygon* clip) {
  HctPreparedClip* prepared = hctPreparedClipNew(clip);
  if (!prepared) return;
  for (const int32_t each : {op, op ^ 1}) {
    HctPolygon plain{0, nullptr, nullptr}, banded{0, nullptr, nullptr};
    const int32_t plainOk = hctPolygonClip(each, subject, clip, &plain);
    const int32_t bandedOk = hctPolygonClipPrepared(each, subject, prepared, &banded);
    if (plainOk != bandedOk || !samePolygon(plain, banded)) std::abort();
    hctPolygonFree(&plain);
    hctPolygonFree(&banded);
  }
  hctPreparedClipFree(prepared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t op = data[0] & 3;
  const bool resultIsSubject = (data[0] & 4) != 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
  if (!stream) return 0;
  HctPolygon subject{0, nullptr, nullptr};
  HctPolygon clip{0, nullptr, nullptr};
  if (hctPolygonRead(stream, 0, &subject)) hctPolygonRead(stream, 0, &clip);
  std::fclose(stream);

  comparePrepared(op, &subject, &clip);
  HctTristrip strips;
  hctTristripClip(op, &subject, &clip, &strips);
  hctTristripFree(&strips);
  if (resultIsSubject) {
    hctPolygonClip(op, &subject, &clip, &subject);
  } else {
    HctPolygon result;
    hctPolygonClip(op, &subject, &clip, &result);
    hctPolygonFree(&result);
  }
  hctPolygonFree(&subject);
  hctPolygonFree(&clip);
  return 0;
}
