// A measuring pass taking the pattern pieces of a hatch that lie inside the bounds gathered so
// far by the ticks they count, against the same pass drawing every piece: the bounds come out
// the same bits, with the same primitives counted for the tick procedure, the same stops, the
// same pattern state and the same pieces kept for the page, for patterns of lines, of dashes
// and dots, turned, far out, at an elevation (in a view that moves points by it too),
// extruded, through linetypes of dashes, of dots alone and of dashes too fine to show (each
// piece walking its pattern), with pieces reaching past the loops' box, and placed by block
// references (scaled, turned, mirrored), from bounds around, at, just inside each side of and
// beside the hatch's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/hatch_keep.h"
#include "toolkit/render/detail/measured_pattern_skip.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "toolkit/render/tests/hatch_fixture.h"
#include "toolkit/render/tests/measured_skip_support.h"
#include "toolkit/render/tests/placed_hatch_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/view_setup.h"

namespace measured_pattern_skip_test {

using measured_skip::BoundsCase;

constexpr double kPi = std::numbers::pi;

// A stop procedure that asks the draw to stop at its stopAt-th question (never below 1).
struct StopAt {
  static inline int stopAt = 0, asked = 0;
  static int32_t proc(void*) { return stopAt >= 1 && ++asked >= stopAt ? 1 : 0; }
};

HatchBoundary farOut() {
  HatchBoundary b;
  b.square(3e7 + 100, -2e7 + 100, 3e7 + 180.5, -2e7 + 170.25);
  return b;
}

// An edge a millionth off the vertical: a vertical pattern line just left of its top crosses
// it, within the crossing's tolerance, 25 above the loops' box.
HatchBoundary reachingPastItsBox() {
  HatchBoundary b;
  b.polyline({{100, 100, 0}, {200.000001, 100, 0}, {200, 150, 0}, {100, 150, 0}});
  return b;
}

HatchPattern diagonal() { return HatchPattern().family(kPi / 4, 0, 0, 0, 7); }

// Dashes, a dot and gaps, in two families crossing.
HatchPattern dashesAndDots() {
  return HatchPattern()
      .family(kPi / 6, 3.25, 1.5, -2, 6, {9, -2, 0, -2})
      .family(-kPi / 3, 0, 0, 5, 4, {4.5, -1.5});
}

// Vertical lines 25 apart, one of them 5e-7 left of the near-vertical edge's top.
HatchPattern vertical() { return HatchPattern().family(kPi / 2, 199.9999995, 0, -25, 0); }

// The entity linetype a hatch's pieces are drawn through: none, or one whose pattern each
// piece walks.
struct LinetypeOf {
  const char* name;
  std::vector<double> elements;  // lengths: dashes, gaps (negative), dots (0)
};
const LinetypeOf kDashed{"SKIPDASH", {4, -1.5}};
const LinetypeOf kDotted{"SKIPDOT", {0, -0.75}};
// Pieces longer than a thousand patterns draw solid; the shorter walk a pattern too fine to
// show on the device, also drawn solid.
const LinetypeOf kTooFine{"SKIPFINE", {0.03, -0.02}};

// A block reference placing the hatch's block (none: the hatch is drawn as it is).
struct PatternCase {
  const char* name;
  HatchBoundary (*boundary)();
  HatchPattern (*pattern)();
  double elevation;
  bool tilted;  // the view moves a point by its z
  bool extruded;
  const LinetypeOf* linetype;  // the entity's (none: continuous)
  const HatchPlacement* block;
  bool takes;  // whether pieces are taken where the bounds hold the hatch
};

const HatchPlacement kHugeTurned{1e5, 1e5, kPi / 5, {40, -12.25, 0}};
const HatchPlacement kMirrored{-0.5, 0.75, -kPi / 3, {700, 300, 0}};

const PatternCase kPatterns[] = {
    {"lines over an island", squareWithIsland, diagonal, 0, false, false, nullptr, nullptr, true},
    {"dashes and dots over slanted edges", slantedQuadrilateral, dashesAndDots, 0, false, false, nullptr, nullptr, true},
    {"dashes and dots far out", farOut, dashesAndDots, 0, false, false, nullptr, nullptr, true},
    {"lines reaching past the loops' box", reachingPastItsBox, vertical, 0, false, false, nullptr, nullptr, true},
    {"lines at an elevation", squareWithIsland, diagonal, 12.5, false, false, nullptr, nullptr, true},
    {"lines at an elevation in a tilted view", squareWithIsland, diagonal, 12.5, true, false, nullptr, nullptr, false},
    {"lines extruded", squareWithIsland, diagonal, 0, false, true, nullptr, nullptr, false},
    {"lines through a dashed linetype", squareWithIsland, diagonal, 0, false, false, &kDashed, nullptr, true},
    {"dashes and dots through a dashed linetype", slantedQuadrilateral, dashesAndDots, 0, false, false, &kDashed, nullptr, true},
    {"lines through a dotted linetype", squareWithIsland, diagonal, 0, false, false, &kDotted, nullptr, true},
    {"lines through a linetype too fine to show", squareWithIsland, diagonal, 0, false, false, &kTooFine, nullptr, true},
    {"dashes and dots far out through a dashed linetype", farOut, dashesAndDots, 0, false, false, &kDashed, nullptr, true},
    {"lines reaching past the loops' box through a dashed linetype", reachingPastItsBox, vertical, 0, false, false, &kDashed, nullptr, true},
    {"lines at an elevation through a dotted linetype", squareWithIsland, diagonal, 12.5, false, false, &kDotted, nullptr, true},
    {"lines extruded through a dashed linetype", squareWithIsland, diagonal, 0, false, true, &kDashed, nullptr, false},
    {"dashes and dots in a huge turned block through a dashed linetype", slantedQuadrilateral, dashesAndDots, 0, false, false, &kDashed, &kHugeTurned, true},
    {"lines in a mirrored block through a dotted linetype", squareWithIsland, diagonal, 0, false, false, &kDotted, &kMirrored, true},
    {"dashes and dots in a huge turned block", slantedQuadrilateral, dashesAndDots, 0, false, false, nullptr, &kHugeTurned, true},
    {"lines in a mirrored block", squareWithIsland, diagonal, 0, false, false, nullptr, &kMirrored, true},
};

// Earlier bounds as fractions of the box the hatch's own drawing gathers, or device units
// where absolute (the device takes the drawing's units as they are).
const BoundsCase kEarlier[] = {
    {"a tenth wider", -0.1, -0.1, 1.1, 1.1},
    {"exactly its own", 0, 0, 1, 1},
    {"a millionth inside at its left", 1e-6, 0, 1, 1},
    {"a millionth inside at its bottom", 0, 1e-6, 1, 1},
    {"a millionth inside at its right", 0, 0, 1 - 1e-6, 1},
    {"a millionth inside at its top", 0, 0, 1, 1 - 1e-6},
    {"cut a tenth at its top", -0.1, -0.1, 1.1, 0.9},
    {"beside it", 2, 0, 3, 1},
    {"none", 1, 0, -1, 0},
    {"around the reaching hatch's loops, below its reach", 90, 90, 210, 160, true},
    {"around the island's loops as stored, not as placed", 95, 99, 302, 245, true},
    {"infinite", -HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL, true},
};

// What one measuring of a hatch left behind.
struct Measured {
  std::vector<uint64_t> boundsBits;
  uint64_t ticks;
  uint64_t skipped;
  int32_t primitiveCounter, lastPatternSequence;  // the linetype pattern's state
  std::vector<uint64_t> dashStates;                // and each record's place in it
  int stopsAsked;
  uint8_t stopped;
  int32_t result;  // the draw's
  size_t keptPatterns;
};

class MeasuredPatternSkip : public PlacedHatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    hctSetStopProc(&StopAt::proc);
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    header()->ltscale = 1;
    view->storedLtscale = 1;
  }
  void TearDown() override {
    hctUseMeasuredPatternSkip(true);
    hctRenderState()->tickInterval = 100;
    hctRenderState()->drawStopped = 0;
    StopAt::stopAt = 0;
    hctSetStopProc(nullptr);
    DispatchTest::TearDown();
  }

  // The linetype's record, added to the drawing the first time it is asked for.
  HctHandle linetypeHandle(const LinetypeOf& of) {
    HctLinetypeRecord& lt = linetypes[of.name];
    if (lt.dashCount != 0) return lt.handle;
    hctInitLinetypeRecord(&lt);
    std::strncpy(lt.name, of.name, sizeof lt.name - 1);
    lt.handle = built.newHandle();
    lt.dashCount = static_cast<int16_t>(of.elements.size());
    for (size_t k = 0; k < of.elements.size(); ++k) {
      lt.dashes[k].length = of.elements[k];
      lt.patternLength += std::fabs(of.elements[k]);
    }
    EXPECT_EQ(hctAddLinetype(dwg(), &lt), 1);
    return lt.handle;
  }

  TestEntity hatchOf(const PatternCase& c) {
    TestEntity e = make(hctClassHatch(dwg()));
    setHatch(&e.data->hatch, c.boundary(), c.pattern());
    e.data->hatch.elevation = {0, 0, c.elevation};
    if (c.extruded) {
      e.header.extrusion = {0.6, 0, -0.8};
      hctUpdateExtrusionFlag(&e.header);
    }
    if (c.linetype != nullptr) {
      e.header.linetype = linetypeHandle(*c.linetype);
      e.header.linetypeScale = 1;
    }
    return e;
  }

  // The list the case draws: the hatch, or a reference of a block holding it.
  HctList* listOf(const PatternCase& c) {
    return listHolding("P", [&] { return hatchOf(c); }, c.block);
  }

  int32_t drawMeasuring(HctList* list) {
    hctForgetBlockFrames();
    hctRenderState()->drawStopped = 0;
    return draw(list);
  }

  // A measuring pass that draws the hatch once for its own box, then again from the earlier
  // bounds (with a keep open, as the measuring pass has), taking pieces or not.
  Measured measure(const PatternCase& c, const BoundsCase& earlier, bool skip) {
    HctRenderState* state = hctRenderState();
    HctViewState* root = hctViewOf(dwg());
    HctList* list = listOf(c);
    HctMatrix& record = view->records[0].matrix;
    record.m[2][0] = c.tilted ? 0.3 : 0.0;
    record.m[2][1] = c.tilted ? -0.2 : 0.0;
    state->measuringPass = 1;
    root->extentsGathered = 0;
    hctUseMeasuredPatternSkip(skip);
    measured_skip::resetBounds(root);
    const int stopAt = StopAt::stopAt;
    StopAt::stopAt = 0;
    EXPECT_EQ(drawMeasuring(list), 1);
    StopAt::stopAt = stopAt;
    StopAt::asked = 0;
    const double x = root->boundsMinX, y = root->boundsMinY;
    measured_skip::setEarlierBounds(root, earlier, x, y, root->boundsMaxX - x, root->boundsMaxY - y);
    view->primitiveCounter = 0;
    view->lastPatternSequence = 0;
    view->tickCounter = 0;
    const uint64_t ticks = hctTicksCounted(), skipped = hctMeasuredPiecesSkipped();
    Measured m{};
    {
      const HctHatchKeepScope keep;
      m.result = drawMeasuring(list);
      m.keptPatterns = hctKeptPatternCount();
    }
    state->measuringPass = 0;
    record.m[2][0] = record.m[2][1] = 0;
    m.boundsBits = measured_skip::boundsBitsOf(root);
    m.ticks = hctTicksCounted() - ticks;
    m.skipped = hctMeasuredPiecesSkipped() - skipped;
    m.primitiveCounter = view->primitiveCounter;
    m.lastPatternSequence = view->lastPatternSequence;
    m.dashStates = dashStatesOf(state->pattern);
    m.stopsAsked = StopAt::asked;
    m.stopped = state->drawStopped;
    return m;
  }

  // Compares the pass with and without taking pieces for each earlier bounds; returns the
  // pieces taken over all of them.
  uint64_t expectSameMeasured(const PatternCase& c) {
    uint64_t taken = 0;
    for (const BoundsCase& b : kEarlier) {
      SCOPED_TRACE(std::string(c.name) + ", earlier bounds " + b.name);
      const Measured drawn = measure(c, b, false);
      const Measured left = measure(c, b, true);
      EXPECT_EQ(left.boundsBits, drawn.boundsBits);
      EXPECT_EQ(left.ticks, drawn.ticks);
      EXPECT_EQ(left.primitiveCounter, drawn.primitiveCounter);
      EXPECT_EQ(left.lastPatternSequence, drawn.lastPatternSequence);
      EXPECT_EQ(left.dashStates, drawn.dashStates);
      EXPECT_EQ(left.stopsAsked, drawn.stopsAsked);
      EXPECT_EQ(left.stopped, drawn.stopped);
      EXPECT_EQ(left.result, drawn.result);
      EXPECT_EQ(left.keptPatterns, drawn.keptPatterns);
      EXPECT_EQ(drawn.skipped, 0u);
      taken += left.skipped;
    }
    return taken;
  }

  // Every record's dash state, the pattern length and the last start, field by field.
  static std::vector<uint64_t> dashStatesOf(const HctPatternWork& work) {
    std::vector<uint64_t> v{bitsOf(work.patternDevice), work.restartPending, work.resetSlots,
                            bitsOf(work.previousStart.x), bitsOf(work.previousStart.y), bitsOf(work.previousStart.z)};
    for (const HctDashState& d : work.slots) {
      v.insert(v.end(), {bitsOf(d.startDash), static_cast<uint64_t>(d.patternsLeft), d.startPending, d.needsInit,
                         d.firstWidePiece, d.dotsOnly, static_cast<uint64_t>(d.element), bitsOf(d.carried)});
      v.insert(v.end(), std::begin(d.drawnMarks), std::end(d.drawnMarks));
    }
    return v;
  }

  std::map<std::string, HctLinetypeRecord> linetypes;
};

