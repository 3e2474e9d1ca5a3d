// A TrueType glyph drawn while the hulls are kept (an MText's scope) against the same glyph
// drawn while nothing is kept: the device calls, the text box, the pen and the ticks are the
// same, and a glyph whose kept hull lies beyond every record's clip is drawn without its
// outline being asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/font.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/text/glyph_stroker.h"

namespace glyph_pass_over {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One glyph: rings at the origin as x, y pairs, placed at the frame's pen when the outline is
// asked for; its hull is every finite point of its rings of three points or more (whose box
// is the box of their convex hull). Counts the calls that ask for the outline.
struct HulledGlyph {
  static inline std::vector<std::vector<double>> rings;
  static inline std::vector<double> hull;
  static inline int32_t kind = kHctGlyphFill;
  static inline int outlineCalls = 0;
  static inline std::vector<double> points;
  static inline std::vector<int32_t> counts;

  static void use(std::vector<std::vector<double>> glyphRings, int32_t glyphKind) {
    rings = std::move(glyphRings);
    kind = glyphKind;
    hull.clear();
    for (const std::vector<double>& ring : rings) {
      for (size_t i = 0; ring.size() >= 6 && i + 1 < ring.size(); i += 2)
        if (std::isfinite(ring[i]) && std::isfinite(ring[i + 1])) hull.insert(hull.end(), {ring[i], ring[i + 1]});
    }
  }

  static int32_t outline(uint32_t, HctTextFrame* frame, HctFontRequest*, int32_t wants, HctGlyphShape* shape,
                         void*) {
    *shape = HctGlyphShape{700, kind, nullptr, 0, nullptr, 0, nullptr, 0};
    if ((wants & kHctGlyphWantOutline) != 0) {
      ++outlineCalls;
      points.clear();
      counts.clear();
      for (const std::vector<double>& ring : rings) {
        counts.push_back(static_cast<int32_t>(ring.size() / 2));
        for (size_t i = 0; i + 1 < ring.size(); i += 2) points.insert(points.end(), {frame->penX + ring[i], frame->penY + ring[i + 1]});
      }
      shape->points = points.data();
      shape->pointCount = static_cast<int32_t>(points.size() / 2);
      shape->ringCounts = counts.data();
      shape->ringCount = static_cast<int32_t>(counts.size());
    }
    if ((wants & kHctGlyphWantHull) != 0) {
      shape->hull = hull.data();
      shape->hullCount = static_cast<int32_t>(hull.size() / 2);
    }
    return 0;
  }
};

// Logs each glyph the glyph procedure is handed with its device points.
RecordingDevice* gLog = nullptr;
void logGlyphFill(const HctGlyphInstance* glyph, const HctDevicePoint* points, const int32_t* counts,
                  int32_t ringCount, void* user) {
  std::vector<int32_t> values{static_cast<int32_t>(glyph->code), ringCount};
  const HctDevicePoint* p = points;
  for (int32_t r = 0; r < ringCount; ++r)
    for (int32_t i = 0; i < counts[r]; ++i, ++p) values.insert(values.end(), {p->x, p->y});
  if (gLog) gLog->record("glyphFill", values, user);
}

// What drawing a glyph left behind.
struct Drawn {
  std::string calls;
  std::vector<uint64_t> boxBits;
  uint64_t penBits;
  uint64_t ticks;
  int outlineCalls;
  std::vector<uint64_t> boundsBits;  // the output bounds gathered
};

class GlyphPassOver : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startInPlanView(kHctEntMText);
    hctSetGlyphOutlineProc(HulledGlyph::outline);
    hctSetGlyphFillProc(logGlyphFill);
    gLog = &device;
    std::strcpy(font.trueTypeRequest.fileName, "hulled.ttf");
    std::strcpy(font.trueTypeRequest.faceName, "Hulled");
    font.fontKind = kHctFontTrueType;
  }
  void TearDown() override {
    gLog = nullptr;
    hctSetGlyphFillProc(nullptr);
    hctSetGlyphOutlineProc(nullptr);
    CurrentEntityTest::TearDown();
  }

  // The glyph measured (its hull asked for and, in a scope, kept), then drawn at the pen.
  Drawn measureAndDraw(bool kept, double penX, double penY, double scale, const HctMatrix& boxMatrix) {
    const std::unique_ptr<HctGlyphHullScope> scope = kept ? std::make_unique<HctGlyphHullScope>() : nullptr;
    HctViewState* root = hctViewOf(view->root);
    HctStrokeState state{};
    state.scaleX = state.scaleY = scale;
    HctTextBox box;
    for (const uint8_t drawFlag : {0, 1}) {
      state.penX = penX;
      state.penY = penY;
      hctTextBoxReset(&box);
      if (drawFlag != 0) {
        device.clear();
        HulledGlyph::outlineCalls = 0;
        // The tick procedure called at the same count of primitives; no pen known from before.
        view->tickCounter = 0;
        hctRenderState()->penKnown = 0;
        root->boundsMinX = root->boundsMinY = HUGE_VAL;
        root->boundsMaxX = root->boundsMaxY = -HUGE_VAL;
      }
      const uint64_t ticks = hctTicksCounted();
      hctDrawTrueTypeChar(&state, 'A', &font, &drawing, matrices, 0, &box, &boxMatrix, 0, drawFlag);
      if (drawFlag != 0)
        return Drawn{device.text(),
                     {bitsOf(box.min.x), bitsOf(box.min.y), bitsOf(box.max.x), bitsOf(box.max.y)},
                     bitsOf(state.penX),
                     hctTicksCounted() - ticks,
                     HulledGlyph::outlineCalls,
                     {bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX),
                      bitsOf(root->boundsMaxY)}};
    }
    return {};
  }

  HctFont font{};
};

