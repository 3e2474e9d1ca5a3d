/*
 * Writes device calls into a single PDF page through device_, which shares context_ with this
 * class. Open has to succeed before drawing starts, and Close finishes the page and document after
 * the last call.
 */
#include "tools/hctdraw/pdf_device.h"

#include <string_view>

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
    // Device units per point: 10000 over 842 gives about 11.88. Height takes no part, so the page
    // must have the device rectangle's proportions.
    context_.scale = deviceWidth / width;
    DrawPageBackground(context_, static_cast<int32_t>(width), static_cast<int32_t>(height), 0);
  } catch (const PdfError& error) {
    *reason = error.what();
    return false;
  }
  return true;
}

bool PdfPageDevice::Close(std::string* reason) {
  // An error already held in the context is reported here, before the page is ended.
  if (context_.error) {
    *reason = context_.error->what();
    return false;
  }
  try {
    // The last polyline is still an open path.
    if (std::string_view(PDF_get_text_parameter(context_.writer, "scope", 0)) == "path") {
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

std::span<const HctHostPoint> PdfPageDevice::HostPoints(std::span<const HctDevicePoint> points) {
  // The returned span views points_, so the next call overwrites it.
  points_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points_[i] = {points[i].x, points[i].y};
  return points_;
}

void PdfPageDevice::TriangleStrip(std::span<const HctDevicePoint> points) {
  const std::span<const HctHostPoint> host = HostPoints(points);
  // Five points give triangles 0-1-2, 1-2-3 and 2-3-4; fewer than three give none.
  for (std::size_t i = 0; i + 2 < host.size(); ++i) device_.Polygon(0, 2, host.subspan(i, 3));
}
