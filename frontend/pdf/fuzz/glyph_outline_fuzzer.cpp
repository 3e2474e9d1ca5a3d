// Feeds arbitrary bytes to the glyph outline converter: it must never read past the buffer,
// and a shape it accepts must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frontend/pdf/glyph_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GlyphShape shape;
  if (!ConvertGlyphOutline({data, size}, 1.5, -2.5, shape)) {
    if (!shape.contours.empty() || shape.kind != 0) std::abort();
    return 0;
  }
  for (const GlyphContour& contour : shape.contours) {
    if (contour.segments.size() != 4u * (contour.pointCount - 1u)) std::abort();
  }
  return 0;
}