// The record matrix of the map x' = a x + c y + e, y' = b x + d y + f.
HctMatrix recordMatrix(double a, double b, double c, double d, double e, double f) {
  static constexpr int kCells[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {3, 0}, {3, 1}};
  const double v[6] = {a, b, c, d, e, f};
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  for (int i = 0; i < 6; ++i) m.m[kCells[i][0]][kCells[i][1]] = v[i];
  return m;
}

TEST_F(GlyphPassOver, AGlyphDrawnFromItsKeptHullIsDrawnAsWhenNothingIsKept) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* name;
    std::vector<std::vector<double>> rings;
    int32_t kind;
  } glyphs[] = {
      {"a square", {{0, 0, 50, 0, 50, 100, 0, 100}}, kHctGlyphFill},
      {"a triangle", {{0, 0, 60, 0, 30, 90}}, kHctGlyphFill},
      {"a ring with a hole", {{0, 0, 80, 0, 80, 80, 0, 80}, {20, 20, 20, 60, 60, 60, 60, 20}}, kHctGlyphFill},
      {"three equal points", {{5, 5, 5, 5, 5, 5}}, kHctGlyphFill},
      {"zeros of both signs", {{-0.0, -0.0, 40, 0.0, 40, -0.0, tiny, 30}}, kHctGlyphFill},
      {"rings of one and two points beside a triangle", {{3, 3}, {0, 0, 9, 9}, {0, 0, 20, 0, 10, 20}}, kHctGlyphFill},
      {"a point not a number", {{0, 0, 50, 0, kNan, 50, 50, 100, 0, 100}}, kHctGlyphFill},
      {"an infinite point", {{0, 0, 50, 0, kInf, 50, 0, 100}}, kHctGlyphFill},
      {"huge coordinates", {{-1e300, 0, 1e300, 0, 0, 1e300}}, kHctGlyphFill},
      {"a stroked square", {{0, 0, 50, 0, 50, 100, 0, 100}}, kHctGlyphStroke},
      {"no rings", {}, kHctGlyphFill},
  };
  const struct {
    const char* name;
    double x, y;
    bool beyond[2];  // a square at the pen lies beyond the rectangle, the triangle (identity map)
  } pens[] = {
      {"inside", 100, 100, {false, false}},
      {"beyond the right edge", 5000, 100, {true, true}},
      {"beyond the left edge", -5000, 100, {true, true}},
      {"above", 100, 5000, {true, true}},
      {"below", 100, -5000, {true, true}},
      {"across the right edge", 980, 100, {false, true}},
      {"within a unit of the left edge", -50.5, 100, {false, false}},
      {"just beyond a unit of the left edge", -51.5, 100, {true, true}},
      {"at -0", -0.0, -0.0, {false, false}},
      {"far beyond", 1e300, 0, {true, true}},
  };
  const struct {
    const char* name;
    HctMatrix m;
  } maps[] = {
      {"identity", recordMatrix(1, 0, 0, 1, 0, 0)},
      {"mirrored", recordMatrix(-1, 0, 0, 1, 1000, 0)},
      {"turned", recordMatrix(0, 1, -1, 0, 1000, 0)},
      {"slanted and scaled", recordMatrix(0.5, 0.25, 0.125, 2, 10, -20)},
      {"with a perspective row", [] {
         HctMatrix m = recordMatrix(1, 0, 0, 1, 0, 0);
         m.m[0][3] = 0.001;
         m.m[2][0] = 3;
         return m;
       }()},
  };
  // Text boxes taken along the axes, and turned.
  const HctMatrix boxMatrices[] = {recordMatrix(0.5, 0, 0, 0.5, 0, 0), recordMatrix(0.6, 0.8, -0.8, 0.6, 3, 4)};
  HctViewState* root = hctViewOf(view->root);
  ASSERT_NE(root, nullptr);
  for (const bool triangleClip : {false, true}) {
   for (const uint8_t gathered : {0, 1}) {
    // The record's rectangle alone, or a triangle below the line x + y = 800 within it; the
    // output bounds gathered from the fills (no glyph is passed over by its box then) or not.
    if (triangleClip && gathered == 0) pushClipRing(view, {{0, 0, 0}, {800, 0, 0}, {0, 800, 0}});
    root->extentsGathered = gathered;
    for (const auto& glyph : glyphs) {
      HulledGlyph::use(glyph.rings, glyph.kind);
      for (const auto& pen : pens) {
        for (const auto& map : maps) {
          for (const double scale : {1.0, 2.5}) {
            for (const HctMatrix& boxMatrix : boxMatrices) {
              SCOPED_TRACE(std::string(glyph.name) + ", pen " + pen.name + ", map " + map.name + ", scale " +
                           std::to_string(scale) + (triangleClip ? ", triangle clip" : ", rectangle clip") +
                           (gathered ? "" : ", bounds being gathered") +
                           (&boxMatrix == boxMatrices ? "" : ", turned text box"));
              matrices[0] = map.m;
              const Drawn plain = measureAndDraw(false, pen.x, pen.y, scale, boxMatrix);
              const Drawn kept = measureAndDraw(true, pen.x, pen.y, scale, boxMatrix);
              EXPECT_EQ(kept.calls, plain.calls);
              EXPECT_EQ(kept.boxBits, plain.boxBits);
              EXPECT_EQ(kept.penBits, plain.penBits);
              EXPECT_EQ(kept.ticks, plain.ticks);
              EXPECT_EQ(kept.boundsBits, plain.boundsBits);
              EXPECT_EQ(plain.outlineCalls, 1);
              if (std::string(glyph.name) == "a square" && std::string(map.name) == "identity" && scale == 1.0) {
                EXPECT_EQ(kept.outlineCalls, pen.beyond[triangleClip] && gathered ? 0 : 1);
              }
            }
          }
        }
      }
    }
   }
  }
}

}  // namespace glyph_pass_over
