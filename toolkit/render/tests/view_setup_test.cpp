// View set-up: zoom to extents, undefined extents, paper layouts with floating viewports,
// the view state's life and the host's accessors.
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/tests/render_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {


// The 100 x 50 box widens to a 100 x 100 view round (50, 25) on the square device, so one world
// unit is ten device units and the line y = 25 runs through the device's middle row.
TEST_F(RenderTest, ZoomToExtentsPutsTheMiddleLineAcrossTheDevice) {
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 1000, 1000});
  hctRecordMatrices(&drawing, nullptr, matrices);
  hctDrawViewportSegment(&drawing, {0, 25, 0}, {100, 25, 0}, matrices, 0);
  // The device matrix puts the view centre half a unit past the middle, at 500.5, and the recorded
  // integer is 500. The left end comes out near 0.5 and is recorded as 0.
  EXPECT_EQ(device.text(), "moveTo 0 500\nlineTo 1000 500\n");
  EXPECT_EQ(device.wrongUserValues(), 0);
}

// One zoom case: the two header corners, then the expected centre and the box size before it is
// widened to the device's shape.
struct ExtentsCase {
  const char* name;
  HctPoint3d extMin, extMax;
  double centerX, centerY, rawWidth, rawHeight;
};

TEST_F(RenderTest, ZoomBoxOfDefinedAndUndefinedExtents) {
  // An undefined corner counts as the origin when the other one is defined: EXTMIN (-5, -5) alone
  // gives the box -5..0 in x and y, so centre -2.5 and size 5. With both undefined, the box is a
  // sheet of 11 x 8.5 starting at the origin.
  const ExtentsCase cases[] = {
      {"undefined: 11 x 8.5", {kU, kU, kU}, {-kU, -kU, -kU}, 5.5, 4.25, 11, 8.5},
      {"only EXTMIN", {-5, -5, 0}, {-kU, -kU, -kU}, -2.5, -2.5, 5, 5},
      {"only EXTMAX", {kU, kU, kU}, {4, 2, 0}, 2, 1, 4, 2},
      {"defined", {10, 20, 0}, {30, 60, 0}, 20, 40, 20, 40},
  };
  for (const ExtentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    zoomToExtents(c.extMin, c.extMax, HctRect{0, 0, 800, 600});
    HctDeviceExtents zoom{};
    ASSERT_EQ(hctGetDeviceExtents(&drawing, &zoom), 1);
    EXPECT_NEAR(zoom.target.x, c.centerX, 1e-9);
    EXPECT_NEAR(zoom.target.y, c.centerY, 1e-9);
    double w = 0, h = 0;
    // This size is the box itself, without margin or widening, so it differs from zoom.width and
    // zoom.height: the 20 x 40 case still reports 20 here, while its view is about 53.3 wide to
    // reach 4:3.
    ASSERT_EQ(hctViewExtentsSize(&drawing, &w, &h), 1);
    EXPECT_NEAR(w, c.rawWidth, 1e-9);
    EXPECT_NEAR(h, c.rawHeight, 1e-9);
    // Widened to the device's aspect, with the small margin.
    EXPECT_NEAR(zoom.width / zoom.height, 800.0 / 600.0, 1e-9);
    // Widening may enlarge a side but must not cut into the box. The subtracted 1e-9 allows for
    // rounding on the side that sets the scale.
    EXPECT_GE(zoom.width, c.rawWidth * 1.0000001 - 1e-9);
    EXPECT_GE(zoom.height, c.rawHeight * 1.0000001 - 1e-9);
  }
}

TEST_F(RenderTest, ActiveViewCentreDoesNotMoveTheZoomedDrawing) {
  source().hasActive = 1;
  // An active view of height 12 that looks somewhere else entirely. The expected text below equals
  // that of the zoom without an active view, so neither its centre nor its height may leak into
  // the zoomed matrices.
  source().active = {{0, 0, 1}, {7, -3, 0}, {40, 40}, 12.0, 0, 0.0, 0.0};
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 1000, 1000});
  hctRecordMatrices(&drawing, nullptr, matrices);
  hctDrawViewportSegment(&drawing, {0, 25, 0}, {100, 25, 0}, matrices, 0);
  EXPECT_EQ(device.text(), "moveTo 0 500\nlineTo 1000 500\n");
}

