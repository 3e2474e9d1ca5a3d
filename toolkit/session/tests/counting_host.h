// A host that counts the lines a draw strokes and its progress calls and keeps its warnings; it
// asks the draw to stop once stopAfter lines are drawn (never while stopAfter is 0), and ends
// the draw by throwing std::runtime_error from progress call number throwAtProgress (counting
// from 1; never while it is 0).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/session/drawing_host.h"

class CountingHost final : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override { ++lines; }
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override {}
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override {}
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  void Color(int16_t) override {}
  void LineWidth(double) override {}
  void Warning(const std::string& text) override { warnings.push_back(text); }
  bool StopRequested() override { return stopAfter > 0 && lines >= stopAfter; }
  void Progress(int32_t) override {
    if (++progressCalls == throwAtProgress) throw std::runtime_error("the host ends the draw");
  }

  long lines = 0;
  long stopAfter = 0;
  int progressCalls = 0;
  int throwAtProgress = 0;
  std::vector<std::string> warnings;
};
