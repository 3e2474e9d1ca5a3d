// The view as the viewport a drawable draws for: what it answers, the dependencies each answer
// notes, and the drawing for the viewport it leads drawables to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kit/gi/viewport.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewViewportTest = GsTest;

// Draws nothing in the world and asks its viewport in the viewport drawing.
class AskingDrawable : public TestDrawable {
 public:
  // An incomplete world drawing is what sends the view on to drawViewport.
  AskingDrawable() { worldComplete = false; }
  void drawViewport(QvGiViewportDraw* draw) const override {
    ++viewportCalls;
    // Calling an empty std::function throws, so a drawable with no question set only counts the
    // call.
    if (ask) ask(*draw);
  }
  std::function<void(QvGiViewportDraw&)> ask;
};

// Compares within a tolerance, since a normalized direction goes through a square root and a
// division and need not match to the last bit.
void expectVector(const QvGeVector3d& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

TEST_F(ViewViewportTest, ADrawableIncompleteInTheWorldDrawsForTheViewsViewport) {
  AskingDrawable drawable;
  TestDrawable complete;
  QvGsViewPtr view = addedView();
  view->setView({10, 10, 10}, {0, 0, 0}, {0, 0, 1}, 10, 10);
  QvGeVector3d direction;
  QvGePoint3d camera;
  QvGeVector2d density;
  std::int32_t number = -1;
  const QvGiViewport* asked = nullptr;
  // The answers are stored in locals and checked after the update. For the viewport only the
  // address is kept, to be compared later.
  drawable.ask = [&](QvGiViewportDraw& draw) {
    const QvGiViewport& viewport = draw.viewport();
    asked = &viewport;
    direction = viewport.viewDirection();
    camera = viewport.cameraLocation();
    density = viewport.pixelDensity(QvGePoint3d(3, 4, 5));
    number = viewport.viewportNumber();
  };
  view->addDrawable(&drawable);
  device->update(nullptr);
  ASSERT_EQ(drawable.viewportCalls, 1);
  // The direction runs from the target towards the camera at unit length: 10 / sqrt(300) is about
  // 0.577 on each axis, with a positive sign.
  const double third = 1 / std::sqrt(3.0);
  expectVector(direction, third, third, third);
  EXPECT_EQ(camera, QvGePoint3d(10, 10, 10));
  // 100 pixels across a field of 10 units.
  EXPECT_DOUBLE_EQ(density.x, 10);
  EXPECT_DOUBLE_EQ(density.y, 10);
  EXPECT_EQ(number, view->viewNumber());
  // The same viewport the view hands its conveyor and answers for the interface.
  EXPECT_EQ(asked, view->giViewport());
  QvRxObjectPtr queried = QvRxObjectPtr::adopt(view->queryProtocol(QvGiViewport::staticClass()));
  // Both sides are brought to the same base class first, since pointers to different bases of one
  // object can differ in value.
  EXPECT_EQ(queried.get(), static_cast<const QvRxObject*>(view->giViewport()));
  // A drawable complete in the world is not asked again.
  view->addDrawable(&complete);
  device->update(nullptr);
  EXPECT_EQ(complete.viewportCalls, 0);
  // The drawables are locals of this test while the device belongs to the fixture, so the roots
  // are taken out before the drawables are destroyed.
  view->eraseAllDrawables();
}

// The notes are cleared before each question and compared for equality, not by mask, so an answer
// that notes one bit too many fails as well. The viewport number notes nothing.
TEST_F(ViewViewportTest, EachAnswerNotesWhatItDependsOn) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  const QvGiViewport& viewport = view->viewport();
  using namespace QvGsAwareness;
  const struct {
    const char* asked;
    std::function<void()> ask;
    std::uint32_t bits;
  } cases[] = {
      {"model to eye", [&] { viewport.modelToEyeTransform(); }, kMatrices},
      {"eye to world", [&] { viewport.eyeToWorldTransform(); }, kMatrices},
      {"perspective", [&] { viewport.isPerspective(); }, kPerspective},
      {"camera", [&] { viewport.cameraLocation(); }, kPosition},
      {"target", [&] { viewport.cameraTarget(); }, kTarget},
      {"up", [&] { viewport.cameraUpVector(); }, kUpVector},
      {"view direction", [&] { viewport.viewDirection(); }, kEyeVector},
      {"field", [&] {
         // The corners are discarded; asking for them is what leaves the note.
         QvGePoint2d low, high;
         viewport.fieldCorners(low, high);
       }, kField},
      {"pixel density", [&] { viewport.pixelDensity(QvGePoint3d()); }, kField},
      {"clipping", [&] {
         bool front = false, back = false;
         double f = 0, b = 0;
         viewport.clipPlanes(front, back, f, b);
       }, kClipping},
      {"viewport object", [&] { view->viewportObjectId(); }, kViewportId},
      {"number", [&] { viewport.viewportNumber(); }, 0},
  };
  for (const auto& c : cases) {
    view->setViewDependencies(0);
    c.ask();
    EXPECT_EQ(view->viewDependencies(), c.bits) << c.asked;
  }
}

