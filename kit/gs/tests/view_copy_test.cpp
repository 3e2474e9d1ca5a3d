// A view's record for its client, its regeneration mode flags, and the copy of its settings
// into another view.
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

using ViewCopyTest = GsTest;

// Both views are created from the same words, so the first word can differ between them only
// because the record puts the view's number there in place of the client's -1. The third and
// fourth words come back as the client gave them.
TEST_F(ViewCopyTest, ViewportRecordIsTheClientWordsUnderTheViewNumber) {
  QvGsClientViewInfo info;
  info.words[0] = -1;
  info.words[1] = 0;
  info.words[2] = 77;
  info.words[3] = 1;
  QvGsViewPtr first = device->createView(&info);
  QvGsViewPtr second = device->createView(&info);
  const QvGsClientViewInfo record = second->viewportRecord();
  EXPECT_EQ(record.words[0], second->viewNumber());
  EXPECT_NE(record.words[0], first->viewNumber());
  EXPECT_EQ(record.words[2], 77);
  EXPECT_EQ(record.words[3], 1);
}

TEST_F(ViewCopyTest, RegenerationModeSetsAndClearsItsTwoFlags) {
  QvGsViewPtr view = addedView();
  const std::uint32_t both = QvGsBaseVectorizeView::kRegenerateNever | QvGsBaseVectorizeView::kRegenerateAuto;
  EXPECT_EQ(view->flags() & both, 0u) << "a new view is in mode 2";
  // A new view is already in mode 2, so the step through mode 1 makes the next call a real change
  // of mode, and the flags have to be clear after it. Mode 0 is the one that leaves both flags
  // set.
  view->setRegenerationMode(1);
  view->setRegenerationMode(2);
  EXPECT_EQ(view->flags() & both, 0u);
  view->setRegenerationMode(1);
  view->setRegenerationMode(0);
  EXPECT_EQ(view->flags() & both, both);
}

TEST_F(ViewCopyTest, CopyGivesTheOtherViewTheseSettingsWhateverItHad) {
  QvGsViewPtr from = addedView();
  QvGsViewPtr to = addedView();
  int layers[4];
  from->setView({1, 2, 10}, {1, 2, 0}, {0, 1, 0}, 30, 20);
  from->setRenderMode(2);
  from->setViewport({0.1, 0.2}, {0.6, 0.9});
  from->setEnableFrontClip(true);
  from->setFrontClip(4.0);
  from->setLensLength(35.0);
  for (int k = 0; k < 3; ++k) from->freezeLayer(testId(layers[k]));
  // The target gets a frozen layer that the source lacks. The lists can then compare equal below
  // only if the copy replaces the target's list; merging the two would leave four layers against
  // three.
  to->freezeLayer(testId(layers[3]));
  const std::uint8_t widths[2] = {3, 5};
  from->setLineweightTable(2, widths);
  from->hide();
  from->copyViewTo(*to);
  EXPECT_EQ(to->renderMode(), 2);
  EXPECT_EQ(to->position().x, 1.0);
  EXPECT_EQ(to->target().y, 2.0);
  EXPECT_TRUE(to->isFrontClipped());
  EXPECT_EQ(to->frontClip(), 4.0);
  EXPECT_EQ(to->lensLength(), 35.0);
  EXPECT_EQ(to->frozenLayers(), from->frozenLayers());
  EXPECT_EQ(to->lineweightToPixels(0), from->lineweightToPixels(0));
  EXPECT_FALSE(to->isVisible());
  // The field is compared with the source's and not with 30 by 20, because a view may widen the
  // field it is given to suit the shape of its device rectangle.
  EXPECT_EQ(to->fieldWidth(), from->fieldWidth());
  EXPECT_EQ(to->fieldHeight(), from->fieldHeight());

  QvGsViewPtr blank = addedView();
  QvGsViewPtr target = addedView();
  EXPECT_EQ(qvCodeThrownBy([&] { blank->copyViewTo(*target); }), eQvInvalidInput)
      << "a view whose field was never set cannot be copied";
}

