/*
 * Checks the box that the extents accumulator builds from what is drawn into it, either directly
 * through geometry() or through its input behind a transform stage. Tables of cases draw into a
 * new accumulator each and compare both corners of its box. The last test keeps one accumulator,
 * where boxes add up until setExtents replaces them.
 */
#include "kit/gi/conveyor/ext_accum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "segment_pline.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/conveyor/transform_stage.h"

namespace {

// A failed ASSERT_TRUE leaves only this helper, so the calling test goes on with its next step.
void expectBox(const QvGiExtAccum& accum, const QvGePoint3d& lo, const QvGePoint3d& hi,
               double within = 1e-12) {
  QvGeExtents3d box;
  ASSERT_TRUE(accum.extents(box));
  expectPoint(box.minPoint(), lo, within);
  expectPoint(box.maxPoint(), hi, within);
}

TEST(GiExtAccumTest, EachPrimitiveAddsItsBox) {
  QvGiExtAccum fresh;
  QvGeExtents3d box;
  // Before anything is drawn there is no box, and the call reports that by returning false.
  EXPECT_FALSE(fresh.extents(box));

  struct Case {
    const char* name;
    void (*draw)(QvGiConveyorGeometry&);
    QvGePoint3d lo, hi;
  };
  const Case cases[] = {
      {"extruded polygon",
       [](QvGiConveyorGeometry& g) {
         // The box covers the points and their copies moved by (0, 0, 5), which takes z from 0 to
         // 5.
         const QvGePoint3d points[] = {{0, 0, 0}, {1, 2, 0}};
         const QvGeVector3d up(0, 0, 5);
         g.onPolygon(2, points, nullptr, &up);
       },
       {0, 0, 0}, {1, 2, 5}},
      {"shell with an unused vertex 0",
       [](QvGiConveyorGeometry& g) {
         const QvGePoint3d points[] = {{-5, 0, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}};
         // One face of 3 vertices: 1, 2 and 3. Vertex 0 is in no face, yet its x of -5 counts in
         // the box.
         const std::int32_t faces[] = {3, 1, 2, 3};
         g.onShell(4, points, 4, faces, nullptr, nullptr, nullptr);
       },
       {-5, 0, 0}, {2, 2, 1}},
      {"circle",
       [](QvGiConveyorGeometry& g) { g.onCircle({0, 0, 0}, 2, {0, 0, 1}, nullptr); },
       {-2, -2, 0}, {2, 2, 0}},
      {"quarter arc",
       [](QvGiConveyorGeometry& g) {
         // The arc runs from (1, 0) to (0, 1), so the box must stop at 0 and not reach the full
         // circle's -1.
         g.onArc({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0}, std::numbers::pi / 2, 0, nullptr);
       },
       {0, 0, 0}, {1, 1, 0}},
      {"circle through collinear points",
       [](QvGiConveyorGeometry& g) { g.onCircle3Points({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, nullptr); },
       {0, 0, 0}, {2, 2, 0}},
      {"tilted ellipse",
       [](QvGiConveyorGeometry& g) {
         // The major axis has length sqrt(2) along (1, 0, 1), so its tip is at (1, 0, 1) and x and
         // z both reach 1.
         g.onEllipArc(QvGeEllipArc3d({0, 0, 0}, {1, 0, 1}, {0, 1, 0}, std::sqrt(2.0), 1), nullptr,
                      0, nullptr);
       },
       {-1, -1, -1}, {1, 1, 1}},
      {"NaN points are left out",
       [](QvGiConveyorGeometry& g) {
         const QvGePoint3d points[] = {{NAN, 0, 0}, {1, 1, 1}, {0, INFINITY, 0}, {2, 0, 3}};
         g.onPolyline(4, points, nullptr, nullptr, -1);
         // An endless line adds nothing; otherwise x would reach from -100 to 100.
         g.onXline({-100, 0, 0}, {100, 0, 0});
       },
       {1, 0, 1}, {2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGiExtAccum accum;
    c.draw(accum.geometry());
    expectBox(accum, c.lo, c.hi);
  }
}

// A lightweight polyline counts by its segments: lines by their ends, arcs by their exact
// boxes, dots by their place, all along the thickness; a transform places them first.
TEST(GiExtAccumTest, LightweightPolylinesCountByTheirSegments) {
  // Shared by the cases below, where a count of 0 measures the whole polyline, not an empty range.
  const SegmentPline pline = qvTestPline(2);
  const QvGeTransform3d lifted = QvGeTransform3d::translation({0, 0, 10});
  struct Case {
    std::uint32_t first, count;
    const QvGeTransform3d* transform;
    QvGePoint3d lo, hi;
  };
  for (const Case& c : {Case{0, 0, nullptr, {1, 1, 0}, {6, 8, 2}},     // the arc's tip at x 6
                        Case{3, 2, nullptr, {1, 8, 0}, {4, 8, 2}},     // the dot and the last line
                        Case{3, 1, nullptr, {4, 8, 0}, {4, 8, 2}},     // the dot alone
                        Case{0, 2, &lifted, {1, 1, 10}, {4, 4, 12}}}) {
    QvGiExtAccum accum;
    accum.geometry().onPline(pline, c.transform, c.first, c.count);
    expectBox(accum, c.lo, c.hi);
  }
}

TEST(GiExtAccumTest, MeasuresBehindATransformAndStartsAgain) {
  QvGiExtAccum accum;
  QvGiXform stage;
  QvGiConveyorEntryPoint entry;
  stage.input().attachSource(entry);
  accum.input().attachSource(stage.output());
  stage.setMatrix(QvGeTransform3d::scaling(3, 1, 1));
  // The circle spans x from 0 to 2, which the scaling by 3 stretches to 0 to 6, while y stays
  // within 1.
  entry.sink()->onCircle({1, 0, 0}, 1, {0, 0, 1}, nullptr);
  expectBox(accum, {0, -1, 0}, {6, 1, 0});

  // Without this the old box would remain and the smallest x would stay 0 instead of 12, which is
  // 4 * 3.
  accum.setExtents(QvGeExtents3d());
  const QvGePoint3d points[] = {{4, 4, 4}, {5, 6, 7}};
  entry.sink()->onPolyline(2, points, nullptr, nullptr, -1);
  expectBox(accum, {12, 4, 4}, {15, 6, 7});
}

}  // namespace
