// Feeds arbitrary text to the polygon reader, with and without hole flags, and writes back
// whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/detail/polygon_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t readHoles = data[0] & 1;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
  if (!stream) return 0;
  HctPolygon polygon;
  if (hctPolygonRead(stream, readHoles, &polygon)) {
    FILE* sink = std::fopen("/dev/null", "wb");
    if (sink) {
      hctPolygonWrite(sink, readHoles, &polygon);
      std::fclose(sink);
    }
    hctPolygonFree(&polygon);
  }
  std::fclose(stream);
  return 0;
}