TEST_F(ViewViewportTest, FieldPixelsAndClipping) {
  QvGsViewPtr view = addedView();
  view->setView({5, 5, 10}, {5, 5, 0}, {0, 1, 0}, 20, 10);
  const QvGiViewport& viewport = view->viewport();
  QvGePoint2d low, high;
  viewport.fieldCorners(low, high);
  // The square device widens the field to 20 by 20 about the target, the eye origin.
  EXPECT_EQ(low, QvGePoint2d(-10, -10));
  // The corners are relative to the target at (5, 5), so they read -10 to 10 and not -5 to 15.
  EXPECT_EQ(high, QvGePoint2d(10, 10));
  // 100 pixels across 20 units make 5 pixels a unit, so two pixels cover 0.4.
  EXPECT_DOUBLE_EQ(viewport.twoPixelLength(), 0.4);
  // Both start as true, so the false found below must have been written by the call.
  bool front = true, back = true;
  double f = 0, b = 0;
  EXPECT_FALSE(viewport.clipPlanes(front, back, f, b));
  EXPECT_FALSE(front);
  // With the back plane alone switched on the answer turns true, and its distance comes back with
  // its sign.
  view->setEnableBackClip(true);
  view->setBackClip(-3);
  EXPECT_TRUE(viewport.clipPlanes(front, back, f, b));
  EXPECT_TRUE(back);
  EXPECT_EQ(b, -3);
  // A view on no pixels has no two-pixel length.
  view->setViewportRect({0, 0, 0, 0});
  EXPECT_EQ(viewport.twoPixelLength(), 0);
}

TEST_F(ViewViewportTest, ViewNumbersInUseOnTheDeviceAreVisible) {
  QvGsViewPtr first = addedView();
  QvGsViewPtr second = addedView();
  EXPECT_TRUE(first->isIdVisible(std::uint32_t(second->viewNumber())));
  EXPECT_TRUE(second->isIdVisible(std::uint32_t(first->viewNumber())));
  EXPECT_FALSE(first->isIdVisible(7));
  // The number a signed -1 turns into when converted as in the calls above.
  EXPECT_FALSE(first->isIdVisible(0xFFFFFFFFu));
}

TEST_F(ViewViewportTest, TheLinetypeScaleFactorScalesPatternsAndIsCopied) {
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  device->update(nullptr);
  // The factor a view starts with, so nothing changes and the view stays valid.
  view->setLinetypeScaleFactor(1.0);
  EXPECT_TRUE(view->isValid());
  view->setLinetypeScaleFactor(2.5);
  EXPECT_FALSE(view->isValid());
  EXPECT_EQ(view->viewport().linetypeScaleFactor(), 2.5);

  int dashed = 0;
  TestLinetype pattern;
  pattern.dashAndGap(0.5);
  context.objects[testId(dashed)] = &pattern;
  QvGiSubEntityTraitsData traits;
  traits.linetype = testId(dashed);
  traits.linetypeScale = 2.0;
  // Resolves the traits in place: 2.0 times the view's 2.5 gives 5.0. Dash and gap of 0.5 each
  // then make a cycle of 5 units, far above the 0.2 that two pixels cover here, so the alternate
  // factor stays out of it.
  view->resolveEffectiveTraits(nullptr, traits);
  EXPECT_EQ(traits.linetype, testId(dashed));
  EXPECT_DOUBLE_EQ(traits.linetypeScale, 5.0);

  QvGsViewPtr other = addedView();
  view->copyViewTo(*other);
  EXPECT_EQ(other->linetypeScaleFactor(), 2.5);
  // The alternate factor stays with its view.
  view->setAlternateLinetypeScaleFactor(4);
  view->copyViewTo(*other);
  EXPECT_EQ(other->alternateLinetypeScaleFactor(), 1.0);
}

}  // namespace

namespace {

// Notes the view's roots as they are drawn, in order (a cached root, measured for its cache and
// then drawn, once).
class OrderedDrawable : public TestDrawable {
 public:
  // The drawables share one list by reference, so it records the order across all of them and must
  // outlive them.
  OrderedDrawable(std::vector<int>& order, int tag) : order_(order), tag_(tag) {}
  bool drawWorld(QvGiWorldDraw*) const override {
    // Only repeats in a row are merged: 4, 4, 1 is noted as 4, 1, while a root drawn again after
    // another one would show up twice.
    if (order_.empty() || order_.back() != tag_) order_.push_back(tag_);
    return true;
  }

 private:
  std::vector<int>& order_;
  int tag_;
};

}  // namespace

