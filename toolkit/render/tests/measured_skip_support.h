// What the tests of the measuring pass's skips share: glyphs whose hulls are kept, the bounds
// gathered before a drawing, what one measuring of it leaves behind, and the comparison of a
// pass that leaves drawings out with one that draws them all.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/render/device_procs.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/render/tests/text_render_support.h"
#include "toolkit/render/view_setup.h"

namespace measured_skip {

// Bounds gathered before a drawing: as fractions of the box its own drawing gathers (0 its
// low side, 1 its high side), or device units where absolute; none where x0 > x1.
struct BoundsCase {
  const char* name;
  double x0, y0, x1, y1;
  bool absolute = false;
};

// What one measuring left behind: the bounds' bits, the primitives counted for the tick
// procedure and the drawings left out.
struct Gathered {
  std::vector<uint64_t> boundsBits;
  uint64_t ticks;
  uint64_t skipped;
};

// Glyphs of different hulls and advances: "A" a square on the baseline, "g" reaching below
// it, "W" reaching back before its pen, "-" moving the pen back, " " with no hull, "i" a
// hull of one odd point and two others close by, "|" a hull of two points, "&" a triangle
// with a point not finite, "$" a square to be stroked; the host has no "X" (its answer
// fails); every other code's hull is a triangle or more, filled.
struct SkipGlyphs {
  static inline int calls = 0;
  static int32_t outline(uint32_t code, HctTextFrame*, HctFontRequest*, int32_t wants, HctGlyphShape* shape, void*) {
    ++calls;
    static const std::vector<double> square = {0, 0, 500, 0, 500, 700, 0, 700};
    static const std::vector<double> descender = {40, -210.3, 480, -210.3, 460, 520, 20, 500};
    static const std::vector<double> wide = {-130.7, 0, 910.1, 0, 390, 690.5};
    static const std::vector<double> dash = {10, 300, 240, 300, 240, 360, 10, 360};
    static const std::vector<double> odd = {100.000000000001, 0.1, 100.3, 600.7, 99.9, 600.3};
    static const std::vector<double> bar = {50, 0, 50, 700};
    static const std::vector<double> spoilt = {0, 0, 400, std::numeric_limits<double>::quiet_NaN(), 300, 600};
    const std::vector<double>* hull = &square;
    double advance = 600;
    int32_t kind = kHctGlyphFill;
    switch (code) {
      case 'g': hull = &descender; advance = 550.25; break;
      case 'W': hull = &wide; advance = 930; break;
      case '-': hull = &dash; advance = -250; break;
      case 'i': hull = &odd; advance = 200.125; break;
      case ' ': hull = nullptr; advance = 300; break;
      case '|': hull = &bar; advance = 100; break;
      case '&': hull = &spoilt; advance = 450; break;
      case '$': kind = kHctGlyphStroke; break;
      case 'X': return 1;
      default: break;
    }
    *shape = HctGlyphShape{advance, kind, nullptr, 0, nullptr, 0, nullptr, 0};
    if ((wants & kHctGlyphWantHull) != 0 && hull != nullptr) {
      shape->hull = hull->data();
      shape->hullCount = static_cast<int32_t>(hull->size() / 2);
    }
    return 0;
  }
  static inline int fontRequests = 0;
  static void trueTypeFont(HctFontRequest* request, void*) {
    ++fontRequests;
    request->found = 1;
  }
};

inline int32_t neverStop(void*) { return 0; }

// A text drawing whose TrueType glyphs come from SkipGlyphs, never stopped and with no entity
// procedures, with an upright and a vertical style of that font.
class TrueTypeSkipTest : public text_render::TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    hctSetGlyphOutlineProc(SkipGlyphs::outline);
    hctSetTrueTypeFontProc(SkipGlyphs::trueTypeFont);
    hctSetStopProc(neverStop);
    hctSetEntityFilterProc(nullptr);
    hctSetEntityDrawProc(nullptr);
    upright = addStyle("TT", "skip.ttf");
    standing = addStyle("TTV", "skip.ttf", "", kHctStyleVertical);
  }
  void TearDown() override {
    hctSetStopProc(nullptr);
    hctSetGlyphOutlineProc(nullptr);
    TextRenderTest::TearDown();
  }

  HctHandle upright{}, standing{};
};

