#include "frontend/pdf/glyph_outline.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Fixed = GlyphOutlineBuilder::FixedPoint;

struct Pt {
  double x, y;
  friend bool operator==(const Pt&, const Pt&) = default;
};

Fixed F(double x, double y) {
  return {GlyphOutlineBuilder::ToFixed(x), GlyphOutlineBuilder::ToFixed(y)};
}

// The contour as a polyline; checks that the segments join end to start.
std::vector<Pt> Polyline(const GlyphContour& contour) {
  std::vector<Pt> points;
  const auto& s = contour.segments;
  EXPECT_EQ(s.size() % 4, 0u);
  for (size_t i = 0; i + 3 < s.size(); i += 4) {
    if (points.empty()) points.push_back({s[i], s[i + 1]});
    EXPECT_EQ(points.back(), (Pt{s[i], s[i + 1]})) << "gap before segment " << i / 4;
    points.push_back({s[i + 2], s[i + 3]});
  }
  return points;
}

// Ring i of rings as points.
std::vector<Pt> Ring(const GlyphRings& rings, size_t index) {
  size_t first = 0;
  for (size_t r = 0; r < index; ++r) first += static_cast<size_t>(rings.ringCounts[r]);
  std::vector<Pt> points;
  for (int32_t i = 0; i < rings.ringCounts[index]; ++i)
    points.push_back({rings.points[2 * (first + i)], rings.points[2 * (first + i) + 1]});
  return points;
}

// The parsed records placed as rings at (100, 200).
GlyphRings PlacedRings(const std::vector<uint8_t>& records, bool* placed) {
  ParsedGlyphOutline parsed;
  GlyphRings rings;
  *placed = ParseGlyphOutline(records, parsed) && PlaceGlyphRings(parsed, 100, 200, rings);
  return rings;
}

// The records converted at (100, 200), where PlacedRings places them.
GlyphShape ConvertedShape(const std::vector<uint8_t>& records, bool* converted) {
  GlyphShape shape;
  *converted = ConvertGlyphOutline(records, 100, 200, shape);
  return shape;
}

struct OutlineCase {
  const char* what;
  Fixed start;
  std::vector<std::pair<uint16_t, std::vector<Fixed>>> runs;
  std::vector<Pt> expected;  // with origin (100, 200)
};

