#include "kit/ge/hatch/hatch_dashes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "hatch_test_support.h"

namespace {

class Collect : public QvGeHatchDashTaker {
 public:
  bool takeDash(const QvGePoint2d& a, const QvGePoint2d& b) override {
    pieces.push_back(Piece::of(a, b));
    return stopAfter < 0 || static_cast<int>(pieces.size()) < stopAfter;
  }
  std::vector<Piece> pieces;
  int stopAfter = -1;
};

// Upright lines x = k (angle 90 degrees, spacing 1) with the given dashes.
QvHatchPatternLine upright(std::initializer_list<double> dashes, QvGePoint2d base = {0, 0}) {
  QvHatchPatternLine line;
  line.angle = std::numbers::pi / 2;
  line.basePoint = base;
  line.offset = {-1, 0};
  for (double d : dashes) line.dashes.append(d);
  return line;
}

QvGeHatchDashResult draw(const std::vector<QvHatchPatternLine>& lines, const QvGeHatchBoundary& boundary,
                         Collect& taker, std::uint32_t limit = 10000000) {
  QvGeHatchDashOptions options;
  options.densityLimit = limit;
  return qvGeStrokeHatchWithDashes(lines, boundary, options, taker);
}

TEST(HatchDashesTest, DashesAndDotsAreClippedToTheirStroke) {
  // x from -1 to 1: the lines at the box's left and right ends are never drawn, x = 0 is.
  struct Case {
    const char* name;
    std::initializer_list<double> dashes;
    double bottom, top;
    std::vector<Piece> want;
  };
  const Case cases[] = {
      {"continuous", {}, 0.1, 1.0, {{0, 0.1, 0, 1.0}}},
      {"dash clipped at both ends", {0.5, -0.25}, 0.1, 1.0, {{0, 0.1, 0, 0.5}, {0, 0.75, 0, 1.0}}},
      {"dot on the top end passed", {-0.5, 0}, 0.0, 1.0, {{0, 0.5, 0, 0.5}, {0, 1, 0, 1}}},
      {"dash outside the stroke not passed", {0.2, -0.8}, 0.3, 0.9, {}},
      {"only gaps", {-0.5}, 0.0, 1.0, {}},
  };
  for (const Case& c : cases) {
    QvGeHatchBoundary box;
    addRectangle(box, -1, c.bottom, 1, c.top, 0);
    Collect taker;
    const QvGeHatchDashResult result = draw({upright(c.dashes)}, box, taker);
    EXPECT_FALSE(result.stopped) << c.name;
    EXPECT_TRUE(samePieces(taker.pieces, c.want)) << c.name << ": " << taker.pieces.size() << " pieces";
  }
}

TEST(HatchDashesTest, LinesShiftTheirPatternByTheOffset) {
  // Offset (shift 0.25 along the line, spacing 1): line k starts its pattern at 0.25 k.
  QvHatchPatternLine line = upright({0.25, -0.75});
  line.offset = {-1, -0.25};  // taken to point right: spacing 1, shift 0.25
  QvGeHatchBoundary box;
  addRectangle(box, -2, 0, 2, 1, 0);
  Collect taker;
  draw({line}, box, taker);
  EXPECT_TRUE(samePieces(taker.pieces, {{-1, 0.75, -1, 1.0}, {0, 0, 0, 0.25}, {1, 0.25, 1, 0.5}}))
      << taker.pieces.size();
}

TEST(HatchDashesTest, FamiliesLeftOutAreCountedAndTheOthersDrawn) {
  QvGeHatchBoundary box;
  addRectangle(box, -1, 0, 1, 1, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QvHatchPatternLine coincident = upright({});
  coincident.offset = {0, 1};  // turned upright, no spacing across
  QvHatchPatternLine nanBase = upright({});
  nanBase.basePoint = {nan, 0};
  struct Case {
    const char* name;
    QvHatchPatternLine family;
    std::uint32_t limit;
    int dense, degenerate;
  };
  const Case cases[] = {
      {"limit 0 leaves out both", upright({}), 0, 2, 0},
      {"dots without gaps never pass", upright({0, 0}), 4000000000u, 1, 0},
      {"estimate above the limit", upright({0.01, -0.01}), 50, 1, 0},
      {"NaN in the dashes", upright({0.5, nan}), 100, 0, 1},
      {"NaN base point", nanBase, 100, 0, 1},
      {"lines that coincide", coincident, 100, 0, 1},
  };
  for (const Case& c : cases) {
    Collect taker;
    const QvGeHatchDashResult result = draw({c.family, upright({})}, box, taker, c.limit);
    EXPECT_EQ(result.denseFamilies, c.dense) << c.name;
    EXPECT_EQ(result.degenerateFamilies, c.degenerate) << c.name;
    // The plain second family still draws, unless the limit leaves it out too.
    EXPECT_EQ(taker.pieces.size(), c.limit == 0 ? 0u : 1u) << c.name;
  }
}

TEST(HatchDashesTest, TakerStopsTheWholeCall) {
  QvGeHatchBoundary box;
  addRectangle(box, -5, 0, 5, 1, 0);
  Collect taker;
  taker.stopAfter = 2;
  const QvGeHatchDashResult result = draw({upright({}), upright({})}, box, taker);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(taker.pieces.size(), 2u);
}

TEST(HatchDashesTest, FarAwayValuesEndAndKeepTheirPlace) {
  // A base point 1e9 lines away gives the same strokes as one on the boundary.
  QvGeHatchBoundary box;
  addRectangle(box, -1, 0, 1, 1, 0);
  Collect nearTaker, farTaker;
  draw({upright({0.5, -0.5})}, box, nearTaker);
  draw({upright({0.5, -0.5}, {1e9, 1e9})}, box, farTaker);
  EXPECT_TRUE(samePieces(farTaker.pieces, nearTaker.pieces));
  // A boundary so far along the lines that a dash period is lost in its coordinates.
  QvGeHatchBoundary far;
  addRectangle(far, -1, 1e17, 1, 1e17 + 4096, 0);
  Collect lost;
  draw({upright({0.5, -0.5})}, far, lost);
  EXPECT_LE(lost.pieces.size(), 8192u);
}

TEST(HatchDashesTest, ShortPeriodDrawsContinuous) {
  QvGeHatchBoundary box;
  addRectangle(box, -1, 0, 1, 1, 0);
  QvGeHatchDashOptions options;
  options.minimumDashPeriod = 0.5;
  Collect taker;
  const QvHatchPatternLine families[] = {upright({0.1, -0.1})};
  qvGeStrokeHatchWithDashes(families, box, options, taker);
  EXPECT_TRUE(samePieces(taker.pieces, {{0, 0, 0, 1}}));
}

TEST(HatchDashesTest, Ansi31TurnsBackIntoTheBoundaryFrame) {
  // ANSI31's one family at 45 degrees with a spacing of 4 / sqrt(2) (lines y = x + 2 + 4k).
  QvGeHatchBoundary square;
  addRectangle(square, 0, 0, 12, 12, kQvGeHatchLoopExternal);
  QvHatchPatternLine ansi31;
  ansi31.angle = std::numbers::pi / 4;
  ansi31.basePoint = {0, 2};
  ansi31.offset = {-2, 2};
  Collect taker;
  draw({ansi31}, square, taker);
  EXPECT_TRUE(samePieces(taker.pieces, {{10, 0, 12, 2}, {6, 0, 12, 6}, {2, 0, 12, 10}, {0, 2, 10, 12},
                                        {0, 6, 6, 12}, {0, 10, 2, 12}}))
      << taker.pieces.size();
}

}  // namespace
