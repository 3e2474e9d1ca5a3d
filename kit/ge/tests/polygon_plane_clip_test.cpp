/*
 * Clips polygons by a line or plane and segments by a polygon, then compares the surviving pieces
 * with areas and x ranges worked out by hand. Small tables name each case, and the flag returned
 * is checked along with the pieces. A list of polygons and a polygon in space are then cut too.
 */
#include "kit/ge/polygon_plane_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QvGePolygon2d polygonOf(std::vector<QvGePoint2d> points) {
  QvGePolygon2d polygon;
  for (const QvGePoint2d& p : points) polygon.append(p);
  return polygon;
}

// The index wraps, so the last edge closes the polygon, and the absolute value makes the turning
// direction irrelevant. An empty polygon gives 0, as the loop never reaches the modulo.
double area(const QvGePolygon2d& p) {
  double sum = 0;
  for (std::uint32_t i = 0; i < p.length(); ++i) {
    const QvGePoint2d &a = p[i], &b = p[(i + 1) % p.length()];
    sum += a.x * b.y - b.x * a.y;
  }
  return std::fabs(sum) / 2;
}

TEST(GePolygonPlaneClipTest, PiecesOnTheKeptSide) {
  const QvGePolygon2d square = polygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const QvGePolygon2d u = polygonOf({{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}});
  // A bridge standing on two legs, cut below the arch: one piece, its runs along the line joined.
  const QvGePolygon2d bridge = polygonOf({{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 2}, {2, 2}, {2, 10}, {0, 10}});
  struct Case {
    const char* name;
    const QvGePolygon2d* polygon;
    QvGePoint2d point;
    QvGeVector2d normal;
    // True when something was removed, even if nothing is left. An untouched polygon gives false
    // and is still put into the output.
    bool cut;
    std::vector<double> areas;
  };
  // The normal points to the kept side. Above y = 8 each arm keeps 10 by 2, or 20. Below y = 5 the
  // bridge keeps its 10 by 2 base and two legs of 2 by 3, together 32.
  for (const Case& c : {Case{"half", &square, {5, 0}, {1, 0}, true, {50}},
                        Case{"all kept", &square, {20, 0}, {-1, 0}, false, {100}},
                        Case{"none kept", &square, {20, 0}, {1, 0}, true, {}},
                        Case{"both arms", &u, {0, 8}, {0, 1}, true, {20, 20}},
                        Case{"joined runs", &bridge, {0, 5}, {0, -1}, true, {32}}}) {
    QvArray<QvGePolygon2d> out;
    EXPECT_EQ(qvGeClipPolygonByLine2d(*c.polygon, out, c.point, c.normal), c.cut) << c.name;
    ASSERT_EQ(out.length(), c.areas.size()) << c.name;
    for (std::uint32_t i = 0; i < out.length(); ++i) EXPECT_NEAR(area(out[i]), c.areas[i], 1e-12) << c.name;
  }
  // A list: pieces of every polygon into one out list; in space the same cut.
  QvArray<QvGePolygon2d> both, out;
  both.append(square);
  both.append(u);
  EXPECT_TRUE(qvGeClipPolygonsByLine2d(both, out, {0, 8}, {0, 1}));
  // The square gives one piece above y = 8 and the U gives two.
  EXPECT_EQ(out.length(), 3u);
  QvGePolygon3d flat;
  for (const QvGePoint2d& p : square) flat.append({p.x, p.y, 1});
  QvArray<QvGePolygon3d> pieces;
  EXPECT_TRUE(qvGeClipPolygonByPlane(flat, pieces, {5, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(pieces.length(), 1u);
  for (const QvGePoint3d& p : pieces[0]) {
    EXPECT_GE(p.x, 5.0);
    EXPECT_EQ(p.z, 1.0);
  }
}

TEST(GePolygonPlaneClipTest, SegmentsKeepTheirRunsInside) {
  const QvGePolygon2d u = polygonOf({{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}});
  struct Case {
    const char* name;
    QvGePoint2d from, to;
    // False means that the segment came through whole, in which case it is still the one run in
    // the output.
    bool clipped;
    std::vector<std::pair<double, double>> runs;  // x ranges along y = const
  };
  // At y = 5 the segment runs along the notch's edge from x = 10 to 20. That stretch counts as
  // inside, so the expected result is one run from 0 to 30 and not two.
  for (const Case& c : {Case{"across both arms", {-5, 8}, {35, 8}, true, {{0, 10}, {20, 30}}},
                        Case{"wholly inside", {1, 2}, {29, 2}, false, {{1, 29}}},
                        Case{"wholly outside", {40, 2}, {50, 2}, true, {}},
                        Case{"along the inner edge", {-5, 5}, {35, 5}, true, {{0, 30}}}}) {
    std::vector<QvGeLineSeg2d> out;
    EXPECT_EQ(qvGeClipSegmentByPolygon2d(QvGeLineSeg2d(c.from, c.to), u, out), c.clipped) << c.name;
    ASSERT_EQ(out.size(), c.runs.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].startPoint().x, c.runs[i].first, 1e-12) << c.name;
      EXPECT_NEAR(out[i].endPoint().x, c.runs[i].second, 1e-12) << c.name;
    }
  }
}

}  // namespace
