// Segments in a measuring pass, their ends only taken into the bounds, against the segments
// clipped first: the output bounds gathered are the same bits, widened as often, with the
// same ticks, stop and pieces, wherever the segments lie, whatever clips them and in whichever
// records they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/polyline_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace measured_segments {

// NaN compares unequal to everything, itself included, so results that may carry it are compared
// by their bits and not as doubles.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What measuring a set of segments left behind.
struct Measured {
  // Bits and not doubles: as doubles, -0.0 would pass for 0.0, and a NaN would differ even from
  // the same NaN. The order is min x, min y, max x, max y.
  std::vector<uint64_t> boundsBits;
  // Like the ticks, this is the difference of a running counter read before and after the drawing,
  // so earlier draws do not count.
  uint64_t widenings;
  uint64_t ticks;
  std::vector<int32_t> pieces;  // hctClipDeviceSegment's answers
  uint8_t stopped;
  // The text of what the device recorded, so a device call made on one path only shows up as a
  // difference.
  std::string calls;
};

// The viewport calls take these as points still to go through the matrices, while the direct clip
// takes the same x and y as device coordinates, without z.
struct Segment {
  HctPoint3d a, b;
};

// A stop procedure that asks the draw to stop at its stopAt-th question (never below 1).
struct StopAt {
  static inline int stopAt = 0, asked = 0;
  // With stopAt at 0 the first test fails and asked is not even counted. With stopAt at 2 the
  // first question answers 0, the second 1, and so does each later one, because asked keeps
  // growing past the limit.
  static int32_t proc(void*) { return stopAt >= 1 && ++asked >= stopAt ? 1 : 0; }
};

// Each check measures the same input twice, with the shortcut off and then on, and compares what
// is left behind. Bounds, counters, stop flag and device log belong to the shared render state, so
// a measurement must clear them or take differences before its result means anything.
class MeasuredSegments : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntLine);
    hctSetStopProc(&StopAt::proc);
    hctRenderState()->measuringPass = 1;
  }
  // The render state and the shortcut switch outlive a test, so they are put back here for
  // whichever test runs next. The view's mode and record count are put back before the base class
  // tears down.
  void TearDown() override {
    hctRenderState()->measuringPass = 0;
    hctRenderState()->tickInterval = 100;
    hctUseMeasuredSegments(true);
    hctSetStopProc(nullptr);
    view->paperMode = 0;
    view->recordCount = 1;
    CurrentEntityTest::TearDown();
  }

  // The segments drawn one by one in every record, as a run in record 0 and clipped on the
  // device in record 0, into fresh bounds, the ends only taken or clipped first.
  Measured measure(bool shortcut, const std::vector<Segment>& segments) {
    // The switch must be set before anything is drawn, since it chooses the path for every call
    // below.
    hctUseMeasuredSegments(shortcut);
    HctViewState* root = clearGatheredBounds();
    // A measurement that was stopped leaves this flag set. Without the reset, the next one would
    // start out stopped and the two could not be compared.
    hctRenderState()->drawStopped = 0;
    StopAt::asked = 0;
    device.clear();
    const uint64_t widenings = hctBoundsWidenings(), ticks = hctTicksCounted();
    std::vector<int32_t> pieces;
    std::vector<HctPoint3d> run;
    for (const Segment& s : segments) {
      // In the sheet layouts the view holds several records, and each is drawn into by its slot.
      // The run and the direct clip below use record 0 alone.
      for (int32_t slot = 0; slot < view->recordCount; ++slot)
        hctDrawViewportSegment(&drawing, s.a, s.b, matrices, slot);
      // Both ends go in, so two segments make a run of four points.
      run.push_back(s.a);
      run.push_back(s.b);
      const double a[2] = {s.a.x, s.a.y}, b[2] = {s.b.x, s.b.y};
      // The answer is kept for each segment in order, so a difference can be traced back to the
      // segment that caused it.
      pieces.push_back(hctClipDeviceSegment(&drawing, a, b, 0, &hctRenderState()->buffers[0]));
    }
    hctDrawViewportRun(&drawing, run.data(), static_cast<int32_t>(run.size()), matrices, 0);
    // The values fill the fields of Measured by position, so a field added or moved there must be
    // added or moved here too.
    return Measured{{bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
                     bitsOf(root->boundsMaxY)},
                    hctBoundsWidenings() - widenings,
                    hctTicksCounted() - ticks,
                    pieces,
                    hctRenderState()->drawStopped,
                    device.text()};
  }
};

