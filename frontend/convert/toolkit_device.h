// The converter's device: the renderer's drawing calls turned into the PDF drawing procedures
// (frontend/pdf/pdf_draw.h) on the drawing context of the page being drawn, and the glyph
// procedure that hands TrueType outlines over in the renderer's form.
#pragma once

#include <cstdint>
#include <span>

#include "frontend/pdf/glyph_outline.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/session/drawing_session.h"

// Draws on one context (not owned) for the time of one layout. The renderer's points are
// handed over as they are.
class PdfDevice final : public HctDevice {
 public:
  explicit PdfDevice(PdfDrawContext& context) : context_(context) {}
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override;
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override;
  // Triangle strips are not drawn (the converter never drew them).
  void TriangleStrip(std::span<const HctDevicePoint>) override {}
  // Selects the colour index.
  void Color(int16_t index) override;
  // The raw line-weight code (raw line weights are on).
  void Lineweight(int32_t code) override;

 private:
  PdfDrawContext& context_;
};

// Glyph procedure: the outline of code in the request's TrueType face, placed at the text
// frame's pen, from the process-wide glyph device. 0 with the shape filled (or empty when
// the face or glyph is unknown); 1 with an empty shape when memory is short or an argument
// is null.
int32_t ToolkitGlyphOutline(uint16_t code, HctTextFrame* frame, HctFontRequest* font,
                            HctGlyphShape* shape, void* userValue);

// Copies glyph into shape (zeroed first): one blob per contour holding its segments (four
// doubles each), entryCounts the number of segments per contour, kind kHctGlyphFill |
// kHctGlyphRendererOwns (6) when there is at least one contour. Arrays come from
// hctSysMalloc and blobs from hctBlobNew, so the renderer frees them with hctSysFree and
// hctBlobFree (FreeToolkitGlyphShape does both). Contours beyond 32,767, or with more than
// 32,767 segments, are left out. False, with the shape empty and nothing left allocated,
// when memory is short.
bool ToToolkitGlyphShape(const GlyphShape& glyph, HctGlyphShape* shape);

// Frees the blobs and arrays of a shape filled by ToToolkitGlyphShape and zeroes it.
void FreeToolkitGlyphShape(HctGlyphShape* shape);
