#include "frontend/convert/toolkit_device.h"

#include <cstring>
#include <new>

#include "frontend/convert/stop_signals.h"
#include "frontend/fonts/file_search.h"
#include "frontend/fonts/glyph_device.h"

bool ConverterHost::GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX,
                                 double penY, HctGlyphOutline& outline) {
  GlyphDevice* device = CurrentGlyphDevice();
  if (!device) return false;
  try {
    return device->PlaceGlyph(code, penX, penY, face.faceName, face.style, outline);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ConverterHost::GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) {
  GlyphDevice* device = CurrentGlyphDevice();
  if (!device) return false;
  try {
    return device->GlyphMetrics(code, face.faceName, face.style, metrics);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ConverterHost::StopRequested() { return ::StopRequested().load(); }

std::string ConverterHost::FindFile(HctFileKind kind, std::string_view name) {
  // A picture is looked for where an external reference's drawing is.
  if (kind != HctFileKind::ExternalReference && kind != HctFileKind::Picture) return {};
  return FindXrefPath(name);
}

void PdfDevice::MoveTo(int32_t x, int32_t y) { PdfMoveTo(context_, x, y); }

void PdfDevice::LineTo(int32_t x, int32_t y) { PdfLineTo(context_, x, y); }

void PdfDevice::Polygon(uint16_t first, uint16_t last, std::span<const HctHostPoint> points) {
  PdfFillPolygon(context_, first, last, points);
}

void PdfDevice::PolyPolygon(std::span<const HctHostPoint> points,
                            std::span<const int32_t> counts) {
  try {
    PdfFillPolyPolygon(context_, points, counts);
  } catch (const std::bad_alloc&) {  // the ring offsets; nothing may cross the renderer
    context_.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

namespace {

// The form of the glyph under key, learnt from the process-wide glyph device when this
// conversion has not learnt it yet; null when the device has no such glyph.
GlyphForm* FormOf(PdfDrawContext& context, const HctGlyphDraw& glyph, const GlyphFormKey& key) {
  GlyphDevice* device = CurrentGlyphDevice();
  HctGlyphOutline outline;
  if (!device || !device->PlaceGlyph(glyph.code, 0, 0, glyph.face.faceName, glyph.face.style, outline))
    return nullptr;
  return &LearnGlyphForm(context, key, outline.points, outline.ringCounts);
}

}  // namespace

void PdfDevice::Glyph(const HctGlyphDraw& glyph, std::span<const HctHostPoint> points,
                      std::span<const int32_t> counts) {
  try {
    const GlyphFormKey key(glyph.face.faceName, glyph.face.style, glyph.code);
    GlyphForm* form = FindGlyphForm(context_, key);
    // An instance too small for a form is filled as paths whatever the form: the form is
    // learnt when an instance that may place it comes.
    if (!form && GlyphWorthAForm(points)) form = FormOf(context_, glyph, key);
    if (form)
      PdfFillGlyph(context_, form->name, *form, glyph.matrix, points, counts);
    else
      PdfFillGlyphRings(context_, points, counts);
  } catch (const std::bad_alloc&) {  // nothing may cross the renderer
    context_.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

void PdfDevice::CutGlyph(std::span<const HctHostPoint> points, std::span<const int32_t> counts,
                         std::span<const uint8_t> reversed) {
  try {
    PdfFillCutGlyphRings(context_, points, counts, reversed);
  } catch (const std::bad_alloc&) {  // the rings as the glyph winds them; nothing may cross the renderer
    context_.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
  }
}

void PdfDevice::Color(int16_t index) { SelectColorPen(context_, index); }

void PdfDevice::LineWidth(double width) { SelectLineweightPen(context_, hctRoundLineWidth(width)); }