TEST_F(RenderTest, WorldToViewAndBack) {
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 1000, 1000});
  const double world[3] = {100, 25, 0};
  double dev[2] = {}, back[3] = {};
  ASSERT_EQ(hctWorldToView(&drawing, world, dev), 1);
  // The margin shrinks the scale slightly, which moves a point 50 units from the centre by about
  // 0.00005 device units; hence the loose tolerance in x. The y value lies on the centre line,
  // where the scale has no effect.
  EXPECT_NEAR(dev[0], 1000.5, 1e-3);
  EXPECT_NEAR(dev[1], 500.5, 1e-9);
  // The way back uses the fractional device position, not a rounded one, so it returns to the
  // world point within 1e-9.
  ASSERT_EQ(hctViewToWorld(&drawing, dev, back), 1);
  EXPECT_NEAR(back[0], 100, 1e-9);
  EXPECT_NEAR(back[1], 25, 1e-9);
  EXPECT_NE(hctViewMatrix(&drawing), nullptr);
  // A drawing on which no view was begun: the conversion reports 0 and the matrix accessor gives
  // null, and callers have to check for both.
  HctDrawing other{};
  EXPECT_EQ(hctWorldToView(&other, world, dev), 0);
  EXPECT_EQ(hctViewMatrix(&other), nullptr);
}

TEST_F(RenderTest, ZeroSizeRectangleAndViewKeepMatricesFinite) {
  source().hasActive = 1;
  source().active = {{0, 0, 1}, {0, 0, 0}, {0, 0}, 0.0, 0, 0.0, 0.0};  // view height 0
  useSource = true;
  // No width, no height and a view height of 0 together: both the aspect ratio and the scale would
  // divide by zero if they were not guarded.
  HctRect rect{0, 0, 0, 0};
  HctDeviceExtents active{};
  ASSERT_EQ(hctBeginView(&drawing, &active, &rect, nullptr, nullptr), 1);
  HctDeviceExtents zoom{};
  hctGetDeviceExtents(&drawing, &zoom);
  hctPrepareView(&drawing, &zoom, &rect, nullptr);
  const HctMatrix* m = hctViewMatrix(&drawing);
  ASSERT_NE(m, nullptr);
  // One NaN or infinity in the matrix would spread to the points transformed with it, so the
  // sixteen elements are checked one by one.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(m->m[r][c])) << r << c;
  }
  EXPECT_TRUE(std::isfinite(zoom.width) && std::isfinite(zoom.height));
}

TEST_F(RenderTest, ReplacingAViewFreesTheOldOne) {
  HctRect rect{0, 0, 100, 100};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  HctViewState* first = hctViewOf(&drawing);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  // The new state may sit at the same address as the freed one, so comparing the two pointers
  // would prove nothing.
  EXPECT_NE(hctViewOf(&drawing), nullptr);
  // The leak checker of the sanitizer build fails this test if the first state leaked.
  hctEndView(&drawing);
  EXPECT_EQ(hctViewOf(&drawing), nullptr);
  hctEndView(&drawing);  // a second end is harmless
}

TEST_F(RenderTest, ViewStateShortageIsError275) {
  HctRect rect{0, 0, 100, 100};
  // The argument is the number of allocations that still succeed, so 0 makes the very next one
  // fail; -1 turns the failure off again. The check in between is an EXPECT, which lets the reset
  // run even when it fails.
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 0);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(hctGetLastError(), 275);
  // After a failed start the drawing must hold no half-built state, since other calls take a
  // non-null state as a usable view.
  EXPECT_EQ(hctViewOf(&drawing), nullptr);
}

