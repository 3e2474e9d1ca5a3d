// Segment output: clipping to the record's rectangle and clip polygon, truncation, pen
// tracking, thickness, ticks and the mends around the device pen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "common/polygon_clip/polygon.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/tests/render_fixture.h"
#include "tests/support/test_scratch.h"

namespace {

const HctDeviceBox kBox100{0, 0, 100, 100};

class SegmentTest : public RenderTest {
 protected:
  void stroke(double x0, double y0, double x1, double y1) {
    hctStrokeDeviceSegment(&drawing, x0, y0, x1, y1, 0);
  }
};

struct StrokeCase {
  const char* name;
  double x0, y0, x1, y1;
  const char* log;
};

TEST_F(SegmentTest, ClippingAndTruncationTable) {
  const StrokeCase cases[] = {
      // The inside end stays put; the piece runs from the boundary back to it.
      {"leaves on the right", 10, 10, 500, 10, "moveTo 100 10\nlineTo 10 10\n"},
      {"enters from the left", -50, 20, 50, 20, "moveTo 0 20\nlineTo 50 20\n"},
      // Both ends outside: the first end is cut, then the ends swap and the second is cut.
      {"crosses both sides", -50, 30, 150, 30, "moveTo 100 30\nlineTo 0 30\n"},
      {"wholly outside", 150, 10, 200, 90, ""},
      {"outside past a corner", -10, 50, 50, -10, "moveTo 40 0\nlineTo 0 40\n"},
      {"truncation toward zero", 99.9, -0.5, 0.7, 99.99, "moveTo 99 0\nlineTo 0 99\n"},
      {"top edge", 50, 50, 50, 250, "moveTo 50 100\nlineTo 50 50\n"},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    identityView(kBox100);
    hctResetDevicePen();
    stroke(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(device.text(), c.log);
  }
}

TEST_F(SegmentTest, SharedEndpointsContinueThePath) {
  identityView(kBox100);
  hctResetDevicePen();
  stroke(10, 10, 20, 10);
  stroke(20, 10, 20, 30);
  stroke(50, 50, 60, 60);  // starts elsewhere: a new move
  EXPECT_EQ(device.text(),
            "moveTo 10 10\nlineTo 20 10\nlineTo 20 30\nmoveTo 50 50\nlineTo 60 60\n");
}

TEST_F(SegmentTest, ColourOrLineweightChangeStartsANewPath) {
  identityView(kBox100);
  hctResetDevicePen();
  stroke(10, 10, 20, 10);
  hctSelectColor(&drawing, 1);
  stroke(20, 10, 30, 10);
  hctSelectColor(&drawing, 1);  // unchanged: the path goes on
  stroke(30, 10, 40, 10);
  hctSetRawLineweights(1);
  hctSelectLineweight(&drawing, 50);
  stroke(40, 10, 50, 10);
  EXPECT_EQ(device.text(),
            "moveTo 10 10\nlineTo 20 10\ncolor 1\nmoveTo 20 10\nlineTo 30 10\nlineTo 40 10\n"
            "lineweight 50\nmoveTo 40 10\nlineTo 50 10\n");
}

TEST_F(SegmentTest, EveryLayoutDrawStartsWithAMove) {
  identityView(kBox100);
  hctResetDevicePen();
  stroke(0, 0, 10, 10);
  HctRect rect{0, 0, 100, 100};
  HctDeviceExtents view = hctViewOf(&drawing)->activeView;
  hctPrepareView(&drawing, &view, &rect, nullptr);  // the next page or layout
  HctViewState* state = hctViewOf(&drawing);
  hctMatrixSetIdentity(&state->records[0].matrix);
  device.clear();
  stroke(10, 10, 20, 20);  // starts where the last page ended, but still moves
  EXPECT_EQ(device.text(), "moveTo 10 10\nlineTo 20 20\n");
}

TEST_F(SegmentTest, NonFiniteCoordinatesDrawNothing) {
  identityView(kBox100);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  stroke(nan, 10, 20, 10);
  stroke(10, 10, inf, 10);
  stroke(-inf, -inf, inf, inf);
  hctDrawViewportSegment(&drawing, {nan, 0, 0}, {1, 1, 0}, matrices, 0);
  EXPECT_EQ(device.text(), "");
}

TEST_F(SegmentTest, HugeClipRectangleNeverOverflowsTheTruncation) {
  identityView(HctDeviceBox{-1e12, -1e12, 1e12, 1e12});
  hctResetDevicePen();
  stroke(-5e11, 0, 5e11, 0);
  EXPECT_EQ(device.text(), "moveTo -2147483648 0\nlineTo 2147483647 0\n");
}

// Toward zero inside the 32-bit range, its ends past it, 0 for NaN; around each end of the
// range the last values that still truncate into it.
TEST(DeviceTruncation, TowardZeroClampedToThe32BitRange) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int32_t expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.9, 0},
      {-0.9, 0},
      {41.999, 41},
      {-41.999, -41},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, 2147483647},
      {-2147483648.0, -2147483648},
      {-2147483648.9, -2147483648},
      {-2147483649.0, -2147483648},
      {1e300, 2147483647},
      {-1e300, -2147483648},
      {kInf, 2147483647},
      {-kInf, -2147483648},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(hctTruncateToDevice(c.v), c.expected) << c.v;
}

