/*
 * Checks how a prism, given by an outline in plan and optional Z limits, cuts polylines and single
 * segments. Points pass through clip(), which runs clipPolyline with a reactor that delivers the
 * surviving pieces to a recorder; their points and markers are then copied out for the checks. The
 * second test calls clipSegment directly and reads the parameter range it narrows. A boundary is
 * set first and then serves several clips, so the order of calls within a test matters.
 */
#include "kit/gi/conveyor/prism_clip.h"

#include <gtest/gtest.h>

#include <vector>

#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

QvArray<QvGePoint2d> boundary(std::vector<QvGePoint2d> points) {
  QvArray<QvGePoint2d> array;
  for (const QvGePoint2d& p : points) array.append(p);
  return array;
}

struct Clipped {
  QvGiPrismClip::PolylineResult result;
  // Runs parallel to markers: entry i of both comes from the same delivered polyline.
  std::vector<std::vector<QvGePoint3d>> pieces;
  std::vector<int> markers;
};

class MarkerRecorder : public QvGiRecorder {
 public:
  std::vector<int> markers;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t marker) override {
    // The base call fills received, from which clip() takes the pieces; without it the markers
    // would have no points beside them.
    QvGiRecorder::onPolyline(count, points, normal, extrusion, marker);
    markers.push_back(marker);
  }
};

Clipped clip(QvGiPrismClip& prism, std::vector<QvGePoint3d> points, int marker = -1,
             const double* z = nullptr) {
  MarkerRecorder sink;
  QvGiPolylineClipReactor reactor(sink, nullptr, nullptr, marker, z);
  // Braced initialisers are evaluated left to right, so clipPolyline has already filled
  // sink.markers when it is copied here. Putting the markers first would copy an empty list.
  Clipped out{prism.clipPolyline(int(points.size()), points.data(), reactor), {}, sink.markers};
  for (const auto& r : sink.received) out.pieces.push_back(r.points);
  return out;
}

TEST(GiPrismClipTest, PolylinesAgainstBoundaries) {
  QvGiPrismClip square, rectangle, u;
  square.setBoundary(boundary({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  // Two points stand for opposite corners, so this prism must give the same results as the
  // four-point square in the loop below.
  rectangle.setBoundary(boundary({{0, 0}, {10, 10}}));
  u.setBoundary(boundary({{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 10}, {0, 10}}));
  for (QvGiPrismClip* prism : {&square, &rectangle}) {
    const Clipped across = clip(*prism, {{-5, 5, 0}, {15, 5, 0}});
    EXPECT_EQ(across.result, QvGiPrismClip::kCut);
    ASSERT_EQ(across.pieces.size(), 1u);
    expectPoint(across.pieces[0].front(), {0, 5, 0}, 1e-12);
    expectPoint(across.pieces[0].back(), {10, 5, 0}, 1e-12);
    const Clipped within = clip(*prism, {{1, 1, 0}, {5, 5, 0}, {9, 1, 0}});
    EXPECT_EQ(within.result, QvGiPrismClip::kEndedInside);
    ASSERT_EQ(within.pieces.size(), 1u);
    EXPECT_EQ(within.pieces[0].size(), 3u);
    const Clipped beyond = clip(*prism, {{20, 20, 0}, {30, 20, 0}});
    EXPECT_EQ(beyond.result, QvGiPrismClip::kNothingInside);
    EXPECT_TRUE(beyond.pieces.empty());
  }
  // At y = 8 the line crosses the notch between x = 10 and x = 20, whose floor is at y = 5. It
  // therefore leaves the outline at 10 and enters again at 20.
  const Clipped arms = clip(u, {{-5, 8, 0}, {35, 8, 0}});
  ASSERT_EQ(arms.pieces.size(), 2u);
  expectPoint(arms.pieces[0].back(), {10, 8, 0}, 1e-12);
  expectPoint(arms.pieces[1].front(), {20, 8, 0}, 1e-12);
  // Through the inner corner (10, 5), where the boundary only touches the line along y = 5:
  // inside from 0 to 30 with no crossing at the corners.
  const Clipped touching = clip(u, {{-5, 5, 0}, {35, 5, 0}});
  ASSERT_EQ(touching.pieces.size(), 1u);
  expectPoint(touching.pieces[0].front(), {0, 5, 0}, 1e-12);
  expectPoint(touching.pieces[0].back(), {30, 5, 0}, 1e-12);

  const Clipped point = clip(square, {{5, 5, 0}});
  EXPECT_EQ(point.result, QvGiPrismClip::kEndedInside);
  ASSERT_EQ(point.pieces.size(), 1u);
  EXPECT_EQ(point.pieces[0].size(), 1u);

  // Markers follow the segment a piece starts on; z can be forced.
  const double z = 2;
  // The first piece starts at x = 0, which counts as the start of segment 1 and not the end of
  // segment 0: 7 + 1 = 8. The second enters at x = 20 on segment 3, from 15 to 25: 7 + 3 = 10.
  const Clipped marked = clip(u, {{-5, 8, 0}, {0, 8, 0}, {5, 8, 0}, {15, 8, 0}, {25, 8, 0}}, 7, &z);
  EXPECT_EQ(marked.markers, (std::vector<int>{8, 10}));
  for (const auto& piece : marked.pieces)
    for (const QvGePoint3d& p : piece) EXPECT_EQ(p.z, 2);
  EXPECT_EQ(clip(u, {{-5, 8, 0}, {35, 8, 0}}).markers, (std::vector<int>{-1, -1}));

  QvGiPrismClip kept = square;
  // A boundary of one point is refused with code 5, and the earlier outline has to survive the
  // throw.
  EXPECT_EQ(qvCodeThrownBy([&] { kept.setBoundary(boundary({{1, 1}})); }), 5u);
  EXPECT_EQ(clip(kept, {{-5, 5, 0}, {15, 5, 0}}).pieces.size(), 1u);  // the prism stays
}

TEST(GiPrismClipTest, ZPlanesWithoutBoundary) {
  QvGiPrismClip slab;
  slab.setBoundary(QvArray<QvGePoint2d>(), 0, 10);
  struct Case {
    QvGePoint3d from, to;
    int result;
    double t0, t1;
  };
  for (const Case& c : {Case{{0, 0, -5}, {0, 0, 5}, QvGiPrismClip::kWhollyInside, 0.5, 1},
                        Case{{0, 0, 0}, {9, 0, 0}, QvGiPrismClip::kWhollyInside, 0, 1},
                        Case{{0, 0, 10}, {9, 0, 10}, QvGiPrismClip::kWhollyInside, 0, 1},
                        Case{{0, 0, 11}, {9, 0, 12}, QvGiPrismClip::kRejected, 0, 1}}) {
    // Both are read and written by clipSegment. From z = -5 to 5 the plane z = 0 is met halfway,
    // so t0 rises to 0.5, and the result is still kWhollyInside.
    double t0 = 0, t1 = 1;
    EXPECT_EQ(slab.clipSegment(c.from, c.to - c.from, t0, t1), c.result);
    if (c.result == QvGiPrismClip::kWhollyInside) {
      EXPECT_EQ(t0, c.t0);
      EXPECT_EQ(t1, c.t1);
    }
  }
  // A lone point on the lower plane is left out, although the segment lying in z = 0 above counts
  // as inside.
  EXPECT_EQ(clip(slab, {{0, 0, 0}}).result, QvGiPrismClip::kNothingInside);  // needs lower < z
  EXPECT_EQ(clip(slab, {{0, 0, 1}}).result, QvGiPrismClip::kEndedInside);
}

}  // namespace
