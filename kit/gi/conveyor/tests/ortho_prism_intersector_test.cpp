#include "kit/gi/conveyor/ortho_prism_intersector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attribute_recorder.h"
#include "conveyor_recorder.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

struct Clipping {
  explicit Clipping(std::vector<QvGePoint2d> boundary, bool clipLower = false, double lower = 0,
                    bool clipUpper = false, double upper = 0) {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
    stage.setBoundary(std::int32_t(boundary.size()), boundary.data(), clipLower, lower, clipUpper,
                      upper);
  }
  QvGiConveyorGeometry& in() {
    sink.received.clear();
    return *entry.sink();
  }
  QvGiOrthoPrismIntersector stage;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
};

const std::vector<QvGePoint2d> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<QvGePoint2d> kCorners{{0, 0}, {10, 10}};
// An L: the square without its upper right quarter.
const std::vector<QvGePoint2d> kEll{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};

double area(const std::vector<QvGePoint3d>& polygon) { return qvGiAreaFromAbove(polygon); }

// The area of the polygons and of the shells' faces (holes subtracted) received.
double areaReceived(const QvGiRecorder& sink) {
  double sum = 0;
  for (const auto& r : sink.received) {
    if (r.kind == "polygon") sum += area(r.points);
    if (r.kind != "shell") continue;
    for (std::size_t at = 0; at < r.faceList.size(); at += std::size_t(std::abs(r.faceList[at])) + 1) {
      std::vector<QvGePoint3d> loop;
      for (std::int32_t k = 1; k <= std::abs(r.faceList[at]); ++k)
        loop.push_back(r.points[std::size_t(r.faceList[at + std::size_t(k)])]);
      sum += (r.faceList[at] < 0 ? -1.0 : 1.0) * area(loop);
    }
  }
  return sum;
}

TEST(GiOrthoPrismIntersectorTest, InactiveStageIsLeftOutAndOnePointKeepsThePrism) {
  Clipping none({});
  EXPECT_FALSE(none.stage.isActive());
  EXPECT_EQ(none.entry.sink(), static_cast<QvGiConveyorGeometry*>(&none.sink));

  Clipping square(kSquare);
  EXPECT_NE(square.entry.sink(), static_cast<QvGiConveyorGeometry*>(&square.sink));
  const QvGePoint2d one(1, 1);
  EXPECT_EQ(qvCodeThrownBy([&] { square.stage.setBoundary(1, &one, false, 0, false, 0); }), 5u);
  QvArray<QvGePoint2d> kept;
  bool clipLower = true, clipUpper = true;
  double lower = 1, upper = 1;
  square.stage.boundary(kept, clipLower, lower, clipUpper, upper);
  EXPECT_EQ(kept.length(), 4u);
  EXPECT_FALSE(clipLower || clipUpper);
  square.in().onXline({-5, 5, 0}, {15, 5, 0});
  EXPECT_EQ(square.sink.received.size(), 1u);
}

TEST(GiOrthoPrismIntersectorTest, LinesAndRaysKeepTheirInsideRuns) {
  struct Case {
    const std::vector<QvGePoint2d>* boundary;
    bool ray;
    QvGePoint3d from, to;
    std::vector<std::vector<QvGePoint3d>> runs;
  };
  const std::vector<QvGePoint2d> u{{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}};
  for (const Case& c : {
           Case{&kSquare, false, {-5, 5, 0}, {15, 5, 0}, {{{0, 5, 0}, {10, 5, 0}}}},
           Case{&kCorners, false, {-5, 5, 0}, {15, 5, 0}, {{{0, 5, 0}, {10, 5, 0}}}},
           Case{&kSquare, true, {5, 5, 0}, {15, 5, 0}, {{{5, 5, 0}, {10, 5, 0}}}},
           Case{&kCorners, true, {5, 5, 0}, {15, 5, 0}, {{{5, 5, 0}, {10, 5, 0}}}},
           Case{&kSquare, true, {15, 5, 0}, {25, 5, 0}, {}},
           Case{&u, false, {-5, 8, 0}, {35, 8, 0}, {{{0, 8, 0}, {10, 8, 0}}, {{20, 8, 0}, {30, 8, 0}}}},
           Case{&u, true, {15, 8, 0}, {25, 8, 0}, {{{20, 8, 0}, {30, 8, 0}}}},
       }) {
    Clipping clip(*c.boundary);
    if (c.ray)
      clip.in().onRay(c.from, c.to);
    else
      clip.in().onXline(c.from, c.to);
    ASSERT_EQ(clip.sink.received.size(), c.runs.size()) << c.from.x << " " << c.ray;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(clip.sink.received[i].kind, "polyline");
      expectPoint(clip.sink.received[i].points.at(0), c.runs[i][0], 1e-12);
      expectPoint(clip.sink.received[i].points.at(1), c.runs[i][1], 1e-12);
    }
  }
}

