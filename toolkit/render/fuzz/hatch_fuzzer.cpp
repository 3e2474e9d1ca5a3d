// Fuzz target: HATCH data as a damaged drawing could hold it: the boundary blob (loop, edge,
// vertex, knot and control counts, edge types, non-finite values) and the pattern blob
// (families, dash counts, spacings), read into loops, laid as pattern lines and filled solid.
// Input: style, solid switch and segment setting (a byte each), the loop count and the
// family count (16 bits each), the boundary's length (16 bits), the boundary, the pattern.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/proxy/hatch_lines.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/fuzz/fuzz_input.h"

namespace {

// The drawing length of a device unit the pattern is laid for: dashes shorter than this
// are drawn whole.
constexpr double kDeviceUnit = 1e-3;

HctBlob* blobOf(const uint8_t* data, size_t size) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = blob ? hctStreamOpenWrite(blob) : nullptr;
  if (out && size > 0) hctStreamWrite(out, data, size);
  hctStreamClose(out);
  return blob;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  FuzzInput in{data, size};
  HctHatchData hatch{};
  hatch.style = static_cast<int16_t>(in.take<uint8_t>() % 3);
  hatch.solidFill = static_cast<int16_t>(in.take<uint8_t>() & 1);
  const int32_t setting = in.take<uint8_t>() % (kHctMaxSegmentSetting + 1);
  hatch.pathCount = in.take<uint16_t>();
  hatch.definitionLineCount = in.take<uint16_t>();
  const size_t boundary = std::min<size_t>(in.take<uint16_t>(), in.size);
  hatch.paths = blobOf(in.data, boundary);
  hatch.definitionLines = blobOf(in.data + boundary, in.size - boundary);

  HctDrawing drawing{};
  const HctHatchLoops read = hctReadHatchLoops(&drawing, hatch, setting);
  size_t pieces = 0;
  HctHatchLines lines{};
  if (read.ok && hctLoadHatchLines(&hatch, &lines)) {
    hctDrawPatternFamilies(read.loops, lines, hatch.style,
                           [&](const HctPoint2d&, const HctPoint2d&) { ++pieces; }, nullptr, kDeviceUnit);
    hctReleaseHatchLines(&lines);
  }
  if (read.ok) {
    hctSolidFill(read.loops, hatch.style,
                 [&](const HctPoint2d&, const HctPoint2d&, const HctPoint2d&, const HctPoint2d&) { ++pieces; });
  }
  hctBlobFree(hatch.paths);
  hctBlobFree(hatch.definitionLines);
  volatile size_t drawn = pieces;  // keeps the work from being optimised away
  (void)drawn;
  return 0;
}