TEST_F(SegmentTest, ScratchShortageSetsTheErrorAndDrawsNothing) {
  identityView(kBox100);
  HctRenderState* s = hctRenderState();
  hctSysFree(s->buffers[0].data);
  s->buffers[0] = HctGrowBuffer{nullptr, 0};
  hctSetLastError(0);
  hctSysFailAllocationAfter(0);
  stroke(10, 10, 20, 20);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(device.text(), "");
  EXPECT_EQ(hctGetLastError(), 2);
  stroke(10, 10, 20, 20);  // memory is back: drawn
  EXPECT_EQ(device.text(), "moveTo 10 10\nlineTo 20 20\n");
}

TEST_F(SegmentTest, TickAfterEveryHundredSegments) {
  identityView(kBox100);
  for (int k = 0; k < 250; ++k) stroke(200, 200, 300, 300);  // invisible ones count too
  EXPECT_EQ(device.callsNamed("tick").size(), 2u);
  for (int k = 0; k < 50; ++k) stroke(200, 200, 300, 300);
  EXPECT_EQ(device.callsNamed("tick").size(), 3u);
  EXPECT_EQ(device.wrongUserValues(), 0);
}

// A measuring pass counts a repeated block reference's primitives in one call: the tick
// procedure is called at the counts, and leaves the counter, that one call a primitive gives.
TEST_F(SegmentTest, CountingManyTicksAtOnceCallsTheProcedureAtTheSameCounts) {
  HctViewState* view = identityView(kBox100);
  struct TickCase {
    int16_t interval, counter;
    uint64_t count;
  } cases[] = {{100, 0, 0},  {100, 0, 99}, {100, 0, 100}, {100, 37, 263}, {100, 99, 1},
               {100, 0, 1000}, {1, 0, 5},  {0, 0, 4},     {-3, 2, 3},     {10, 40, 25}};
  for (const TickCase& c : cases) {
    const auto run = [&](bool atOnce) {
      hctRenderState()->tickInterval = c.interval;
      view->tickCounter = c.counter;
      device.clear();
      const uint64_t before = hctTicksCounted();
      if (atOnce) {
        hctCountTicks(&drawing, view, c.count);
      } else {
        for (uint64_t k = 0; k < c.count; ++k) hctCountTick(&drawing, view);
      }
      return std::vector<uint64_t>{device.callsNamed("tick").size(), static_cast<uint64_t>(view->tickCounter),
                                   hctTicksCounted() - before};
    };
    const std::vector<uint64_t> oneByOne = run(false);
    EXPECT_EQ(run(true), oneByOne) << c.interval << " " << c.counter << " " << c.count;
  }
  EXPECT_EQ(device.wrongUserValues(), 0);
}

TEST_F(SegmentTest, ThicknessAddsRisersAndTop) {
  identityView(HctDeviceBox{-1000, -1000, 1000, 1000});
  hctResetDevicePen();
  HctEntityHeader line{};
  line.type = kHctEntLine;
  line.thickness = 2;
  line.extrusion = {0, 0, 1};
  hctRenderState()->currentEntity = &line;
  // Oblique view: z goes to device (0.5, 1) per unit.
  matrices[0].m[2][0] = 0.5;
  matrices[0].m[2][1] = 1.0;
  hctDrawViewportSegment(&drawing, {10, 10, 0}, {30, 10, 0}, matrices, 0);
  hctRenderState()->currentEntity = nullptr;
  EXPECT_EQ(device.text(),
            "moveTo 10 10\nlineTo 30 10\n"  // base
            "lineTo 31 12\n"                // end riser
            "lineTo 11 12\n"                // top
            "lineTo 10 10\n");              // start riser
}

TEST_F(SegmentTest, ObjectCoordinatesOfAnExtrudedCircleSegment) {
  identityView(HctDeviceBox{-1000, -1000, 1000, 1000});
  hctResetDevicePen();
  HctEntityHeader arc{};
  arc.type = kHctEntArc;
  arc.extrusion = {0, 0, -1};  // mirrored: object x runs along world -x
  hctUpdateExtrusionFlag(&arc);
  hctRenderState()->currentEntity = &arc;
  hctDrawViewportSegment(&drawing, {10, 5, 0}, {20, 5, 0}, matrices, 0);
  arc.type = kHctEntLine;  // a LINE keeps its world points
  hctDrawViewportSegment(&drawing, {10, 5, 0}, {20, 5, 0}, matrices, 0);
  hctRenderState()->currentEntity = nullptr;
  EXPECT_EQ(device.text(), "moveTo -10 5\nlineTo -20 5\nmoveTo 10 5\nlineTo 20 5\n");
}

