// A measuring pass leaving out the solid fills of a hatch that lie inside the bounds gathered
// so far, against the same pass drawing every fill: the bounds come out the same bits, with
// the same primitives counted for the tick procedure, for hatches solid, with islands, of
// triangles, thinner than the device's rounding, patterned, extruded, and placed by block
// references (scaled, turned, mirrored, two of one block), from bounds inside, across and
// outside the hatch's own box, in the viewports of a paper layout, and with segments measured
// otherwise than by their ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/measured_fill_skip.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "toolkit/render/tests/hatch_fixture.h"
#include "toolkit/render/tests/measured_skip_support.h"
#include "toolkit/render/tests/placed_hatch_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/view_setup.h"

namespace {

using namespace measured_skip;

constexpr double kPi = std::numbers::pi;

int32_t neverStop(void*) { return 0; }

HatchBoundary square() {
  HatchBoundary b;
  b.square(100, 100, 200, 200);
  return b;
}

// Far thinner than the rounding of a device point: each fill's ring comes down to a segment.
HatchBoundary sliver() {
  HatchBoundary b;
  b.square(100, 150, 300, 150 + 1e-12);
  return b;
}

HatchBoundary rounded() {
  HatchBoundary b;
  b.edges(2).arc(150, 150, 40, 0, 180, true).line(110, 150, 190, 150).endLoop();
  return b;
}

// Left of the y axis in its own system: the extrusion (0, 0, -1) mirrors it to the right.
HatchBoundary leftOfTheAxis() {
  HatchBoundary b;
  b.square(-200, 100, -100, 200);
  return b;
}

// A block reference placing the hatch's block (none: the hatch is drawn as it is).
struct HatchCase {
  const char* name;
  HatchBoundary (*boundary)();
  int16_t solid;
  bool patterned;
  bool extruded;
  const HatchPlacement* block;
};

class MeasuredFillSkip : public PlacedHatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    hctSetStopProc(neverStop);
    // The recording device's procedures see every entity: none is left out while they do.
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
  }
  void TearDown() override {
    hctUseMeasuredFillSkip(true);
    hctUseMeasuredSegments(true);
    hctSetStopProc(nullptr);
    DispatchTest::TearDown();
  }

  TestEntity hatchOf(const HatchCase& c) {
    TestEntity e = make(hctClassHatch(dwg()));
    HatchPattern pattern;
    if (c.patterned) pattern.family(kPi / 4, 0, 0, 0, 7);
    setHatch(&e.data->hatch, c.boundary(), pattern, c.solid);
    e.header.flags |= extraFlags;
    if (c.extruded) {
      e.header.extrusion = {0, 0, -1};
      hctUpdateExtrusionFlag(&e.header);
    }
    return e;
  }

  // The list the case draws: the hatch, or the references of a block holding it.
  HctList* listOf(const HatchCase& c) {
    return listHolding("M", [&] { return hatchOf(c); }, c.block);
  }

  void drawMeasuring(HctList* list) {
    hctForgetBlockFrames();
    ASSERT_EQ(draw(list), 1);
  }

  // A measuring pass that draws the hatch once for its own box, then again from the earlier
  // bounds, with or without leaving fills out.
  Gathered measure(const HatchCase& c, const BoundsCase& earlier, bool skip) {
    HctRenderState* state = hctRenderState();
    HctViewState* root = hctViewOf(dwg());
    HctList* list = listOf(c);
    state->measuringPass = 1;
    root->extentsGathered = 0;
    hctUseMeasuredFillSkip(skip);
    resetBounds(root);
    drawMeasuring(list);
    const double x = root->boundsMinX, y = root->boundsMinY;
    setEarlierBounds(root, earlier, x, y, root->boundsMaxX - x, root->boundsMaxY - y);
    const uint64_t ticks = hctTicksCounted(), skipped = hctMeasuredFillsSkipped();
    drawMeasuring(list);
    state->measuringPass = 0;
    return {boundsBitsOf(root), hctTicksCounted() - ticks, hctMeasuredFillsSkipped() - skipped};
  }

  // Compares the pass with and without leaving fills out for each earlier bounds.
  void expectSameGathered(const HatchCase& c, std::span<const BoundsCase> earlier) {
    measured_skip::expectSameGathered(c.name, earlier,
                                      [&](const BoundsCase& b, bool skip) { return measure(c, b, skip); });
  }

  uint8_t extraFlags = 0;  // header flags every hatch drawn gets
};

const HatchPlacement kScaledTurned{3.5, 3.5, kPi / 5, {40, -12.25, 0}, false};
const HatchPlacement kMirrored{-0.5, 0.75, -kPi / 3, {700, 300, 0}, false};
const HatchPlacement kTwice{1, 1, 0, {0, 0, 0}, true};

