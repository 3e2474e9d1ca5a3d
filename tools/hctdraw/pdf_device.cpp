#include "tools/hctdraw/pdf_device.h"

#include <string_view>

PdfPageDevice::~PdfPageDevice() { PDF_delete(context_.writer); }

bool PdfPageDevice::Open(const std::string& path, float width, float height, float deviceWidth,
                         std::function<double(int32_t)> lineweightToDevice, std::string* reason) {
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
    context_.scale = deviceWidth / width;
    context_.lineweightToDevice = std::move(lineweightToDevice);
    DrawPageBackground(context_, static_cast<int32_t>(width), static_cast<int32_t>(height), 0);
  } catch (const PdfError& error) {
    *reason = error.what();
    return false;
  }
  return true;
}

bool PdfPageDevice::Close(std::string* reason) {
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

void PdfPageDevice::TriangleStrip(std::span<const HctDevicePoint> points) {
  for (std::size_t i = 0; i + 2 < points.size(); ++i)
    device_.Polygon({0, 2}, points.subspan(i, 3));
}
