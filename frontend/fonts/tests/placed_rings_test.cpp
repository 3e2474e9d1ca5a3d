// Placed rings kept per glyph and pen: every answer is what PlaceGlyphRings gives for that
// glyph and pen, whatever was placed before, for keys that differ in one part, and when
// the limit makes the kept rings go.
#include "frontend/fonts/placed_rings.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/session/drawing_host.h"

namespace {

using Fixed = GlyphOutlineBuilder::FixedPoint;

Fixed At(double x, double y) { return {GlyphOutlineBuilder::ToFixed(x), GlyphOutlineBuilder::ToFixed(y)}; }

// Three glyphs: a triangle, a ring of curves, and the two as one glyph of two contours.
std::vector<ParsedGlyphOutline> Outlines() {
  const auto triangle = [](GlyphOutlineBuilder& b) {
    b.beginContour(At(0, 0));
    const Fixed line[] = {At(500.25, 0), At(250, 700.5)};
    b.addRun(kOutlineLineRun, line);
  };
  const auto curves = [](GlyphOutlineBuilder& b) {
    b.beginContour(At(100, 300));
    const Fixed quadratic[] = {At(100, 500), At(300, 500), At(500, 500), At(500, 300), At(500, 100), At(300, 100),
                               At(100, 100), At(100, 300)};
    b.addRun(kOutlineQuadraticRun, quadratic);
  };
  std::vector<ParsedGlyphOutline> outlines(3);
  GlyphOutlineBuilder a, b, c;
  triangle(a);
  curves(b);
  triangle(c);
  curves(c);
  const std::vector<uint8_t> bytes[] = {a.finish(), b.finish(), c.finish()};
  for (size_t i = 0; i < outlines.size(); ++i) EXPECT_TRUE(ParseGlyphOutline(bytes[i], outlines[i]));
  return outlines;
}

struct Placement {
  size_t glyph;  // of Outlines(); its number is glyph + 1, or 2^32 + glyph + 1 for the second face
  bool secondFace;
  double x, y;
};

TEST(PlacedRings, EveryPlacementIsWhatPlaceGlyphRingsGivesWhateverCameBefore) {
  const std::vector<ParsedGlyphOutline> outlines = Outlines();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Neighbours differ in one part; every placement comes again later, out of turn.
  const Placement placements[] = {
      {0, false, 612.5, -1000},  {1, false, 612.5, -1000}, {0, true, 612.5, -1000},  {0, false, -1000, 612.5},
      {0, false, 612.5, -999},   {2, false, 612.5, -1000}, {1, false, 1e-300, 3},    {1, false, -0.0, 0.0},
      {1, false, 0.0, -0.0},     {1, false, -0.0, -0.0},   {2, false, 1e15, -1e15},  {0, false, nan, 1},
      {0, false, inf, 1},        {2, true, 0.1, 0.2},      {2, true, 0.1 + 1e-16, 0.2},
  };
  for (const size_t limit : {kDefaultPlacedRingBytes, size_t{600}, size_t{0}}) {
    PlacedRings kept(limit);
    for (int round = 0; round < 3; ++round) {
      for (size_t n = 0; n < std::size(placements); ++n) {
        // The second round goes backwards.
        const Placement& p = placements[round == 1 ? std::size(placements) - 1 - n : n];
        const GlyphOutlineCache::GlyphNumber number = (p.secondFace ? uint64_t{1} << 32 : 0) | (p.glyph + 1);
        SCOPED_TRACE("limit " + std::to_string(limit) + " round " + std::to_string(round) + " glyph " +
                     std::to_string(number) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        // The second face's glyphs are drawn from another outline, as two faces' glyphs are.
        const ParsedGlyphOutline& outline = outlines[p.secondFace ? 2 - p.glyph : p.glyph];
        GlyphRings expected;
        PlaceGlyphRings(outline, p.x, p.y, expected);
        const GlyphRings& rings = kept.Rings(number, outline, p.x, p.y);
        ASSERT_EQ(rings.ringCounts, expected.ringCounts);
        ASSERT_EQ(rings.points.size(), expected.points.size());
        for (size_t i = 0; i < expected.points.size(); ++i) {
          // The same bits: a sign of zero or a NaN reaches the page as it is.
          ASSERT_EQ(std::signbit(rings.points[i]), std::signbit(expected.points[i])) << "point " << i;
          if (!std::isnan(expected.points[i])) ASSERT_EQ(rings.points[i], expected.points[i]) << "point " << i;
          else ASSERT_TRUE(std::isnan(rings.points[i])) << "point " << i;
        }
        // The box handed with the rings is theirs, bit for bit, and there only where every
        // point is finite.
        std::array<double, 4> box{};
        const bool finite = hctGlyphPointsBox(rings.points, box);
        ASSERT_EQ(rings.boxed, finite);
        if (finite)
          for (int k = 0; k < 4; ++k)
            ASSERT_EQ(std::bit_cast<uint64_t>(rings.box[k]), std::bit_cast<uint64_t>(box[k])) << "corner " << k;
      }
    }
    EXPECT_LE(kept.bytes(), std::max(limit, size_t{1000})) << "one placement may pass a limit below its size";
    if (limit == kDefaultPlacedRingBytes) EXPECT_EQ(kept.count(), std::size(placements)) << "each kept once";
  }
}

}  // namespace
