/*
 * Runs a clipper stage between a conveyor entry point and a recorder, and checks which primitives
 * come out for the boundary set. A test builds a Clipper, sets a boundary with bound(), sends
 * geometry through entry.sink() and reads sink.received. The entry's sink is fetched again for
 * each send, because setting a boundary can change whether it leads into the stage or straight to
 * the recorder.
 */
#include "kit/gi/conveyor/ortho_clipper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GiOrthoClipperTest = QvGiConveyorClassesTest;

struct Clipper {
  Clipper() {
    clipper.input().attachSource(entry);
    clipper.output().setSink(&sink);
  }
  // No points and no planes switch clipping off, two points are opposite corners of a rectangle,
  // and three or more are the corners of a polygon.
  void bound(std::vector<QvGePoint2d> points, bool clipLower = false, double lower = 0,
             bool clipUpper = false, double upper = 0) {
    clipper.setBoundary(std::int32_t(points.size()), points.data(), clipLower, lower, clipUpper,
                        upper);
  }
  // The kinds of what a circle of radius 1 at the point delivered.
  std::string circle(const QvGePoint3d& center) {
    // Only this helper clears the recorder; primitives sent straight through the entry add to what
    // is already there.
    sink.received.clear();
    entry.sink()->onCircle(center, 1, {0, 0, 1}, nullptr);
    std::string kinds;
    for (const auto& r : sink.received) kinds += (kinds.empty() ? "" : " ") + r.kind;
    // With one kind or none, find gives npos and substr keeps the whole string, so an empty result
    // means nothing arrived.
    return kinds.substr(0, kinds.find(' '));  // the first kind stands for all the pieces
  }
  QvGiOrthoClipper clipper;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
};

TEST_F(GiOrthoClipperTest, NewClipperIsLeftOut) {
  Clipper c;
  EXPECT_FALSE(c.clipper.isActive());
  EXPECT_EQ(c.entry.sink(), static_cast<QvGiConveyorGeometry*>(&c.sink));
  c.bound({{0, 0}, {10, 10}});
  EXPECT_NE(c.entry.sink(), static_cast<QvGiConveyorGeometry*>(&c.sink));
  c.bound({});
  EXPECT_EQ(c.entry.sink(), static_cast<QvGiConveyorGeometry*>(&c.sink));
}

// Text is measured by the filter like a circle: wholly inside it arrives as it is, wholly
// outside not at all, across the boundary as the clipped outline of its box (no drawing context).
TEST_F(GiOrthoClipperTest, TextInsideArrivesWhole) {
  struct Case {
    std::vector<QvGePoint2d> boundary;
    QvGePoint3d position;
    std::string arrives;
  };
  const std::vector<QvGePoint2d> corners{{0, 0}, {10, 10}};
  const std::vector<QvGePoint2d> triangle{{0, 0}, {10, 0}, {0, 10}};
  for (const Case& k : {Case{corners, {1, 1, 0}, "text"}, Case{corners, {20, 1, 0}, ""},
                        Case{corners, {8, 1, 0}, "polyline"}, Case{triangle, {1, 1, 0}, "text"}}) {
    Clipper c;
    c.bound(k.boundary);
    // Starting at x 8 the text runs over the edge at x 10; starting at x 1 it ends before it.
    c.entry.sink()->onText(k.position, {4, 0, 0}, {0, 1, 0}, u"ab", 2, false, nullptr, nullptr);
    EXPECT_EQ(c.sink.received.empty() ? "" : c.sink.received[0].kind, k.arrives)
        << k.position.x << " against " << k.boundary.size() << " points";
  }
}

