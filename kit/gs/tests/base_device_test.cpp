// The base device: its views, what invalidates it, the partial rectangles it keeps, its update
// and the pixel rounding of its sizes.
#include "kit/gs/base_device.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "kit/gs/gs_cache.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using DeviceTest = GsTest;

TEST_F(DeviceTest, AnUpdateClearsTheInvalidStateAndReportsTheWholeDevice) {
  QvGsPixelRect changed{};
  EXPECT_TRUE(device->isValid());  // no views
  device->update(&changed);
  EXPECT_EQ(changed, (QvGsPixelRect{0, 0, 100, 100}));
  EXPECT_EQ(device->flags() & QvGsBaseVectorizeDevice::kInvalid, 0u);

  QvGsViewPtr view = addedView();
  EXPECT_FALSE(device->isValid());
  // The same background changes nothing; another one invalidates every view.
  device->update(nullptr);
  EXPECT_TRUE(device->isValid());
  device->setBackgroundColor(0);
  EXPECT_TRUE(view->isValid());
  device->setBackgroundColor(0xFFFFFF);
  EXPECT_FALSE(view->isValid());
  device->update(nullptr);
  const std::uint32_t palette[] = {1, 2, 3};
  device->setLogicalPalette(palette, 3);
  device->update(nullptr);
  device->setLogicalPalette(palette, 3);
  EXPECT_TRUE(view->isValid());
  // A new size goes to every view.
  device->onSizePixels({0, 0, 40, 30});
  EXPECT_EQ(view->pixelRect(), (QvGsPixelRect{0, 0, 40, 30}));
  EXPECT_FALSE(view->isValid());
}

TEST_F(DeviceTest, AnAbortedUpdateLeavesEverythingToRedraw) {
  QvGsViewPtr view = addedView();
  context.aborted = true;
  device->update(nullptr);
  EXPECT_FALSE(view->isValid());
  EXPECT_NE(device->flags() & QvGsBaseVectorizeDevice::kInvalid, 0u);
  context.aborted = false;
  device->update(nullptr);
  EXPECT_TRUE(view->isValid());
}

