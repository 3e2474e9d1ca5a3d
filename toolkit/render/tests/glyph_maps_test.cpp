// The shortcuts of the glyph path against the long forms they stand for, bit for bit: a
// TrueType glyph's text box from its placed hull's box in one pass against the widening point
// by point, a text box widened by a mapped point against the point mapped by
// hctTransformPoint, and an MText glyph's matrices from the rows kept in the pass against the
// full products.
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
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/tests/record_matrix.h"
#include "toolkit/render/tests/text_render_support.h"

namespace {

using text_render::TextRenderTest;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult sameBox(const HctTextBox& a, const HctTextBox& b) {
  const double pa[4] = {a.min.x, a.min.y, a.max.x, a.max.y};
  const double pb[4] = {b.min.x, b.min.y, b.max.x, b.max.y};
  for (int i = 0; i < 4; ++i) {
    if (!sameBits(pa[i], pb[i]))
      return ::testing::AssertionFailure() << "corner value " << i << ": " << pa[i] << " against " << pb[i];
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameMatrix(const HctMatrix& a, const HctMatrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!sameBits(a.m[r][c], b.m[r][c]))
        return ::testing::AssertionFailure() << "m[" << r << "][" << c << "]: " << a.m[r][c] << " against "
                                             << b.m[r][c];
  return ::testing::AssertionSuccess();
}

// Hands out the hull set before each call; no outline.
struct HullGlyphs {
  static inline std::vector<double> hull;
  static int32_t outline(uint32_t, HctTextFrame*, HctFontRequest*, int32_t, HctGlyphShape* shape, void*) {
    *shape = HctGlyphShape{600, kHctGlyphFill, nullptr, 0, nullptr, 0, hull.data(),
                           static_cast<int32_t>(hull.size() / 2)};
    return 0;
  }
};

// The long form: every hull point placed at the pen and scale; under a map that keeps the
// axes the box is widened by the two far corners of the finite placed points' box (the first
// of equal values kept), under another by every finite placed point (without a map nothing is
// widened).
HctTextBox widenedByPlacedHull(const std::vector<double>& hull, double penX, double penY, double scale,
                               const HctMatrix* matrix, HctTextBox box) {
  if (matrix == nullptr) return box;
  const bool keepsAxes = matrix->m[1][0] == 0.0 && matrix->m[0][1] == 0.0 && std::isfinite(matrix->m[2][0]) &&
                         std::isfinite(matrix->m[2][1]);
  bool any = false;
  HctPoint3d low{}, high{};
  for (size_t i = 0; i + 1 < hull.size(); i += 2) {
    const HctPoint3d p{penX + scale * hull[i], penY + scale * hull[i + 1], 0};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!keepsAxes) {
      hctExtendTextBoxByPoint(p, &box, matrix);
    } else if (!any) {
      low = high = p;
    } else {
      low = {std::min(low.x, p.x), std::min(low.y, p.y), 0};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), 0};
    }
    any = true;
  }
  if (any && keepsAxes) hctExtendTextBox(low, high, &box, matrix);
  return box;
}

HctMatrix scaleMatrix(double sx, double sy, double tx, double ty) { return recordMatrix(sx, 0, 0, sy, tx, ty); }

using GlyphMaps = TextRenderTest;