TEST_F(GiOrthoClipperTest, CirclesAgainstBoundaries) {
  struct Case {
    std::vector<QvGePoint2d> boundary;
    bool rectangle;
    QvGePoint3d center;
    std::string arrives;  // "circle" unchanged, "polyline" as pieces, "" not at all
  };
  const std::vector<QvGePoint2d> corners{{0, 0}, {10, 10}};
  const std::vector<QvGePoint2d> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<QvGePoint2d> diamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  // With radius 1, the centre at x 10 spans 9 to 11 and is cut. The diamond's nearest edge is x +
  // y = 5, about 1.84 from (1.2, 1.2), so that circle misses it although it lies within 0 to 10
  // both ways.
  for (const Case& k : {Case{corners, true, {5, 5, 0}, "circle"},
                        Case{corners, true, {10, 5, 0}, "polyline"},
                        Case{corners, true, {20, 5, 0}, ""},
                        Case{square, true, {5, 5, 0}, "circle"},
                        Case{square, true, {0, 5, 0}, "polyline"},
                        Case{diamond, false, {5, 5, 0}, "circle"},
                        Case{diamond, false, {1.2, 1.2, 0}, ""}}) {  // in the extents only
    Clipper c;
    c.bound(k.boundary);
    EXPECT_EQ(c.clipper.isRectangle(), k.rectangle);
    EXPECT_EQ(c.circle(k.center), k.arrives) << k.center.x << " " << k.boundary.size();
  }
  Clipper c;
  c.bound(square);
  // The second boundary must replace the square's rectangle state too: the circle at (5, 8) fits
  // in the square but lies only 0.89 from the triangle's edge 2x + y = 20.
  c.bound({{0, 0}, {10, 0}, {5, 10}});
  EXPECT_FALSE(c.clipper.isRectangle());
  EXPECT_EQ(c.circle({5, 8, 0}), "polyline");  // cut by the triangle, not passed as inside
}

TEST_F(GiOrthoClipperTest, PolylinesPlanesAndDiscard) {
  Clipper c;
  c.bound({{0, 0}, {10, 10}});
  const QvGePoint3d inside[3] = {{1, 1, 0}, {5, 5, 0}, {9, 1, 0}};
  c.entry.sink()->onPolyline(3, inside, nullptr, nullptr, -1);
  ASSERT_EQ(c.sink.received.size(), 1u);
  EXPECT_EQ(c.sink.received[0].points.size(), 3u);

  Clipper slab;
  // Without points the prism has no sides, so Z alone decides: 20 is above the upper plane, 5 is
  // between the two.
  slab.bound({}, true, 0, true, 10);
  EXPECT_TRUE(slab.clipper.isActive());
  EXPECT_EQ(slab.circle({5, 5, 20}), "");
  EXPECT_EQ(slab.circle({5, 5, 5}), "circle");

  Clipper discard;
  // The first corner's y is above the second's. The corners are not swapped into order; the stage
  // drops everything, even a circle at the middle of the square they span.
  discard.bound({{0, 10}, {10, 0}});
  EXPECT_TRUE(discard.clipper.discards());
  EXPECT_EQ(discard.circle({5, 5, 0}), "");
  discard.entry.sink()->onPolyline(3, inside, nullptr, nullptr, -1);
  EXPECT_TRUE(discard.sink.received.empty());

  const QvGePoint2d one(1, 1);
  // The throw must leave the earlier boundary in force, which the next two checks confirm.
  EXPECT_EQ(qvCodeThrownBy([&] { c.clipper.setBoundary(1, &one, false, 0, false, 0); }), 5u);
  EXPECT_TRUE(c.clipper.isRectangle());
  EXPECT_EQ(c.circle({20, 5, 0}), "");  // the previous prism still clips
}

TEST_F(GiOrthoClipperTest, NewSinkReachesEveryRoute) {
  Clipper c;
  c.bound({{0, 0}, {10, 10}});
  QvGiRecorder other;
  c.clipper.output().setSink(&other);
  c.circle({5, 5, 0});   // inside: through the filter
  c.circle({10, 5, 0});  // straddling: through the intersector
  const QvGePoint3d ends[2] = {{1, 1, 0}, {2, 2, 0}};
  c.entry.sink()->onPolyline(2, ends, nullptr, nullptr, -1);
  EXPECT_TRUE(c.sink.received.empty());
  // circle() clears only the old recorder, so this one gathers all three sends in order; the
  // straddling circle may arrive in several pieces, hence at least three.
  ASSERT_GE(other.received.size(), 3u);
  EXPECT_EQ(other.received.front().kind, "circle");
  EXPECT_EQ(other.received.back().kind, "polyline");
}

}  // namespace
