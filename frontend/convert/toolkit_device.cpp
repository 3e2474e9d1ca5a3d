#include "frontend/convert/toolkit_device.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "frontend/fonts/glyph_device.h"
#include "toolkit/session/glyph_support.h"

namespace {

// Largest number of contours, and of segments per contour, a shape's 16-bit counts hold.
constexpr std::size_t kMaxShapeCount = std::numeric_limits<int16_t>::max();

// A blob holding the contour's segments; null when memory is short.
HctBlob* ContourBlob(const GlyphContour& contour, std::size_t segments) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  if (!blob) return nullptr;
  HctStream* stream = hctStreamOpenWrite(blob);
  const bool written =
      stream && hctStreamWrite(stream, contour.segments.data(), segments * 4 * sizeof(double));
  const bool closed = stream && hctStreamClose(stream);
  if (written && closed) return blob;
  hctBlobFree(blob);
  return nullptr;
}

}  // namespace

void PdfDevice::MoveTo(int32_t x, int32_t y) { PdfMoveTo(context_, x, y); }

void PdfDevice::LineTo(int32_t x, int32_t y) { PdfLineTo(context_, x, y); }

void PdfDevice::Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) {
  PdfFillPolygon(context_, ring.first, ring.last, points);
}

void PdfDevice::PolyPolygon(std::span<const HctDevicePoint> points,
                            std::span<const int32_t> counts) {
  try {
    PdfFillPolyPolygon(context_, points, counts);
  } catch (const std::bad_alloc&) {  // the ring offsets; nothing may cross the renderer
    context_.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

void PdfDevice::Color(int16_t index) { SelectColorPen(context_, index); }

void PdfDevice::Lineweight(int32_t code) { SelectLineweightPen(context_, code); }

int32_t ToolkitGlyphOutline(uint16_t code, HctTextFrame* frame, HctFontRequest* font,
                            HctGlyphShape* shape, void*) {
  if (!shape) return 1;
  std::memset(shape, 0, sizeof *shape);
  if (!frame || !font) return 1;
  // The renderer's text frame is the glyph stroker's record; its pen is the glyph's origin.
  const auto* pen = reinterpret_cast<const HctStrokeState*>(frame);
  try {
    GlyphShape glyph;
    GetGlyphOutlineShape(code, pen->penX, pen->penY, font, &glyph);
    return ToToolkitGlyphShape(glyph, shape) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 1;
  }
}

bool ToToolkitGlyphShape(const GlyphShape& glyph, HctGlyphShape* shape) {
  if (!shape) return false;
  std::memset(shape, 0, sizeof *shape);
  shape->advance = glyph.advance;
  std::vector<const GlyphContour*> kept;
  for (const GlyphContour& contour : glyph.contours) {
    const std::size_t segments = contour.segments.size() / 4;
    if (segments > 0 && segments <= kMaxShapeCount && kept.size() < kMaxShapeCount)
      kept.push_back(&contour);
  }
  if (kept.empty()) return true;
  auto** blobs = static_cast<HctBlob**>(hctSysMalloc(kept.size() * sizeof(HctBlob*)));
  auto* counts = static_cast<int16_t*>(hctSysMalloc(kept.size() * sizeof(int16_t)));
  if (blobs) std::memset(blobs, 0, kept.size() * sizeof(HctBlob*));
  shape->contours = blobs;
  shape->entryCounts = counts;
  if (!blobs || !counts) {
    FreeToolkitGlyphShape(shape);
    return false;
  }
  for (const GlyphContour* contour : kept) {
    const std::size_t segments = contour->segments.size() / 4;
    HctBlob* blob = ContourBlob(*contour, segments);
    if (!blob) {
      FreeToolkitGlyphShape(shape);
      return false;
    }
    blobs[shape->contourCount] = blob;
    counts[shape->contourCount] = static_cast<int16_t>(segments);
    ++shape->contourCount;
  }
  shape->kind = kHctGlyphFill | kHctGlyphRendererOwns;
  return true;
}

void FreeToolkitGlyphShape(HctGlyphShape* shape) {
  if (!shape) return;
  if (shape->contours)
    for (int16_t i = 0; i < shape->contourCount; ++i) hctBlobFree(shape->contours[i]);
  hctSysFree(shape->contours);
  hctSysFree(shape->entryCounts);
  std::memset(shape, 0, sizeof *shape);
}