// The layouts each case is drawn in beside model space: paper space's two viewports (with
// record 0 skipped or not) and paper space itself.
struct MeasuredLayout {
  const char* name;
  // Bit 0 stands for record 0: a mask of 1 skips it, 0 skips none.
  uint64_t skipMask;
  bool paperSpace;
};
// The tests index this table with a loop counter running from -1 to 2, where -1 means no entry. A
// new entry needs the loops' upper limit raised.
constexpr MeasuredLayout layouts[] = {
    {"viewports", 0, false}, {"viewports, record 0 skipped", 1, false}, {"paper space", 0, true}};

// The nested loops give 2 x 4 x 2 x 2 x 3 x 10 = 960 comparisons. The sets mix ordinary segments
// with values where a shortcut could easily differ from clipping: signed zeros, NaN, infinity and
// overflow.
TEST_F(MeasuredSegments, TheBoundsAreThoseOfTheClippedSegments) {
  const struct {
    const char* name;
    std::vector<Segment> segments;
  } sets[] = {
      {"inside", {{{10, 20, 0}, {300.5, 40.25, 0}}, {{50, 50, 0}, {50, 50, 0}}}},
      {"crossing the rectangle", {{{-40, 10, 0}, {500, 2000, 0}}, {{900, -5, 0}, {1100, 30, 0}}}},
      {"wholly outside", {{{-5e4, 7e5, 0}, {-4e4, 8e5, 0}}, {{2000, 2000, 0}, {3000, 2500, 0}}}},
      {"along the rectangle's edge", {{{0, 0, 0}, {1000, 0, 0}}, {{1000, 0, 0}, {1000, 1000, 0}}}},
      {"zeros of both signs", {{{-0.0, -0.0, 0}, {0.0, 5, 0}}, {{0.0, -0.0, -0.0}, {-0.0, 0.0, 0}}}},
      {"an end not a number", {{{0, 0, 0}, {kNan, 50, 0}}, {{10, 10, 0}, {20, 20, 0}}}},
      {"an end at infinity", {{{0, 0, 0}, {kInf, 50, 0}}, {{10, 10, 0}, {20, 20, 0}}}},
      {"huge coordinates", {{{-1e300, 0, 0}, {1e300, 1e300, 0}}}},
      {"an end past the largest double once projected", {{{1.5e308, 0, 0}, {1.5e308, 10, 1e308}}}},
      {"raised ends", {{{10, 10, 40}, {20, 30, -7}}}},
  };
  const struct {
    const char* name;
    int16_t interval;
    bool stops;
  } ticking[] = {{"a tick every hundred", 100, false}, {"a tick every two", 2, false}, {"stopped at a tick", 3, true}};
  HctViewState* root = hctViewOf(view->root);
  // An assertion and not an expectation, because root is dereferenced in the loops.
  ASSERT_NE(root, nullptr);
  // An end at x 10 and z 40 lands at 10 + 0.5 x 40 = 30. In the overflow set, 1.5e308 + 0.5 x
  // 1e308 = 2e308 exceeds the largest double, about 1.8e308, though both inputs are finite.
  matrices[0].m[2][0] = 0.5;  // z moves a point across
  for (const bool clipped : {false, true}) {
    // The ring is pushed once and stays for the rest of the test, so the unclipped turn has to
    // come first. Its slanted side runs along x + y = 800, cutting across segments and not only
    // along the axes.
    if (clipped) pushClipRing(view, {{0, 0, 0}, {800, 0, 0}, {0, 800, 0}});
    for (int layout = -1; layout < 3; ++layout) {
      if (layout >= 0) useSheetWithTwoViewports(layouts[layout].skipMask);
      for (const uint8_t flags : {uint8_t{0}, uint8_t{0x08}}) {  // 0x08: bounds from the visible pieces
        entity.flags = flags | (layout >= 0 && layouts[layout].paperSpace ? kHctEntFlagPaperSpace : 0);
        for (const uint8_t gathered : {0, 1}) {
          root->extentsGathered = gathered;
          for (const auto& tick : ticking) {
            hctRenderState()->tickInterval = tick.interval;
            // A limit of 2 lets the first question pass, so the draw is cut off after some work
            // has been done.
            StopAt::stopAt = tick.stops ? 2 : 0;
            for (const auto& set : sets) {
              SCOPED_TRACE(std::string(set.name) + ", " + tick.name + (clipped ? ", clipped" : "") +
                           (layout >= 0 ? std::string(", ") + layouts[layout].name : "") +
                           (flags ? ", bounds from the visible pieces" : "") +
                           (gathered ? ", bounds gathered before" : ""));
              // The clipped path is the reference, and the shortcut is held to whatever it gives.
              const Measured clippedFirst = measure(false, set.segments);
              const Measured taken = measure(true, set.segments);
              EXPECT_EQ(taken.boundsBits, clippedFirst.boundsBits);
              EXPECT_EQ(taken.widenings, clippedFirst.widenings);
              EXPECT_EQ(taken.ticks, clippedFirst.ticks);
              EXPECT_EQ(taken.pieces, clippedFirst.pieces);
              EXPECT_EQ(taken.stopped, clippedFirst.stopped);
              EXPECT_EQ(taken.calls, clippedFirst.calls);
            }
          }
          // The last ticking case leaves a limit of 2, and TearDown does not clear it.
          StopAt::stopAt = 0;
        }
      }
    }
  }
}

