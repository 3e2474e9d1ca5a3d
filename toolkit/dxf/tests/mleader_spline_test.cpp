// The cubic a spline leader line is drawn by: through every point, its ends along the given
// directions, or without curvature where a direction is zero.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/dxf/detail/mleader_spline.h"

namespace mleader_spline_test {

// The cubic's point at u, by de Boor's algorithm over its clamped knots.
HctPoint3d pointAt(const HctDxfCubic& c, double u) {
  size_t span = 3;
  while (span + 1 < c.controls.size() && c.knots[span + 1] <= u) ++span;
  HctPoint3d d[4];
  for (int j = 0; j < 4; ++j) d[j] = c.controls[span - 3 + j];
  for (int r = 1; r <= 3; ++r) {
    for (int j = 3; j >= r; --j) {
      const size_t i = span - 3 + j;
      const double gap = c.knots[i + 4 - r] - c.knots[i];
      const double a = gap == 0 ? 0 : (u - c.knots[i]) / gap;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y, (1 - a) * d[j - 1].z + a * d[j].z};
    }
  }
  return d[3];
}

void expectNear(const HctPoint3d& a, const HctPoint3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(MLeaderSpline, PassesThroughItsPointsAlongItsEndDirections) {
  struct Case {
    const char* name;
    std::vector<HctPoint3d> points;
    HctPoint3d start, end;
  };
  const Case cases[] = {
      {"two points, both ends directed", {{0, 0, 0}, {3, 4, 0}}, {0, 1, 0}, {1, 0, 0}},
      {"three points", {{0, 0, 0}, {5, 5, 0}, {12, 5, 0}}, {0.6, 0.8, 0}, {1, 0, 0}},
      {"five points, in space", {{0, 0, 0}, {2, 1, 1}, {4, 0, 2}, {7, 2, 2}, {9, 1, 0}}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctDxfCubic cubic;
    ASSERT_TRUE(hctDxfCubicThroughPoints(c.points, c.start, c.end, &cubic));
    const size_t n = c.points.size();
    ASSERT_EQ(cubic.controls.size(), n + 2);
    ASSERT_EQ(cubic.knots.size(), n + 6);
    double chord = 0;
    for (size_t j = 0; j < n; ++j) {
      if (j > 0) chord += hctDistance3d(c.points[j - 1], c.points[j]);
      EXPECT_NEAR(cubic.knots[3 + j], chord, 1e-12);
      expectNear(pointAt(cubic, chord), c.points[j]);
    }
    // The second and the last but one control points a third of the end chords along the ends.
    const double first = cubic.knots[4], last = chord - cubic.knots[n + 1];
    const HctPoint3d& p0 = cubic.controls[0];
    const HctPoint3d& pn = cubic.controls[n + 1];
    const double a = first / 3, b = last / 3;
    expectNear(cubic.controls[1], {p0.x + a * c.start.x, p0.y + a * c.start.y, p0.z + a * c.start.z});
    expectNear(cubic.controls[n], {pn.x - b * c.end.x, pn.y - b * c.end.y, pn.z - b * c.end.z});
  }
}

TEST(MLeaderSpline, UndirectedEndsHaveNoCurvature) {
  // Two points without directions: a straight line, its control points on the segment.
  HctDxfCubic cubic;
  ASSERT_TRUE(hctDxfCubicThroughPoints({{0, 0, 0}, {3, 0, 0}}, {}, {}, &cubic));
  EXPECT_EQ(cubic.knots, (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));
  for (const HctPoint3d& p : cubic.controls) EXPECT_NEAR(p.y, 0, 1e-12);
  expectNear(pointAt(cubic, 1.5), {1.5, 0, 0});
  // Three points, the start undirected: the curve's second derivative at the start is zero,
  // so the first three control points lie evenly on one line.
  ASSERT_TRUE(hctDxfCubicThroughPoints({{0, 0, 0}, {4, 3, 0}, {8, 0, 0}}, {}, {1, 0, 0}, &cubic));
  const HctPoint3d& a = cubic.controls[0];
  const HctPoint3d& b = cubic.controls[1];
  const HctPoint3d& c = cubic.controls[2];
  const double g1 = cubic.knots[4] - cubic.knots[1], g2 = cubic.knots[5] - cubic.knots[2];
  // Zero curvature: (c - b) / g2 == (b - a) / g1 for the cubic's end knot spans.
  EXPECT_NEAR((c.x - b.x) / g2, (b.x - a.x) / g1, 1e-9);
  EXPECT_NEAR((c.y - b.y) / g2, (b.y - a.y) / g1, 1e-9);
}

TEST(MLeaderSpline, TooFewPointsGiveNone) {
  HctDxfCubic cubic;
  EXPECT_FALSE(hctDxfCubicThroughPoints({{1, 1, 0}}, {1, 0, 0}, {1, 0, 0}, &cubic));
  EXPECT_FALSE(hctDxfCubicThroughPoints({}, {1, 0, 0}, {1, 0, 0}, &cubic));
}

}  // namespace mleader_spline_test
