// Where a view lies on its device: its window's corners in device units, the whole pixels they
// reach into, and the device's invalid rectangles cut to them.
#include "kit/gs/tests/gs_fixture.h"

using ViewDeviceAreaTest = GsTest;

TEST_F(ViewDeviceAreaTest, WindowCornersAndTheWholePixelsTheyReach) {
  struct Case {
    QvGsPixelRect device;
    double corners[4];  // lower x, lower y, upper x, upper y
    QvGsPixelRect covered;
  } cases[] = {
      {{0, 0, 100, 100}, {10, 20, 60, 90}, {10, 20, 60, 90}},
      {{0, 0, 33, 33}, {3.3, 6.6, 19.8, 29.7}, {3, 6, 20, 30}},
      {{0, 100, 100, 0}, {10, 80, 60, 10}, {10, 10, 60, 80}},  // y running down the device
  };
  for (const Case& c : cases) {
    device->onSizePixels(c.device);
    QvGsViewPtr view = addedView();
    view->setViewport({0.1, 0.2}, {0.6, 0.9});
    QvGePoint2d lower, upper;
    view->deviceCorners(lower, upper);
    EXPECT_NEAR(lower.x, c.corners[0], 1e-9);
    EXPECT_NEAR(lower.y, c.corners[1], 1e-9);
    EXPECT_NEAR(upper.x, c.corners[2], 1e-9);
    EXPECT_NEAR(upper.y, c.corners[3], 1e-9);
    EXPECT_EQ(view->coveredPixelRect(), c.covered);
    device->eraseView(view.get());
  }
}

TEST_F(ViewDeviceAreaTest, InvalidRectanglesAreCutToTheView) {
  module.partial = true;
  device = module.createDevice();
  device->setDrawContext(&context);
  device->onSizePixels({0, 0, 100, 100});
  QvGsViewPtr view = addedView();
  view->setViewport({0.1, 0.2}, {0.6, 0.9});
  device->update(nullptr);
  ASSERT_TRUE(device->invalidRects().empty());
  device->invalidateRect({50, 50, 80, 70});  // reaches out of the view
  device->invalidateRect({70, 0, 90, 10});   // wholly outside it
  device->invalidateRect({15, 25, 20, 30});  // wholly inside
  ASSERT_EQ(device->invalidRects().size(), 3u);
  const std::vector<QvGsPixelRect> expected = {{50, 50, 60, 70}, {15, 25, 20, 30}};
  EXPECT_EQ(view->invalidRectsInView(), expected);
}