TEST(GiOrthoPrismIntersectorTest, ZPlanesCutLinesAndExtrusions) {
  Clipping slab({}, true, 0, true, 10);
  slab.in().onXline({0, 0, -5}, {0, 0, 5});
  ASSERT_EQ(slab.sink.received.size(), 1u);
  expectPoint(slab.sink.received[0].points[0], {0, 0, 0}, 1e-12);
  expectPoint(slab.sink.received[0].points[1], {0, 0, 10}, 1e-12);
  slab.in().onRay({0, 0, 5}, {0, 0, 6});
  ASSERT_EQ(slab.sink.received.size(), 1u);
  expectPoint(slab.sink.received[0].points[0], {0, 0, 5}, 1e-12);
  expectPoint(slab.sink.received[0].points[1], {0, 0, 10}, 1e-12);
  // Only the lower plane: a line going up stays a ray from the plane on.
  Clipping floor({}, true, 0);
  floor.in().onRay({0, 0, -5}, {0, 0, -6});  // going down, away from the floor
  EXPECT_TRUE(floor.sink.received.empty());
  floor.in().onXline({0, 0, -5}, {0, 0, -4});
  ASSERT_EQ(floor.sink.received.size(), 1u);
  EXPECT_EQ(floor.sink.received[0].kind, "ray");
  expectPoint(floor.sink.received[0].points[0], {0, 0, 0}, 1e-12);
  EXPECT_GT(floor.sink.received[0].points[1].z, 0.0);

  // A flat polyline at z -5 extruded by 10 above a floor at 0: lifted to 0, extrusion halved.
  const QvGePoint3d flat[2] = {{1, 1, -5}, {2, 2, -5}};
  const QvGeVector3d up(0, 0, 10);
  floor.in().onPolyline(2, flat, nullptr, &up, -1);
  ASSERT_EQ(floor.sink.received.size(), 1u);
  EXPECT_EQ(floor.sink.received[0].points[0].z, 0.0);
  ASSERT_TRUE(floor.sink.received[0].hasExtrusion);
  expectPoint(QvGePoint3d() + floor.sink.received[0].extrusion, {0, 0, 5}, 1e-12);
  // Points at different heights: each segment's sweep becomes a face, cut at the floor.
  const QvGePoint3d sloped[2] = {{1, 1, -5}, {2, 1, -3}};
  floor.in().onPolyline(2, sloped, nullptr, &up, -1);
  ASSERT_EQ(floor.sink.received.size(), 1u);
  EXPECT_EQ(floor.sink.received[0].kind, "polygon");
  for (const QvGePoint3d& p : floor.sink.received[0].points) EXPECT_GE(p.z, 0.0);
}

TEST(GiOrthoPrismIntersectorTest, CurvesInsideKeepTheirFormAndCutOnesArriveAsPieces) {
  Clipping clip(kSquare);
  clip.in().onCircle({5, 5, 0}, 2, {0, 0, 1}, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].kind, "circle");

  clip.in().onCircle({10, 5, 0}, 2, {0, 0, 1}, nullptr);
  ASSERT_FALSE(clip.sink.received.empty());
  double lowest = 10, highest = 0;
  for (const auto& piece : clip.sink.received) {
    EXPECT_EQ(piece.kind, "polyline");
    for (const QvGePoint3d& p : piece.points) {
      EXPECT_LE(p.x, 10 + 1e-9);
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      if (p.x < 10 - 1e-9) {
        EXPECT_NEAR(p.distance({10, 5, 0}), 2, 0.1);
      }
    }
  }
  EXPECT_NEAR(lowest, 3, 1e-9);  // the left half runs from (10, 3) round to (10, 7)
  EXPECT_NEAR(highest, 7, 1e-9);

  clip.in().onCircle({20, 5, 0}, 2, {0, 0, 1}, nullptr);
  EXPECT_TRUE(clip.sink.received.empty());

  // A sector's closing chords are clipped with it: the centre lies outside.
  clip.in().onArc({12, 5, 0}, 4, {0, 0, 1}, {-1, 0, 0}, 0.5, 1, nullptr);
  ASSERT_FALSE(clip.sink.received.empty());
  bool reachesEdge = false;
  for (const auto& piece : clip.sink.received)
    for (const QvGePoint3d& p : piece.points) reachesEdge = reachesEdge || std::fabs(p.x - 10) < 1e-9;
  EXPECT_TRUE(reachesEdge);
}

