#include "frontend/fonts/glyph_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "common/glyph_outline/tests/hand_outline.h"

namespace {

struct Pt {
  double x, y;
  friend bool operator==(const Pt&, const Pt&) = default;
  friend void PrintTo(const Pt& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
};

constexpr char kOn = FT_CURVE_TAG_ON;
constexpr char kConic = FT_CURVE_TAG_CONIC;
constexpr char kCubic = FT_CURVE_TAG_CUBIC;

using Outline = HandOutline;

// Reads the outline and returns each contour as its polyline.
std::vector<std::vector<Pt>> Convert(Outline outline, double scale) {
  const FT_Outline view = outline.view();
  ParsedGlyphOutline parsed;
  EXPECT_TRUE(ReadGlyphOutline(view, scale, parsed));
  GlyphShape shape;
  EXPECT_TRUE(PlaceGlyphOutline(parsed, 0, 0, shape));
  std::vector<std::vector<Pt>> contours;
  for (const GlyphContour& contour : shape.contours) {
    std::vector<Pt> points;
    const auto& s = contour.segments;
    for (size_t i = 0; i + 3 < s.size(); i += 4) {
      if (points.empty()) points.push_back({s[i], s[i + 1]});
      points.push_back({s[i + 2], s[i + 3]});
    }
    contours.push_back(points);
  }
  return contours;
}

TEST(GlyphRecords, ContoursBecomeClosedPolylines) {
  struct Case {
    const char* what;
    Outline outline;
    double scale;
    std::vector<std::vector<Pt>> expected;
  };
  // The converter starts each polyline at the first point of the first record and closes
  // it through the contour's start point.
  const Case cases[] = {
      {"points on the curve: one line run, scaled",
       {{{0, 0}, {10, 0}, {10, 10}}, {kOn, kOn, kOn}, {2}},
       0.5,
       {{{5, 0}, {5, 5}, {0, 0}, {5, 0}}}},
      {"one control point: three points for it",
       {{{0, 0}, {8, 0}, {8, 8}}, {kOn, kConic, kOn}, {2}},
       1,
       {{{4, 0}, {8, 4}, {8, 8}, {0, 0}, {4, 0}}}},
      {"two control points in a row: the implied point between them, three points each",
       {{{0, 0}, {4, 0}, {8, 4}, {8, 8}}, {kOn, kConic, kConic, kOn}, {3}},
       1,
       {{{2, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 6}, {8, 8}, {0, 0}, {2, 0}}}},
      {"a control point before the start closes the contour as a curve",
       {{{0, 0}, {8, 0}, {8, 8}}, {kOn, kOn, kConic}, {2}},
       1,
       {{{8, 0}, {8, 4}, {4, 4}, {0, 0}, {8, 0}}}},
      {"control points only: starts at the implied point between the last and the first",
       {{{0, 8}, {8, 8}, {8, 0}, {0, 0}}, {kConic, kConic, kConic, kConic}, {3}},
       1,
       {{{0, 6}, {2, 8}, {4, 8}, {6, 8}, {8, 6}, {8, 4}, {8, 2}, {6, 0}, {4, 0}, {2, 0}, {0, 2},
         {0, 4}, {0, 6}}}},
      {"contour starting off the curve starts at its first point on it",
       {{{4, 0}, {8, 0}, {8, 8}}, {kConic, kOn, kOn}, {2}},
       1,
       {{{8, 8}, {6, 4}, {6, 0}, {8, 0}, {8, 8}}}},
      {"two contours",
       {{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}}, {kOn, kOn, kOn, kOn, kOn, kOn}, {2, 5}},
       1,
       {{{1, 0}, {1, 1}, {0, 0}, {1, 0}}, {{6, 5}, {6, 6}, {5, 5}, {6, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Convert(c.outline, c.scale), c.expected);
  }
}

TEST(GlyphRecords, CubicCurvesAreFlattenedOntoTheCurve) {
  // One cubic from (0,0) over (0,1000) and (1000,1000) to (1000,0), back by a line.
  Outline outline{{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, {kOn, kCubic, kCubic, kOn}, {3}};
  const auto contours = Convert(outline, 1);
  ASSERT_EQ(contours.size(), 1u);
  const std::vector<Pt>& points = contours[0];
  ASSERT_GT(points.size(), 10u);  // many segments for a curve this large
  // The curve's points, then its end point exactly, the start point and the first again.
  ASSERT_EQ(points[points.size() - 3], (Pt{1000, 0}));
  EXPECT_EQ(points[points.size() - 2], (Pt{0, 0}));
  EXPECT_EQ(points.back(), points.front());
  for (size_t i = 0; i + 3 < points.size(); ++i) {
    // On this curve x = 3t^2 - 2t^3 (times 1000) and y = 3t(1-t) (times 1000).
    const double x = points[i].x / 1000;
    double low = 0, high = 1;  // x(t) rises on [0, 1]: solve x(t) = x by bisection
    for (int k = 0; k < 60; ++k) {
      const double mid = (low + high) / 2;
      (3 * mid * mid - 2 * mid * mid * mid < x ? low : high) = mid;
    }
    const double t = (low + high) / 2;
    EXPECT_NEAR(points[i].y, 3000 * t * (1 - t), 0.01) << "point " << i;
  }
  // Consecutive points never lie further apart than the curve allows for the flatness.
  for (size_t i = 1; i + 2 < points.size(); ++i) {
    EXPECT_LT(std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y), 200.0);
  }
}

TEST(GlyphRecords, PointsAreHeldInFixedPoint) {
  // Scaled, the points fall between 16.16 units: each is rounded to the nearest, a half unit
  // away from zero, as the outline records hold it.
  constexpr double kUnit = 1.0 / 65536;
  struct Case {
    const char* what;
    double scale;
    Pt start, corner;  // the read values of (1, -1) and (3, 2)
  };
  const Case cases[] = {
      {"a third", 1.0 / 3, {21845 * kUnit, -21845 * kUnit}, {65536 * kUnit, 43691 * kUnit}},
      {"half a unit", kUnit / 2, {kUnit, -kUnit}, {2 * kUnit, kUnit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline outline{{{1, -1}, {3, 2}, {1, 2}}, {kOn, kOn, kOn}, {2}};
    const FT_Outline view = outline.view();
    ParsedGlyphOutline parsed;
    ASSERT_TRUE(ReadGlyphOutline(view, c.scale, parsed));
    ASSERT_EQ(parsed.contours.size(), 1u);
    ASSERT_EQ(parsed.runs.size(), 1u);
    ASSERT_EQ(parsed.points.size(), 2u);
    EXPECT_EQ((Pt{parsed.contours[0].start.x, parsed.contours[0].start.y}), c.start);
    EXPECT_EQ((Pt{parsed.points[0].x, parsed.points[0].y}), c.corner);
  }
}

TEST(GlyphRecords, MalformedOutlinesAreRefused) {
  struct Case {
    const char* what;
    Outline outline;
  };
  const Case cases[] = {
      {"contour end beyond the points", {{{0, 0}, {1, 0}}, {kOn, kOn}, {2}}},
      {"contour ends not ascending", {{{0, 0}, {1, 0}, {1, 1}}, {kOn, kOn, kOn}, {2, 1}}},
      {"one cubic control point", {{{0, 0}, {1, 0}, {1, 1}}, {kOn, kCubic, kOn}, {2}}},
      {"cubic control points only", {{{0, 0}, {1, 0}}, {kCubic, kCubic}, {1}}},
      {"cubic after a conic", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 4}}, {kOn, kConic, kCubic, kCubic, kOn}, {4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline outline = c.outline;
    const FT_Outline view = outline.view();
    ParsedGlyphOutline parsed;
    parsed.points.push_back({});  // cleared by the read
    EXPECT_FALSE(ReadGlyphOutline(view, 1, parsed));
    EXPECT_TRUE(parsed.contours.empty() && parsed.runs.empty() && parsed.points.empty());
  }
}

}  // namespace
