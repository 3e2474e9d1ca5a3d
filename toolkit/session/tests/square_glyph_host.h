// A host for session tests that draws every TrueType glyph as a square: it counts the glyphs
// drawn (each one filled ring), keeps the codes asked for and the drawing's warnings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/session/drawing_host.h"

class SquareGlyphHost final : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override {}
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override { ++glyphsDrawn; }
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  void Color(int16_t) override {}
  void LineWidth(double) override {}
  bool GlyphOutline(uint32_t code, const HctGlyphFace&, double penX, double penY, HctGlyphOutline& outline) override {
    codes.push_back(code);
    outline.advance = 600;
    outline.points = {penX, penY, penX + 500, penY, penX + 500, penY + 700, penX, penY + 700};
    outline.ringCounts = {4};
    return true;
  }
  void Warning(const std::string& text) override { warnings.push_back(text); }

  std::vector<uint32_t> codes;
  std::vector<std::string> warnings;
  int glyphsDrawn = 0;
};