// A block's transform: scaled, turned and moved, mirrored in x where asked.
inline HctMatrix blockMatrix(double scale, double turn, double dx, double dy, bool mirrored) {
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  const double c = std::cos(turn) * scale, s = std::sin(turn) * scale;
  m.m[0][0] = mirrored ? -c : c;
  m.m[0][1] = mirrored ? -s : s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  m.m[3][0] = dx;
  m.m[3][1] = dy;
  return m;
}

inline void resetBounds(HctViewState* root) {
  root->boundsMinX = root->boundsMinY = 1e300;
  root->boundsMaxX = root->boundsMaxY = -1e300;
}

// The bounds made again as earlier gives them, from the box (x, y) to (x + w, y + h) the
// drawing's own measuring gathered.
inline void setEarlierBounds(HctViewState* root, const BoundsCase& earlier, double x, double y, double w, double h) {
  resetBounds(root);
  if (earlier.x0 > earlier.x1) return;
  for (const auto& [u, v] : {std::pair{earlier.x0, earlier.y0}, std::pair{earlier.x1, earlier.y1}}) {
    if (earlier.absolute)
      hctWidenBounds(root, u, v);
    else
      hctWidenBounds(root, x + u * w, y + v * h);
  }
}

// Earlier bounds around, on, within and beside a drawing's own box, empty, at 1e20 and
// infinite.
inline std::span<const BoundsCase> earlierBounds() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  static const BoundsCase earlier[] = {
      {"a tenth wider", -0.1, -0.1, 1.1, 1.1},
      {"its own", 0, 0, 1, 1},
      {"a hundredth narrower", 0.01, 0.01, 0.99, 0.99},
      {"a millionth lower", 0, 0, 1, 1 - 1e-6},
      {"cut a hundredth at its bottom", -0.1, 0.01, 1.1, 1.1},
      {"cut a hundredth at its top", -0.1, -0.1, 1.1, 0.99},
      {"cut a hundredth at its left", 0.01, -0.1, 1.1, 1.1},
      {"cut a hundredth at its right", -0.1, -0.1, 0.99, 1.1},
      {"its left half", -0.1, -0.1, 0.5, 1.1},
      {"its right half", 0.5, -0.1, 1.1, 1.1},
      {"its lower half", -0.1, -0.1, 1.1, 0.5},
      {"its upper half", -0.1, 0.5, 1.1, 1.1},
      {"beside it", 2, 0, 3, 1},
      {"its centre", 0.5, 0.5, 0.5, 0.5},
      {"none", 1, 0, -1, 0},
      {"around everything", -1e30, -1e30, 1e30, 1e30, true},
      {"at 1e20", -1e20, -1e20, 1e20, 1e20, true},
      {"infinite", -kInf, -kInf, kInf, kInf, true},
  };
  return earlier;
}

inline std::vector<uint64_t> boundsBitsOf(const HctViewState* root) {
  return {bitsOf(root->boundsMinX), bitsOf(root->boundsMinY), bitsOf(root->boundsMaxX), bitsOf(root->boundsMaxY)};
}

// measure(earlier, skip) without and with leaving drawings out, for each earlier bounds: the
// same bounds and ticks, and nothing left out by the pass that draws all.
template <class Measure>
void expectSameGathered(const std::string& name, std::span<const BoundsCase> earlier, Measure measure) {
  for (const BoundsCase& b : earlier) {
    SCOPED_TRACE(name + ", earlier bounds " + b.name);
    const Gathered drawn = measure(b, false);
    const Gathered left = measure(b, true);
    EXPECT_EQ(left.boundsBits, drawn.boundsBits);
    EXPECT_EQ(left.ticks, drawn.ticks);
    EXPECT_EQ(drawn.skipped, 0u);
  }
}

}  // namespace measured_skip
