#include "frontend/fonts/glyph_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/glyph_outline/outline_runs.h"

namespace {

constexpr double kFixedToDouble = 1.0 / 65536.0;  // 2^-16, one 16.16 fixed-point unit

// A run's count is held in 16 bits.
static_assert(kOutlineMaxRun <= UINT16_MAX);

// The point a 16.16 fixed-point record holds for p, read back.
ParsedGlyphOutline::Point Fixed(OutlinePoint p) {
  return {GlyphOutlineBuilder::ToFixed(p.x) * kFixedToDouble, GlyphOutlineBuilder::ToFixed(p.y) * kFixedToDouble};
}

// Writes the runs of the outline reader into a parsed outline, each point as its record would
// hold it. A run has at most kOutlineMaxRun points, and FreeType's contours are fewer than the
// 65535 a parsed outline may have.
class ParsedWriter : public OutlineRunSink {
 public:
  explicit ParsedWriter(ParsedGlyphOutline& parsed) : parsed_(parsed) {}

  void beginContour(OutlinePoint start) override {
    parsed_.contours.push_back({Fixed(start), static_cast<uint32_t>(parsed_.runs.size()), 0});
  }
  void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) override {
    const uint16_t type = kind == OutlineRunKind::Line ? kOutlineLineRun : kOutlineQuadraticRun;
    parsed_.runs.push_back({type, static_cast<uint16_t>(points.size()), static_cast<uint32_t>(parsed_.points.size())});
    for (const OutlinePoint& p : points) parsed_.points.push_back(Fixed(p));
    ++parsed_.contours.back().runCount;
  }

 private:
  ParsedGlyphOutline& parsed_;
};

}  // namespace

bool ReadGlyphOutline(const FT_Outline& outline, double scale, ParsedGlyphOutline& parsed) {
  parsed = ParsedGlyphOutline{};
  // Room for every contour and, at most, a run of its own for every point: a cubic curve
  // flattened into more points than it has grows the lists as they are written. The lists
  // are cut to what they hold afterwards, as a read of the records sizes them.
  const size_t points = outline.n_points > 0 ? static_cast<size_t>(outline.n_points) : 0;
  if (outline.n_contours > 0) parsed.contours.reserve(static_cast<size_t>(outline.n_contours));
  parsed.runs.reserve(points);
  parsed.points.reserve(points);
  ParsedWriter writer(parsed);
  if (!outlineReadRuns(outline, scale, writer)) {
    parsed = ParsedGlyphOutline{};
    return false;
  }
  parsed.contours.shrink_to_fit();
  parsed.runs.shrink_to_fit();
  parsed.points.shrink_to_fit();
  return true;
}
