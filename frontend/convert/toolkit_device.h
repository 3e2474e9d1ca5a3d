// The converter's host: what a drawing's draw asks of the converter. ConverterHost answers the
// services (TrueType glyph outlines from the process-wide glyph device, external-reference
// files from the conversion's search folders) and keeps the warnings; PdfDevice adds the
// drawing calls, turned into the PDF drawing procedures (frontend/pdf/pdf_draw.h) on the
// drawing context of the page being drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/pdf/glyph_outline.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/session/drawing_host.h"

// The services alone: the drawing calls draw nothing.
class ConverterHost : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override {}
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override {}
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  void Color(int16_t) override {}
  void LineWidth(double) override {}
  // The outline of code in the face, placed at the pen, from the process-wide glyph device;
  // false without a device, for a face or glyph it does not hold, or when memory is short.
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX, double penY,
                    HctGlyphOutline& outline) override;
  // The advance and hull of code in the face, from the glyph device's cache; false as
  // GlyphOutline.
  bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) override;
  // An external reference's drawing or an image's picture: SearchXrefFile with the process-wide
  // settings.
  std::string FindFile(HctFileKind kind, std::string_view name) override;
  // The process's stop request (stop_signals.h): a stop heard while a page is drawn ends
  // the draw at its next entity or hundred segments.
  bool StopRequested() override;
  // Kept, in order, until taken.
  void Warning(const std::string& text) override { warnings_.push_back(text); }
  std::vector<std::string> TakeWarnings() { return std::exchange(warnings_, {}); }

 private:
  std::vector<std::string> warnings_;
};

// Draws on one context (not owned) for the time of one layout. The renderer's points are
// handed over as they are.
class PdfDevice final : public ConverterHost {
 public:
  explicit PdfDevice(PdfDrawContext& context) : context_(context) {}
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(uint16_t first, uint16_t last, std::span<const HctHostPoint> points) override;
  void PolyPolygon(std::span<const HctHostPoint> points, std::span<const int32_t> counts) override;
  // A glyph whole on the page: its outline is written once per document as a form (learnt
  // from the process-wide glyph device) and placed by the glyph's map; its rings are filled
  // as PolyPolygon fills them when the device has no such glyph.
  void Glyph(const HctGlyphDraw& glyph, std::span<const HctHostPoint> points,
             std::span<const int32_t> counts) override;
  // What a clip left of a glyph, filled by the non-zero rule as the glyph winds.
  void CutGlyph(std::span<const HctHostPoint> points, std::span<const int32_t> counts,
                std::span<const uint8_t> reversed) override;
  // Triangle strips are not drawn (the converter never drew them).
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  // Selects the colour index.
  void Color(int16_t index) override;
  // Keeps the width, rounded to whole device units, as the pen width.
  void LineWidth(double width) override;

 private:
  PdfDrawContext& context_;
};
