// Lightweight polylines through the prism: their straight runs, arcs and dots each clipped as
// what they are.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/polyline.h"

namespace {

// An open polyline in the XY plane given segment by segment.
class SegmentPline : public QvStaticRxObject<QvGiPolyline> {
 public:
  struct Segment {
    SegmentKind kind;
    QvGePoint3d start, end;     // a line's ends; a dot's place is start
    QvGeCircArc3d arc;
  };
  std::vector<Segment> segments;
  double thickness = 0;

  std::uint32_t vertexCount() const override { return std::uint32_t(segments.size() + 1); }
  bool closed() const override { return false; }
  QvGeVector3d planeNormal() const override { return {0, 0, 1}; }
  double thicknessValue() const override { return thickness; }
  double uniformWidth() const override { return 0; }
  bool hasVertexWidths() const override { return false; }
  bool continuousLinetype() const override { return false; }
  double elevationValue() const override { return 0; }
  SegmentKind segmentKindAt(std::uint32_t i) const override {
    return i < segments.size() ? segments[i].kind : kPastTheEnd;
  }
  void lineSegment3dAt(std::uint32_t i, QvGeLineSeg3d& s) const override {
    s = QvGeLineSeg3d(segments.at(i).start, segments.at(i).end);
  }
  void lineSegment2dAt(std::uint32_t, QvGeLineSeg2d&) const override {}
  void arcSegment3dAt(std::uint32_t i, QvGeCircArc3d& arc) const override { arc = segments.at(i).arc; }
  void arcSegment2dAt(std::uint32_t, QvGeCircArc2d&) const override {}
  void vertexPoint2dAt(std::uint32_t i, QvGePoint2d& p) const override {
    p = {segments.at(i).start.x, segments.at(i).start.y};
  }
  double bulgeAt(std::uint32_t) const override { return 0; }
  void widthsAt(std::uint32_t, double& a, double& b) const override { a = b = 0; }
  const QvRxObject* sourceEntity() const override { return nullptr; }
};

TEST(GiOrthoPrismPlineTest, RunsArcsAndDotsAreClippedAsWhatTheyAre) {
  SegmentPline pline;
  using S = SegmentPline::Segment;
  // Two lines, a half circle round (4, 6) from (4, 4) to (4, 8), a dot, a line back.
  const QvGeCircArc3d half({4, 6, 0}, {0, 0, 1}, {1, 0, 0}, 2, -M_PI / 2, M_PI / 2);
  pline.segments = {S{QvGiPolyline::kLine, {1, 1, 0}, {4, 1, 0}, {}},
                    S{QvGiPolyline::kLine, {4, 1, 0}, {4, 4, 0}, {}},
                    S{QvGiPolyline::kArc, {}, {}, half},
                    S{QvGiPolyline::kCoincidentVertices, {4, 8, 0}, {4, 8, 0}, {}},
                    S{QvGiPolyline::kLine, {4, 8, 0}, {1, 8, 0}, {}}};
  pline.thickness = 2;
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
