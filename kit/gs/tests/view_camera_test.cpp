// The view's camera: its set-up, the matrices from world to device, perspective and the
// deviation it allows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kit/gi/conveyor/tests/conveyor_recorder.h"
#include "kit/gi/simplifier/foreshortening_preprocessor.h"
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

// The corners of a unit cube around the target through perspective views: the eye sits at the
// camera, so a corner at eye depth z is scaled by d / (d - z) for an eye distance d, whatever the
// lens; the lens only sets the field (its diagonal is d * 42 / lens). Corners on or behind the
// eye plane are not projected.
TEST_F(ViewCameraTest, PerspectiveViewsOfAUnitCube) {
  struct Row {
    const char* what;
    QvGePoint3d camera;
    QvGeVector3d up;
    double lens;
    QvGePoint3d corner;  // world
    QvGePoint3d eye;     // the corner in eye coordinates
    bool projected;
  };
  const Row rows[] = {
      {"far, front corner", {0, 0, 10}, {0, 1, 0}, 50, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, true},
      {"far, back corner", {0, 0, 10}, {0, 1, 0}, 50, {-0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5}, true},
      {"near, front corner", {0, 0, 2}, {0, 1, 0}, 50, {0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, true},
      {"near, long lens", {0, 0, 2}, {0, 1, 0}, 100, {0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}, true},
      {"near, short lens", {0, 0, 2}, {0, 1, 0}, 10, {-0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, true},
      {"from the side", {10, 0, 0}, {0, 0, 1}, 50, {0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5}, true},
      {"eye on the front face, back corner", {0, 0, 0.5}, {0, 1, 0}, 50, {0.5, 0.5, -0.5},
       {0.5, 0.5, -0.5}, true},
      {"eye on the front face, front corner", {0, 0, 0.5}, {0, 1, 0}, 50, {0.5, 0.5, 0.5},
       {0.5, 0.5, 0.5}, false},
      {"eye inside the cube, front corner", {0, 0, 0.25}, {0, 1, 0}, 50, {-0.5, 0.5, 0.5},
       {-0.5, 0.5, 0.5}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QvGsViewPtr view = addedView();
    view->setLensLength(row.lens);
    view->setView(row.camera, {0, 0, 0}, row.up, 1, 1, QvGsBaseVectorizeView::kPerspectiveProjection);
    const double d = row.camera.asVector().length();
    EXPECT_NEAR(view->focalLength(), d, 1e-9);
    EXPECT_NEAR(std::hypot(view->fieldWidth(), view->fieldHeight()), d * 42 / row.lens, 1e-9);
    QvGePoint3d p = mapped(view->viewingMatrix(), row.corner);
    expectPoint(p, row.eye.x, row.eye.y, row.eye.z);
    ASSERT_EQ(view->doPerspective(p), row.projected);
    if (!row.projected) {
      expectPoint(p, row.eye.x, row.eye.y, row.eye.z);  // left as it was
      continue;
    }
    const double s = d / (d - row.eye.z);
    expectPoint(p, row.eye.x * s, row.eye.y * s, row.eye.z * s);
    // The device matrix divides the same way: the field spans the 100 pixels of the device.
    const QvGePoint3d onDevice = mapped(view->worldToDeviceMatrix(), row.corner);
    EXPECT_NEAR(onDevice.x, 50 + 100 * row.eye.x * s / view->fieldWidth(), 1e-6);
    EXPECT_NEAR(onDevice.y, 50 + 100 * row.eye.y * s / view->fieldHeight(), 1e-6);
  }
}

// A circle on the cube's front face and a half circle over its top face, broken down by the
// perspective preprocessor, then projected: the circle stays a circle of radius 0.5 * d / (d - z);
// the half circle ends where its end points project and its middle lies deepest.
TEST_F(ViewCameraTest, CirclesAndArcsOfAUnitCubeThroughThePreprocessorAndThePerspective) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 2}, {0, 0, 0}, {0, 1, 0}, 1, 1, QvGsBaseVectorizeView::kPerspectiveProjection);
  QvGiConveyorEntryPoint entry;
  QvGiPerspectivePreprocessor stage;
  QvGiRecorder sink;
  stage.input().attachSource(entry);
  stage.output().setSink(&sink);
  QvGiDeviationTable table;
  for (int i = 0; i < 5; ++i) table.append(0.001);
  stage.setDeviationTable(table);

  entry.sink()->onCircle({0, 0, 0.5}, 0.5, {0, 0, 1}, nullptr);
  entry.sink()->onArc({0, 0.5, 0}, 0.5, {0, 1, 0}, {1, 0, 0}, std::numbers::pi, 0, nullptr);
  ASSERT_EQ(sink.received.size(), 2u);
  ASSERT_EQ(sink.received[0].kind, "polyline");
  ASSERT_GT(sink.received[0].points.size(), 8u);
  for (QvGePoint3d p : sink.received[0].points) {
    ASSERT_TRUE(view->doPerspective(p));
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.5 * 2 / 1.5, 1e-9);
  }
  ASSERT_EQ(sink.received[1].kind, "polyline");
  std::vector<QvGePoint3d> arc = sink.received[1].points;
  ASSERT_GT(arc.size(), 4u);
  for (QvGePoint3d& p : arc) ASSERT_TRUE(view->doPerspective(p));
  expectPoint(arc.front(), 0.5, 0.5, 0);
  expectPoint(arc.back(), -0.5, 0.5, 0);
  for (const QvGePoint3d& p : arc) {
    EXPECT_GE(p.y, 0.5 * 2 / 2.5 - 1e-9);  // the deepest point, (0, 0.5, -0.5), shrinks most
    EXPECT_LE(p.y, 0.5 + 1e-9);
  }
}

TEST_F(ViewCameraTest, ALensLengthThatIsNotPositiveKeepsTheLens) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1, 1, QvGsBaseVectorizeView::kPerspectiveProjection);
  view->setLensLength(35);
  for (double bad : {0.0, -20.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    view->setLensLength(bad);
    EXPECT_EQ(view->lensLength(), 35);
    EXPECT_TRUE(std::isfinite(view->fieldWidth()));
    EXPECT_NEAR(view->focalLength(), 10, 1e-9);
    const QvGePoint3d onDevice = mapped(view->worldToDeviceMatrix(), {0.5, 0.5, 0.5});
    EXPECT_TRUE(std::isfinite(onDevice.x) && std::isfinite(onDevice.y));
  }
  // The eye on its target is refused and leaves the camera as it was.
  EXPECT_EQ(qvCodeThrownBy([&] {
              view->setView({1, 1, 1}, {1, 1, 1}, {0, 1, 0}, 1, 1, QvGsBaseVectorizeView::kPerspectiveProjection);
            }),
            eQvInvalidInput);
  expectPoint(view->position(), 0, 0, 10);
  EXPECT_NEAR(view->focalLength(), 10, 1e-9);
}

}  // namespace
