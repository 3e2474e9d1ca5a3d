// The fast extents calculator: each primitive's own box, thickness along its normal, boxes of
// pushed transforms turned as a whole when popped, precomputed extents stopping the drawable,
// and never less than the exact calculator measures.
#include "kit/gi/vectorize/fast_ext_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "drawing_fixture.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using FastExtCalcTest = KitRunTime;

// One row of the table below: a drawing and the corners its box must have. The text in what is
// printed when the row yields no box.
struct BoxCase {
  const char* what;
  std::function<void(QvGiWorldDraw&)> draw;
  QvGePoint3d low, high;
};

// Each row is drawn on its own and its box compared corner by corner, so a new primitive or edge
// case needs only a new row.
TEST_F(FastExtCalcTest, EachPrimitiveAddsItsOwnBox) {
  // Half the diagonal of a unit square, about 0.707, used by the row that turns the square by 45
  // degrees.
  const double r = std::sqrt(0.5);
  const QvGeVector3d z(0, 0, 1);
  const BoxCase cases[] = {
      {"circle", [&](QvGiWorldDraw& d) { d.geometry().drawCircle({0, 0, 0}, 1, z); }, {-1, -1, 0}, {1, 1, 0}},
      {"thick circle",
       [&](QvGiWorldDraw& d) {
         // Thickness extrudes along the circle's normal, here +z, so the flat box grows from z = 0
         // to z = 2. It has to be set before the primitive is drawn.
         d.subEntityTraits().setThickness(2);
         d.geometry().drawCircle({0, 0, 0}, 1, z);
       },
       {-1, -1, 0},
       {1, 1, 2}},
      {"quarter arc, sector",
       [&](QvGiWorldDraw& d) { d.geometry().drawArc({0, 0, 0}, 1, z, {1, 0, 0}, std::numbers::pi / 2, 1); },
       {0, 0, 0},
       {1, 1, 0}},
      {"10-degree sector takes the centre",
       [&](QvGiWorldDraw& d) {
         // The arc alone spans x from 5 + cos 10° (about 5.985) to 6, so a low x of 5 can come
         // only from the sector's centre.
         d.geometry().drawArc({5, 5, 0}, 1, z, {1, 0, 0}, std::numbers::pi / 18, 1);
       },
       {5, 5, 0},
       {6, 5 + std::sin(std::numbers::pi / 18), 0}},
      {"collinear circle points",
       [&](QvGiWorldDraw& d) { d.geometry().drawCircle3Points({0, 0, 0}, {1, 1, 0}, {3, 3, 0}); },
       {0, 0, 0},
       {3, 3, 0}},
      {"thick polyline with normal",
       [&](QvGiWorldDraw& d) {
         const QvGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
         // The normal handed to drawPolyline gives the thickness its direction: 3 along +z lifts
         // the high corner to z = 3.
         d.subEntityTraits().setThickness(3);
         d.geometry().drawPolyline(2, p, &z, -1);
       },
       {0, 0, 0},
       {1, 0, 3}},
      {"thick polyline without normal",
       [&](QvGiWorldDraw& d) {
         const QvGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
         // The same thickness with a null normal has no direction to go in, so the box stays flat
         // at z = 0.
         d.subEntityTraits().setThickness(3);
         d.geometry().drawPolyline(2, p, nullptr, -1);
       },
       {0, 0, 0},
       {1, 0, 0}},
      {"unit square turned 45 degrees",
       [&](QvGiWorldDraw& d) {
         const QvGePoint3d p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
         // The square's corners turn to (0,0), (r,r), (0,2r) and (-r,r), which gives x from -r to
         // r and y from 0 to 2r.
         d.geometry().pushModelTransform(QvGeTransform3d::rotation(std::numbers::pi / 4, z));
         d.geometry().drawPolygon(4, p);
         d.geometry().popModelTransform();
       },
       {-r, 0, 0},
       {r, 2 * r, 0}},
      {"world line inside a transform stays in world coordinates",
       [&](QvGiWorldDraw& d) {
         // If the world line took this shift, its box would start at x = 100 instead of 0.
         d.geometry().pushModelTransform(QvGeTransform3d::translation({100, 0, 0}));
         d.geometry().drawWorldLine({0, 0, 0}, {1, 2, 0});
         d.geometry().popModelTransform();
       },
       {0, 0, 0},
       {1, 2, 0}},
      {"shell takes only the vertices its faces name",
       [&](QvGiWorldDraw& d) {
         const QvGePoint3d v[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {50, 50, 50}, {-9, 0, 0}};
         // Each face is a count followed by that many vertex indices: 3 names vertices 0, 1 and 2,
         // then 1 names vertex 7. Vertices 3 and 4 are named by no face, and would stretch the box
         // to 50 and -9 if they were counted. Index 7 must add nothing.
         const std::int32_t faces[] = {3, 0, 1, 2, 1, 7};  // 7: beyond the vertices
         d.geometry().drawShell(5, v, 6, faces);
       },
       {0, 0, 0},
       {1, 1, 0}},
  };
  for (const BoxCase& c : cases) {
    // A new calculator for each row keeps one row's box out of the next.
    QvGiFastExtCalc calc;
    TestDrawable drawable;
    drawable.world = c.draw;
    calc.drawDrawable(&drawable);
    QvGeExtents3d box;
    ASSERT_TRUE(calc.extents(box)) << c.what;
    expectPoint(box.minPoint(), c.low, 1e-9);
    expectPoint(box.maxPoint(), c.high, 1e-9);
  }
}

