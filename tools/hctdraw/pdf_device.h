// A device that draws into a one-page PDF through the front end's PDF device.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/convert/toolkit_device.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/render/host_device.h"

class PdfPageDevice final : public HctDevice {
 public:
  PdfPageDevice() = default;
  ~PdfPageDevice() override;
  PdfPageDevice(const PdfPageDevice&) = delete;
  PdfPageDevice& operator=(const PdfPageDevice&) = delete;

  // Creates the file and begins a page of width by height points that shows the device
  // rectangle (0, 0)..(deviceWidth, deviceHeight). False with a reason when the file cannot
  // be created.
  bool Open(const std::string& path, float width, float height, float deviceWidth,
            std::string* reason);
  // Ends the page and the document. False with a reason when writing failed; the file is
  // then removed, never left half-written.
  bool Close(std::string* reason);

  void MoveTo(int32_t x, int32_t y) override { device_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { device_.LineTo(x, y); }
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override {
    device_.Polygon(ring.first, ring.last, HostPoints(points));
  }
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override {
    device_.PolyPolygon(HostPoints(points), counts);
  }
  // Triangles of the strip, each filled as a polygon.
  void TriangleStrip(std::span<const HctDevicePoint> points) override;
  void Color(int16_t index) override { device_.Color(index); }
  // The line width in whole device units.
  void Lineweight(int32_t width) override { device_.LineWidth(width); }

 private:
  std::span<const HctHostPoint> HostPoints(std::span<const HctDevicePoint> points);

  PdfDrawContext context_;
  PdfDevice device_{context_};
  std::vector<HctHostPoint> points_;  // reused from call to call
};