TEST(GiOrthoPrismIntersectorTest, PolygonsAgainstConvexAndConcaveBoundaries) {
  const std::vector<QvGePoint3d> across{{5, 2, 1}, {15, 2, 1}, {15, 8, 1}, {5, 8, 1}};
  struct Case {
    const std::vector<QvGePoint2d>* boundary;
    std::vector<QvGePoint3d> polygon;
    double area;
    std::size_t pieces;
  };
  const std::vector<QvGePoint3d> big{{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}};
  const std::vector<QvGePoint3d> lowerLeft{{1, 1, 0}, {4, 1, 0}, {4, 9, 0}, {1, 9, 0}};
  const std::vector<QvGePoint2d> u{{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}};
  const std::vector<QvGePoint3d> acrossU{{-5, 6, 2}, {35, 6, 2}, {35, 8, 2}, {-5, 8, 2}};
  const std::vector<QvGePoint3d> upperArm{{0, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  const std::vector<QvGePoint3d> notch{{5, 5, 0}, {10, 5, 0}, {10, 10, 0}, {5, 10, 0}};
  const std::vector<QvGePoint3d> aroundNotch{{5, 2, 0}, {12, 2, 0}, {12, 12, 0}, {5, 12, 0}};
  for (const Case& c : {Case{&kSquare, across, 30, 1}, Case{&kCorners, across, 30, 1},
                        Case{&kSquare, big, 100, 1},
                        // Against the L the parts are whole polygons.
                        Case{&kEll, big, 75, 1}, Case{&kEll, across, 15, 1},
                        Case{&kEll, lowerLeft, 24, 1},  // wholly inside the L: unchanged
                        Case{&kEll, upperArm, 25, 1},   // along three of its edges
                        Case{&kEll, notch, 0, 0},       // touching it from outside
                        Case{&kEll, aroundNotch, 15, 1},  // meets the upper arm only along x 5
                        Case{&u, acrossU, 20 + 20, 2}}) {  // across both arms of a U
    Clipping clip(*c.boundary);
    clip.in().onPolygon(std::int32_t(c.polygon.size()), c.polygon.data(), nullptr, nullptr);
    EXPECT_NEAR(areaReceived(clip.sink), c.area, 1e-9);
    EXPECT_EQ(clip.sink.received.size(), c.pieces) << c.polygon[0].x << " " << c.polygon[0].y;
    for (const auto& r : clip.sink.received)
      for (const QvGePoint3d& p : r.points) EXPECT_EQ(p.z, c.polygon[0].z);
  }
  // A sloping polygon (z = x) keeps its plane at the corners the L adds.
  Clipping ell(kEll);
  const QvGePoint3d sloping[4] = {{-5, -5, -5}, {15, -5, 15}, {15, 15, 15}, {-5, 15, -5}};
  ell.in().onPolygon(4, sloping, nullptr, nullptr);
  ASSERT_EQ(ell.sink.received.size(), 1u);
  EXPECT_EQ(ell.sink.received[0].points.size(), 6u);
  for (const QvGePoint3d& p : ell.sink.received[0].points) EXPECT_NEAR(p.z, p.x, 1e-12);
  // The Z planes cut a standing polygon.
  Clipping slab({}, true, 0, true, 10);
  const QvGePoint3d wall[4] = {{0, 0, -5}, {10, 0, -5}, {10, 0, 15}, {0, 0, 15}};
  slab.in().onPolygon(4, wall, nullptr, nullptr);
  ASSERT_EQ(slab.sink.received.size(), 1u);
  for (const QvGePoint3d& p : slab.sink.received[0].points) {
    EXPECT_GE(p.z, 0.0);
    EXPECT_LE(p.z, 10.0);
  }
}

// A wall (a polygon standing upright, seen from above as a line) against a boundary that is
// not convex: each stretch of its line over the boundary's inside keeps the wall's full height
// as one polygon, so the pieces' footprints are exactly those stretches.
TEST(GiOrthoPrismIntersectorTest, UprightPolygonsAgainstAConcaveBoundaryArriveWhole) {
  const std::vector<QvGePoint2d> u{{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}};
  struct Case {
    const std::vector<QvGePoint2d>* boundary;
    QvGePoint2d from, to;  // the wall's foot, from z 0 to z 4
    std::vector<std::pair<QvGePoint2d, QvGePoint2d>> footprints;
  };
  for (const Case& c : {
           Case{&u, {-5, 7}, {35, 7}, {{{0, 7}, {10, 7}}, {{20, 7}, {30, 7}}}},  // both arms
           Case{&u, {-5, 3}, {35, 3}, {{{0, 3}, {30, 3}}}},     // below the notch
           Case{&u, {12, 7}, {18, 7}, {}},                     // in the notch
           Case{&kEll, {1, 2}, {9, 2}, {{{1, 2}, {9, 2}}}},   // wholly inside
           Case{&kEll, {5, -5}, {5, 15}, {{{5, 0}, {5, 10}}}},  // partly along an edge
           Case{&kEll, {7, -5}, {7, 15}, {{{7, 0}, {7, 5}}}},
           Case{&kEll, {-5, -5}, {15, 15}, {{{0, 0}, {5, 5}}}},  // through the inner corner
       }) {
    Clipping clip(*c.boundary);
    const QvGePoint3d wall[4] = {{c.from.x, c.from.y, 0}, {c.to.x, c.to.y, 0},
                                 {c.to.x, c.to.y, 4}, {c.from.x, c.from.y, 4}};
    clip.in().onPolygon(4, wall, nullptr, nullptr);
    ASSERT_EQ(clip.sink.received.size(), c.footprints.size()) << c.from.x << " " << c.from.y;
    for (std::size_t i = 0; i < c.footprints.size(); ++i) {
      QvGeExtents3d box;
      for (const QvGePoint3d& p : clip.sink.received[i].points) box.addPoint(p);
      const auto& [low, high] = c.footprints[i];
      EXPECT_NEAR(box.minPoint().x, low.x, 1e-12);
      EXPECT_NEAR(box.minPoint().y, low.y, 1e-12);
      EXPECT_NEAR(box.maxPoint().x, high.x, 1e-12);
      EXPECT_NEAR(box.maxPoint().y, high.y, 1e-12);
      EXPECT_EQ(box.minPoint().z, 0.0);
      EXPECT_EQ(box.maxPoint().z, 4.0);
    }
  }
}

// Polygons on a half-unit grid, so that their corners and edges often meet the L's: what the
// L keeps of each covers as much as what its two rectangles keep.
TEST(GiOrthoPrismIntersectorTest, PartsAgainstTheLCoverWhatItsRectanglesKeep) {
  std::uint32_t seed = 12345;
  const auto grid = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 16) % 29) * 0.5 - 2.0;  // -2 .. 12
  };
  Clipping ell(kEll), lower({{0, 0}, {10, 5}}), upper({{0, 5}, {5, 10}});
  for (int round = 0; round < 300; ++round) {
    // A star-shaped polygon round a grid point: its corners at growing angles.
    const double cx = grid(), cy = grid();
    const int n = 3 + round % 5;
    std::vector<QvGePoint3d> polygon;
    for (int k = 0; k < n; ++k) {
      const double angle = 2 * M_PI * k / n, radius = 1 + std::fabs(grid()) / 2;
      polygon.emplace_back(std::round(2 * (cx + radius * std::cos(angle))) / 2,
                           std::round(2 * (cy + radius * std::sin(angle))) / 2, 1);
    }
    if (area(polygon) == 0) continue;
    ell.in().onPolygon(n, polygon.data(), nullptr, nullptr);
    lower.in().onPolygon(n, polygon.data(), nullptr, nullptr);
    upper.in().onPolygon(n, polygon.data(), nullptr, nullptr);
    EXPECT_NEAR(areaReceived(ell.sink), areaReceived(lower.sink) + areaReceived(upper.sink), 1e-9)
        << "round " << round;
  }
}

