// A device that draws into a one-page PDF through the front end's PDF drawing procedures.
#pragma once

#include <optional>
#include <string>

#include "frontend/pdf/pdf_draw.h"
#include "toolkit/tools/hctdraw/draw_session.h"

class PdfPageDevice : public DrawDevice {
 public:
  PdfPageDevice() = default;
  ~PdfPageDevice() override;
  PdfPageDevice(const PdfPageDevice&) = delete;
  PdfPageDevice& operator=(const PdfPageDevice&) = delete;

  // Creates the file and begins a page of width by height points that shows the device
  // rectangle (0, 0)..(deviceWidth, deviceHeight). False with a reason when the file cannot
  // be created.
  bool Open(const std::string& path, float width, float height, float deviceWidth, std::string* reason);
  // Ends the page and the document. False with a reason when writing failed; the file is
  // then removed, never left half-written.
  bool Close(std::string* reason);

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(const HctDevicePoint* points, int32_t count) override;
  void PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) override;
  void TriangleStrip(const HctDevicePoint* points, int32_t count) override;
  void Color(int16_t index) override;
  void Lineweight(int32_t width) override;

 private:
  PdfDrawContext context_;
};
