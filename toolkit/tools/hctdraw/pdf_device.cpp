/*
 * Passes each device call on to a PDF drawing procedure that works on context_, which holds the
 * writer, the scale and any error met while drawing. Open has to succeed before the first drawing
 * call, and Close finishes the page and the document. Moves and lines build a path that can stay
 * open from call to call, so the last one is still pending when Close runs.
 */
#include "toolkit/tools/hctdraw/pdf_device.h"

#include <string_view>
#include <vector>

namespace {

// count becomes the vector's size and must not be negative; Polygon turns such counts away and
// PolyPolygon adds up positive ones only.
std::vector<DevicePoint> devicePoints(const HctDevicePoint* points, int64_t count) {
  std::vector<DevicePoint> out(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = {points[i].x, points[i].y};
  return out;
}

}  // namespace

PdfPageDevice::~PdfPageDevice() { PDF_delete(context_.writer); }

bool PdfPageDevice::Open(const std::string& path, float width, float height, float deviceWidth,
                         std::string* reason) {
  context_.writer = PDF_new();
  if (!context_.writer) {
    *reason = "out of memory";
    return false;
  }
  try {
    if (PDF_open_file(context_.writer, path.c_str()) != 1) {
      *reason = "cannot create " + path;
      return false;
    }
    PDF_set_info(context_.writer, "Creator", "hctdraw");
    PDF_begin_page(context_.writer, width, height);
    // Device units per point: a width of 10000 on an 842-point page gives about 11.88.
    context_.scale = deviceWidth / width;
    // The renderer already hands over device widths.
    context_.lineweightToDevice = [](int32_t width) { return static_cast<double>(width); };
    // Needs the page begun and the scale set. The page size is passed in whole points, with any
    // fraction cut off.
    DrawPageBackground(context_, static_cast<int32_t>(width), static_cast<int32_t>(height), 0);
  } catch (const PdfError& error) {
    *reason = error.what();
    return false;
  }
  return true;
}

bool PdfPageDevice::Close(std::string* reason) {
  // The drawing calls return nothing, so an error recorded during the draw first reaches the
  // caller here, and the page is then not ended.
  if (context_.error) {
    *reason = context_.error->what();
    return false;
  }
  try {
    // The last polyline is still an open path.
    if (std::string_view(PDF_get_text_parameter(context_.writer, "scope", 0)) == "path") {
      // PDF_end_page is not allowed while a path is open. Stroking paints the path and brings the
      // writer back to page scope.
      PDF_stroke(context_.writer);
    }
    PDF_end_page(context_.writer);
    PDF_close(context_.writer);
  } catch (const PdfError& error) {
    *reason = error.what();
    return false;
  }
  return true;
}

void PdfPageDevice::MoveTo(int32_t x, int32_t y) { PdfMoveTo(context_, x, y); }
void PdfPageDevice::LineTo(int32_t x, int32_t y) { PdfLineTo(context_, x, y); }

void PdfPageDevice::Polygon(const HctDevicePoint* points, int32_t count) {
  // The ring is passed as inclusive first and last indices, the last one cast to 16 bits: 4 points
  // go as 0 and 3. Empty rings and those above 65535 points are left out.
  if (count <= 0 || count > 65535) return;
  const std::vector<DevicePoint> ring = devicePoints(points, count);
  PdfFillPolygon(context_, 0, static_cast<uint16_t>(count - 1), ring);
}

void PdfPageDevice::PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) {
  int64_t total = 0;
  // Negative counts add nothing: 4, -1 and 3 give 7 points to convert. The sum is 64-bit so that
  // large counts cannot overflow it.
  for (int32_t r = 0; r < rings; ++r) total += counts[r] > 0 ? counts[r] : 0;
  const std::vector<DevicePoint> all = devicePoints(points, total);
  PdfFillPolyPolygon(context_, all, std::span<const int32_t>(counts, static_cast<size_t>(rings)));
}

// Triangles of the strip, each filled as a polygon.
void PdfPageDevice::TriangleStrip(const HctDevicePoint* points, int32_t count) {
  // Points i to i + 2 make one triangle, so 5 points give three, starting at 0, 1 and 2. Fewer
  // than 3 points draw nothing.
  for (int32_t i = 0; i + 2 < count; ++i) Polygon(points + i, 3);
}

void PdfPageDevice::Color(int16_t index) { SelectColorPen(context_, index); }
void PdfPageDevice::Lineweight(int32_t width) { SelectLineweightPen(context_, width); }