// Unlike the exact calculator's test, this one goes on drawing after the precomputed extents, to
// show that later geometry is dropped while the drawable lasts.
TEST_F(FastExtCalcTest, PrecomputedExtentsStopTheDrawableUntilItEnds) {
  QvGiFastExtCalc calc;
  bool abortedAfter = false;
  TestDrawable known;
  known.world = [&](QvGiWorldDraw& draw) {
    draw.geometry().setExtents({0, 0, 0}, {1, 2, 3});
    abortedAfter = draw.isDrawAborted();
    // Were this circle counted, the high corner would move to (101,101,3).
    draw.geometry().drawCircle({100, 100, 0}, 1, {0, 0, 1});  // ignored
  };
  calc.drawDrawable(&known);
  EXPECT_TRUE(abortedAfter);
  EXPECT_FALSE(calc.isDrawAborted());
  EXPECT_EQ(calc.regenerationKind(), kQvGiRegenExtents);
  QvGeExtents3d box;
  ASSERT_TRUE(calc.extents(box));
  expectPoint(box.maxPoint(), {1, 2, 3}, 0);
  // A calculator that has drawn nothing has no box to give, so the call answers false.
  QvGiFastExtCalc empty;
  EXPECT_FALSE(empty.extents(box));
}

// What the exact calculator measures lies inside the fast box (under a rotation the fast box
// is the box of the turned box).
TEST_F(FastExtCalcTest, NeverSmallerThanTheExactMeasure) {
  const QvGeEllipArc3d ellipse({2, 1, 0}, {1, 0, 0}, {0, 1, 0}, 4, 1, 0.3, 4.0);
  TestDrawable drawable;
  drawable.world = [&](QvGiWorldDraw& d) {
    // The turn is about (1,1,0) and is no multiple of a quarter turn. That is where turning a
    // whole box costs most, so the fast box may be looser than the exact one but must still hold
    // it.
    d.geometry().pushModelTransform(QvGeTransform3d::rotation(0.6, {0, 0, 1}, {1, 1, 0}));
    d.geometry().drawEllipArc(ellipse);
    // The tilted normal gives the circle depth in all three axes: 0.5 * sqrt(2/3), about 0.408, on
    // either side of its centre.
    d.geometry().drawCircle({-3, 0, 1}, 0.5, QvGeVector3d(1, 1, 1).unitCopy());
    d.geometry().popModelTransform();
  };
  // Both calculators replay the same drawable, so their boxes measure the same geometry.
  QvGiFastExtCalc fast;
  fast.drawDrawable(&drawable);
  QvGiExtCalc exact;
  exact.drawDrawable(&drawable);
  QvGeExtents3d loose, tight;
  ASSERT_TRUE(fast.extents(loose));
  ASSERT_TRUE(exact.extents(tight));
  // A box aligned to the axes lies inside another when its low and high corners do, so two points
  // are enough. The tolerance absorbs rounding where the boxes touch.
  for (const QvGePoint3d& corner : {tight.minPoint(), tight.maxPoint()})
    EXPECT_TRUE(loose.contains(corner, QvGeTolerance{1e-9, 1e-9}));
}

}  // namespace
