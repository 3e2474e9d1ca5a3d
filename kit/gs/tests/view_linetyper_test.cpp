// The two settings of a view's linetyper, handed through unchanged, each apart from the other,
// and kept across updates; the path primitives take through the view's linetyper.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/gs/base_view.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewLinetyperTest = GsTest;

TEST_F(ViewLinetyperTest, TheTwoSettingsAreStoredApartAndKeptAcrossAnUpdate) {
  QvGsViewPtr view = addedView();
  EXPECT_FALSE(view->linetyperSwitch1());
  EXPECT_FALSE(view->linetyperSwitch2());
  const struct {
    bool first, second;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    view->setLinetyperSwitch1(c.first);
    view->setLinetyperSwitch2(c.second);
    view->update();
    EXPECT_EQ(view->linetyperSwitch1(), c.first) << c.first << c.second;
    EXPECT_EQ(view->linetyperSwitch2(), c.second) << c.first << c.second;
  }
}

}  // namespace

namespace {

// A view whose linetyper lays patterns where primitives take the view's path.
class DashingView : public QvGsBaseVectorizeView {
 public:
  void dash(bool on) {
    if (on)
      linetyper().activate();
    else
      linetyper().deactivate();
  }
};

}  // namespace

// Primitives with a linetype for the view to lay pass the model-to-eye stage and the
// linetyper (infinite lines after the clipper); continuous ones and those of a shaded mode
// outside a cache skip them. The view's linetyper passes what it gets on until it is switched
// on (the devices lay linetypes at their end).
TEST_F(ViewLinetyperTest, PrimitivesWithALinetypeTakeTheViewsPathThroughItsLinetyper) {
  int tags[2] = {};
  TestLinetype dashed, continuous;
  dashed.dashAndGap(0.5);
  continuous.flags = 0;
  context.objects[testId(tags[0])] = &dashed;
  context.objects[testId(tags[1])] = &continuous;
  const struct {
    const char* what;
    QvDbStub* linetype;
    std::int32_t mode;
    bool on, infinite;
    bool pieces;  // more than one polyline arrives
  } cases[] = {
      {"dashed", testId(tags[0]), 0, true, false, true},
      {"dashed infinite line", testId(tags[0]), 0, true, true, true},
      {"dashed, the linetyper off", testId(tags[0]), 0, false, false, false},
      {"continuous", testId(tags[1]), 0, true, false, false},
      {"dashed in a shaded mode", testId(tags[0]), 3, true, false, false},
  };
  module.startModule();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestDrawable line;
    QvRxObjectImpl<DashingView> view;
    view.setViewportRect({0, 0, 100, 100});
    view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    view.setDrawContext(&context);
    view.setRenderMode(c.mode);
    view.dash(c.on);
    line.setTraits = [&c](QvGiSubEntityTraits& traits) { traits.setLinetype(c.linetype); };
    line.world = [&c](QvGiWorldDraw& draw) {
      if (c.infinite) {
        draw.geometry().drawXline({-1, 1, 0}, {1, 1, 0});
        return;
      }
      // Drawn in a block's space: the model-to-eye stage carries the transform.
      draw.geometry().pushModelTransform(QvGeTransform3d::translation({-2, 0, 0}));
      const QvGePoint3d points[2] = {{0, 1, 0}, {4, 1, 0}};
      draw.geometry().drawPolyline(2, points);
      draw.geometry().popModelTransform();
    };
    view.addDrawable(&line);
    Sink sink(view);
    view.beginViewVectorization();
    view.update();
    view.endViewVectorization();
    EXPECT_EQ(view.failedDrawables(), 0);
    EXPECT_FALSE(sink.drawn.empty());
    EXPECT_EQ(sink.drawn.size() > 1, c.pieces) << sink.drawn.size();
    // Every piece lies on the line's place on the device: y = 1 is the row 60.
    double xMin = 1e9, xMax = -1e9;
    for (const DrawnPrimitive& p : sink.drawn)
      for (const QvGePoint3d& q : p.points) {
        EXPECT_NEAR(q.y, 60, 1e-6);
        xMin = std::min(xMin, q.x);
        xMax = std::max(xMax, q.x);
      }
    EXPECT_NEAR(xMin, c.infinite ? 0 : 30, 1e-6);
    EXPECT_NEAR(xMax, c.infinite ? 100 : 70, 1e-6);
    view.outputConnector().setSink(nullptr);
    view.eraseAllDrawables();
  }
  module.stopModule();
}
