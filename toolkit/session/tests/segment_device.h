// A device for session tests that keeps every device segment and filled polygon with the
// colour in force.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/render/trace_device.h"

// One device segment (x0, y0, x1, y1) with the colour in force.
struct ColouredSegment {
  int32_t colour;
  std::array<int32_t, 4> ends;
};

// One filled device polygon (x, y in turn) with the colour in force.
struct ColouredPolygon {
  int32_t colour;
  std::vector<int32_t> points;
};

class ColourSegmentDevice final : public HctTraceDevice {
 public:
  std::vector<ColouredSegment> segments;
  std::vector<ColouredPolygon> polygons;

 protected:
  void Trace(const char* name, std::span<const int32_t> v) override {
    const std::string call = name;
    if (call == "color") colour_ = v[0];
    if (call == "moveTo") pen_ = {v[0], v[1]};
    if (call == "polygon") polygons.push_back({colour_, {v.begin(), v.end()}});
    if (call != "lineTo") return;
    segments.push_back({colour_, {pen_[0], pen_[1], v[0], v[1]}});
    pen_ = {v[0], v[1]};
  }

 private:
  int32_t colour_ = -1;
  std::array<int32_t, 2> pen_{};
};