const HatchCase kHatches[] = {
    {"solid square", square, 1, false, false, nullptr},
    {"solid with an island", squareWithIsland, 1, false, false, nullptr},
    {"solid of triangles", slantedQuadrilateral, 1, false, false, nullptr},
    {"solid thinner than rounding", sliver, 1, false, false, nullptr},
    {"solid bounded by an arc", rounded, 1, false, false, nullptr},
    {"solid extruded", leftOfTheAxis, 1, false, true, nullptr},
    {"patterned", squareWithIsland, 0, true, false, nullptr},
    {"solid in a block scaled and turned", squareWithIsland, 1, false, false, &kScaledTurned},
    {"solid in a mirrored block", slantedQuadrilateral, 1, false, false, &kMirrored},
    {"thin in a mirrored block", sliver, 1, false, false, &kMirrored},
    {"solid in two references of one block", square, 1, false, false, &kTwice},
};

const BoundsCase kEarlier[] = {
    {"a tenth wider", -0.1, -0.1, 1.1, 1.1},
    {"its own", 0, 0, 1, 1},
    {"a hundredth narrower", 0.01, 0.01, 0.99, 0.99},
    {"cut a hundredth at its bottom", -0.1, 0.01, 1.1, 1.1},
    {"cut a hundredth at its top", -0.1, -0.1, 1.1, 0.99},
    {"cut a hundredth at its left", 0.01, -0.1, 1.1, 1.1},
    {"cut a hundredth at its right", -0.1, -0.1, 0.99, 1.1},
    {"its left half", -0.1, -0.1, 0.5, 1.1},
    {"its lower half", -0.1, -0.1, 1.1, 0.5},
    {"beside it", 2, 0, 3, 1},
    {"none", 1, 0, -1, 0},
    {"left of the y axis", -205, 95, -95, 205, true},
    {"around everything", -1e30, -1e30, 1e30, 1e30, true},
};

TEST_F(MeasuredFillSkip, LeavingFillsOutGathersTheSameBoundsAndTicks) {
  for (const HatchCase& c : kHatches) expectSameGathered(c, kEarlier);
}

// A model-space hatch of a paper layout is filled in the viewports' records alone, none of
// which gathers bounds and each of which counts what its fill counts.
TEST_F(MeasuredFillSkip, ViewportsOfAPaperLayoutCountTheirOwnFills) {
  view->paperMode = 1;
  view->recordCount = 3;
  for (int32_t i = 1; i < 3; ++i) {
    view->records[i] = view->records[0];
    view->enabledMask |= uint64_t{1} << i;
  }
  for (const HatchCase* c : {&kHatches[0], &kHatches[3]}) expectSameGathered(*c, kEarlier);
  view->recordCount = 1;
  view->paperMode = 0;
}

// Where segments are not measured by their ends (the entity takes its extents from the
// visible pieces, or the pass clips every segment), a fill whose ring comes down to a segment
// widens the bounds by what its stroke makes of it.
TEST_F(MeasuredFillSkip, FillsStrokedAsSegmentsMeasuredOtherwise) {
  constexpr uint8_t kExtentsFromVisiblePieces = 0x08;  // the header flag segment_output reads
  extraFlags = kExtentsFromVisiblePieces;
  for (const HatchCase* c : {&kHatches[3], &kHatches[9], &kHatches[0]}) expectSameGathered(*c, kEarlier);
  extraFlags = 0;
  hctUseMeasuredSegments(false);
  for (const HatchCase* c : {&kHatches[3], &kHatches[9], &kHatches[0]}) expectSameGathered(*c, kEarlier);
  hctUseMeasuredSegments(true);
}

// The fills the bounds hold are left out, so the comparison above sees the skipping; patterns
// are drawn, and so are fills beyond the bounds.
TEST_F(MeasuredFillSkip, FillsInsideTheBoundsAreLeftOut) {
  const BoundsCase wider{"", -0.1, -0.1, 1.1, 1.1};
  const BoundsCase beside{"", 2, 0, 3, 1};
  const struct {
    const HatchCase& hatch;
    bool leftOut;  // inside the wider bounds
  } cases[] = {
      {kHatches[0], true}, {kHatches[2], true}, {kHatches[3], true}, {kHatches[5], true},
      {kHatches[6], false}, {kHatches[8], true}, {kHatches[9], true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hatch.name);
    const uint64_t inside = measure(c.hatch, wider, true).skipped;
    EXPECT_EQ(inside > 0, c.leftOut);
    // Beside the bounds only fills within those the hatch's own first fills widened them by.
    if (c.leftOut) {
      EXPECT_LT(measure(c.hatch, beside, true).skipped, inside);
    }
  }
}

// Outside a measuring pass every fill reaches the device.
TEST_F(MeasuredFillSkip, OnlyAMeasuringPassLeavesFillsOut) {
  HctList* list = listOf(kHatches[0]);
  HctViewState* root = hctViewOf(dwg());
  root->extentsGathered = 0;
  resetBounds(root);
  hctWidenBounds(root, -1e9, -1e9);
  hctWidenBounds(root, 1e9, 1e9);
  const uint64_t before = hctMeasuredFillsSkipped();
  device.clear();
  ASSERT_EQ(draw(list), 1);
  EXPECT_FALSE(device.callsNamed("polygon").empty());
  EXPECT_EQ(hctMeasuredFillsSkipped(), before);
}

}  // namespace
