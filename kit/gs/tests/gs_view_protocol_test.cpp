// The view protocol of graphics views: the camera placed from a target and direction, render
// modes and frozen layers handed over, no UCS, and the extents of the root drawables.
#include <gtest/gtest.h>

#include "kit/gi/abstract_view.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class GsViewProtocol : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    QvAbstractViewPE::registerClass();
    module.startModule();
    view = addedView();
    object = qvGsViewObject(view.get());
    protocol = qvAbstractViewOf(object);
  }
  void TearDown() override {
    protocol.release();
    view.release();
    module.stopModule();
    QvAbstractViewPE::unregisterClass();
    GsTest::TearDown();
  }
  QvGsViewPtr view;
  QvRxObject* object = nullptr;
  QvAbstractViewPEPtr protocol;
};

// The camera sits at target + direction, except that a direction tiny beside the target's
// distance from the origin is stretched to that distance (so that the camera does not fall
// onto the target in rounding).
TEST_F(GsViewProtocol, TheCameraSitsAlongTheDirectionFromTheTarget) {
  const struct {
    QvGePoint3d target;
    QvGeVector3d direction;
    QvGePoint3d position;
  } cases[] = {{{0, 0, 0}, {0, 0, 5}, {0, 0, 5}},
               {{1000, 0, 0}, {0, 0, 1e-6}, {1000, 0, 1000}},
               {{1000, 0, 0}, {0, 0, 1}, {1000, 0, 1}}};
  for (const auto& c : cases) {
    protocol->setView(object, c.target, c.direction, {0, 1, 0}, 10, 10, false, {3, 4});
    EXPECT_EQ(view->position(), c.position);
    EXPECT_EQ(protocol->target(object), c.target);
    EXPECT_EQ(protocol->viewCenterOffset(object), QvGeVector2d(0, 0));
  }
  protocol->setView(object, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10, 10, true, {0, 0});
  EXPECT_TRUE(view->isPerspective());
}

TEST_F(GsViewProtocol, RenderModesFrozenLayersAndUcsAreMappedOrDropped) {
  protocol->setRenderMode(object, 3);
  EXPECT_EQ(view->renderMode(), 3);
  protocol->setRenderMode(object, 7);
  EXPECT_EQ(view->renderMode(), 3) << "not a mode of the protocol";
  view->setRenderMode(-1);
  EXPECT_EQ(protocol->renderMode(object), 0);

  auto* a = reinterpret_cast<QvDbStub*>(0x10);
  auto* b = reinterpret_cast<QvDbStub*>(0x20);
  view->freezeLayer(a);
  protocol->setFrozenLayers(object, {b, b});
  EXPECT_EQ(view->frozenLayers(), std::vector<QvDbStub*>{b});
  std::vector<QvDbStub*> asked;
  protocol->frozenLayers(object, asked);
  EXPECT_TRUE(asked.empty()) << "a graphics view hands out no frozen layers";

  EXPECT_FALSE(protocol->hasUcs(object));
  QvGePoint3d origin(1, 1, 1);
  QvGeVector3d x, y;
  protocol->ucs(object, origin, x, y);
  EXPECT_EQ(origin, QvGePoint3d(0, 0, 0));
  EXPECT_EQ(y, QvGeVector3d(0, 1, 0));
  protocol->setFrontClipAtEye(object, true);
  EXPECT_FALSE(protocol->isFrontClipAtEye(object));
}

// Copying one graphics view into another copies camera and clipping; no UCS travels.
TEST_F(GsViewProtocol, CopyingBetweenGraphicsViews) {
  QvGsViewPtr other = addedView();
  protocol->setView(object, {1, 2, 3}, {0, 0, 4}, {0, 1, 0}, 6, 6, false, {0, 0});
  protocol->setFrontClipOn(object, true);
  protocol->setFrontClipDistance(object, 2);
  protocol->setBackClipDistance(object, 2);
  protocol->setViewFrom(qvGsViewObject(other.get()), object);
  EXPECT_EQ(other->position(), QvGePoint3d(1, 2, 7));
  EXPECT_TRUE(other->isFrontClipped());
  EXPECT_DOUBLE_EQ(other->frontClip(), 2);
  EXPECT_DOUBLE_EQ(other->backClip(), 0) << "a back distance equal to the front is dropped";
  protocol->setUcsFrom(qvGsViewObject(other.get()), object);
}

// The view's conveyor stages reach the view itself through their context.
TEST_F(GsViewProtocol, TheConveyorContextAnswersTheViewAsItsGraphicsView) {
  const QvGiConveyorContext& stages = *view;
  ASSERT_EQ(stages.gsView(), object);
  EXPECT_EQ(QvRxObjectPtr::adopt(stages.gsView()->queryProtocol(QvGsBaseVectorizeView::staticClass())).get(), object);
  QvStaticRxObject<QvGiBaseVectorizer> plain;
  EXPECT_EQ(static_cast<const QvGiConveyorContext&>(plain).gsView(), nullptr);
}

// The extents of the root drawables, in eye coordinates; zooming centres the view on them.
TEST_F(GsViewProtocol, ExtentsAreThoseOfTheRootDrawables) {
  QvGeBoundBlock3d box;
  EXPECT_FALSE(protocol->viewExtents(object, box)) << "nothing drawn";
  TestDrawable line;
  line.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d points[] = {{0, 0, 0}, {10, 5, 0}};
    draw.geometry().drawPolyline(2, points);
  };
  view->addDrawable(&line);
  protocol->setView(object, {0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 1, 1, false, {0, 0});
  ASSERT_TRUE(protocol->viewExtents(object, box));
  EXPECT_EQ(box.minPoint(), QvGePoint3d(0, 0, 0));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(10, 5, 0));
  ASSERT_TRUE(protocol->zoomExtents(object, nullptr));
  EXPECT_EQ(view->target(), QvGePoint3d(5, 2.5, 0));
  EXPECT_GE(view->fieldWidth(), 10.2 - 1e-9);
  EXPECT_GE(view->fieldHeight(), 5.1 - 1e-9);
  view->eraseAllDrawables();
}

TEST_F(GsViewProtocol, TheProtocolLeavesWithTheModule) {
  module.stopModule();
  EXPECT_EQ(qvCodeThrownBy([&] { qvAbstractViewOf(object); }), eQvNotThatKindOfClass);
  module.startModule();
}

}  // namespace
