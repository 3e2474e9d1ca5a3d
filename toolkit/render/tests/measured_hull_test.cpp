// A TrueType glyph in a measuring pass, its hull taken into the bounds without filling it
// against the hull filled: the output bounds gathered are the same bits, widened as often,
// with the same ticks, text box and pen, wherever the glyph lies and however its record maps
// it, also where a text's scope found the view's facts once for all its glyphs; the host sees
// the hull's fill only where it is filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/font.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/record_matrix.h"
#include "toolkit/text/glyph_stroker.h"

namespace measured_hull {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One glyph whose hull is the given x, y pairs (the measuring pass asks for nothing else).
struct HullGlyph {
  static inline std::vector<double> hull;
  static inline int32_t kind = kHctGlyphFill;

  static int32_t outline(uint32_t, HctTextFrame*, HctFontRequest*, int32_t wants, HctGlyphShape* shape, void*) {
    *shape = HctGlyphShape{650, kind, nullptr, 0, nullptr, 0, nullptr, 0};
    if ((wants & kHctGlyphWantHull) != 0) {
      shape->hull = hull.data();
      shape->hullCount = static_cast<int32_t>(hull.size() / 2);
    }
    return 0;
  }
};

// What measuring a text of three glyphs left behind.
struct Measured {
  std::vector<uint64_t> boundsBits;
  uint64_t widenings;
  uint64_t ticks;
  std::vector<uint64_t> boxBits;
  uint64_t penBits;
  std::string calls;
};

class MeasuredHull : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntText);
    hctSetGlyphOutlineProc(HullGlyph::outline);
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    std::strcpy(font.trueTypeRequest.fileName, "hull.ttf");
    std::strcpy(font.trueTypeRequest.faceName, "Hull");
    font.fontKind = kHctFontTrueType;
    hctRenderState()->measuringPass = 1;
  }
  void TearDown() override {
    hctRenderState()->measuringPass = 0;
    hctUseMeasuredRings(true);
    hctSetGlyphOutlineProc(nullptr);
    CurrentEntityTest::TearDown();
  }

  // Three glyphs from the pen at the scale, measured into fresh bounds, the hull filled or not,
  // within a text's measured-ring scope or not.
  Measured measure(bool shortcut, double penX, double penY, double scale, bool scoped = false) {
    hctUseMeasuredRings(shortcut);
    HctViewState* root = clearGatheredBounds();
    device.clear();
    std::optional<HctMeasuredRingScope> scope;
    if (scoped) scope.emplace(&drawing);
    HctStrokeState state{};
    state.scaleX = state.scaleY = scale;
    state.penX = penX;
    state.penY = penY;
    HctTextBox box;
    hctTextBoxReset(&box);
    const HctMatrix boxMatrix = recordMatrix(0.5, 0, 0, 0.5, 0, 0);
    const uint64_t widenings = hctBoundsWidenings(), ticks = hctTicksCounted();
    for (int i = 0; i < 3; ++i) hctDrawTrueTypeChar(&state, 'A', &font, &drawing, matrices, 0, &box, &boxMatrix, 0, 1);
    return Measured{{bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
                     bitsOf(root->boundsMaxY)},
                    hctBoundsWidenings() - widenings,
                    hctTicksCounted() - ticks,
                    {bitsOf(box.min.x), bitsOf(box.min.y), bitsOf(box.max.x), bitsOf(box.max.y)},
                    bitsOf(state.penX),
                    device.text()};
  }

  HctFont font{};
};