struct PolylineVertex {
  double x, y;
  // The bulge bends the segment that starts at this vertex. It is the tangent of a quarter of the
  // arc's angle: 0 is straight, 1 a half circle, and the sign gives the direction.
  double bulge = 0.0;
  double width = 0.0;  // start and end width
};

struct Polyline {
  std::vector<PolylineVertex> vertices;
  // When set, a segment runs from the last vertex back to the first, bent by the last vertex's
  // bulge.
  bool closed = false;
};

// A measuring pass's polylines, their thin segments and arc chords taken by their ends,
// against their segments clipped first: the same bounds, widenings, ticks and stop, and the
// same pattern bookkeeping left for the segments after them.
class MeasuredPolylines : public MeasuredSegments {
 protected:
  // Adds the linetype pattern's state to the measurement. The shortcut could gather the right
  // bounds and still leave a state that would make the next entity's dashes start elsewhere.
  struct Left {
    Measured measured;
    std::vector<uint64_t> previousStartBits;
    uint8_t restartPending;
    int32_t lastPatternSequence;
  };

  // Feeds each polyline as a begin, one intake record and vertex call per vertex, and an end. The
  // linetype may be null, for continuous lines.
  Left measurePolylines(bool shortcut, const std::vector<Polyline>& polylines,
                        HctLinetypeRecord* linetype) {
    hctUseMeasuredSegments(shortcut);
    HctViewState* root = clearGatheredBounds();
    hctRenderState()->drawStopped = 0;
    StopAt::asked = 0;
    device.clear();
    HctPatternWork& work = hctRenderState()->pattern;
    // The pattern state carries over from one draw to the next, so both paths must start from the
    // same values. It is cleared once for the whole set, not per polyline, so what one polyline
    // leaves is seen by the next.
    work.restartPending = 0;
    work.previousStart = {};
    view->lastPatternSequence = 0;
    view->primitiveCounter = 0;
    const uint64_t widenings = hctBoundsWidenings(), ticks = hctTicksCounted();
    for (const Polyline& polyline : polylines) {
      hctPolylineBegin(&drawing, polyline.closed ? 1 : 0, 0);
      for (const PolylineVertex& v : polyline.vertices) {
        // The record is asked for anew at each vertex, wiped, and filled before the vertex call,
        // so no bulge or width is left over from the vertex before.
        HctPolylineVertex* record = hctPolylineIntakeRecord(&drawing);
        *record = HctPolylineVertex{};
        record->point = {v.x, v.y, 0};
        record->bulge = v.bulge;
        record->startWidth = record->endWidth = v.width;
        hctPolylineVertex(&drawing, nullptr, matrices, linetype, nullptr);
      }
      hctPolylineEnd(&drawing, nullptr, matrices, linetype, nullptr);
    }
    // The empty braces are the pieces, which only the segment measurement gathers.
    return {{{bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
              bitsOf(root->boundsMaxY)},
             hctBoundsWidenings() - widenings,
             hctTicksCounted() - ticks,
             {},
             hctRenderState()->drawStopped,
             device.text()},
            {bitsOf(work.previousStart.x), bitsOf(work.previousStart.y), bitsOf(work.previousStart.z)},
            work.restartPending,
            view->lastPatternSequence};
  }
};