TEST(GiOrthoPrismIntersectorTest, ShellsTextAndMetafiles) {
  Clipping clip(kSquare);
  const QvGePoint3d vertices[4] = {{1, 1, 0}, {4, 1, 0}, {4, 4, 0}, {1, 4, 0}};
  const std::int32_t faces[5] = {4, 0, 1, 2, 3};
  clip.in().onShell(4, vertices, 5, faces, nullptr, nullptr, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].kind, "shell");
  const QvGePoint3d moved[4] = {{8, 1, 0}, {12, 1, 0}, {12, 4, 0}, {8, 4, 0}};
  clip.in().onShell(4, moved, 5, faces, nullptr, nullptr, nullptr);
  EXPECT_NEAR(areaReceived(clip.sink), 6, 1e-9);
  // A face list that runs past its end or names a vertex that is not there is dropped.
  const std::int32_t broken[3] = {4, 0, 7};
  clip.in().onShell(4, moved, 3, broken, nullptr, nullptr, nullptr);
  EXPECT_TRUE(clip.sink.received.empty());

  clip.in().onText({1, 1, 0}, {3, 0, 0}, {0, 1, 0}, u"ab", 2, false, nullptr, nullptr);
  EXPECT_EQ(clip.sink.received.size(), 1u);
  clip.in().onText({20, 1, 0}, {3, 0, 0}, {0, 1, 0}, u"ab", 2, false, nullptr, nullptr);
  EXPECT_TRUE(clip.sink.received.empty());

  clip.in().onMetafile({50, 50, 0}, {1, 0, 0}, {0, 1, 0}, nullptr, false, true);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].kind, "metafile");
}