TEST_F(GlyphMaps, AGlyphsTextBoxIsTheBoxOfEveryPlacedHullPoint) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<std::vector<double>> hulls = {
      {0, 0, 500, 0, 500, 1000, 0, 1000},
      {12.5, -210, 480, -3, 610.25, 720, 300, 1012, -40, 500},
      {-0.0, 5, 0.0, -0.0, 7, 0.0, 3, -2},
      {tiny, 1, -0.0, 2, 3, tiny},
      {tiny, -1, -0.0, -2, 3, tiny},
      {100, kNan, 200, 300, kInf, 50, 250, -kInf, 40, 60},
      {1e308, 1, -1e308, 2, 5, 1e308},
      {250, 250},
      {kNan, kNan},
      {},
  };
  const struct {
    double penX, penY, scale;
  } placements[] = {{0, 0, 1}, {-0.0, -0.0, 1}, {3.5, -2.25, 1}, {-1234.5, 777, 0.37}, {0, 0, 1e-300},
                    {1e300, 0, 10}, {-0.0, 0, 1e-10}, {kNan, 4, 1}};
  const HctMatrix identity = scaleMatrix(1, 1, 0, 0);
  const HctMatrix scaled = scaleMatrix(0.01, 0.02, 5, -7);
  const HctMatrix mirrored = scaleMatrix(-0.01, 0.01, 0, 0);
  // Keeps the sign of a zero through the map.
  HctMatrix signs = scaleMatrix(1, 1, -0.0, -0.0);
  signs.m[2][0] = signs.m[2][1] = -1;
  HctMatrix turned = scaleMatrix(0.6, 0.6, 1, 2);
  turned.m[0][1] = 0.8;
  turned.m[1][0] = -0.8;
  const struct {
    const char* name;
    const HctMatrix* matrix;
  } maps[] = {{"none", nullptr},          {"identity", &identity}, {"scaled", &scaled},
              {"mirrored", &mirrored},   {"signs", &signs},       {"turned", &turned}};
  HctTextBox empty;
  hctTextBoxReset(&empty);
  HctTextBox started = empty;
  hctExtendTextBoxByPoint({-0.0, 0.0, 0}, &started, nullptr);

  hctSetGlyphOutlineProc(HullGlyphs::outline);
  HctFont font{};
  font.fontKind = kHctFontTrueType;
  for (size_t h = 0; h < hulls.size(); ++h) {
    HullGlyphs::hull = hulls[h];
    // Asked every time, and kept while an MText is drawn (the box then placed from the hull's own).
    for (const bool kept : {false, true}) {
      const std::unique_ptr<HctGlyphHullScope> scope = kept ? std::make_unique<HctGlyphHullScope>() : nullptr;
      for (const auto& at : placements) {
        for (const auto& map : maps) {
          for (const HctTextBox& before : {empty, started}) {
            SCOPED_TRACE("hull " + std::to_string(h) + ", pen " + std::to_string(at.penX) + ", " +
                         std::to_string(at.penY) + " scale " + std::to_string(at.scale) + ", map " + map.name +
                         (kept ? ", kept" : ""));
            HctStrokeState state{};
            state.penX = at.penX;
            state.penY = at.penY;
            state.scaleX = state.scaleY = at.scale;
            HctTextBox box = before;
            hctDrawTrueTypeChar(&state, 'A', &font, drawing, nullptr, 0, &box, map.matrix, 0, 0);
            EXPECT_TRUE(sameBox(box, widenedByPlacedHull(hulls[h], at.penX, at.penY, at.scale, map.matrix, before)));
          }
        }
      }
    }
  }
  hctSetGlyphOutlineProc(nullptr);
}

// The box takes x and y of the point mapped as hctTransformPoint maps it (w 1), whatever the
// matrix holds.
TEST(GlyphBoxPoint, TheBoxIsWidenedByThePointMappedAsTransformPointMapsIt) {
  HctMatrix perspective = scaleMatrix(3, -0.5, 1e10, -0.0);
  perspective.m[0][3] = 0.25;
  perspective.m[2][0] = kInf;
  perspective.m[1][2] = kNan;
  HctMatrix turned = scaleMatrix(0.6, 0.6, 1, 2);
  turned.m[0][1] = 0.8;
  turned.m[1][0] = -0.8;
  turned.m[2][1] = -1;
  const HctMatrix matrices[] = {scaleMatrix(1, 1, 0, 0), scaleMatrix(-0.0, 0.0, -0.0, -0.0), turned, perspective};
  const HctPoint3d points[] = {{0, 0, 0}, {-0.0, -0.0, -0.0}, {1.5, -2.25, 3}, {1e308, 1e308, 0}, {kNan, 1, 0},
                               {2, kInf, -kInf}};
  for (size_t m = 0; m < std::size(matrices); ++m) {
    for (const HctPoint3d& p : points) {
      HctTextBox box;
      hctTextBoxReset(&box);
      hctExtendTextBoxByPoint(p, &box, &matrices[m]);
      HctPoint4d mapped;
      hctTransformPoint({p.x, p.y, p.z, 1.0}, matrices[m], &mapped);
      HctTextBox expected;
      hctTextBoxReset(&expected);
      expected.min.x = std::min(expected.min.x, mapped.x);
      expected.min.y = std::min(expected.min.y, mapped.y);
      expected.max.x = std::max(expected.max.x, mapped.x);
      expected.max.y = std::max(expected.max.y, mapped.y);
      EXPECT_TRUE(sameBox(box, expected)) << "matrix " << m << ", point " << p.x << ", " << p.y << ", " << p.z;
    }
  }
}