// A half circle about (500, 500) of radius 300 from the given angle (degrees) on, bulge 1
// counter-clockwise, -1 clockwise.
Polyline halfCircle(double degrees, double bulge) {
  const double a = degrees * std::acos(-1.0) / 180.0;
  const double x = 300.0 * std::cos(a), y = 300.0 * std::sin(a);
  // The ends lie opposite each other through the centre. From -21.6 degrees with 100 chords of 1.8
  // degrees, 62 chords turn 111.6 degrees and reach exactly 90, the top, where the 63rd begins.
  // The mirrored call reaches the bottom at -90.
  return {{{500 + x, 500 + y, bulge}, {500 - x, 500 - y}}};
}

// The loops give 4 x 3 x 2 x 4 x 2 x 13 = 2496 comparisons.
TEST_F(MeasuredPolylines, TheBoundsAreThoseOfTheClippedSegments) {
  const struct {
    const char* name;
    // In the set with one arc bulging out, the clockwise half circle from (400, 1050) to (600,
    // 1050) has radius 100 and rises to y = 1150. That is past the 1100 gathered before it, though
    // both ends are inside, so testing the ends alone would lose it.
    std::vector<Polyline> polylines;
  } sets[] = {
      {"straight, open", {{{{10, 20}, {300.5, 40.25}, {-40, 900}, {1200, 7}}}}},
      {"arcs, open", {{{{10, 20, 0.7}, {300.5, 40.25, -1.0}, {500, 600, 0.3}, {900, 950}}}}},
      {"arcs, closed on an arc", {{{{100, 100, 1.0}, {400, 100, 0.5}, {400, 500, -2.0}}, true}}},
      {"an arc after a repeated vertex", {{{{0, 0}, {50, 50}, {50, 50, 0.9}, {250, 80}, {250, 80}}}}},
      {"a wide arc between thin ones", {{{{0, 0, 0.5}, {200, 0, 0.8, 12}, {400, 100, -0.4}, {600, 0}}}}},
      {"a closed wide square with a thin arc", {{{{0, 0, 0, 5}, {300, 0, 0.6}, {300, 300, 0, 5}, {0, 300}}, true}}},
      {"tiny arcs", {{{{1, 1, 0.01}, {1.001, 1, 0.9}, {1.001, 1.000001, 0.5}, {2, 2}}}}},
      {"arcs far out", {{{{-5e4, 7e5, 1.0}, {-4e4, 8e5, 0.2}, {3e5, -2e5}}}}},
      {"zeros of both signs", {{{{-0.0, -0.0, 0.5}, {0.0, 0.0, -0.5}, {-0.0, 5}}}}},
      {"two polylines", {{{{0, 0, 0.3}, {100, 0}}}, {{{700, 700, -0.3}, {800, 900}}, true}}},
      {"half circles whose top and bottom are the 63rd of their 100 fine chords",
       {halfCircle(-21.6, 1.0), halfCircle(21.6, -1.0)}},
      {"arcs inside the bounds before them, one bulging out between ends inside, the last ending the polyline",
       {{{{-100, -100}, {1100, -100}, {1100, 1100}, {-100, 1100}}, true},
        {{{300, 500, 1.0}, {700, 500, 0.8}, {700, 900}, {400, 1050, -1.0}, {600, 1050, 1.0}, {800, 1050},
          {800, 700, 0.9}, {600, 700}}}}},
      {"a closed polyline of arcs inside the bounds before it",
       {{{{-100, -100}, {1100, 1100}}}, {{{200, 200, 0.6}, {800, 200, 1.0}, {800, 800, 0.3}}, true}}},
  };
  const struct {
    const char* name;
    int16_t interval;
    bool stops;
  } ticking[] = {{"a tick every hundred", 100, false},
                 {"a tick every three", 3, false},
                 {"stopped at a tick", 3, true},
                 {"stopped at a later tick", 50, true}};
  const struct {
    const char* name;
    HctPoint3d extrusion;
    double thickness;
  } frames[] = {{"plain", {0, 0, 1}, 0.0}, {"own system", {0.6, 0, -0.8}, 0.0}, {"thick", {0, 0, 1}, 25.0}};
  HctLinetypeRecord dashed{};
  dashed.handle = hctHandleFromU32(0x30);
  dashed.dashes[0].length = 40.0;
  dashed.dashes[1].length = -25.0;
  dashed.dashCount = 2;
  // The sum of the lengths without their signs, 40 + 25; the negative element is a gap.
  dashed.patternLength = 65.0;
  view->firstLinetype = hctHandleFromU32(0x14);
  HctViewState* root = hctViewOf(view->root);
  ASSERT_NE(root, nullptr);
  matrices[0].m[2][0] = 0.5;  // z moves a point across
  entity.type = kHctEntPolyline;
  // The arc setting is not part of what TearDown restores, so it is read here and put back at the
  // end.
  const int32_t arcSegments = hctArcSegments();
  // The turn at -1 draws in the view as SetUp left it, so it must come before the first sheet is
  // set up.
  for (int layout = -1; layout < 3; ++layout) {
    if (layout >= 0) useSheetWithTwoViewports(layouts[layout].skipMask);
    for (const auto& frame : frames) {
      entity.extrusion = frame.extrusion;
      entity.thickness = frame.thickness;
      // The flag has to agree with the extrusion set above. Only the frame with z at -0.8 gets it.
      const bool own = frame.extrusion.z != 1.0;
      entity.flags = (own ? kHctEntFlagExtruded : 0) |
                     (layout >= 0 && layouts[layout].paperSpace ? kHctEntFlagPaperSpace : 0);
      // The cast gives both list entries the same pointer type; a bare nullptr would keep the loop
      // from compiling.
      for (HctLinetypeRecord* linetype : {static_cast<HctLinetypeRecord*>(nullptr), &dashed}) {
        for (const auto& tick : ticking) {
          hctRenderState()->tickInterval = tick.interval;
          StopAt::stopAt = tick.stops ? 2 : 0;
          // 50 gives 200 chords a circle: arcs of more chords than the measure holds at a time.
          for (const int32_t setting : {0, 50}) {
            // Set before both measurements, so the two paths cut each arc into the same number of
            // chords.
            hctSetArcSegments(setting);
            for (const auto& set : sets) {
              SCOPED_TRACE(std::string(set.name) + ", " + tick.name + ", " + frame.name +
                           (linetype ? ", dashed" : "") + (setting ? ", fine arcs" : "") +
                           (layout >= 0 ? std::string(", ") + layouts[layout].name : ""));
              const Left clippedFirst = measurePolylines(false, set.polylines, linetype);
              const Left taken = measurePolylines(true, set.polylines, linetype);
              EXPECT_EQ(taken.measured.boundsBits, clippedFirst.measured.boundsBits);
              EXPECT_EQ(taken.measured.widenings, clippedFirst.measured.widenings);
              EXPECT_EQ(taken.measured.ticks, clippedFirst.measured.ticks);
              EXPECT_EQ(taken.measured.stopped, clippedFirst.measured.stopped);
              EXPECT_EQ(taken.measured.calls, clippedFirst.measured.calls);
              // From here on the pattern state is compared, which matters most with the dashed
              // linetype and after a stop partway through a polyline.
              EXPECT_EQ(taken.previousStartBits, clippedFirst.previousStartBits);
              EXPECT_EQ(taken.restartPending, clippedFirst.restartPending);
              EXPECT_EQ(taken.lastPatternSequence, clippedFirst.lastPatternSequence);
            }
          }
        }
        StopAt::stopAt = 0;
      }
    }
  }
  hctSetArcSegments(arcSegments);
}

}  // namespace measured_segments
