// Lightweight polylines through the prism: their straight runs, arcs and dots each clipped as
// what they are.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "conveyor_recorder.h"
#include "segment_pline.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"

namespace {


TEST(GiOrthoPrismPlineTest, RunsArcsAndDotsAreClippedAsWhatTheyAre) {
  const SegmentPline pline = qvTestPline(2);
  struct Case {
    std::vector<QvGePoint2d> boundary;
    std::uint32_t first, count;
    std::vector<std::string> kinds;
  };
  for (const Case& c : {
           Case{{{0, 0}, {10, 10}}, 0, 0, {"polyline", "arc", "polyline", "polyline"}},
           Case{{{0, 0}, {10, 10}}, 3, 2, {"polyline", "polyline"}},
           // The half circle reaches x 6: cut at x 5 into a piece on each side of its tip.
           Case{{{0, 0}, {5, 10}}, 0, 0, {"polyline", "polyline", "polyline", "polyline", "polyline"}},
       }) {
    QvGiOrthoPrismIntersector stage;
    QvGiRecorder sink;
    stage.output().setSink(&sink);
    stage.setBoundary(std::int32_t(c.boundary.size()), c.boundary.data(), false, 0, false, 0);
    stage.onPline(pline, nullptr, c.first, c.count);
    std::vector<std::string> kinds;
    for (const auto& r : sink.received) {
      kinds.push_back(r.kind);
      if (r.kind == "polyline") {
        ASSERT_TRUE(r.hasExtrusion);
        EXPECT_EQ(r.extrusion.z, 2.0);
      }
      for (const QvGePoint3d& p : r.points) EXPECT_LE(p.x, c.boundary[1].x + 1e-12);
    }
    EXPECT_EQ(kinds, c.kinds) << c.first << " " << c.boundary[1].x;
    if (c.first == 0 && c.boundary[1].x == 10) {
      ASSERT_EQ(sink.received[0].points.size(), 3u) << "the two lines as one run";
      expectPoint(sink.received[2].points[0], {4, 8, 0}, 0);
      expectPoint(sink.received[2].points[1], {4, 8, 0}, 0);
    }
  }
  // A transform moves every part.
  QvGiOrthoPrismIntersector stage;
  QvGiRecorder sink;
  stage.output().setSink(&sink);
  const QvGePoint2d square[2] = {{0, 0}, {10, 10}};
  stage.setBoundary(2, square, false, 0, false, 0);
  QvGeTransform3d shift;
  shift.makeTranslation({20, 0, 0});
  stage.onPline(pline, &shift, 0, 0);
  EXPECT_TRUE(sink.received.empty());
}

}  // namespace