// The glyph matrix as hctMTextGlyph made it before the rows were kept: hctTextLineMatrix on
// the identity, then the product with the frame and with each view's matrix.
HctMatrix fullGlyphMatrix(const HctMTextState& state, const HctPoint3d& origin) {
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  return hctTextLineMatrix(identity, origin, 0, state.obliqueAngle, state.widthFactor * state.unitScale,
                           state.unitScale);
}

TEST_F(GlyphMaps, MTextGlyphMatricesFromKeptRowsEqualTheFullProducts) {
  HctViewState* view = hctViewOf(drawing);
  view->recordCount = 3;
  view->records[1].matrix = scaleMatrix(2.5, 2.5, -300, 41.75);
  HctMatrix turned = scaleMatrix(0.6, 0.6, 1e5, -3);
  turned.m[0][1] = 0.8;
  turned.m[1][0] = -0.8;
  turned.m[2][2] = 0.5;
  view->records[2].matrix = turned;
  HctMatrix frame = scaleMatrix(1.0 / 3, 1.0 / 3, 1234.5678, -0.1);
  frame.m[0][1] = 0.25;
  frame.m[2][0] = 0.125;

  const struct {
    double widthFactor, oblique, unitScale;
  } states[] = {{1, 0, 0.01}, {0.8, 0.2, 0.01}, {0.8, 0.2, 0.01}, {1.3, -0.26, 0.003}, {1, 0, 0.01}};
  const HctPoint3d origins[] = {{0, 0, 0}, {-0.0, -0.0, 0}, {-0.0, 5, -0.0}, {3, 4, kNan}, {12.75, -3.5, 0}, {1e15, 1e-12, 0}, {kNan, 2, 0},
                                {kInf, 0, 0}, {0.1, 0.2, 0}};

  for (const bool kept : {true, false}) {
    HctMatrix matrices[6];
    HctMTextPass pass{};
    pass.drawing = drawing;
    pass.frame = frame;
    pass.view = view;
    pass.recordCount = 3;
    pass.matrices = matrices;
    pass.maps.views = kept ? matrices + 3 : nullptr;
    for (size_t s = 0; s < std::size(states); ++s) {
      HctMTextState state{};
      state.widthFactor = states[s].widthFactor;
      state.obliqueAngle = states[s].oblique;
      state.unitScale = states[s].unitScale;
      for (const HctPoint3d& origin : origins) {
        SCOPED_TRACE("state " + std::to_string(s) + ", origin " + std::to_string(origin.x) + ", " +
                     std::to_string(origin.y) + (kept ? ", rows kept" : ", no room for rows"));
        const HctMatrix local = hctMTextGlyphMatrix(&pass, state, origin);
        const HctMatrix expected = fullGlyphMatrix(state, origin);
        ASSERT_TRUE(sameMatrix(local, expected));
        hctMTextViewMatrices(&pass, local);
        HctMatrix world;
        hctMatrixMultiply(expected, frame, &world);
        for (int32_t i = 0; i < 3; ++i) {
          HctMatrix product;
          hctMatrixMultiply(world, view->records[i].matrix, &product);
          EXPECT_TRUE(sameMatrix(matrices[i], product)) << "view " << i;
        }
        // Something else may use the per-view matrices between glyphs (lines, stacks).
        for (int32_t i = 0; i < 3; ++i) matrices[i] = scaleMatrix(kNan, kNan, kNan, kNan);
      }
    }
  }
}

}  // namespace