TEST(GlyphOutline, RecordsBecomeClosedPolylines) {
  constexpr uint16_t L = kOutlineLineRun;
  constexpr uint16_t Q = kOutlineQuadraticRun;
  const OutlineCase cases[] = {
      {"line run, repeated point written once, closed by start and first point",
       F(0, 0),
       {{L, {F(1, 0), F(1, 1), F(1, 1), F(0, 1)}}},
       {{101, 200}, {101, 201}, {100, 201}, {100, 200}, {101, 200}}},
      {"quadratic run of two: three points for its control point",
       F(0, 0),
       {{Q, {F(4, 0), F(4, 4)}}},
       {{102, 200}, {104, 202}, {104, 204}, {100, 200}, {102, 200}}},
      {"quadratic run of three: implied on-curve midpoint between control points",
       F(0, 0),
       {{Q, {F(4, 0), F(8, 4), F(8, 8)}}},
       {{102, 200}, {105, 201}, {106, 202}, {107, 203}, {108, 206}, {108, 208}, {100, 200},
        {102, 200}}},
      {"a quadratic run continues from the previous run's last point",
       F(0, 0),
       {{L, {F(2, 0)}}, {Q, {F(4, 0), F(4, 2)}}},
       {{102, 200}, {103, 200}, {104, 201}, {104, 202}, {100, 200}, {102, 200}}},
      {"fractions of 16.16 values",
       F(0.5, 0.25),
       {{L, {F(1.5, 0.25)}}},
       {{101.5, 200.25}, {100.5, 200.25}, {101.5, 200.25}}},
      {"a lone quadratic point is a line to it",
       F(0, 0),
       {{Q, {F(3, 3)}}},
       {{103, 203}, {100, 200}, {103, 203}}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphOutlineBuilder builder;
    builder.beginContour(c.start);
    for (const auto& [type, points] : c.runs) builder.addRun(type, points);
    const std::vector<uint8_t> bytes = builder.finish();
    GlyphShape shape;
    ASSERT_TRUE(ConvertGlyphOutline(bytes, 100, 200, shape));
    EXPECT_EQ(shape.kind, kGlyphShapeKindOutline);
    ASSERT_EQ(shape.contours.size(), 1u);
    EXPECT_EQ(Polyline(shape.contours[0]), c.expected);
    EXPECT_EQ(shape.contours[0].pointCount, c.expected.size());
    // As a ring: the same points, without the one closing it.
    bool placed = false;
    const GlyphRings rings = PlacedRings(bytes, &placed);
    ASSERT_TRUE(placed);
    ASSERT_EQ(rings.ringCounts.size(), 1u);
    EXPECT_EQ(Ring(rings, 0), std::vector<Pt>(c.expected.begin(), c.expected.end() - 1));
  }
}

// Rings of every length up to several hundred points, one glyph of many contours (short,
// long, with repeated points, of one point), are the contours' polylines without their
// closing points, each ring where it belongs.
TEST(GlyphOutline, RingsOfEveryLengthAreTheContoursPolylines) {
  GlyphOutlineBuilder builder;
  for (int length : {1, 2, 3, 127, 128, 129, 130, 255, 256, 257, 400, 5}) {
    builder.beginContour(F(length, -length));
    std::vector<Fixed> line, quadratic;
    for (int i = 0; i < length; ++i) {
      line.push_back(F(i / 4, (i * 7) % 13));  // runs of up to four equal points
      quadratic.push_back(F(i * 0.5, (i * 3) % 11 + 0.25));
    }
    builder.addRun(kOutlineLineRun, line);
    builder.addRun(kOutlineQuadraticRun, std::span<const Fixed>(quadratic).first(static_cast<size_t>(length / 3)));
  }
  const std::vector<uint8_t> records = builder.finish();
  bool converted = false, placed = false;
  const GlyphShape shape = ConvertedShape(records, &converted);
  const GlyphRings rings = PlacedRings(records, &placed);
  ASSERT_TRUE(converted && placed);
  ASSERT_EQ(rings.ringCounts.size(), shape.contours.size());
  size_t points = 0;
  for (size_t i = 0; i < shape.contours.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<Pt> polyline = Polyline(shape.contours[i]);
    const std::vector<Pt> ring = polyline.empty() ? polyline : std::vector<Pt>(polyline.begin(), polyline.end() - 1);
    EXPECT_EQ(Ring(rings, i), ring);
    points += ring.size();
  }
  EXPECT_EQ(rings.points.size(), 2 * points);
  EXPECT_GT(points, 2000u);
}

TEST(GlyphOutline, ContoursOfOtherTypesAreSkipped) {
  GlyphOutlineBuilder builder;
  builder.beginContour(F(0, 0));
  builder.addRun(kOutlineLineRun, std::vector<Fixed>{F(1, 0), F(1, 1)});
  builder.beginContour(F(5, 5), 25);
  builder.addRun(kOutlineLineRun, std::vector<Fixed>{F(6, 5)});
  builder.beginContour(F(9, 9));
  const auto bytes = builder.finish();
  GlyphShape shape;
  ASSERT_TRUE(ConvertGlyphOutline(bytes, 0, 0, shape));
  ASSERT_EQ(shape.contours.size(), 2u);
  EXPECT_EQ(shape.contours[0].pointCount, 4);
  EXPECT_EQ(shape.contours[1].pointCount, 1);  // a start point alone: no segment
  EXPECT_TRUE(shape.contours[1].segments.empty());
  bool placed = false;
  const GlyphRings rings = PlacedRings(bytes, &placed);
  ASSERT_TRUE(placed);
  EXPECT_EQ(rings.ringCounts, (std::vector<int32_t>{3, 0}));  // a start point alone: an empty ring

  ASSERT_TRUE(ConvertGlyphOutline({}, 0, 0, shape));
  EXPECT_EQ(shape.kind, 0);
  EXPECT_TRUE(shape.contours.empty());
}

TEST(GlyphOutline, MalformedRecordsGiveAnEmptyShape) {
  GlyphOutlineBuilder builder;
  builder.beginContour(F(0, 0));
  builder.addRun(kOutlineLineRun, std::vector<Fixed>{F(1, 0), F(1, 1)});
  const std::vector<uint8_t> good = builder.finish();  // 16 + 4 + 16 = 36 bytes

  const auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> copy = good;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
    return copy;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"size below a header", patched(0, {8, 0, 0, 0})},
      {"size beyond the buffer", patched(0, {37, 0, 0, 0})},
      {"huge size", patched(0, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"point count beyond the contour", patched(18, {3, 0})},
      {"cubic run", patched(16, {3, 0})},
      {"truncated buffer", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"trailing bytes", [&] { auto b = good; b.insert(b.end(), {1, 2, 3}); return b; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphShape shape;
    shape.advance = 7;
    EXPECT_FALSE(ConvertGlyphOutline(c.bytes, 0, 0, shape));
    EXPECT_EQ(shape.kind, 0);
    EXPECT_TRUE(shape.contours.empty());
    EXPECT_EQ(shape.advance, 0);
  }
}

TEST(GlyphOutline, PointCountNeverWraps) {
  std::vector<Fixed> points;
  for (int32_t i = 0; i < 70000; ++i) points.push_back({i, i % 2});
  GlyphOutlineBuilder builder;
  builder.beginContour(F(0, 0));
  for (size_t i = 0; i < points.size(); i += 60000) {
    const size_t n = std::min<size_t>(60000, points.size() - i);
    builder.addRun(kOutlineLineRun, std::span<const Fixed>(points).subspan(i, n));
  }
  const std::vector<uint8_t> records = builder.finish();
  GlyphShape shape;
  EXPECT_FALSE(ConvertGlyphOutline(records, 0, 0, shape));
  bool placed = true;
  const GlyphRings rings = PlacedRings(records, &placed);
  EXPECT_FALSE(placed);
  EXPECT_TRUE(rings.points.empty());
  EXPECT_TRUE(rings.ringCounts.empty());
}

// A contour may keep 65535 points, however many it is given: points equal to the one before
// count once, the point closing it counts too. Rings and segments keep the same points.
TEST(GlyphOutline, PointLimitCountsTheKeptPoints) {
  const struct {
    int32_t distinct;  // points in line runs, each given `times` times, after a start of their own
    int times;
    bool placed;  // distinct + 2 (the start, then the first again) kept points at most
  } cases[] = {{65533, 2, true}, {65534, 2, false}, {65533, 1, true}, {65534, 1, false}, {30000, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distinct << " x" << c.times);
    std::vector<Fixed> points;
    for (int32_t i = 0; i < c.distinct; ++i) points.insert(points.end(), static_cast<size_t>(c.times), Fixed{i, i % 2});
    GlyphOutlineBuilder builder;
    builder.beginContour({-1, 5});
    for (size_t i = 0; i < points.size(); i += 60000)
      builder.addRun(kOutlineLineRun, std::span<const Fixed>(points).subspan(i, std::min<size_t>(60000, points.size() - i)));
    const std::vector<uint8_t> records = builder.finish();
    bool converted = false, placed = false;
    const GlyphShape shape = ConvertedShape(records, &converted);
    const GlyphRings rings = PlacedRings(records, &placed);
    EXPECT_EQ(placed, c.placed);
    EXPECT_EQ(converted, c.placed);
    if (!placed || !converted) continue;
    ASSERT_EQ(rings.ringCounts, std::vector<int32_t>{c.distinct + 1});
    const std::vector<Pt> polyline = Polyline(shape.contours[0]);
    EXPECT_EQ(Ring(rings, 0), std::vector<Pt>(polyline.begin(), polyline.end() - 1));
  }
}

// A glyph read once and placed at many origins (as the glyph cache places it) gives exactly
// what converting its records at each origin gives: the origin is added to every point
// before the midpoints of a quadratic run are taken, whatever the origin was before.
TEST(GlyphOutline, ParsedOutlinePlacedAtAnyOriginMatchesConvertingThere) {
  const Fixed start{36191509, 0};
  const Fixed control{1195901923, 0};
  const Fixed end{0, 100 << 16};
  GlyphOutlineBuilder builder;
  builder.beginContour(start);
  builder.addRun(kOutlineQuadraticRun, std::vector<Fixed>{control, end});
  builder.addRun(kOutlineLineRun, std::vector<Fixed>{F(-3.25, 50.5)});
  const std::vector<uint8_t> records = builder.finish();
  ParsedGlyphOutline parsed;
  ASSERT_TRUE(ParseGlyphOutline(records, parsed));

  constexpr double kUnit = 1.0 / 65536;
  for (const Pt origin : {Pt{0.1, 7.3}, Pt{0, 0}, Pt{123456.789, -98765.4321}, Pt{0.1, 7.3}}) {
    SCOPED_TRACE(origin.x);
    const Pt s{start.x * kUnit + origin.x, start.y * kUnit + origin.y};
    const Pt b{control.x * kUnit + origin.x, control.y * kUnit + origin.y};
    const Pt e{end.x * kUnit + origin.x, end.y * kUnit + origin.y};
    const Pt firstMid{(s.x + b.x) / 2, (s.y + b.y) / 2};
    // The contour runs from its first run point round to the start and back.
    const std::vector<Pt> expected = {firstMid, {(b.x + e.x) / 2, (b.y + e.y) / 2}, e,
                                      {-3.25 + origin.x, 50.5 + origin.y}, s, firstMid};
    GlyphShape placed, converted;
    ASSERT_TRUE(PlaceGlyphOutline(parsed, origin.x, origin.y, placed));
    ASSERT_TRUE(ConvertGlyphOutline(records, origin.x, origin.y, converted));
    ASSERT_EQ(placed.contours.size(), 1u);
    EXPECT_EQ(Polyline(placed.contours[0]), expected);
    EXPECT_EQ(placed.contours[0].segments, converted.contours[0].segments);
    EXPECT_EQ(placed.contours[0].pointCount, converted.contours[0].pointCount);
  }
  // The midpoint above is one that taking it before adding the origin would change.
  const double sx = start.x * kUnit, bx = control.x * kUnit;
  EXPECT_NE(((sx + 0.1) + (bx + 0.1)) / 2, (sx + bx) / 2 + 0.1);
}

}  // namespace
