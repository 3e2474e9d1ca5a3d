// A filled area in a measuring pass, its rings only taken into the bounds, against the rings
// filled: the output bounds gathered are the same bits, widened as often, with the same
// ticks and results, whatever the rings, the record's map, the clip and the records the area is filled
// in; the host sees the fill only where the rings are filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/record_matrix.h"

namespace measured_fill {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// What measuring one area left behind.
struct Measured {
  std::vector<uint64_t> boundsBits;
  uint64_t widenings;
  uint64_t ticks;
  std::vector<int32_t> results;
  std::string calls;
};

// Rings of points, one list a ring.
using Rings = std::vector<std::vector<HctPoint3d>>;

class MeasuredFill : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntProxy);
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    hctRenderState()->measuringPass = 1;
  }
  void TearDown() override {
    hctRenderState()->measuringPass = 0;
    hctUseMeasuredRings(true);
    view->paperMode = 0;
    view->recordCount = 1;
    CurrentEntityTest::TearDown();
  }

  // The rings filled, or only measured, into fresh bounds, twice (the second fill widens
  // bounds the first has set).
  Measured measure(bool shortcut, const Rings& rings) {
    hctUseMeasuredRings(shortcut);
    HctViewState* root = clearGatheredBounds();
    device.clear();
    std::vector<HctPoint3d> points;
    std::vector<int32_t> counts;
    for (const auto& ring : rings) {
      points.insert(points.end(), ring.begin(), ring.end());
      counts.push_back(static_cast<int32_t>(ring.size()));
    }
    const uint64_t widenings = hctBoundsWidenings(), ticks = hctTicksCounted();
    std::vector<int32_t> results;
    for (int i = 0; i < 2; ++i)
      results.push_back(
          hctFillArea(&drawing, points.data(), counts.data(), static_cast<int32_t>(counts.size()), matrices));
    return Measured{{bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
                     bitsOf(root->boundsMaxY)},
                    hctBoundsWidenings() - widenings,
                    hctTicksCounted() - ticks,
                    results,
                    device.text()};
  }

  // The sheet and two viewports on it, all three plan views.
  void useViewports(uint64_t skipMask) {
    useSheetWithTwoViewports(skipMask);
    view->planBits = 0x7;
  }
};

TEST_F(MeasuredFill, TheBoundsAreThoseOfTheFilledRings) {
  const struct {
    const char* name;
    Rings rings;
  } areas[] = {
      {"a square", {{{0, 0, 0}, {50, 0, 0}, {50, 100, 0}, {0, 100, 0}}}},
      {"a square with a hole",
       {{{0, 0, 0}, {90, 0, 0}, {90, 90, 0}, {0, 90, 0}}, {{30, 30, 0}, {60, 30, 0}, {60, 60, 0}}}},
      {"a ring whose last point reaches farthest",
       {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 12, 0}, {-20, 30, 3}}}},
      {"raised and tilted", {{{3.25, -7.5, 12}, {61.125, 2, -4.5}, {40.5, 95.75, 0.25}}}},
      {"zeros of both signs", {{{-0.0, -0.0, -0.0}, {40, 0.0, 0}, {40, -0.0, 0}, {0.0, 30, 0}}}},
      {"a point not a number", {{{0, 0, 0}, {50, 0, 0}, {kNan, 50, 0}, {0, 100, 0}}}},
      {"a ring of two points beside a triangle", {{{0, 0, 0}, {9, 9, 0}}, {{5, 5, 0}, {80, 5, 0}, {5, 80, 0}}}},
      {"huge coordinates", {{{-1e300, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}}}},
      {"far outside", {{{-5e4, 7e5, 0}, {-4e4, 7e5, 0}, {-4e4, 8e5, 0}}}},
  };
  const double turn = std::numbers::pi / 7;
  const struct {
    const char* name;
    HctMatrix m;
  } maps[] = {
      {"identity", recordMatrix(1, 0, 0, 1, 0, 0)},
      {"turned a seventh of a half turn",
       recordMatrix(std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 310.5, -20.25)},
      {"slanted and mirrored", recordMatrix(-0.5, 0, 0.26794919243112275, 0.5, 10, -20)},
      {"with a z column", [] {
         HctMatrix m = recordMatrix(0.7, 0.1, -0.2, 0.9, 5, 7);
         m.m[2][0] = 0.35;
         m.m[2][1] = -1.25;
         return m;
       }()},
      {"with a perspective row", [] {
         HctMatrix m = recordMatrix(1, 0, 0, 1, 0, 0);
         m.m[0][3] = 0.001;
         m.m[2][0] = 3;
         return m;
       }()},
  };
  const struct {
    const char* name;
    uint64_t skipMask;
    bool paperSpace;
  } layouts[] = {{"viewports", 0, false}, {"viewports, record 0 skipped", 1, false}, {"paper space", 0, true}};
  HctViewState* root = hctViewOf(view->root);
  ASSERT_NE(root, nullptr);
  for (const bool clipped : {false, true}) {
    if (clipped) pushClipRing(view, {{0, 0, 0}, {800, 0, 0}, {0, 800, 0}});
    for (int layout = -1; layout < 3; ++layout) {
      if (layout >= 0) useViewports(layouts[layout].skipMask);
      entity.flags = layout >= 0 && layouts[layout].paperSpace ? kHctEntFlagPaperSpace : 0;
      for (const uint8_t gathered : {0, 1}) {
        root->extentsGathered = gathered;
        for (const auto& area : areas) {
          for (const auto& map : maps) {
            for (int i = 0; i < 3; ++i) matrices[i] = map.m;
            SCOPED_TRACE(std::string(area.name) + ", map " + map.name + (clipped ? ", clipped" : "") +
                         (layout >= 0 ? std::string(", ") + layouts[layout].name : "") +
                         (gathered ? ", bounds gathered before" : ""));
            const Measured filled = measure(false, area.rings);
            const Measured taken = measure(true, area.rings);
            EXPECT_EQ(taken.boundsBits, filled.boundsBits);
            EXPECT_EQ(taken.widenings, filled.widenings);
            EXPECT_EQ(taken.ticks, filled.ticks);
            EXPECT_EQ(taken.results, filled.results);
          }
        }
      }
    }
  }
}

// Where the rings are only measured, the host's measuring device is handed nothing for them;
// where a procedure sees every entity, or outside a measuring pass, they are filled.
TEST_F(MeasuredFill, TheRingsAreFilledWhereTheyAreNotOnlyMeasured) {
  const Rings square{{{10, 10, 0}, {50, 10, 0}, {50, 90, 0}, {10, 90, 0}}};
  matrices[0] = recordMatrix(0.8, 0.6, -0.6, 0.8, 400, 100);
  const Measured filled = measure(false, square);
  EXPECT_NE(filled.calls, "");
  EXPECT_EQ(filled.ticks, 2u);
  EXPECT_EQ(measure(true, square).calls, "");

  hctSetEntityDrawProc([](HctEntityHeader*, void*, int16_t, HctLinetypeRecord*, HctPlotStyle*, void*) {});
  EXPECT_EQ(measure(true, square).calls, filled.calls);
  hctSetEntityDrawProc(nullptr);

  hctRenderState()->measuringPass = 0;
  EXPECT_EQ(measure(true, square).calls, filled.calls);
}

}  // namespace measured_fill