// Roots: null is refused with code 20; on a device that sorts by render type a root joins
// after those that weigh no more than it; erasing takes the last root that is the drawable
// and answers whether one was.
TEST_F(ViewViewportTest, RootsAreOrderedByRenderTypeAndErasedOneByOne) {
  QvGsViewPtr view = addedView();
  EXPECT_EQ(qvCodeThrownBy([&] { view->addDrawable(nullptr); }), eQvNullObjectPointer);
  EXPECT_EQ(qvCodeThrownBy([&] { view->addDrawableId(nullptr); }), eQvNullObjectPointer);
  EXPECT_EQ(qvCodeThrownBy([&] { view->eraseDrawable(nullptr); }), eQvNullObjectPointer);
  std::vector<int> order;
  OrderedDrawable plain1(order, 1), plain2(order, 2), heavy(order, 3), light(order, 4);
  QvGsBaseModelPtr heavyModel = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  QvGsBaseModelPtr lightModel = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  heavyModel->setRenderType(5);
  lightModel->setRenderType(-1);
  // Switched on before the first root is added, since a root's place is settled as it joins.
  device->setSortsByRenderType(true);
  // The list grows as 3, then 1 3, then 4 1 3, then 4 1 2 3. A root added without a model weighs
  // 0.
  view->addDrawable(&heavy, heavyModel.get());
  view->addDrawable(&plain1);
  view->addDrawable(&light, lightModel.get());
  view->addDrawable(&plain2);
  EXPECT_EQ(view->numRootDrawables(), 4);
  device->update(nullptr);
  EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3})) << "weights -1, 0, 0, 5; equal weights in the order added";

  TestDrawable stranger;
  EXPECT_FALSE(view->eraseDrawable(&stranger));
  // The drawable is now a root twice over, and each erase takes one of them, so the third finds
  // none.
  view->addDrawable(&plain1);
  EXPECT_TRUE(view->eraseDrawable(&plain1));
  EXPECT_TRUE(view->eraseDrawable(&plain1));
  EXPECT_FALSE(view->eraseDrawable(&plain1)) << "both were taken";
  EXPECT_TRUE(view->eraseDrawable(&heavy));
  // Five roots less the two plain ones and the heavy one leave the light one and the second plain
  // one.
  EXPECT_EQ(view->numRootDrawables(), 2);
  order.clear();
  view->invalidate();
  device->update(nullptr);
  EXPECT_EQ(order, (std::vector<int>{4, 2}));
  view->eraseAllDrawables();
}

// The window on the normalized square and the clip region in whole pixels.
TEST_F(ViewViewportTest, TheWindowAndTheClipRegionTravelInTheirPixelAndPointForms) {
  QvGsViewPtr view = addedView();
  device->update(nullptr);
  ASSERT_TRUE(view->isValid());
  view->setViewportWindow({0, 0}, {1, 1e-101 + 1});
  EXPECT_TRUE(view->isValid()) << "within 1e-100 is the same window";
  view->setViewportWindow({0.25, 0}, {1, 0.5});
  EXPECT_FALSE(view->isValid());
  QvGePoint2d low, high;
  view->viewportWindow(low, high);
  EXPECT_EQ(low.x, 0.25);
  EXPECT_EQ(high.y, 0.5);

  // Two polygons of 3 and 4 corners, their points laid end to end as x, y pairs: 7 points, 14
  // numbers. Point 4 is therefore the second corner of the second polygon, (30, 20).
  const std::int32_t counts[2] = {3, 4};
  const std::int32_t points[14] = {0, 0, 10, 0, 10, 10, 20, 20, 30, 20, 30, 30, 20, 30};
  view->setViewportClipRegionPixels(2, counts, points);
  ASSERT_EQ(view->clipRegionPoints().size(), 7u);
  EXPECT_EQ(view->clipRegionPoints()[4].x, 30.0);
  std::vector<std::int32_t> gotCounts, gotPoints;
  view->viewportClipRegionPixels(gotCounts, gotPoints);
  EXPECT_EQ(gotCounts, (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(gotPoints, (std::vector<std::int32_t>(points, points + 14)));
  std::vector<QvGePoint2d> gotPointForms;
  view->viewportClipRegion(gotCounts, gotPointForms);
  // The list still held the counts from the pixel form, so the call must replace its contents and
  // not append to them.
  EXPECT_EQ(gotCounts, (std::vector<std::int32_t>{3, 4}));
  ASSERT_EQ(gotPointForms.size(), 7u);
  EXPECT_TRUE(gotPointForms[6] == QvGePoint2d(20, 30));
  view->setViewportBorderProperties(0x00FF8000, 3);
  std::uint32_t color = 0;
  std::int32_t width = 0;
  view->viewportBorderProperties(color, width);
  EXPECT_EQ(color, 0x00FF8000u);
  EXPECT_EQ(width, 3);
  const std::int32_t bad = -1;
  // A negative count is refused with an error before it can be taken as a number of points.
  EXPECT_EQ(qvCodeThrownBy([&] { view->setViewportClipRegionPixels(1, &bad, points); }), eQvInvalidInput);
  // The window set above ends at 1 across, so its right edge falls on the device's right edge.
  EXPECT_EQ(view->viewportRectPixels().xMax, device->deviceRect().xMax);
}