TEST_F(ViewCopyTest, PointInViewportFollowsTheClipRegionWithItsHoles) {
  QvGsViewPtr view = addedView();
  view->setViewportRectPixels({10, 10, 50, 40});
  EXPECT_TRUE(view->isPointInViewport({10, 10})) << "a corner of the rectangle is inside";
  EXPECT_TRUE(view->isPointInViewport({50, 25}));
  EXPECT_FALSE(view->isPointInViewport({51, 25}));
  // An outer square with a square hole.
  const std::int32_t counts[2] = {4, 4};
  // The counts split this flat array into two contours of four points each. The point (20, 20)
  // lies within the first contour only, an odd number, and is inside; (50, 50) lies within both,
  // an even number, and is outside.
  const QvGePoint2d points[8] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {40, 40}, {60, 40}, {60, 60}, {40, 60}};
  view->setViewportClipRegion(2, counts, points);
  EXPECT_TRUE(view->isPointInViewport({20, 20}));
  EXPECT_FALSE(view->isPointInViewport({50, 50})) << "inside the hole";
  EXPECT_FALSE(view->isPointInViewport({150, 50}));
}

// The view's extents are measured by a pass of its own drawing: every root drawn directly,
// an infinite line adding nothing, nothing reaching the device, and the view left as it was.
TEST_F(ViewCopyTest, ViewExtentsAreTheWorldBoxOfTheRootDrawables) {
  module.startModule();
  QvGsViewPtr view = addedView();
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  view->setDrawContext(&context);
  TestDrawable line;
  line.world = [](QvGiWorldDraw& draw) {
    const QvGePoint3d points[2] = {{1, 2, 0}, {4, 6, 3}};
    draw.geometry().drawPolyline(2, points);
    // This line runs through the origin without end. If it counted, the box could not keep its
    // upper corner at the polyline's end (4, 6, 3).
    draw.geometry().drawXline({0, 0, 0}, {1, 1, 0});
  };
  QvGeExtents3d box;
  EXPECT_FALSE(view->viewExtents(box));
  view->addDrawable(&line);
  Sink sink(*view);
  device->update(nullptr);
  // What one update sends to the sink is the yardstick for the later counts.
  const std::size_t drawn = sink.drawn.size();
  ASSERT_GT(drawn, 0u);
  ASSERT_TRUE(view->isValid());
  const std::uint32_t flags = view->flags();
  const QvGeTransform3d toOutput = view->eyeToOutputTransform();
  ASSERT_TRUE(view->viewExtents(box));
  EXPECT_NEAR(box.minPoint().x, 1.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 6.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().z, 3.0, 1e-9);
  // This overload answers in eye coordinates. With the camera looking down z at the origin and y
  // up, they equal world coordinates, so the polyline's x of 4 and z of 0 return unchanged.
  QvGeBoundBlock3d eye;
  ASSERT_TRUE(view->viewExtents(eye));
  QvGePoint3d low, high;
  eye.getMinMaxPoints(low, high);
  EXPECT_NEAR(high.x, 4.0, 1e-9) << "in eye coordinates (the target at the origin)";
  EXPECT_NEAR(low.z, 0.0, 1e-9);
  EXPECT_EQ(sink.drawn.size(), drawn) << "nothing reached the device";
  EXPECT_EQ(view->flags(), flags);
  EXPECT_TRUE(view->eyeToOutputTransform() == toOutput);
  EXPECT_TRUE(view->isValid());
  EXPECT_EQ(view->numRootDrawables(), 1);
  // The view is still valid, so this update must add nothing. Only the one after the invalidation
  // draws again, which makes the total exactly twice the first count.
  device->update(nullptr);
  view->invalidate();
  device->update(nullptr);
  EXPECT_EQ(sink.drawn.size(), 2 * drawn) << "the view draws as before";
  // The sink and the drawable are locals of this test, so the view lets go of both while they are
  // still alive.
  view->outputConnector().setSink(nullptr);
  view->eraseAllDrawables();
  // The test gives up its own reference to the view before the module stops.
  view = {};
  module.stopModule();
}
