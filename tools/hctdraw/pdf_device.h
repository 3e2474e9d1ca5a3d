// A device that draws into a one-page PDF through the front end's PDF device.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frontend/convert/toolkit_device.h"
#include "frontend/pdf/pdf_draw.h"

class PdfPageDevice final : public HctDevice {
 public:
  PdfPageDevice() = default;
  ~PdfPageDevice() override;
  PdfPageDevice(const PdfPageDevice&) = delete;
  PdfPageDevice& operator=(const PdfPageDevice&) = delete;

  // Creates the file and begins a page of width by height points that shows the device
  // rectangle (0, 0)..(deviceWidth, deviceHeight); line-weight codes become device widths
  // through lineweightToDevice. False with a reason when the file cannot be created.
  bool Open(const std::string& path, float width, float height, float deviceWidth,
            std::function<double(int32_t)> lineweightToDevice, std::string* reason);
  // Ends the page and the document. False with a reason when writing failed; the file is
  // then removed, never left half-written.
  bool Close(std::string* reason);

  void MoveTo(int32_t x, int32_t y) override { device_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { device_.LineTo(x, y); }
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override {
    device_.Polygon(ring, points);
  }
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override {
    device_.PolyPolygon(points, counts);
  }
  // Triangles of the strip, each filled as a polygon.
  void TriangleStrip(std::span<const HctDevicePoint> points) override;
  void Color(int16_t index) override { device_.Color(index); }
  void Lineweight(int32_t code) override { device_.Lineweight(code); }

 private:
  PdfDrawContext context_;
  PdfDevice device_{context_};
};
