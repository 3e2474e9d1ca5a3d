// Infinite lines and rays drawn through a view come out cut to its field, in device
// coordinates, as two-point polylines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/gi/conveyor/tests/conveyor_classes_fixture.h"
#include "kit/gs/gs_cache.h"
#include "kit/gs/tests/gs_fixture.h"

namespace {

// The view cuts through a clipper made through its class.
class ViewInfiniteLinesTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    for (const QvGiConveyorClassRow& row : qvGiConveyorClassRows()) row.registerClass();
  }
  void TearDown() override {
    device = {};
    const auto& rows = qvGiConveyorClassRows();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->unregisterClass();
    GsTest::TearDown();
  }
};

struct InfiniteCase {
  const char* name;
  bool ray;
  QvGePoint3d first, second;
  // The device ends of the piece kept, either order; none when nothing is kept.
  std::vector<QvGePoint2d> ends;
};

bool near(const QvGePoint3d& p, const QvGePoint2d& q) { return std::abs(p.x - q.x) < 1e-6 && std::abs(p.y - q.y) < 1e-6; }

// The view looks down on the origin over a field of 10 by 10 on 100 by 100 pixels.
TEST_F(ViewInfiniteLinesTest, LinesAndRaysAreCutToTheField) {
  const InfiniteCase cases[] = {
      {"diagonal line", false, {0, 0, 0}, {1, 1, 0}, {{0, 0}, {100, 100}}},
      {"line along x through a point off the middle", false, {3, 2, 0}, {4, 2, 0}, {{0, 70}, {100, 70}}},
      {"ray toward +x", true, {0, 0, 0}, {1, 0, 0}, {{50, 50}, {100, 50}}},
      {"ray toward -x, its point beyond the field", true, {0, 0, 0}, {-30, 0, 0}, {{50, 50}, {0, 50}}},
      {"ray from outside across the field", true, {-20, 1, 0}, {-19, 1, 0}, {{0, 60}, {100, 60}}},
      {"line above the field", false, {0, 20, 0}, {1, 20, 0}, {}},
      {"ray leaving the field", true, {20, 0, 0}, {30, 0, 0}, {}},
  };
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  for (const InfiniteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrawable line;
    line.world = [&](QvGiWorldDraw& draw) {
      if (c.ray)
        draw.geometry().drawRay(c.first, c.second);
      else
        draw.geometry().drawXline(c.first, c.second);
    };
    view->addDrawable(&line);
    Sink sink(*view);
    view->setViewDependencies(0);
    device->update(nullptr);
    EXPECT_EQ(view->failedDrawables(), 0) << view->firstFailure();
    view->eraseAllDrawables();
    if (c.ends.empty()) {
      EXPECT_TRUE(sink.drawn.empty());
      continue;
    }
    ASSERT_EQ(sink.drawn.size(), 1u);
    const std::vector<QvGePoint3d>& p = sink.drawn[0].points;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE((near(p[0], c.ends[0]) && near(p[1], c.ends[1])) || (near(p[0], c.ends[1]) && near(p[1], c.ends[0])))
        << p[0].x << "," << p[0].y << " " << p[1].x << "," << p[1].y;
    EXPECT_NE(view->viewDependencies() & QvGsAwareness::kField, 0u);
  }
}

// The cut follows the camera: a zoomed view cuts to its smaller field, a moved one to its new
// place; a line on a layer that is off is not drawn.
TEST_F(ViewInfiniteLinesTest, TheCutFollowsTheCameraAndTheLayerState) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  int lineTag = 0, layerTag = 0;
  TestLayer layer;
  layer.id = testId(layerTag);
  layer.flags = kQvGiDrawPlotted;
  context.objects[layer.id] = &layer;
  TestDrawable line;
  line.id = testId(lineTag);
  line.setTraits = [&](QvGiSubEntityTraits& traits) { traits.setLayer(layer.id); };
  line.world = [](QvGiWorldDraw& draw) { draw.geometry().drawRay({0, 0, 0}, {1, 0, 0}); };
  view->addDrawable(&line);
  Sink sink(*view);
  const auto lengthDrawn = [&] {
    sink.drawn.clear();
    view->invalidate();
    device->update(nullptr);
    if (sink.drawn.size() != 1u) return -1.0;
    return (sink.drawn[0].points[1] - sink.drawn[0].points[0]).length();
  };
  EXPECT_NEAR(lengthDrawn(), 50, 1e-6);
  view->zoom(2);  // 5 units across 100 pixels: 2.5 units to the edge
  EXPECT_NEAR(lengthDrawn(), 50, 1e-6);
  view->setView({4, 0, 10}, {4, 0, 0}, {0, 1, 0}, 10, 10);  // from x = -1 to 9
  EXPECT_NEAR(lengthDrawn(), 90, 1e-6);
  layer.flags = kQvGiDrawPlotted | kQvGiDrawOff;
  EXPECT_EQ(lengthDrawn(), -1.0);
  view->eraseAllDrawables();
}

}  // namespace
