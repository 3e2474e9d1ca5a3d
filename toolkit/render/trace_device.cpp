#include "toolkit/render/trace_device.h"

#include <charconv>

void HctTraceDevice::AddPoints(std::span<const HctDevicePoint> points) {
  for (const HctDevicePoint& p : points) {
    values_.push_back(p.x);
    values_.push_back(p.y);
  }
}

void HctTraceDevice::MoveTo(int32_t x, int32_t y) {
  const int32_t values[] = {x, y};
  Trace("moveTo", values);
}

void HctTraceDevice::LineTo(int32_t x, int32_t y) {
  const int32_t values[] = {x, y};
  Trace("lineTo", values);
}

void HctTraceDevice::Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) {
  values_.clear();
  AddPoints(points.subspan(ring.first, std::size_t{ring.last} - ring.first + 1));
  Trace("polygon", values_);
}

void HctTraceDevice::PolyPolygon(std::span<const HctDevicePoint> points,
                                 std::span<const int32_t> counts) {
  values_.assign(1, static_cast<int32_t>(counts.size()));
  std::size_t at = 0;
  for (const int32_t count : counts) {
    values_.push_back(count);
    AddPoints(points.subspan(at, static_cast<std::size_t>(count)));
    at += static_cast<std::size_t>(count);
  }
  Trace("polyPolygon", values_);
}

void HctTraceDevice::TriangleStrip(std::span<const HctDevicePoint> points) {
  values_.clear();
  AddPoints(points);
  Trace("triangleStrip", values_);
}

void HctTraceDevice::Color(int16_t index) {
  const int32_t values[] = {index};
  Trace("color", values);
}

void HctTraceDevice::Lineweight(int32_t width) {
  const int32_t values[] = {width};
  Trace("lineweight", values);
}

void hctAppendTraceLine(std::string& out, const char* name, std::span<const int32_t> values) {
  out += name;
  for (const int32_t value : values) {
    char text[16];
    text[0] = ' ';
    const auto result = std::to_chars(text + 1, text + sizeof text, value);
    out.append(text, result.ptr);
  }
  out += '\n';
}

void HctTracePrinter::Trace(const char* name, std::span<const int32_t> values) {
  line_.clear();
  hctAppendTraceLine(line_, name, values);
  std::fwrite(line_.data(), 1, line_.size(), out_);
}

void HctTraceText::Trace(const char* name, std::span<const int32_t> values) {
  hctAppendTraceLine(text_, name, values);
}
