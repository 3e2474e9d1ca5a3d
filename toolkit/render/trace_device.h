// A device that turns every drawing call into its name and integer values, in the form
// "moveTo 10 20", "color 3", "polygon 0 0 10 0 0 10" (the ring's points),
// "polyPolygon RINGS" then per ring its count and points, "triangleStrip" and its points,
// "lineweight W". Debugging, the tools and the renderer's tests read the renderer through it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "toolkit/render/host_device.h"

class HctTraceDevice : public HctDevice {
 public:
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override;
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override;
  void TriangleStrip(std::span<const HctDevicePoint> points) override;
  void Color(int16_t index) override;
  void Lineweight(int32_t width) override;

 protected:
  // Receives one call; values are valid during the call only.
  virtual void Trace(const char* name, std::span<const int32_t> values) = 0;

 private:
  void AddPoints(std::span<const HctDevicePoint> points);
  std::vector<int32_t> values_;  // reused from call to call
};

// Appends one call as a line: the name and the values, each after one space, then '\n'.
void hctAppendTraceLine(std::string& out, const char* name, std::span<const int32_t> values);

// A trace device that prints each call as one line to a stream (not owned).
class HctTracePrinter final : public HctTraceDevice {
 public:
  explicit HctTracePrinter(std::FILE* out) : out_(out) {}

 protected:
  void Trace(const char* name, std::span<const int32_t> values) override;

 private:
  std::FILE* out_;
  std::string line_;
};

// A trace device that keeps the lines in a string.
class HctTraceText final : public HctTraceDevice {
 public:
  const std::string& text() const { return text_; }

 protected:
  void Trace(const char* name, std::span<const int32_t> values) override;

 private:
  std::string text_;
};
