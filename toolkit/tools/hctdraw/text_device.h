// A device that prints one line per device call: the call's name and its integer values
// separated by single spaces ("moveTo 10 20", "color 3", "polygon 0 0 10 0 0 10").
#pragma once

#include <cstdio>

#include "toolkit/tools/hctdraw/draw_session.h"

class TextDevice : public DrawDevice {
 public:
  // Prints to out (not owned).
  explicit TextDevice(std::FILE* out) : out_(out) {}
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(const HctDevicePoint* points, int32_t count) override;
  // "polyPolygon RINGS", then per ring its count and its points.
  void PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) override;
  void TriangleStrip(const HctDevicePoint* points, int32_t count) override;
  void Color(int16_t index) override;
  void Lineweight(int32_t width) override;

 private:
  void begin(const char* name);
  void value(int64_t number);
  void points(const HctDevicePoint* points, int32_t count);
  void end();

  std::FILE* out_;
};