TEST_F(SegmentTest, ClipPolygonCutsAndKeepsInsidePieces) {
  HctViewState* view = identityView(HctDeviceBox{0, 0, 1000, 1000});
  // A U shape: the horizontal line at y = 50 crosses both arms.
  pushClipRing(view, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {70, 100, 0},
                  {70, 30, 0}, {30, 30, 0}, {30, 100, 0}, {0, 100, 0}});
  ASSERT_EQ(hctClipInForce(view), 1);
  hctResetDevicePen();
  stroke(-20, 50, 120, 50);
  EXPECT_EQ(device.text(), "moveTo 0 50\nlineTo 30 50\nmoveTo 70 50\nlineTo 100 50\n");
  device.clear();
  stroke(10, 10, 90, 10);  // wholly inside the base of the U
  EXPECT_EQ(device.text(), "moveTo 10 10\nlineTo 90 10\n");
  hctPopClipNode(view);
  EXPECT_EQ(hctClipInForce(view), 0);
}

TEST_F(SegmentTest, SegmentAlongAClipEdge) {
  HctViewState* view = identityView(HctDeviceBox{0, 0, 1000, 1000});
  pushClipRing(view, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
  hctResetDevicePen();
  stroke(20, 0, 80, 0);  // on the bottom edge: the midpoint counts as inside
  EXPECT_EQ(device.text(), "moveTo 20 0\nlineTo 80 0\n");
}

TEST_F(SegmentTest, OutputBoundsFollowTheDrawnSegments) {
  HctViewState* view = identityView(kBox100);
  stroke(-40, 10, 50, 20);  // unclipped ends widen the bounds
  EXPECT_EQ(view->boundsMinX, -40);
  EXPECT_EQ(view->boundsMaxY, 20);
  hctRenderState()->extentsExclusion = 1;  // a RAY or XLINE is being drawn
  stroke(-900, 10, 50, 20);
  hctRenderState()->extentsExclusion = 0;
  EXPECT_EQ(view->boundsMinX, -40);
  HctEntityHeader entity{};
  entity.flags = 0x08;  // bounds from the visible pieces only
  hctRenderState()->currentEntity = &entity;
  stroke(-500, 90, 50, 90);
  hctRenderState()->currentEntity = nullptr;
  EXPECT_EQ(view->boundsMinX, -40);
  EXPECT_EQ(view->boundsMaxY, 90);
  view->extentsGathered = 1;  // gathered: nothing changes any more
  stroke(-700, 95, 50, 99);
  EXPECT_EQ(view->boundsMinX, -40);
  EXPECT_EQ(view->boundsMaxY, 90);
}

struct CrossingCase {
  const char* name;
  double a[2], b[2], e0[2], e1[2];
  int count;
  double p[4];
};

TEST(SegmentEdge, IntersectionTable) {
  const CrossingCase cases[] = {
      {"cross", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 1, {5, 0}},
      {"miss", {0, 0}, {10, 0}, {15, -5}, {15, 5}, 0, {}},
      {"touch at end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, 1, {10, 0}},
      {"overlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, 2, {10, 0, 5, 0}},
      {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}},
      {"edge inside", {0, 0}, {10, 0}, {2, 0}, {8, 0}, 2, {2, 0, 8, 0}},
      // Within the tolerances, though the boxes do not meet.
      {"edge end just past the end", {0, 0}, {10, 0}, {20, 0}, {10.000008, 0}, 1, {10.000008, 0}},
      {"long segment, crossing just before", {0, 0}, {1e8, 0}, {-5e-5, -5}, {-5e-5, 5}, 1, {-5e-5, 0}},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    double out[4] = {};
    ASSERT_EQ(hctSegmentEdgeIntersections(c.a, c.b, c.e0, c.e1, out), c.count);
    for (int k = 0; k < 2 * c.count; ++k) EXPECT_NEAR(out[k], c.p[k], 1e-12);
  }
}

TEST(SegmentEdge, SortAndNearTests) {
  double pts[] = {3, 0, 1, 5, 2, 9};
  int16_t tags[] = {0, 1, 2};
  hctSortPoints2d(pts, 3, tags, 0, true);
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(tags[2], 0);
  hctSortPoints2d(pts, 3, tags, 1, false);
  EXPECT_EQ(pts[1], 9);
  EXPECT_EQ(tags[0], 2);
  const double a[2] = {0, 0}, b[2] = {10, 0};
  const double near[2] = {5, 0.5}, far[2] = {12, 0};
  EXPECT_EQ(hctPointNearSegment(near, a, b, 1.0), 1);
  EXPECT_EQ(hctPointNearSegment(far, a, b, 1.0), 0);
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  m.m[0][0] = 3;
  EXPECT_NEAR(hctViewportLength({0, 0, 0}, {1, 4, 0}, &m, 0), 5.0, 1e-12);
}

TEST_F(SegmentTest, RecordingDeviceWritesAPdfPopplerReads) {
  zoomToExtents({0, 0, 0}, {100, 50, 0}, HctRect{0, 0, 400, 400});
  hctRecordMatrices(&drawing, nullptr, matrices);
  hctSelectColor(&drawing, 1);
  hctDrawViewportSegment(&drawing, {0, 0, 0}, {100, 50, 0}, matrices, 0);
  hctDrawViewportSegment(&drawing, {100, 50, 0}, {0, 50, 0}, matrices, 0);
  const HctDevicePoint tri[3] = {{10, 10}, {60, 10}, {10, 60}};
  hctRenderState()->procs.polygon(HctIndexPair{0, 2}, tri, device.userValue());
  const std::string path = testScratchPath("recording_device.pdf");
  ASSERT_TRUE(device.WritePdf(path, 400, 400));
  const std::string command = "pdfinfo '" + path + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::remove(path.c_str());
}

}  // namespace

// A fill's points widen the gathered bounds in one call as each finite one widens them by
// itself, in order (zeros of both signs keep the first of equal values), and are counted so;
// a set of finite points likewise by its box.
TEST(BoundsWidening, TheFinitePointsOfASetWidenAsOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<HctVertex>> sets = {
      {},
      {{3, -2}},
      {{3, -2}, {-1, 5}, {2, 2}, {7.5, -9}},
      {{0.0, -0.0}, {-0.0, 0.0}, {1, 1}},
      {{1, 2}, {nan, 0}, {3, 4}, {0, inf}, {-inf, 4}, {-5, 1e300}},
      {{nan, nan}, {inf, inf}},
      {{-0.0, 0.0}, {0.0, -0.0}, {-0.0, 0.0}},
      {{2, 2}, {2, 2}, {-3, 8}, {-3, 8}, {0.0, -0.0}},
  };
  // The bounds as a view starts them, and bounds already widened.
  const double starts[][4] = {{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, {-0.0, 0.0, 0.0, -0.0}};
  auto bits = [](const HctViewState& v) {
    const double values[4] = {v.boundsMinX, v.boundsMinY, v.boundsMaxX, v.boundsMaxY};
    std::vector<uint64_t> b(4);
    std::memcpy(b.data(), values, sizeof values);
    return b;
  };
  for (size_t s = 0; s < sets.size(); ++s) {
    for (const double* start : starts) {
      auto one = std::make_unique<HctViewState>(), set = std::make_unique<HctViewState>();
      for (HctViewState* v : {one.get(), set.get()}) {
        v->boundsMinX = start[0];
        v->boundsMinY = start[1];
        v->boundsMaxX = start[2];
        v->boundsMaxY = start[3];
      }
      const uint64_t before = hctBoundsWidenings();
      for (const HctVertex& p : sets[s])
        if (std::isfinite(p.x) && std::isfinite(p.y)) hctWidenBounds(one.get(), p.x, p.y);
      const uint64_t oneByOne = hctBoundsWidenings() - before;
      hctWidenBoundsByFinite(set.get(), sets[s].data(), static_cast<int32_t>(sets[s].size()));
      EXPECT_EQ(hctBoundsWidenings() - before - oneByOne, oneByOne) << "set " << s;
      EXPECT_EQ(bits(*set), bits(*one)) << "set " << s << " from " << start[0];
      // A set of finite points widens by its box as by its points, and is counted so.
      const auto count = static_cast<int32_t>(sets[s].size());
      const HctRingBox box = hctRingBox(sets[s].data(), count);
      if (!hctRingBoxFinite(box)) continue;
      auto boxed = std::make_unique<HctViewState>();
      boxed->boundsMinX = start[0];
      boxed->boundsMinY = start[1];
      boxed->boundsMaxX = start[2];
      boxed->boundsMaxY = start[3];
      const uint64_t beforeBox = hctBoundsWidenings();
      hctWidenBoundsByBox(boxed.get(), box.x0, box.y0, box.x1, box.y1, count);
      EXPECT_EQ(hctBoundsWidenings() - beforeBox, oneByOne) << "set " << s;
      EXPECT_EQ(bits(*boxed), bits(*one)) << "set " << s << " from " << start[0];
    }
  }
}