TEST_F(RenderTest, SameViewTwiceKeepsGatheredBounds) {
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 1000, 1000});
  HctViewState* view = hctViewOf(&drawing);
  // A copy, so that doubling its width further down leaves the stored view alone and
  // hctPrepareView sees a real difference.
  HctDeviceExtents zoom = view->activeView;
  view->boundsMinX = 10;
  view->extentsGathered = 1;
  HctRect rect{0, 0, 1000, 1000};
  // Preparing an unchanged view must not discard the bounds gathered by an earlier draw, because
  // zoom to extents reads them afterwards.
  hctPrepareView(&drawing, &zoom, &rect, nullptr);
  EXPECT_EQ(view->boundsMinX, 10);
  EXPECT_EQ(view->extentsGathered, 1);
  zoom.width *= 2;
  hctPrepareView(&drawing, &zoom, &rect, nullptr);
  // The bounds are in device units of the previous view and mean nothing after a change. The
  // minimum restarts at 1e300, so the first point drawn replaces it.
  EXPECT_EQ(view->boundsMinX, 1e300);
  EXPECT_EQ(view->extentsGathered, 0);
}

TEST_F(RenderTest, ZoomFromGatheredOutputBounds) {
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 1000, 1000});
  HctViewState* view = hctViewOf(&drawing);
  // What was drawn covered world 0..50 x 0..25: device 0.5..500.5 x 250.5..500.5.
  view->boundsMinX = 0.5;
  // Ten device units make one world unit and world y = 25 lies at 500.5, so 250.5 is 25 + (250.5 -
  // 500.5) / 10 = 0.
  view->boundsMinY = 250.5;
  view->boundsMaxX = 500.5;
  view->boundsMaxY = 500.5;
  // Marks the four bounds as valid; they then take the place of the header extents, which would
  // give the centre (50, 25) instead.
  view->extentsGathered = 1;
  HctDeviceExtents out{};
  EXPECT_EQ(hctComputeViewTransform(&drawing, &out), 1);
  EXPECT_NEAR(out.target.x, 25, 1e-4);
  EXPECT_NEAR(out.target.y, 12.5, 1e-4);
  double w = 0, h = 0;
  hctViewExtentsSize(&drawing, &w, &h);
  EXPECT_NEAR(w, 50, 1e-4);
  EXPECT_NEAR(h, 25, 1e-4);
  // The 50 x 25 box is widened to 50 x 50 for the square device, while hctViewExtentsSize still
  // reports the 25.
  EXPECT_NEAR(out.width, out.height, 1e-9);  // the device is square
}

// A VIEWPORT entity for paper layouts.
HctViewportEntity viewportEntity(int16_t id, HctPoint3d paperCenter, double width,
                                 double height, HctPoint2d viewCenter, double viewHeight) {
  // Fields not set below stay zero, among them the frozen layer list. The view's width is not
  // stored: it follows from the height and the paper shape, so 8 x 4 on paper with view height 20
  // shows 40 x 20 of the model.
  HctViewportEntity e{};
  e.handle = hctHandleFromU32(0x100 + static_cast<uint32_t>(id));
  e.data.number = id;
  e.data.on = 1;
  e.data.center = paperCenter;
  e.data.width = width;
  e.data.height = height;
  e.data.viewDirection = {0, 0, 1};
  e.data.viewCenter = viewCenter;
  e.data.viewHeight = viewHeight;
  e.data.lensLength = 50;
  // Leaves bit 0x20000 clear, the one that switches a viewport off.
  e.data.statusFlags = 0x8020;
  return e;
}

