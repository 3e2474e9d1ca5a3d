// Clips two polygons read from arbitrary text (subject, then clip, in the text form without
// hole flags) under the operation named by the first byte, as contours and as strips.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/detail/polygon_text.h"
#include "toolkit/clip/tristrip.h"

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