TEST_F(MeasuredHull, TheBoundsAreThoseOfTheFilledHull) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* name;
    std::vector<double> hull;
    int32_t kind;
  } glyphs[] = {
      {"a square", {0, 0, 50, 0, 50, 100, 0, 100}, kHctGlyphFill},
      {"a slanted quadrilateral", {3.25, -7.5, 61.125, 2, 40.5, 95.75, -12.5, 70}, kHctGlyphFill},
      {"zeros of both signs", {-0.0, -0.0, 40, 0.0, 40, -0.0, tiny, 30}, kHctGlyphFill},
      {"a zero above a lower point", {-0.0, 10, 50, -10, 50, 100}, kHctGlyphFill},
      {"three equal points", {5, 5, 5, 5, 5, 5}, kHctGlyphFill},
      {"two points", {0, 0, 9, 9}, kHctGlyphFill},
      {"a point not a number", {0, 0, 50, 0, kNan, 50, 0, 100}, kHctGlyphFill},
      {"huge coordinates", {-1e300, 0, 1e300, 0, 0, 1e300}, kHctGlyphFill},
      {"a stroked square", {0, 0, 50, 0, 50, 100, 0, 100}, kHctGlyphStroke},
  };
  const double turn = std::numbers::pi / 7;
  const struct {
    const char* name;
    HctMatrix m;
  } maps[] = {
      {"identity", recordMatrix(1, 0, 0, 1, 0, 0)},
      {"turned a quarter", recordMatrix(0, 1, -1, 0, 1000, 0)},
      {"turned a seventh of a half turn", recordMatrix(std::cos(turn), std::sin(turn), -std::sin(turn),
                                                      std::cos(turn), 310.5, -20.25)},
      {"mirrored", recordMatrix(-1, 0, 0, 1, 1000, 0)},
      {"mirrored in y, scaled", recordMatrix(0.37, 0, 0, -2.9, 12.5, 800.125)},
      {"scaled to nothing across", recordMatrix(0, 0, 0, 1.5, 17, 3)},
      {"obliqued", recordMatrix(0.5, 0, 0.26794919243112275, 0.5, 10, -20)},
      {"turned and scaled past the largest double at the far pens",
       recordMatrix(1e10 * std::cos(turn), 1e10 * std::sin(turn), -1e10 * std::sin(turn), 1e10 * std::cos(turn), 0,
                    0)},
      {"a block's placement in a zoom", recordMatrix(0.013, 0, 0, 0.013, -0.4375, 1e-3)},
      {"through the origin", recordMatrix(1, 0, 0, 1, -100, -100)},
      // Every addend of x' is -0 for the zero above, +0 comes of the y below it.
      {"of negative zeros", [] {
         HctMatrix m = recordMatrix(1, 0, -0.0, 1, -0.0, 0);
         m.m[2][0] = -0.0;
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
    double x, y;
  } pens[] = {{"inside", 100, 100}, {"far outside", -5e4, 7e5}, {"at -0", -0.0, -0.0}, {"at 1e300", 1e300, 1e300}};
  HctViewState* root = hctViewOf(view->root);
  ASSERT_NE(root, nullptr);
  for (const bool clipped : {false, true}) {
    // A clipped viewport: a triangle within the record's rectangle.
    if (clipped) pushClipRing(view, {{0, 0, 0}, {800, 0, 0}, {0, 800, 0}});
    for (const uint8_t gathered : {0, 1}) {
      root->extentsGathered = gathered;
      for (const auto& glyph : glyphs) {
        HullGlyph::hull = glyph.hull;
        HullGlyph::kind = glyph.kind;
        for (const auto& map : maps) {
          matrices[0] = map.m;
          for (const auto& pen : pens) {
            for (const double scale : {1.0, 2.5}) {
              SCOPED_TRACE(std::string(glyph.name) + ", map " + map.name + ", pen " + pen.name + ", scale " +
                           std::to_string(scale) + (clipped ? ", clipped" : "") +
                           (gathered ? ", bounds gathered before" : ""));
              const Measured filled = measure(false, pen.x, pen.y, scale);
              for (const bool scoped : {false, true}) {
                SCOPED_TRACE(scoped ? "in a text's scope" : "alone");
                const Measured taken = measure(true, pen.x, pen.y, scale, scoped);
                EXPECT_EQ(taken.boundsBits, filled.boundsBits);
                EXPECT_EQ(taken.widenings, filled.widenings);
                EXPECT_EQ(taken.ticks, filled.ticks);
                EXPECT_EQ(taken.boxBits, filled.boxBits);
                EXPECT_EQ(taken.penBits, filled.penBits);
              }
            }
          }
        }
      }
    }
  }
}

// Where the shortcut serves, the host's measuring device is handed nothing for the hulls,
// also where the record turns the glyph; where a procedure sees every entity, the hull is
// filled.
TEST_F(MeasuredHull, TheHullIsFilledWhereTheShortcutDoesNotServe) {
  HullGlyph::hull = {0, 0, 50, 0, 50, 100, 0, 100};
  HullGlyph::kind = kHctGlyphFill;
  const Measured filled = measure(false, 100, 100, 1);
  EXPECT_NE(filled.calls, "");
  EXPECT_EQ(filled.ticks, 3u);
  EXPECT_EQ(measure(true, 100, 100, 1).calls, "");

  matrices[0] = recordMatrix(0, 1, -1, 0, 1000, 0);
  EXPECT_NE(measure(false, 100, 100, 1).calls, "");
  EXPECT_EQ(measure(true, 100, 100, 1).calls, "");

  hctMatrixSetIdentity(&matrices[0]);
  hctSetEntityDrawProc([](HctEntityHeader*, void*, int16_t, HctLinetypeRecord*, HctPlotStyle*, void*) {});
  EXPECT_EQ(measure(true, 100, 100, 1).calls, filled.calls);
}

}  // namespace measured_hull