TEST_F(DeviceTest, ViewsOfOtherDevicesAndIndicesOutOfRangeAreRefused) {
  QvGsViewPtr view = addedView();
  device->addView(view.get());  // already listed: left alone
  EXPECT_EQ(device->numViews(), 1);
  QvGsDevicePtr other = module.createDevice();
  QvGsViewPtr foreign = other->createView();
  EXPECT_EQ(qvCodeThrownBy([&] { device->addView(foreign.get()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { device->eraseView(foreign.get()); }), eQvInvalidIndex);
  QvGsViewPtr second = device->createView();
  EXPECT_EQ(qvCodeThrownBy([&] { device->insertView(2, second.get()); }), eQvInvalidIndex);
  device->insertView(0, second.get());
  EXPECT_EQ(device->viewAt(0), second.get());
  EXPECT_EQ(device->viewAt(2), nullptr);
  EXPECT_FALSE(device->eraseViewAt(2));
  EXPECT_TRUE(device->eraseView(second.get()));
  EXPECT_EQ(device->numViews(), 1);
}

TEST_F(DeviceTest, ViewNumbersAreReusedAfterAViewIsGone) {
  QvGsViewPtr first = device->createView();
  QvGsViewPtr second = device->createView();
  EXPECT_EQ(first->viewNumber(), 0);
  EXPECT_EQ(second->viewNumber(), 1);
  first.release();
  EXPECT_FALSE(device->isViewNumberInUse(0));
  EXPECT_EQ(device->createView()->viewNumber(), 0);
  QvGsClientViewInfo info;
  info.words[3] = 2;
  QvGsViewPtr unbound = module.createView();
  unbound->init(nullptr, &info);
  EXPECT_EQ(unbound->viewNumber(), 0);
  EXPECT_EQ(unbound->clientInfo().words[3], 2);
  // Bound again through the view's own part: the number comes from the new device, the words
  // stay when none are given, and the number goes back when the view goes.
  QvGsViewImpl& impl = *unbound;
  impl.init(device.get(), nullptr);
  EXPECT_EQ(impl.device(), device.get());
  EXPECT_EQ(impl.viewNumber(), 0) << "the free number";
  EXPECT_EQ(impl.clientInfo().words[3], 2);
  EXPECT_TRUE(device->isViewNumberInUse(0));
  unbound.release();
  EXPECT_FALSE(device->isViewNumberInUse(0));
}

TEST_F(DeviceTest, APartialDeviceKeepsTheRectanglesThatAreNotContained) {
  module.partial = true;
  QvGsDevicePtr partial = module.createDevice();
  partial->setDrawContext(&context);
  partial->onSizePixels({0, 0, 100, 100});
  partial->update(nullptr);
  partial->invalidateRect({10, 10, 20, 20});
  partial->invalidateRect({25, 20, 5, 5});  // reversed corners, contains the first
  partial->invalidateRect({200, 200, 300, 300});  // off the device
  partial->invalidateRect({50, 50, 60, 60});
  ASSERT_EQ(partial->invalidRects().size(), 2u);
  EXPECT_EQ(partial->invalidRects()[0], (QvGsPixelRect{5, 5, 25, 20}));
  QvGsPixelRect changed{};
  partial->update(&changed);
  EXPECT_EQ(changed, (QvGsPixelRect{5, 5, 60, 60}));
  partial->invalidateRect({100, 100, 0, 0});  // the device itself
  EXPECT_NE(partial->flags() & QvGsBaseVectorizeDevice::kInvalid, 0u);
  EXPECT_TRUE(partial->invalidRects().empty());
}

TEST_F(DeviceTest, SizesRoundHalvesAwayFromZeroAndRefuseTheInt32Limits) {
  device->onSize({-2.5, 2.5, 2147483646.5, 0});
  EXPECT_EQ(device->deviceRect(), (QvGsPixelRect{-3, 3, 2147483647, 0}));
  EXPECT_EQ(qvCodeThrownBy([&] { device->width(); }), eQvArithmeticOverflow);
  EXPECT_EQ(qvCodeThrownBy([&] { device->onSize({0, 0, 2147483647.0, 1}); }), eQvArithmeticOverflow);
  EXPECT_EQ(qvCodeThrownBy([&] { device->onSize({-2147483648.0, 0, 1, 1}); }), eQvArithmeticOverflow);
  EXPECT_EQ(device->deviceRect(), (QvGsPixelRect{-3, 3, 2147483647, 0}));
}

TEST_F(DeviceTest, ADrawableThatFailsIsLeftOutAndTheUpdateGoesOn) {
  TestDrawable failing, drawn;
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  failing.world = [](QvGiWorldDraw&) { throw QvError(eQvInvalidInput); };
  drawn.world = drawUnitLine;
  view->addDrawable(&failing);
  view->addDrawable(&drawn);
  Sink sink(*view);
  device->update(nullptr);
  EXPECT_EQ(view->failedDrawables(), 1);
  EXPECT_EQ(view->firstFailure(), eQvInvalidInput);
  ASSERT_EQ(sink.drawn.size(), 1u);
  // The line leaves the conveyor in device coordinates: world x 0..1 on a field of 10 over
  // 100 pixels, the target in the middle.
  EXPECT_NEAR(sink.drawn[0].points[0].x, 50.0, 1e-9);
  EXPECT_NEAR(sink.drawn[0].points[1].x, 60.0, 1e-9);
  EXPECT_NEAR(sink.drawn[0].points[0].y, 50.0, 1e-9);
  EXPECT_TRUE(view->isValid());
  view->eraseAllDrawables();  // the device outlives the drawables
}

// A drawable whose world drawing leaves part of it to the view (a point's symbol) is drawn on
// through the view's viewport drawing, once per update, cached or not; one whose world drawing
// is complete is not.
TEST_F(DeviceTest, WhatAWorldDrawingLeavesIsDrawnThroughTheViewport) {
  TestDrawable complete, leaving;  // outlive the model's nodes of them
  leaving.worldComplete = false;
  QvGsBaseModelPtr model = QvGsBaseModelPtr::adopt(new QvRxObjectImpl<QvGsBaseModel>());
  for (QvGsModel* cache : {static_cast<QvGsModel*>(nullptr), static_cast<QvGsModel*>(model.get())}) {
    SCOPED_TRACE(cache != nullptr ? "cached" : "uncached");
    complete.viewportCalls = leaving.viewportCalls = 0;
    QvGsViewPtr view = addedView();
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    view->addDrawable(&complete, cache);
    view->addDrawable(&leaving, cache);
    device->update(nullptr);
    EXPECT_EQ(complete.viewportCalls, 0);
    EXPECT_EQ(leaving.viewportCalls, 1);
    view->eraseAllDrawables();
  }
}

// Each reactor the module holds hears of every view it makes, once however often it was
// added; one taken off by another while the module tells them is not told.
class CountingReactor : public QvGsModuleReactor {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void onViewCreated(QvGsBaseVectorizeView* view) override {
    seen.push_back(view);
    if (removes != nullptr) module->removeReactor(removes);
  }
  std::vector<QvGsBaseVectorizeView*> seen;
  QvGsModule* module = nullptr;
  QvGsModuleReactor* removes = nullptr;
};

TEST_F(DeviceTest, ModuleReactorsHearOfEveryViewMade) {
  CountingReactor first, second;
  first.module = &module;
  first.removes = &second;
  module.addReactor(&first);
  module.addReactor(&first);
  module.addReactor(&second);
  QvGsViewPtr view = module.createView();
  EXPECT_EQ(first.seen, (std::vector<QvGsBaseVectorizeView*>{view.get()}));
  EXPECT_TRUE(second.seen.empty()) << "taken off before its turn";
  module.removeReactor(&first);
  module.removeReactor(&first);  // not held: nothing
  QvGsViewPtr another = device->createView();
  EXPECT_EQ(first.seen.size(), 1u);
}

// A device that updates in parts draws every view through its two passes: the first draws each
// drawable into a device object as it gathers the extents, the second plays it to the device;
// a pass cut short leaves the view to be drawn and checked again.
TEST_F(DeviceTest, APartialDeviceDrawsItsViewsInTwoPasses) {
  module.partial = true;
  QvGsDevicePtr partial = module.createDevice();
  partial->setDrawContext(&context);
  partial->onSizePixels({0, 0, 100, 100});
  TestDrawable drawn;
  drawn.world = drawUnitLine;
  int drawings = 0;
  drawn.setTraits = [&](QvGiSubEntityTraits&) { ++drawings; };
  QvGsViewPtr views[2] = {partial->createView(), partial->createView()};
  for (const QvGsViewPtr& view : views) {
    partial->addView(view.get());
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    view->addDrawable(&drawn);
  }
  Sink first(*views[0]), second(*views[1]);
  partial->update(nullptr);
  EXPECT_EQ(drawings, 2);
  EXPECT_EQ(first.drawn.size(), 1u);
  EXPECT_EQ(second.drawn.size(), 1u);
  EXPECT_TRUE(partial->isValid());
  for (const QvGsViewPtr& view : views) EXPECT_EQ(view->flags() & QvGsBaseVectorizeView::kNeedsRecheck, 0u);
  views[0]->invalidate();
  context.aborted = true;
  partial->update(nullptr);
  context.aborted = false;
  EXPECT_FALSE(views[0]->isValid());
  EXPECT_FALSE(partial->isValid());
  for (const QvGsViewPtr& view : views) {
    view->outputConnector().setSink(nullptr);
    view->eraseAllDrawables();
  }
  partial->eraseAllViews();
}

}  // namespace
