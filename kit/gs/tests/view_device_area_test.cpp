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

// The shape a view asks a spatial index with: the view's field as deep as the extents reach,
// turned with the camera (a box the turned field misses is not found though the field's
// axis-aligned bounds hold it), a pick box one pixel wider than its points, and everything or
// nothing where the extents, the projection or the clipping planes say so.
TEST_F(ViewDeviceAreaTest, QueryShapesFollowTheFieldThePointsAndTheClippingPlanes) {
  QvGsViewPtr handle = addedView();
  auto& view = static_cast<QvGsBaseVectorizeView&>(*handle);
  const QvGeExtents3d all({-50, -50, 0}, {50, 50, 0});
  const QvGeTolerance& tol = qvGeDefaultTolerance;
  struct Case {
    QvGeVector3d up;
    double box[6];
    bool touches, encloses;
  } cases[] = {
      {{0, 1, 0}, {4, 4, 0, 4.5, 4.5, 0}, true, true},
      {{0, 1, 0}, {4, 4, 0, 6, 6, 0}, true, false},
      {{0, 1, 0}, {6, 6, 0, 7, 7, 0}, false, false},
      {{1, 1, 0}, {4.5, 4.5, 0, 5, 5, 0}, false, false},  // inside the turned field's bounds only
      {{1, 1, 0}, {0, 6, 0, 0.5, 6.5, 0}, true, true},     // beyond the upright field, inside the turned one
  };
  for (const Case& c : cases) {
    view.setView({0, 0, 10}, {0, 0, 0}, c.up, 10, 10);
    const QvSiShape& shape = view.queryShape(all);
    EXPECT_EQ(shape.touchesBox(c.box, false, tol), c.touches) << c.box[0] << "," << c.box[1] << " up " << c.up.x;
    EXPECT_EQ(shape.enclosesBox(c.box, false, tol), c.encloses) << c.box[0] << "," << c.box[1] << " up " << c.up.x;
  }

  view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  EXPECT_EQ(&view.queryShape(QvGeExtents3d()), &QvSi::overallSpace()) << "invalid extents";
  // A pick point: a box round it one pixel (a tenth of a unit here) wider on each side.
  const std::int32_t pick[2] = {50, 50};
  const auto* picked = dynamic_cast<const QvSi::BBox*>(&view.queryShape(all, 1, pick));
  ASSERT_NE(picked, nullptr);
  const QvGePoint3d low = picked->minPoint(), high = picked->maxPoint();
  EXPECT_NEAR(high.x - low.x, 0.2, 1e-9);
  EXPECT_NEAR(high.y - low.y, 0.2, 1e-9);
  EXPECT_NEAR((low.x + high.x) / 2, 0.0, 1e-9) << "the device's centre is the field's";

  view.setEnableFrontClip(true);
  view.setEnableBackClip(true);
  view.setFrontClip(5);
  view.setBackClip(10);
  EXPECT_EQ(&view.queryShape(all), &QvSi::noSpace()) << "back plane in front of the front one";
  view.setEnableBackClip(false);
  view.setFrontClip(1);
  EXPECT_EQ(&view.queryShape(QvGeExtents3d({0, 0, 5}, {1, 1, 6})), &QvSi::noSpace()) << "extents beyond the front plane";
  EXPECT_NE(&view.queryShape(all), &QvSi::noSpace());
  view.setEnableFrontClip(false);
  view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10, QvGsBaseVectorizeView::kPerspectiveProjection);
  EXPECT_EQ(&view.queryShape(all), &QvSi::overallSpace()) << "a perspective view";
}