TEST_F(RenderTest, PaperLayoutWithAFloatingViewportPartlyOffTheSheet) {
  // Sheet 0..10 x 0..10 on a 1000 x 1000 device; the floating viewport spans paper
  // x 6..14 (past the sheet's right edge) and y 2..6 and shows model 0..40 x 0..20.
  const HctViewportEntity viewports[] = {
      viewportEntity(1, {5, 5, 0}, 10, 10, {5, 5}, 10),
      viewportEntity(2, {10, 4, 0}, 8, 4, {20, 10}, 20),
  };
  // Tile mode 0 selects the paper layout. The first entity then becomes record 0, the sheet, and
  // the floating viewport becomes record 1.
  source().tileMode = 0;
  source().pextMin = {0, 0, 0};
  source().pextMax = {10, 10, 0};
  source().blockViewportCount = 2;
  source().blockViewports = viewports;
  useSource = true;
  HctRect rect{0, 0, 1000, 1000};
  HctDeviceExtents active{};
  ASSERT_EQ(hctBeginView(&drawing, &active, &rect, nullptr, nullptr), 1);
  HctViewState* view = hctViewOf(&drawing);
  ASSERT_EQ(view->paperMode, 1);
  ASSERT_EQ(view->recordCount, 2);
  HctDeviceExtents sheet{};
  hctGetDeviceExtents(&drawing, &sheet);
  // Removes the margin, so that one paper unit is exactly 100 device units and the rectangle's
  // edges can be checked to 1e-9: paper x 6 gives 600.5 and x 14 gives 1400.5.
  sheet.width = sheet.height = 10;  // exactly the sheet
  hctPrepareView(&drawing, &sheet, &rect, nullptr);

  const HctViewportRecord& r = view->records[1];
  EXPECT_NEAR(r.unclampedRect.x0, 600.5, 1e-9);
  EXPECT_NEAR(r.unclampedRect.x1, 1400.5, 1e-9);
  EXPECT_NEAR(r.clampedRect.x1, 1000, 1e-9);  // stops at the device rectangle
  EXPECT_NEAR(r.clampedRect.y0, 200.5, 1e-9);
  EXPECT_NEAR(r.clampedRect.y1, 600.5, 1e-9);
  // The scale comes from the unclamped rectangle: 800 device units for 40 model units.
  EXPECT_NEAR(r.matrix.m[0][0], 20.0, 1e-9);

  hctRecordMatrices(&drawing, nullptr, matrices);
  // Model y 10 is the middle of the viewport. The recorded 601 and 401 lie half a unit beyond the
  // rectangle's 600.5 and its middle 400.5, since the viewport's own device matrix adds another
  // half. The far end would land at 1401 and is cut at 1000.
  hctDrawViewportSegment(&drawing, {0, 10, 0}, {40, 10, 0}, matrices, 1);
  // Cut at the clamped edge; the piece runs from the boundary back to the inside end.
  EXPECT_EQ(device.text(), "moveTo 1000 401\nlineTo 601 401\n");
}

TEST_F(RenderTest, PaperLayoutWithoutViewportsGetsTheMadeUpSheet) {
  source().tileMode = 0;
  source().extMin = {kU, kU, kU};
  source().extMax = {-kU, -kU, -kU};
  useSource = true;
  // The same shape as an 11 x 8.5 sheet, so the zoom box is not widened and its height differs
  // from 8.5 by the margin alone.
  HctRect rect{0, 0, 1100, 850};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  HctViewState* view = hctViewOf(&drawing);
  // With no viewport entity at all, the set-up still supplies record 0, because paper content
  // needs a sheet record to be drawn through.
  EXPECT_EQ(view->recordCount, 1);
  EXPECT_EQ(view->records[0].paperWidth, 11);
  EXPECT_EQ(view->records[0].paperHeight, 8.5);
  // PEXTMIN / PEXTMAX left undefined give the same sheet-sized zoom box, never 1e20.
  HctDeviceExtents zoom{};
  hctGetDeviceExtents(&drawing, &zoom);
  EXPECT_NEAR(zoom.target.x, 5.5, 1e-9);
  EXPECT_NEAR(zoom.target.y, 4.25, 1e-9);
  EXPECT_NEAR(zoom.height, 8.5 * 1.0000001, 1e-6);
}