// The area a received shell covers: its faces less their holes.
double shellArea(const QvGiRecordedPrimitive& shell) {
  double sum = 0;
  for (std::size_t i = 0; i < shell.faceList.size();) {
    const std::int32_t n = std::abs(shell.faceList[i]);
    std::vector<QvGePoint3d> loop;
    for (std::int32_t k = 1; k <= n; ++k) loop.push_back(shell.points.at(std::size_t(shell.faceList[i + k])));
    sum += shell.faceList[i] < 0 ? -area(loop) : area(loop);
    i += std::size_t(n) + 1;
  }
  return sum;
}

TEST(GiOrthoPrismIntersectorTest, CutShellFacesKeepTheirHoles) {
  // One face (5,2)-(15,8) with a hole inside the square and one across its right edge; a
  // second face without holes across the edge as well.
  const QvGePoint3d vertices[16] = {{5, 2, 0}, {15, 2, 0}, {15, 8, 0}, {5, 8, 0},
                                    {6, 4, 0}, {8, 4, 0},  {8, 6, 0},  {6, 6, 0},
                                    {9, 4, 0}, {12, 4, 0}, {12, 6, 0}, {9, 6, 0},
                                    {-2, -2, 0}, {1, -2, 0}, {1, 1, 0}, {-2, 1, 0}};
  const std::int32_t faces[20] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -4, 8, 9, 10, 11,
                                  4, 12, 13, 14, 15};
  struct Case {
    const std::vector<QvGePoint2d>* boundary;
    double area;
    int holes;
  };
  // Square: 30 - 4 - 2 + 1. The L (no upper right quarter): the face keeps (5..10) x (2..5),
  // less the inside hole's lower half and the crossing hole's part below y 5. A hole the
  // boundary cuts opens into the outline of its part: one hole is left in the square, none in
  // the L.
  for (const Case& c : {Case{&kSquare, 30 - 4 - 2 + 1, 1}, Case{&kEll, 15 - 2 - 1 + 1, 0}}) {
    Clipping clip(*c.boundary);
    clip.in().onShell(16, vertices, 20, faces, nullptr, nullptr, nullptr);
    ASSERT_EQ(clip.sink.received.size(), 1u);
    const QvGiRecordedPrimitive& shell = clip.sink.received[0];
    ASSERT_EQ(shell.kind, "shell");
    EXPECT_NEAR(shellArea(shell), c.area, 1e-9);
    int holes = 0;
    for (std::size_t i = 0; i < shell.faceList.size(); i += std::size_t(std::abs(shell.faceList[i])) + 1)
      holes += shell.faceList[i] < 0;
    EXPECT_EQ(holes, c.holes);
    for (const QvGePoint3d& p : shell.points) EXPECT_TRUE(p.x <= 10 && p.x >= 0 && p.y >= 0);
  }
}