// Each case with the ticks counted every hundred primitives, every three, and stopped at the
// second tick; whether its pieces are taken at all where the bounds hold them.
TEST_F(MeasuredPatternSkip, TakingPiecesGathersTheSameBoundsTicksStopsAndPatternState) {
  const struct {
    const char* name;
    int16_t interval;
    int stopAt;
  } ticking[] = {{"a tick every hundred", 100, 0}, {"a tick every three", 3, 0}, {"stopped at a tick", 3, 2}};
  for (const auto& tick : ticking) {
    hctRenderState()->tickInterval = tick.interval;
    StopAt::stopAt = tick.stopAt;
    for (const PatternCase& c : kPatterns) {
      SCOPED_TRACE(tick.name);
      const uint64_t taken = expectSameMeasured(c);
      // Stopped at the second question, the draw stops at the block's first entity.
      if (tick.stopAt == 0 || c.block == nullptr) {
        EXPECT_EQ(taken > 0, c.takes) << c.name;
      }
    }
  }
}

// Only pieces inside the bounds are taken: none where the bounds lie beside the hatch or
// hold none of it, and, of the hatch whose pieces reach past its loops' box, not the one
// that does.
TEST_F(MeasuredPatternSkip, PiecesOutsideTheBoundsOrTheLoopsBoxAreDrawn) {
  const BoundsCase& wider = kEarlier[0];
  const BoundsCase& beside = kEarlier[7];
  const BoundsCase& none = kEarlier[8];
  for (const PatternCase* c : {&kPatterns[0], &kPatterns[1]}) {
    SCOPED_TRACE(c->name);
    EXPECT_GT(measure(*c, wider, true).skipped, 0u);
    EXPECT_EQ(measure(*c, beside, true).skipped, 0u);
    EXPECT_EQ(measure(*c, none, true).skipped, 0u);
  }
  // Its lines 25 apart across 100: four pieces, one of which reaches past the box.
  EXPECT_EQ(measure(kPatterns[3], kEarlier[9], true).skipped, 3u);
}