TEST_F(RenderTest, OffViewportsAreSkippedAndFrozenLayersMarked) {
  HctViewportEntity viewports[3] = {
      viewportEntity(1, {5, 5, 0}, 10, 10, {5, 5}, 10),
      viewportEntity(2, {3, 3, 0}, 2, 2, {0, 0}, 2),
      viewportEntity(3, {7, 7, 0}, 2, 2, {0, 0}, 2),
  };
  viewports[1].data.statusFlags |= 0x20000;  // off
  // The third entity freezes two layers; its record is 1 once the second is skipped. The
  // count claims more handles than the blob holds: only those present are read.
  const HctHandle frozen[2] = {hctHandleFromU32(0x40), hctHandleFromU32(0x41)};
  HctBlob* list = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(list);
  hctStreamWrite(out, frozen, sizeof frozen);
  hctStreamClose(out);
  viewports[2].data.frozenLayers = list;
  viewports[2].data.frozenLayerCount = 1000;
  source().tileMode = 0;
  source().blockViewportCount = 3;
  source().blockViewports = viewports;
  useSource = true;
  HctRect rect{0, 0, 1000, 1000};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  // Freed before the masks are queried: the set-up has to take the handles out of the list while
  // it runs, not keep a pointer to it.
  hctBlobFree(list);
  EXPECT_EQ(hctViewOf(&drawing)->recordCount, 2);
  EXPECT_NEAR(hctViewOf(&drawing)->records[1].paperCenter.x, 7, 1e-12);
  // Bit n of the mask stands for record n. The viewport that is off takes up no record, so the
  // third entity is record 1 and its bit has the value 2; counting entities instead would give 4.
  EXPECT_EQ(hctLayerFrozenMask(&drawing, frozen[0]), 2u);
  EXPECT_EQ(hctLayerFrozenMask(&drawing, frozen[1]), 2u);
  EXPECT_EQ(hctLayerFrozenMask(&drawing, hctHandleFromU32(0x42)), 0u);
  // A new set-up starts the masks afresh.
  source().blockViewportCount = 1;
  // With the count at 1 the set-up stops before the third entity, whose list pointer refers to the
  // blob freed above.
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  EXPECT_EQ(hctLayerFrozenMask(&drawing, frozen[0]), 0u);
}