TEST(GiOrthoPrismIntersectorTest, FacesWithHolesMeetTheZPlanesAsAreas) {
  // A face rising along x (z = x) with a hole on either side of x = 5.
  std::vector<QvGePoint3d> vertices;
  for (const QvGePoint2d& p : {QvGePoint2d{0, 0}, {10, 0}, {10, 10}, {0, 10}, {6, 4}, {8, 4}, {8, 6},
                               {6, 6}, {2, 4}, {4, 4}, {4, 6}, {2, 6}})
    vertices.emplace_back(p.x, p.y, p.x);
  const std::int32_t faces[15] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, -4, 8, 9, 10, 11};
  Clipping above({}, true, 5.0);
  above.in().onShell(12, vertices.data(), 15, faces, nullptr, nullptr, nullptr);
  ASSERT_EQ(above.sink.received.size(), 1u);
  const QvGiRecordedPrimitive& shell = above.sink.received[0];
  ASSERT_EQ(shell.kind, "shell");
  // The half above z 5 less the hole on that side, which stays a hole.
  EXPECT_NEAR(shellArea(shell), 50 - 4, 1e-9);
  int holes = 0;
  for (std::size_t i = 0; i < shell.faceList.size(); i += std::size_t(std::abs(shell.faceList[i])) + 1)
    holes += shell.faceList[i] < 0;
  EXPECT_EQ(holes, 1);
  for (const QvGePoint3d& p : shell.points) {
    EXPECT_GE(p.x, 5 - 1e-9);
    EXPECT_NEAR(p.z, p.x, 1e-9);
  }

  // A boundary that lies within a hole leaves nothing of the face.
  Clipping inHole({{6.5, 4.5}, {7.5, 5.5}});
  inHole.in().onShell(12, vertices.data(), 15, faces, nullptr, nullptr, nullptr);
  EXPECT_TRUE(inHole.sink.received.empty());

  // Flat at z 10 under an upper bound of 5: the face goes with its holes; at 5 it stays whole.
  for (const auto& [z, received] : {std::pair{10.0, 0u}, std::pair{5.0, 1u}}) {
    std::vector<QvGePoint3d> flat = vertices;
    for (QvGePoint3d& p : flat) p.z = z;
    Clipping below(kSquare, false, 0, true, 5.0);
    below.in().onShell(12, flat.data(), 15, faces, nullptr, nullptr, nullptr);
    ASSERT_EQ(below.sink.received.size(), received) << z;
    if (received == 1) EXPECT_EQ(below.sink.received[0].faceList, std::vector<std::int32_t>(faces, faces + 15));
  }
}

