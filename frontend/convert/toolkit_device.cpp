#include "frontend/convert/toolkit_device.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "frontend/fonts/glyph_device.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/font.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

PdfDrawContext* gActiveContext = nullptr;

// Largest number of contours, and of segments per contour, a shape's 16-bit counts hold.
constexpr std::size_t kMaxShapeCount = std::numeric_limits<int16_t>::max();

std::vector<DevicePoint> CopyPoints(const HctDevicePoint* points, std::size_t count) {
  std::vector<DevicePoint> copy(count);
  for (std::size_t i = 0; i < count; ++i) copy[i] = {points[i].x, points[i].y};
  return copy;
}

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

void SetActiveDrawContext(PdfDrawContext* context) { gActiveContext = context; }

PdfDrawContext* ActiveDrawContext() { return gActiveContext; }

void ToolkitMoveTo(int32_t x, int32_t y, void*) {
  if (gActiveContext) PdfMoveTo(*gActiveContext, x, y);
}

void ToolkitLineTo(int32_t x, int32_t y, void*) {
  if (gActiveContext) PdfLineTo(*gActiveContext, x, y);
}

void ToolkitFillPolygon(HctIndexPair ring, const HctDevicePoint* points, void*) {
  if (!gActiveContext || !points || ring.first > ring.last) return;
  try {
    const std::vector<DevicePoint> copy = CopyPoints(points, std::size_t{ring.last} + 1);
    PdfFillPolygon(*gActiveContext, ring.first, ring.last, copy);
  } catch (const std::bad_alloc&) {
    gActiveContext->error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

void ToolkitFillPolyPolygon(const HctDevicePoint* points, const int32_t* ringCounts,
                            int32_t ringCount, void*) {
  if (!gActiveContext || !points || !ringCounts || ringCount <= 0) return;
  std::size_t total = 0;
  for (int32_t i = 0; i < ringCount; ++i) {
    if (ringCounts[i] < 0) return;
    total += static_cast<std::size_t>(ringCounts[i]);
  }
  try {
    const std::vector<DevicePoint> copy = CopyPoints(points, total);
    PdfFillPolyPolygon(*gActiveContext, copy,
                       std::span<const int32_t>(ringCounts, static_cast<std::size_t>(ringCount)));
  } catch (const std::bad_alloc&) {
    gActiveContext->error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

int16_t ToolkitSelectColor(int16_t colour, void*) {
  if (gActiveContext) SelectColorPen(*gActiveContext, colour);
  return colour;
}

void ToolkitSelectLineweight(int32_t code, void*) {
  if (gActiveContext) SelectLineweightPen(*gActiveContext, code);
}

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