// Where the bounds hold the hatch with room to spare, every piece is taken, also those whose
// ends the crossings place a rounding off the loops' box; a straight piece counts one tick.
TEST_F(MeasuredPatternSkip, EveryPieceIsTakenFromWiderBounds) {
  const BoundsCase& wider = kEarlier[0];
  for (const PatternCase* c : {&kPatterns[0], &kPatterns[1], &kPatterns[2]}) {
    SCOPED_TRACE(c->name);
    const Measured drawn = measure(*c, wider, false);
    EXPECT_GT(drawn.ticks, 0u);
    EXPECT_EQ(measure(*c, wider, true).skipped, drawn.ticks);
  }
}

// Outside a measuring pass every piece reaches the device.
TEST_F(MeasuredPatternSkip, OnlyAMeasuringPassTakesPieces) {
  HctList* list = listOf(kPatterns[0]);
  HctViewState* root = hctViewOf(dwg());
  root->extentsGathered = 0;
  measured_skip::resetBounds(root);
  hctWidenBounds(root, -1e9, -1e9);
  hctWidenBounds(root, 1e9, 1e9);
  const uint64_t before = hctMeasuredPiecesSkipped();
  device.clear();
  ASSERT_EQ(draw(list), 1);
  EXPECT_FALSE(segments().empty());
  EXPECT_EQ(hctMeasuredPiecesSkipped(), before);
}

}  // namespace measured_pattern_skip_test
