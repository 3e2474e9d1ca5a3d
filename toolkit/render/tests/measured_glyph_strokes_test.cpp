// A shape glyph's strokes in a measuring pass and in a drawing pass, drawn through the
// renderer's glyph procedure within a text's scope (which looks the measure or the record's
// clip up once for a set of transforms) against the same strokes drawn one by one through
// hctEmitPrimitive: the output bounds gathered are the same bits, widened as often, with the
// same ticks, host calls and pattern bookkeeping, whatever the entity, the layout and the
// transforms the strokes alternate between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/record_matrix.h"
#include "toolkit/render/tests/test_values.h"

namespace measured_glyph_strokes {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// What drawing the strokes left behind.
struct Measured {
  std::vector<uint64_t> boundsBits;
  uint64_t widenings;
  uint64_t ticks;
  std::string calls;
  std::vector<uint64_t> previousStartBits;
  int32_t lastSequence;
  uint8_t restartPending;
};

// A stroke and the set of transforms (0 or 1) it is drawn with.
struct Stroke {
  HctPoint3d a, b;
  int which;
};

class MeasuredGlyphStrokes : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntText);
    other[0] = recordMatrix(0.25, 0, 0, -3, 40.5, 700);
    hctRenderState()->measuringPass = 1;
  }
  void TearDown() override {
    hctRenderState()->measuringPass = 0;
    view->paperMode = 0;
    view->recordCount = 1;
    CurrentEntityTest::TearDown();
  }

  // The strokes into fresh bounds, through the glyph procedure in a text's scope or through
  // hctEmitPrimitive, the pattern bookkeeping starting from a sequence of its own.
  Measured draw(bool scoped, const std::vector<Stroke>& strokes) {
    HctViewState* root = clearGatheredBounds();
    device.clear();
    view->lastPatternSequence = 5;
    hctRenderState()->pattern.restartPending = 0;
    hctRenderState()->pattern.previousStart = {};
    hctRenderState()->penKnown = 0;  // each draw starts with the device pen unknown
    const uint64_t widenings = hctBoundsWidenings(), ticks = hctTicksCounted();
    {
      std::optional<HctTextDrawScope> scope;
      if (scoped) scope.emplace(&drawing, 1.0);
      const HctGlyphProcs procs = hctRendererGlyphProcs();
      for (const Stroke& s : strokes) {
        const HctMatrix* transforms = s.which == 0 ? matrices : other;
        if (scoped) {
          procs.segment(&drawing, s.a, s.b, transforms);
        } else {
          HctPoint3d a = s.a, b = s.b;
          hctEmitPrimitive(&drawing, a, b, nullptr, transforms, nullptr, nullptr, nullptr, 0, 0.0);
        }
      }
    }
    const HctPoint3d& start = hctRenderState()->pattern.previousStart;
    return Measured{{bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
                     bitsOf(root->boundsMaxY)},
                    hctBoundsWidenings() - widenings,
                    hctTicksCounted() - ticks,
                    device.text(),
                    {bitsOf(start.x), bitsOf(start.y), bitsOf(start.z)},
                    view->lastPatternSequence,
                    hctRenderState()->pattern.restartPending};
  }

  void expectScopedAsOneByOne();

  HctMatrix other[kHctMaxViewportRecords];
};

// The strokes of each text drawn in a text's scope and one by one, for each entity and
// layout, leave the same behind.
void MeasuredGlyphStrokes::expectScopedAsOneByOne() {
  const struct {
    const char* name;
    std::vector<Stroke> strokes;
  } texts[] = {
      {"strokes in the view", {{{10, 10, 0}, {60, 10, 0}, 0}, {{60, 10, 0}, {35, 90, 0}, 0}}},
      {"strokes beyond the view and through -0",
       {{{-0.0, -0.0, 0}, {-5e4, 20, 0}, 0}, {{3e5, -0.0, 0}, {0.0, 7e5, 0}, 0}}},
      {"a point not a number", {{{10, 10, 0}, {kNan, 10, 0}, 0}, {{20, 20, 0}, {30, 40, 0}, 0}}},
      {"strokes alternating between two sets of transforms",
       {{{10, 10, 0}, {60, 10, 0}, 0}, {{10, 10, 0}, {60, 10, 0}, 1}, {{-400, 5, 0}, {1, 2, 0}, 0},
        {{900, -30, 0}, {2, 1, 0}, 1}}},
  };
  const struct {
    const char* name;
    double thickness;
    uint16_t flags;
    uint16_t type;
  } entities[] = {{"a flat text", 0, 0, kHctEntText},
                  {"a text with thickness", 2.5, 0, kHctEntText},
                  {"a text in its own system", 0, kHctEntFlagExtruded, kHctEntText},
                  {"a dimension's text in the dimension's own system", 0, kHctEntFlagExtruded, kHctEntDimension}};
  HctViewState* root = hctViewOf(view->root);
  ASSERT_NE(root, nullptr);
  const struct {
    const char* name;
    bool sheet;
    uint64_t skipMask;
  } layouts[] = {{"model space", false, 0},
                 {"viewports", true, 0},
                 {"viewports, record 0 skipped", true, 1},
                 {"the first viewport drawn alone", true, 5},
                 {"the second viewport drawn alone", true, 3}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    if (layout.sheet) {
      useSheetWithTwoViewports(layout.skipMask);
      for (int i = 1; i < 3; ++i) other[i] = other[0];
    }
    for (const auto& e : entities) {
      entity.thickness = e.thickness;
      entity.flags = e.flags;
      entity.type = e.type;
      entity.extrusion = e.flags != 0 ? HctPoint3d{0.6, 0, 0.8} : HctPoint3d{0, 0, 1};
      for (const uint8_t gathered : {0, 1}) {
        root->extentsGathered = gathered;
        for (const auto& text : texts) {
          SCOPED_TRACE(std::string(e.name) + ", " + text.name + (gathered ? ", bounds gathered before" : ""));
          const Measured one = draw(false, text.strokes);
          const Measured scoped = draw(true, text.strokes);
          EXPECT_EQ(scoped.boundsBits, one.boundsBits);
          EXPECT_EQ(scoped.widenings, one.widenings);
          EXPECT_EQ(scoped.ticks, one.ticks);
          EXPECT_EQ(scoped.calls, one.calls);
          EXPECT_EQ(scoped.previousStartBits, one.previousStartBits);
          EXPECT_EQ(scoped.lastSequence, one.lastSequence);
          EXPECT_EQ(scoped.restartPending, one.restartPending);
        }
      }
    }
  }
}

TEST_F(MeasuredGlyphStrokes, TheBoundsAreThoseOfTheStrokesDrawnOneByOne) { expectScopedAsOneByOne(); }

TEST_F(MeasuredGlyphStrokes, DrawnStrokesReachTheHostAsWhenDrawnOneByOne) {
  hctRenderState()->measuringPass = 0;
  expectScopedAsOneByOne();
}

}  // namespace measured_glyph_strokes