TEST_F(RenderTest, RecordRangeOfModelContentInPaperMode) {
  const HctViewportEntity viewports[] = {
      viewportEntity(1, {5, 5, 0}, 10, 10, {5, 5}, 10),
      viewportEntity(2, {3, 3, 0}, 2, 2, {0, 0}, 2),
      viewportEntity(3, {7, 7, 0}, 2, 2, {0, 0}, 2),
  };
  source().tileMode = 0;
  source().blockViewportCount = 3;
  source().blockViewports = viewports;
  useSource = true;
  HctRect rect{0, 0, 1000, 1000};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  HctViewState* view = hctViewOf(&drawing);
  int32_t first = -1, last = -1;
  // The flag says whether the content belongs to paper space. Model content goes through the
  // floating viewports, records 1 to 2, and skips the sheet; both ends of the range are inclusive.
  hctRecordRange(view, false, &first, &last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  hctRecordRange(view, true, &first, &last);  // paper-space content: the sheet only
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  // Bit 2 hides record 2 and leaves record 1 drawn. The shift is done in 64 bits because a plain
  // int would overflow for higher record numbers.
  view->skipMask = uint64_t{1} << 2;
  EXPECT_EQ(hctRecordDrawn(view, 1), 1);
  EXPECT_EQ(hctRecordDrawn(view, 2), 0);
  hctSetPaperSpaceMode(&drawing, 0);
  // Model mode narrows the count to one record, yet the others must be kept, as switching back
  // brings the count to 3 without a new set-up.
  EXPECT_EQ(view->recordCount, 1);
  hctSetPaperSpaceMode(&drawing, 1);
  EXPECT_EQ(view->recordCount, 3);
}

TEST_F(RenderTest, OlderFilesAreAlwaysInModelMode) {
  // Tile mode 0 alone gives paper mode in the tests above; this version index overrides it, and
  // the view has a single model record.
  drawing.versionIndex = 3;
  source().tileMode = 0;
  useSource = true;
  HctRect rect{0, 0, 100, 100};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  EXPECT_EQ(hctViewOf(&drawing)->paperMode, 0);
  EXPECT_EQ(hctViewOf(&drawing)->recordCount, 1);
}

// A named view centred on (30, 20): its centre lands on the device centre and its height
// fills the device height.
TEST_F(RenderTest, NamedViewRecordDrivesTheView) {
  HctRect rect{0, 0, 1000, 500};
  ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
  HctViewRecord named{};
  named.viewCenter = {30, 20};
  named.viewHeight = 10;
  named.viewWidth = 7;  // not used: the output keeps its own ratio
  HctDeviceExtents view{};
  // The size already in the output record is an input: its ratio 16 / 8 = 2 times the named height
  // 10 gives the width 20.
  view.width = 16;
  view.height = 8;
  ASSERT_EQ(hctViewFromViewRecord(&drawing, &view, &named), 1);
  EXPECT_EQ(view.direction.z, 1);  // the all-zero direction
  EXPECT_NEAR(view.target.x, 30, 1e-9);
  EXPECT_NEAR(view.target.y, 20, 1e-9);
  EXPECT_EQ(view.target.w, 1);
  EXPECT_NEAR(view.up.y, 1, 1e-12);
  EXPECT_EQ(view.height, 10);
  EXPECT_EQ(view.width, 20);
  hctPrepareView(&drawing, &view, &rect, nullptr);
  // Drops calls recorded so far, so that the text below holds just this segment. World x 20 to 40
  // is the full view width of 20 at 50 device units each.
  device.clear();
  hctRecordMatrices(&drawing, nullptr, matrices);
  hctDrawViewportSegment(&drawing, {20, 20, 0}, {40, 20, 0}, matrices, 0);
  EXPECT_EQ(device.text(), "moveTo 0 250\nlineTo 1000 250\n");
}

TEST_F(RenderTest, NamedViewRecordRatioTwistAndBadInput) {
  struct Case {
    const char* name;
    double outWidth, outHeight;  // what the output record held
    double recordWidth, recordHeight, twist;
    double width, height, upX, upY;
  };
  // The width is the height times the first usable ratio: 30 / 10 x 5 = 15 from the output, else 8
  // / 4 x 4 = 8 from the record, else 1. A record height of -3 is ignored and the output keeps its
  // 2 x 1.
  const Case cases[] = {
      {"ratio of the output", 30, 10, 5, 5, 0, 15, 5, 0, 1},
      {"output without height: the record's ratio", 30, 0, 8, 4, 0, 8, 4, 0, 1},
      {"neither gives a ratio", 0, 0, 0, 4, 0, 4, 4, 0, 1},
      {"non-finite output ratio", INFINITY, 1, 6, 3, 0, 6, 3, 0, 1},
      {"height not positive", 2, 1, 0, -3, 0, 2, 1, 0, 1},
      {"twist of a quarter turn", 1, 1, 2, 2, M_PI / 2, 2, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctViewRecord named{};
    // Not of unit length, to show that the up vector depends on the direction alone.
    named.viewDirection = {0, 0, 2};
    named.viewWidth = c.recordWidth;
    named.viewHeight = c.recordHeight;
    named.twistAngle = c.twist;
    HctDeviceExtents view{};
    view.width = c.outWidth;
    view.height = c.outHeight;
    ASSERT_EQ(hctViewFromViewRecord(&drawing, &view, &named), 1);
    EXPECT_DOUBLE_EQ(view.width, c.width);
    EXPECT_DOUBLE_EQ(view.height, c.height);
    EXPECT_NEAR(view.up.x, c.upX, 1e-12);
    EXPECT_NEAR(view.up.y, c.upY, 1e-12);
  }
  HctDeviceExtents untouched{};
  untouched.width = 3;
  // A missing record is refused before anything is written, so the caller's view keeps its old
  // size.
  EXPECT_EQ(hctViewFromViewRecord(&drawing, &untouched, nullptr), 0);
  EXPECT_EQ(untouched.width, 3);
  HctViewRecord named{};
  EXPECT_EQ(hctViewFromViewRecord(&drawing, nullptr, &named), 0);
}

}  // namespace