// A wall with holes (a shell face standing upright, seen from above as the line y = 7)
// against the U and a ceiling: in the wall's plane the prism keeps two rectangles, and each
// hole is cut from them as an area. A hole inside an arm stays a hole; one across an arm's
// edge opens into its part's outline; one wider than the arm cuts it in two; one in the notch
// is gone.
TEST(GiOrthoPrismIntersectorTest, UprightFacesWithHolesAreCutInTheirPlane) {
  const std::vector<QvGePoint2d> u{{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}};
  std::vector<QvGePoint3d> vertices;
  const auto rectangle = [&](double x0, double x1, double z0, double z1) {
    for (const QvGePoint2d& p : {QvGePoint2d{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}) vertices.emplace_back(p.x, 7, p.y);
  };
  rectangle(-5, 35, 0, 4);  // the wall
  rectangle(2, 4, 1, 3);    // inside the left arm
  rectangle(8, 12, 1, 3);   // across the left arm's edge at x 10
  rectangle(14, 16, 1, 3);  // in the notch
  rectangle(19, 31, 1, 2);  // wider than the right arm
  std::vector<std::int32_t> faces;
  for (std::int32_t loop = 0; loop < 5; ++loop) {
    faces.push_back(loop == 0 ? 4 : -4);
    for (std::int32_t k = 0; k < 4; ++k) faces.push_back(4 * loop + k);
  }
  Clipping clip(u, false, 0, true, 3.5);
  clip.in().onShell(std::int32_t(vertices.size()), vertices.data(), std::int32_t(faces.size()), faces.data(),
                    nullptr, nullptr, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  const QvGiRecordedPrimitive& shell = clip.sink.received[0];
  ASSERT_EQ(shell.kind, "shell");
  // Each arm 10 x 3.5; less 4 and 2 x 2 on the left, 10 x 1 on the right.
  double wallArea = 0;
  int outlines = 0, holes = 0;
  for (std::size_t i = 0; i < shell.faceList.size();) {
    const std::int32_t n = std::abs(shell.faceList[i]);
    std::vector<QvGePoint3d> loop;
    for (std::int32_t k = 1; k <= n; ++k) loop.push_back(shell.points.at(std::size_t(shell.faceList[i + k])));
    const double loopArea = qvGiPolygonNormal(loop).length() / 2;
    wallArea += shell.faceList[i] < 0 ? -loopArea : loopArea;
    ++(shell.faceList[i] < 0 ? holes : outlines);
    i += std::size_t(n) + 1;
  }
  EXPECT_NEAR(wallArea, 2 * 35 - 4 - 4 - 10, 1e-9);
  EXPECT_EQ(outlines, 3);
  EXPECT_EQ(holes, 1);
  for (const QvGePoint3d& p : shell.points) {
    EXPECT_TRUE((p.x >= 0 && p.x <= 10) || (p.x >= 20 && p.x <= 30)) << p.x;
    EXPECT_EQ(p.y, 7);
    EXPECT_TRUE(p.z >= 0 && p.z <= 3.5) << p.z;
  }
  // Wholly inside the left arm, a wall with a hole goes on with its own face list.
  std::vector<QvGePoint3d> inside;
  for (const QvGePoint2d& p : {QvGePoint2d{1, 0.5}, {9, 0.5}, {9, 3.4}, {1, 3.4}})
    inside.emplace_back(p.x, 7, p.y);
  inside.insert(inside.end(), vertices.begin() + 4, vertices.begin() + 8);
  const std::int32_t one[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  clip.in().onShell(8, inside.data(), 10, one, nullptr, nullptr, nullptr);
  ASSERT_EQ(clip.sink.received.size(), 1u);
  EXPECT_EQ(clip.sink.received[0].faceList, std::vector<std::int32_t>(one, one + 10));
}

// A flat polygon swept along its extrusion is cut at the Z planes like a polyline.
TEST(GiOrthoPrismIntersectorTest, ExtrudedPolygonsAreShortenedAtTheZPlanes) {
  const QvGePoint3d low[4] = {{1, 1, -5}, {4, 1, -5}, {4, 4, -5}, {1, 4, -5}};
  const QvGePoint3d high[4] = {{1, 1, 15}, {4, 1, 15}, {4, 4, 15}, {1, 4, 15}};
  struct Case {
    const QvGePoint3d* polygon;
    QvGeVector3d extrusion;
    std::size_t received;
    double z;
    QvGeVector3d kept;
  };
  for (const Case& c : {Case{low, {0, 0, 10}, 1, 0, {0, 0, 5}},      // lifted to the floor
                        Case{low, {0, 0, 20}, 1, 0, {0, 0, 10}},     // through both planes
                        Case{high, {0, 0, -10}, 1, 10, {0, 0, -5}},  // down through the ceiling
                        Case{low, {0, 0, -10}, 0, 0, {}},            // away from the slab
                        Case{high, {2, 0, -20}, 1, 10, {2, 0, -10}}}) {
    Clipping slab(kSquare, true, 0, true, 10);
    slab.in().onPolygon(4, c.polygon, nullptr, &c.extrusion);
    ASSERT_EQ(slab.sink.received.size(), c.received) << c.polygon[0].z << " " << c.extrusion.z;
    if (c.received == 0) continue;
    const QvGiRecordedPrimitive& piece = slab.sink.received[0];
    EXPECT_EQ(piece.kind, "polygon");
    EXPECT_NEAR(area(piece.points), 9, 1e-12);
    for (const QvGePoint3d& p : piece.points) EXPECT_EQ(p.z, c.z);
    ASSERT_TRUE(piece.hasExtrusion);
    expectPoint(QvGePoint3d() + piece.extrusion, QvGePoint3d() + c.kept, 1e-12);
  }
}

TEST(GiOrthoPrismIntersectorTest, BadInputSendsNothingThatIsNotFinite) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // Repeated boundary points, and a bow tie whose edges touch at its middle.
  const std::vector<QvGePoint2d> repeated{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}};
  const std::vector<QvGePoint2d> bowTie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (const auto* boundary : {&kSquare, &kEll, &repeated, &bowTie}) {
    Clipping clip(*boundary);
    const QvGePoint3d bad[4] = {{1, 1, 0}, {nan, 5, 0}, {inf, 5, 0}, {9, 9, 0}};
    const QvGePoint3d twice[5] = {{-5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {15, 5, 0}, {15, 5, 0}};
    QvGiConveyorGeometry& in = clip.in();
    in.onPolyline(4, bad, nullptr, nullptr, -1);
    in.onPolyline(5, twice, nullptr, nullptr, -1);
    in.onPolygon(4, bad, nullptr, nullptr);
    in.onPolygon(5, twice, nullptr, nullptr);
    // Polygons whose edges touch: a bow tie crossing at (5, 5), and a square with a spike
    // running down to (5, 5) and back along itself.
    const QvGePoint3d crossed[4] = {{-5, -5, 0}, {15, 15, 0}, {15, -5, 0}, {-5, 15, 0}};
    const QvGePoint3d spiked[7] = {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {5, 9, 0},
                                   {5, 5, 0}, {5, 9, 0}, {1, 9, 0}};
    in.onPolygon(4, crossed, nullptr, nullptr);
    in.onPolygon(7, spiked, nullptr, nullptr);
    in.onXline({nan, 0, 0}, {1, 1, 0});
    in.onRay({5, 5, 0}, {5, 5, 0});  // no direction
    in.onCircle({nan, 5, 0}, 1, {0, 0, 1}, nullptr);
    in.onCircle({5, 5, 0}, 0, {0, 0, 1}, nullptr);
    in.onArc({5, 5, 0}, 2, {0, 0, 1}, {1, 0, 0}, 0, 0, nullptr);  // no sweep
    for (const auto& r : clip.sink.received)
      for (const QvGePoint3d& p : r.points)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            << r.kind << " against " << boundary->size() << " points";
  }
}

// A shell cut by the prism stays one shell: the input vertices keep their places and
// normals, a corner the cut makes gets the normal interpolated over its triangle, every piece
// its face's colour, edges along the input's their visibility and the cut's edges hidden.
TEST(GiOrthoPrismIntersectorTest, CutShellFacesKeepTheirAttributes) {
  QvGiOrthoPrismIntersector stage;
  QvGiConveyorEntryPoint entry;
  QvGiAttributeRecorder sink;
  stage.input().attachSource(entry);
  stage.output().setSink(&sink);
  stage.setBoundary(4, kSquare.data(), false, 0, false, 0);
  // A triangle reaching out past x = 10, and a square wholly inside.
  const QvGePoint3d vertices[] = {{6, 2, 0}, {14, 2, 0}, {6, 6, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
  const std::int32_t faces[] = {3, 0, 1, 2, 4, 3, 4, 5, 6};
  const QvGeVector3d normals[] = {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const std::uint16_t colors[] = {3, 5};
  const std::uint8_t visible[] = {1, 1, 0, 1, 1, 1, 1};
  QvGiVertexAttributes vertexData;
  vertexData.normals = normals;
  QvGiFaceAttributes faceData;
  faceData.colors = colors;
  QvGiEdgeAttributes edges;
  edges.visibility = visible;
  entry.sink()->onShell(7, vertices, 9, faces, &edges, &faceData, &vertexData);
  // The triangle's piece 0, (10, 2), (10, 4), 2 and the square.
  ASSERT_EQ(sink.faceList.size(), 10u);
  EXPECT_EQ(sink.faceList[0], 4);
  EXPECT_EQ(sink.faceColors, (std::vector<std::uint16_t>{3, 5}));
  ASSERT_EQ(sink.vertices.size(), 9u) << "the seven input vertices, then the two the cut made";
  ASSERT_EQ(sink.vertexNormals.size(), 9u);
  EXPECT_TRUE(sink.vertexNormals[1].equalsWithin({1, 0, 1})) << "an input vertex keeps its normal";
  // (10, 2) lies half way from vertex 0 to vertex 1; (10, 4) half way from vertex 2 to 1.
  for (std::size_t k = 7; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(sink.vertices[k].x, 10.0, 1e-12);
    EXPECT_TRUE(sink.vertexNormals[k].equalsWithin({0.5, 0, 1}));
  }
  // Piece edges: 0 to (10, 2) along edge 0, the cut, (10, 4) to 2 along edge 1, 2 to 0 along
  // the hidden edge 2; then the square's four.
  EXPECT_EQ(sink.visibility, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 1, 1, 1}));

  // A cut face of five corners takes every attribute record with it.
  const QvGePoint3d pentagon[] = {{6, 2, 0}, {14, 2, 0}, {14, 6, 0}, {10, 8, 0}, {6, 6, 0}};
  const std::int32_t five[] = {5, 0, 1, 2, 3, 4};
  entry.sink()->onShell(5, pentagon, 6, five, &edges, &faceData, &vertexData);
  ASSERT_FALSE(sink.faceList.empty());
  EXPECT_TRUE(sink.faceColors.empty());
  EXPECT_TRUE(sink.vertexNormals.empty());
  EXPECT_TRUE(sink.visibility.empty());
}

}  // namespace
