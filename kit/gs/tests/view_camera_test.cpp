// The view's camera: its set-up, the matrices from world to device, perspective and the
// deviation it allows.
#include <gtest/gtest.h>

#include "kit/gs/base_view.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewCameraTest = GsTest;

QvGePoint3d mapped(const QvGeTransform3d& m, QvGePoint3d p) { return p.applyTransform(m); }

void expectPoint(const QvGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

TEST_F(ViewCameraTest, AParallelViewMapsItsFieldOntoItsDeviceRectangle) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  expectPoint(mapped(view->viewingMatrix(), {0, 0, 5}), 0, 0, 5);
  expectPoint(mapped(view->viewingMatrix(), view->position()), 0, 0, 10);
  const QvGePoint3d normalized = mapped(view->projectionMatrix(), {5, 5, 0});
  EXPECT_NEAR(normalized.x, 1, 1e-9);
  EXPECT_NEAR(normalized.y, 1, 1e-9);
  const QvGePoint3d onDevice = mapped(view->worldToDeviceMatrix(), {5, 5, 0});
  EXPECT_NEAR(onDevice.x, 100, 1e-9);
  EXPECT_NEAR(onDevice.y, 100, 1e-9);
  // A wide device widens the field, never narrows it.
  device->onSizePixels({0, 0, 200, 100});
  EXPECT_DOUBLE_EQ(view->fieldWidth(), 20);
  EXPECT_DOUBLE_EQ(view->fieldHeight(), 10);
  // Seen from the side, world y is still up and world x goes into the screen.
  view->setView({10, 0, 0}, {0, 0, 0}, {0, 0, 1}, 10, 10);
  expectPoint(mapped(view->viewingMatrix(), {0, 1, 2}), 1, 2, 0);
}

TEST_F(ViewCameraTest, SettingTheSameCameraChangesNothing) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  device->update(nullptr);
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  EXPECT_TRUE(view->isValid());
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10, QvGsBaseVectorizeView::kPerspectiveProjection);
  EXPECT_FALSE(view->isValid());
  EXPECT_TRUE(view->isPerspective());
}

TEST_F(ViewCameraTest, ACameraWithoutDirectionOrFieldIsRefused) {
  QvGsViewPtr view = addedView();
  EXPECT_EQ(qvCodeThrownBy([&] { view->setView({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 10, 10); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { view->setView({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 0, 0); }), eQvInvalidInput);
}

TEST_F(ViewCameraTest, PerspectiveViewsZoomOnlyWhenRenderedAndStopAtTheCamera) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10, QvGsBaseVectorizeView::kPerspectiveProjection);
  const double width = view->fieldWidth();
  view->zoom(2);
  EXPECT_DOUBLE_EQ(view->fieldWidth(), width);
  view->setRenderMode(1);
  const double rendered = view->fieldWidth();
  view->zoom(2);
  EXPECT_DOUBLE_EQ(view->fieldWidth(), rendered / 2);

  QvGePoint3d atCamera(1, 1, view->focalLength());
  EXPECT_FALSE(view->doPerspective(atCamera));
  expectPoint(atCamera, 1, 1, view->focalLength());
  QvGePoint3d p(2, 4, -view->focalLength());
  ASSERT_TRUE(view->doPerspective(p));
  expectPoint(p, 1, 2, -view->focalLength() / 2);
  ASSERT_TRUE(view->doInversePerspective(p));
  expectPoint(p, 2, 4, -view->focalLength());
}

TEST_F(ViewCameraTest, TheDeviationIsHalfAPixelScaledByTheCircleZoom) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  EXPECT_DOUBLE_EQ(view->computeDeviation(1, {0, 0, 0}), 0.05);  // 10 pixels a unit
  context.circleZoom = 200;
  EXPECT_DOUBLE_EQ(view->computeDeviation(0, {0, 0, 0}), 0.025);
  context.circleZoom = 25000;
  EXPECT_DOUBLE_EQ(view->computeDeviation(0, {0, 0, 0}), 0.05);
  view->setViewportRectPixels({5, 5, 5, 50});
  EXPECT_EQ(view->computeDeviation(0, {0, 0, 0}), 1e100);
}

}  // namespace
