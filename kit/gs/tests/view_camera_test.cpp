// The view's camera: its set-up, the matrices from world to device, perspective and the
// deviation it allows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "kit/gi/conveyor/tests/conveyor_recorder.h"
#include "kit/gi/simplifier/foreshortening_preprocessor.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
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

// Each move from the camera at (0, 0, 10) looking at the origin, y up: where the camera, its
// target and its up vector end.
TEST_F(ViewCameraTest, TheCameraMovesAboutItsOwnAxes) {
  constexpr double kQuarter = std::numbers::pi / 2;
  struct Case {
    const char* name;
    std::function<void(QvGsBaseVectorizeView&)> move;
    QvGePoint3d position, target;
    QvGeVector3d up;
  } const cases[] = {
      {"moved by a vector", [](QvGsBaseVectorizeView& v) { v.moveCameraBy({1, 2, 3}); }, {1, 2, 13}, {1, 2, 3}, {0, 1, 0}},
      {"rolled", [&](QvGsBaseVectorizeView& v) { v.rollCamera(kQuarter); }, {0, 0, 10}, {0, 0, 0}, {-1, 0, 0}},
      {"orbited about x", [&](QvGsBaseVectorizeView& v) { v.orbitCamera(kQuarter, 0); }, {0, -10, 0}, {0, 0, 0}, {0, 0, 1}},
      {"orbited about up", [&](QvGsBaseVectorizeView& v) { v.orbitCamera(0, kQuarter); }, {10, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"panned about up", [&](QvGsBaseVectorizeView& v) { v.panCamera(0, kQuarter); }, {0, 0, 10}, {-10, 0, 10}, {0, 1, 0}},
      {"panned about x", [&](QvGsBaseVectorizeView& v) { v.panCamera(kQuarter, 0); }, {0, 0, 10}, {0, 10, 10}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGsViewPtr view = addedView();
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    const QvGeTransform3d before = view->worldToDeviceMatrix();
    c.move(*view);
    expectPoint(view->position(), c.position.x, c.position.y, c.position.z);
    expectPoint(view->target(), c.target.x, c.target.y, c.target.z);
    expectPoint(QvGePoint3d() + view->upVector(), c.up.x, c.up.y, c.up.z);
    const QvGeVector3d eye = (view->position() - view->target()).unitCopy();
    expectPoint(QvGePoint3d() + view->eyeVector(), eye.x, eye.y, eye.z);
    // The cached matrix follows, and the camera's target stays in the middle of the device.
    EXPECT_FALSE(view->worldToDeviceMatrix() == before);
    expectPoint(mapped(view->worldToDeviceMatrix(), view->target()), 50, 50, 0);
    EXPECT_FALSE(view->isValid());
  }
  // No turn at all changes nothing.
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  device->update(nullptr);
  view->orbitCamera(0, 0);
  view->panCamera(0, 0);
  EXPECT_TRUE(view->isValid());
}

// The clipping setters: the value the view has leaves it valid, another invalidates it.
TEST_F(ViewCameraTest, ClipSettersInvalidateOnlyOnAChange) {
  struct Case {
    const char* name;
    std::function<void(QvGsBaseVectorizeView&)> set;
    bool invalidates;
  } const cases[] = {
      {"front on", [](QvGsBaseVectorizeView& v) { v.setEnableFrontClip(true); }, true},
      {"front off as it is", [](QvGsBaseVectorizeView& v) { v.setEnableFrontClip(false); }, false},
      {"back on", [](QvGsBaseVectorizeView& v) { v.setEnableBackClip(true); }, true},
      {"back off as it is", [](QvGsBaseVectorizeView& v) { v.setEnableBackClip(false); }, false},
      {"front distance 1 as it is", [](QvGsBaseVectorizeView& v) { v.setFrontClip(1.0); }, false},
      {"front distance 2", [](QvGsBaseVectorizeView& v) { v.setFrontClip(2.0); }, true},
      {"back distance 0 as it is", [](QvGsBaseVectorizeView& v) { v.setBackClip(0.0); }, false},
      {"back distance a hair away", [](QvGsBaseVectorizeView& v) { v.setBackClip(1e-300); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGsViewPtr view = addedView();
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    device->update(nullptr);
    ASSERT_TRUE(view->isValid());
    c.set(*view);
    EXPECT_EQ(view->isValid(), !c.invalidates);
    device->eraseAllViews();
  }
}

// The object-to-device matrix carries the model transform in force; the perspective matrix is
// the identity but for its one entry in a perspective view.
TEST_F(ViewCameraTest, ObjectAndPerspectiveMatrices) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  EXPECT_TRUE(view->perspectiveMatrix() == QvGeTransform3d());
  view->modelToViewProc().pushModelTransform(QvGeTransform3d::translation({1, 0, 0}));
  expectPoint(mapped(view->objectToDeviceMatrix(), {0, 0, 0}), 60, 50, 0);
  view->modelToViewProc().popModelTransform();
  view->moveCamera(0, 0, 0);  // drops the cached matrices
  expectPoint(mapped(view->objectToDeviceMatrix(), {0, 0, 0}), 50, 50, 0);
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10, QvGsBaseVectorizeView::kPerspectiveProjection);
  QvGeTransform3d expected;
  expected(3, 2) = -1.0 / view->focalLength();
  EXPECT_TRUE(view->perspectiveMatrix() == expected);
}

// A view whose device renders itself fits the depth of what it drew into the limits the device
// gives; the depth comes from its extents accumulator, in eye coordinates.
class SelfRenderingView : public QvGsBaseVectorizeView {
 public:
  bool deviceRendersItself(double* lower, double* upper) const override {
    if (lower != nullptr) *lower = -100;
    if (upper != nullptr) *upper = 100;
    return true;
  }
};

TEST_F(ViewCameraTest, TheDepthRangeComesFromTheAccumulatedExtents) {
  QvRxObjectImpl<SelfRenderingView> view;
  view.setViewportRect({0, 0, 100, 100});
  view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  view.beginViewVectorization();
  double front = 0, back = 0;
  EXPECT_FALSE(view.depthRange(front, back));
  // Without a depth range the projection spans 0 to 1 and the screen keeps the depth.
  EXPECT_DOUBLE_EQ(view.projectionMatrix()(2, 2), -1.0);
  EXPECT_DOUBLE_EQ(view.screenMatrix()(2, 2), 1.0);
  QvGiExtAccum accumulator;
  view.setExtentsAccumulator(&accumulator);
  EXPECT_FALSE(view.depthRange(front, back)) << "nothing gathered";
  // Two eye points gathered where the conveyor delivers them.
  QvGePoint3d ends[2] = {{1, 1, 2}, {-1, 0, -3}};
  for (QvGePoint3d& p : ends) p.applyTransform(view.eyeToOutputTransform());
  accumulator.geometry().onPolyline(2, ends, nullptr, nullptr, -1);
  ASSERT_TRUE(view.depthRange(front, back));
  EXPECT_NEAR(front, 2, 1e-9);
  EXPECT_NEAR(back, -3, 1e-9);
  // Depth 3 maps to 0 and -4 to 1 (each widened by one); a back plane at -2 raises the far end.
  QvGePoint3d near{0, 0, 3}, far{0, 0, -4};
  EXPECT_NEAR(near.applyTransform(view.projectionMatrix()).z, 0, 1e-9);
  EXPECT_NEAR(far.applyTransform(view.projectionMatrix()).z, 1, 1e-9);
  view.setEnableBackClip(true);
  view.setBackClip(-2);
  QvGePoint3d clipped{0, 0, -2};
  EXPECT_NEAR(clipped.applyTransform(view.projectionMatrix()).z, 1, 1e-9);
  view.setExtentsAccumulator(nullptr);
}

// A view whose device renders itself gathers the roots' extents before it draws: each root
// without a cache is drawn once, into a device object that the drawing then plays to the
// device, and the depth range comes from what was gathered.
TEST_F(ViewCameraTest, ASelfRenderingViewCollectsTheExtentsAndPlaysTheDeviceObjects) {
  int drawings = 0;
  TestDrawable line;
  line.world = [&drawings](QvGiWorldDraw& draw) {
    ++drawings;
    const QvGePoint3d points[2] = {{1, 1, 2}, {-1, 0, -3}};
    draw.geometry().drawPolyline(2, points);
  };
  QvRxObjectImpl<SelfRenderingView> view;
  view.setViewportRect({0, 0, 100, 100});
  view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  view.setDrawContext(&context);
  view.addDrawable(&line);
  Sink sink(view);
  for (int pass = 1; pass <= 2; ++pass) {
    view.invalidate();
    view.beginViewVectorization();
    view.update();
    view.endViewVectorization();
    EXPECT_EQ(drawings, pass) << "drawn once, for the extents and the device at once";
    ASSERT_EQ(sink.drawn.size(), std::size_t(pass)) << "the device object played once";
    EXPECT_NEAR(sink.drawn.back().points[0].x, 60, 1e-9);
  }
  double front = 0, back = 0;
  ASSERT_TRUE(view.depthRange(front, back));
  EXPECT_NEAR(front, 2, 1e-9);
  EXPECT_NEAR(back, -3, 1e-9);
  view.outputConnector().setSink(nullptr);
  view.eraseAllDrawables();
}

// The accumulated extents are taken through the eye-to-output transform; a box of no size, or
// none, is no answer.
TEST_F(ViewCameraTest, TheAccumulatedExtentsAreTakenWhenTheyHaveASize) {
  QvRxObjectImpl<QvGsBaseVectorizeView> view;
  view.setViewportRect({0, 0, 100, 100});
  view.setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  view.beginViewVectorization();
  QvGeBoundBlock3d box;
  EXPECT_FALSE(view.takeAccumulatedExtents(box)) << "no accumulator";
  QvGiExtAccum accumulator;
  view.setExtentsAccumulator(&accumulator);
  EXPECT_FALSE(view.takeAccumulatedExtents(box)) << "nothing gathered";
  const QvGePoint3d dot[1] = {{1, 1, 0}};
  accumulator.geometry().onPolyline(1, dot, nullptr, nullptr, -1);
  EXPECT_FALSE(view.takeAccumulatedExtents(box)) << "a point has no size";
  const QvGePoint3d line[2] = {{1, 1, 0}, {3, 2, 0}};
  accumulator.geometry().onPolyline(2, line, nullptr, nullptr, -1);
  ASSERT_TRUE(view.takeAccumulatedExtents(box));
  QvGeBoundBlock3d expected({1, 1, 0}, {3, 2, 0});
  expected.applyTransform(view.eyeToOutputTransform());
  QvGePoint3d low, high, expectedLow, expectedHigh;
  box.getMinMaxPoints(low, high);
  expected.getMinMaxPoints(expectedLow, expectedHigh);
  EXPECT_TRUE(low == expectedLow && high == expectedHigh);
  EXPECT_FALSE(low == QvGePoint3d(1, 1, 0)) << "taken into the output's coordinates";
  view.setExtentsAccumulator(nullptr);
  view.endViewVectorization();
}

// At the start of a vectorization a view with cached roots fixes its deviations to powers of
// two, and the view takes the drawing context's plot style mode.
TEST_F(ViewCameraTest, VectorizationFixesDeviationsAndTakesThePlotStyleMode) {
  TestDrawable drawable;
  QvGsBaseModelPtr model = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);  // 10 pixels a unit: 0.05 computed
  view->beginViewVectorization();
  EXPECT_EQ(view->fixedDeviation(0), 0.0) << "nothing cached";
  view->endViewVectorization();
  view->addDrawable(&drawable, model.get());
  context.plotStyles = 1;
  view->beginViewVectorization();
  for (std::uint32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(view->fixedDeviation(kind), 0.03125) << kind;
  EXPECT_EQ(view->plotStyleMode(), 1u);
  EXPECT_NE(view->flags() & QvGsBaseVectorizeView::kUsesPlotStyles, 0u);
  view->endViewVectorization();
  context.plotStyles = 0;
  view->beginViewVectorization();
  EXPECT_EQ(view->flags() & QvGsBaseVectorizeView::kUsesPlotStyles, 0u);
  view->endViewVectorization();
  view->eraseAllDrawables();
}

}  // namespace
