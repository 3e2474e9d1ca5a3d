// What the renderer's fuzz targets share: the byte source (fixed-size values taken from the
// input in order, zeros once it is used up), a device that reads and drops what it is
// given, and a clip boundary built from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/render_internal.h"

struct FuzzInput {
  const uint8_t* data;
  size_t size;

  template <class T>
  T take() {
    T value{};
    if (size >= sizeof value) {
      std::memcpy(&value, data, sizeof value);
      data += sizeof value;
      size -= sizeof value;
    }
    return value;
  }
  // Three doubles as they stand.
  HctPoint3d point() {
    const double x = take<double>(), y = take<double>(), z = take<double>();
    return {x, y, z};
  }
};

// Device procedures that read every point they are given (so the sanitizer sees a bad
// index) and draw nothing.
inline void fuzzNoMove(int32_t, int32_t, void*) {}
inline void fuzzNoLine(int32_t, int32_t, void*) {}
inline void fuzzReadRing(HctIndexPair ring, const HctDevicePoint* points, void*) {
  volatile uint32_t sum = 0;
  for (int k = ring.first; k <= ring.last; ++k)
    sum = sum + static_cast<uint32_t>(points[k].x) + static_cast<uint32_t>(points[k].y);
}
inline void fuzzReadRings(const HctDevicePoint* points, const int32_t* counts, int32_t rings, void*) {
  volatile uint32_t sum = 0;
  int32_t at = 0;
  for (int32_t r = 0; r < rings; ++r)
    for (int32_t k = 0; k < counts[r]; ++k, ++at)
      sum = sum + static_cast<uint32_t>(points[at].x) + static_cast<uint32_t>(points[at].y);
}

// Installs the move, line and polygon procedures above.
inline void installFuzzDevice() {
  hctSetMoveToProc(fuzzNoMove);
  hctSetLineToProc(fuzzNoLine);
  hctSetPolygonProc(fuzzReadRing);
}

// Pushes a clip boundary of up to seven points with small integer coordinates.
inline void pushFuzzBoundary(HctViewState* view, FuzzInput& in) {
  HctBlob* boundary = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(boundary);
  const int points = in.take<uint8_t>() % 8;
  for (int k = 0; k < points; ++k) {
    const HctPoint3d p{in.take<int16_t>() * 1.0, in.take<int16_t>() * 1.0, 0.0};
    hctStreamWrite(out, &p, sizeof p);
  }
  hctStreamClose(out);
  hctPushClipNode(view, boundary, nullptr);
  hctBlobFree(boundary);
}