// A point is in the view within the window's rounded corners, not the whole device rectangle
// the window lies in; with a clip region, inside an odd number of its contours.
TEST_F(ViewDeviceAreaTest, APointIsInTheViewByItsWindowOrItsClipRegionsContours) {
  QvGsViewPtr view = addedView();
  view->setViewport({0.1, 0.2}, {0.6, 0.9});  // device 10..60 by 20..90
  const struct {
    QvGePoint2d point;
    bool inside;
  } unclipped[] = {{{10, 20}, true}, {{60, 90}, true}, {{80, 50}, false}, {{9.5, 50}, false}};
  for (const auto& c : unclipped) EXPECT_EQ(view->isPointInViewport(c.point), c.inside) << c.point.x;
  // A square with a square hole in it.
  const std::int32_t counts[] = {4, 4};
  const QvGePoint2d points[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {10, 10}, {30, 10}, {30, 30}, {10, 30}};
  view->setViewportClipRegion(2, counts, points);
  const struct {
    QvGePoint2d point;
    bool inside;
  } clipped[] = {{{5, 5}, true}, {{20, 20}, false}, {{35, 20}, true}, {{80, 50}, false}};
  for (const auto& c : clipped) EXPECT_EQ(view->isPointInViewport(c.point), c.inside) << c.point.x;
  EXPECT_TRUE(qvRayCrossingsOdd({12, 25}, points + 4, 4));
  EXPECT_FALSE(qvRayCrossingsOdd({12, 25}, points + 4, 3)) << "the closing edge closes the triangle below it";
  EXPECT_TRUE(qvRayCrossingsOdd({25, 15}, points + 4, 3));
}

// A viewport's view of a sheet culls by the sheet view's volume carried to its own camera:
// what lies on the sheet touches (though outside the viewport's field), what lies off it does
// not; the volume is exact while the viewport lies on the sheet.
TEST_F(ViewDeviceAreaTest, AViewportsCullingVolumeIsTheSheetsCarriedToItsCamera) {
  QvGsClientViewInfo sheetInfo, viewportInfo;
  sheetInfo.words[3] = 0x2;
  viewportInfo.words[3] = 0x1;
  QvGsViewPtr sheet = device->createView(&sheetInfo);
  device->addView(sheet.get());
  sheet->setViewportRectPixels(device->deviceRect());
  sheet->setView({50, 50, 10}, {50, 50, 0}, {0, 1, 0}, 100, 100);
  QvGsViewPtr viewport = device->createView(&viewportInfo);
  device->addView(viewport.get());
  viewport->setViewportRectPixels(device->deviceRect());
  viewport->setViewport({0.2, 0.2}, {0.6, 0.6});  // 40 pixels showing a field of 10
  viewport->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  ASSERT_TRUE(viewport->hasCullingVolume());
  EXPECT_TRUE(viewport->isCullingExact());
  // The sheet's device 0..100 is the viewport's world -10..15 on both axes.
  const auto touches = [&](double x, double y) {
    return viewport->cullingTouches(QvGsCullingBBox(QvGeExtents3d({x - 0.5, y - 0.5, 0}, {x + 0.5, y + 0.5, 0})));
  };
  EXPECT_TRUE(touches(0, 0));
  EXPECT_TRUE(touches(12, -8)) << "off the viewport's field, on the sheet";
  EXPECT_FALSE(touches(20, 0));
  EXPECT_FALSE(touches(0, -12));
  // A device rectangle moved off the sheet carries the volume again at once; one the same
  // within the equal-point tolerance changes nothing.
  device->update(nullptr);
  viewport->setViewportRect({50, 50, 150, 150});
  EXPECT_FALSE(viewport->isCullingExact()) << "reaching off the sheet";
  viewport->setViewportRectPixels(device->deviceRect());
  EXPECT_TRUE(viewport->isCullingExact());
  device->update(nullptr);
  ASSERT_TRUE(viewport->isValid());
  const QvGsDeviceRect rect = viewport->viewportRect();
  viewport->setViewportRect({rect.xMin + 1e-12, rect.yMin, rect.xMax, rect.yMax - 1e-12});
  EXPECT_TRUE(viewport->isValid());
  viewport->setViewport({0.8, 0.8}, {1.2, 1.2});
  EXPECT_FALSE(viewport->isCullingExact()) << "reaching off the sheet";
  // A view of its own makes its own volume, which is exact.
  QvGsViewPtr plain = addedView();
  plain->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  EXPECT_TRUE(plain->isCullingExact());
  EXPECT_FALSE(plain->cullingTouches(QvGsCullingBBox(QvGeExtents3d({12, -8, 0}, {13, -7, 0}))));
  plain->transformCullingVolume(QvGeTransform3d::translation({10, -10, 0}));
  EXPECT_TRUE(plain->cullingTouches(QvGsCullingBBox(QvGeExtents3d({12, -8, 0}, {13, -7, 0}))));
}
