// The extents calculator measures everything drawn, stops a drawable at its precomputed
// extents, and leaves the caller's box alone when nothing was drawn.
#include "kit/gi/vectorize/ext_calc.h"

#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using ExtCalcTest = KitRunTime;

// The drawable reports a box of (0,0,0) to (1,2,3) while a shift of 10 along x is pushed, so the
// calculator must answer (10,0,0) to (11,2,3), compared with a tolerance of 0.
TEST_F(ExtCalcTest, PrecomputedExtentsStopTheDrawableUnderItsTransform) {
  QvGiExtCalc calc;
  bool abortedAfter = false;
  int linesAfter = 0;
  TestDrawable known;
  known.world = [&](QvGiWorldDraw& draw) {
    draw.geometry().pushModelTransform(QvGeTransform3d::translation({10, 0, 0}));
    draw.geometry().setExtents({0, 0, 0}, {1, 2, 3});
    // Read inside the callback because the flag is down again once drawDrawable returns.
    abortedAfter = draw.isDrawAborted();
    if (!abortedAfter) ++linesAfter;
    draw.geometry().popModelTransform();
  };
  calc.drawDrawable(&known);
  EXPECT_TRUE(abortedAfter);
  EXPECT_FALSE(calc.isDrawAborted()) << "the flag ends with the drawable";
  QvGeExtents3d box;
  ASSERT_TRUE(calc.extents(box));
  expectPoint(box.minPoint(), {10, 0, 0}, 0);
  expectPoint(box.maxPoint(), {11, 2, 3}, 0);
  EXPECT_EQ(calc.regenerationKind(), kQvGiRegenExtents);
}

TEST_F(ExtCalcTest, HiddenGeometryCountsAndAnEmptyDrawingKeepsTheCallersBox) {
  QvGiExtCalc calc;
  TestContext context;
  calc.setContext(&context);
  int layerTag = 0;
  TestLayer frozen;
  // Frozen and off together: if the calculator did resolve layers, this one would hide the circle
  // and the box would come back empty.
  frozen.flags = kQvGiDrawFrozen | kQvGiDrawOff;
  context.objects[testId(layerTag)] = &frozen;
  TestDrawable invisible;
  invisible.flags = kQvGiDrawEntity | kQvGiDrawInvisible;
  invisible.setTraits = [&](QvGiSubEntityTraits& t) { t.setLayer(testId(layerTag)); };
  invisible.world = [](QvGiWorldDraw& draw) { draw.geometry().drawCircle({5, 5, 0}, 2, {0, 0, 1}); };

  // The box starts with real corners so that the failed extents call below can be seen to leave
  // them as they were.
  QvGeExtents3d box({-1, -1, -1}, {1, 1, 1});
  TestDrawable nothing;
  calc.drawDrawable(&nothing);
  EXPECT_FALSE(calc.extents(box));
  expectPoint(box.maxPoint(), {1, 1, 1}, 0);

  // The same calculator goes on after the empty drawable. A circle of radius 2 about (5,5,0) runs
  // from 5 - 2 = 3 to 5 + 2 = 7 in x and y.
  calc.drawDrawable(&invisible);
  ASSERT_TRUE(calc.extents(box));
  expectPoint(box.minPoint(), {3, 3, 0}, 1e-12);
  expectPoint(box.maxPoint(), {7, 7, 0}, 1e-12);
  EXPECT_EQ(context.opened, 0) << "traits are never resolved, so no layer is opened";
}

}  // namespace
