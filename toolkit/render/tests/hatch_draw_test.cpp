// Hatches: boundary loops read into edges, pattern lines clipped by parity and style and cut
// into dashes, solid fills as trapezoids, and the entity's routing, bounds and warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <utility>

#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "toolkit/render/tests/hatch_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Intervals [x0, x1] covered by the pieces lying on the horizontal line y, merged.
std::vector<std::array<double, 2>> coveredOnLine(const std::vector<Piece>& pieces, double y) {
  std::vector<std::array<double, 2>> spans;
  for (const Piece& p : pieces) {
    if (std::fabs(p[1] - y) < 1e-9 && std::fabs(p[3] - y) < 1e-9) {
      spans.push_back({std::min(p[0], p[2]), std::max(p[0], p[2])});
    }
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::array<double, 2>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s[0] <= merged.back()[1] + 1e-9) merged.back()[1] = std::max(merged.back()[1], s[1]);
    else merged.push_back(s);
  }
  return merged;
}

// --- Pattern lines ----------------------------------------------------------------------

TEST(HatchPattern, FamilyAt45DegreesLaysEveryLineThatCrossesTheSquare) {
  // Offset one unit across the lines: lines y = x + k sqrt 2 for |k sqrt 2| < 10.
  const double s = std::sqrt(0.5);
  const std::vector<Piece> pieces =
      patternPieces({squareLoop(0, 0, 10, 10)}, HatchPattern().family(kPi / 4, 0, 0, -s, s));
  ASSERT_EQ(pieces.size(), 15u);
  for (const Piece& p : pieces) {
    const double c = p[1] - p[0];  // the line's y at x = 0
    EXPECT_NEAR(std::fmod(std::fabs(c) / std::sqrt(2.0) + 0.5, 1.0), 0.5, 1e-9) << "on a line of the family";
    EXPECT_NEAR(std::hypot(p[2] - p[0], p[3] - p[1]), (10 - std::fabs(c)) * std::sqrt(2.0), 1e-9);
    EXPECT_LE(p[0], p[2]) << "pieces run along the family's direction";
  }
}

TEST(HatchPattern, LineThroughABoundaryVertexCountsItOnce) {
  // A diamond whose side corners lie on the one line y = 0 the family lays.
  const HctHatchLoop diamond = loopThrough({{0, -5}, {5, 0}, {0, 5}, {-5, 0}});
  const std::vector<Piece> pieces = patternPieces({diamond}, HatchPattern().family(0, 0, 0, 0, 20));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], (Piece{-5, 0, 5, 0}));
}

TEST(HatchPattern, LineEdgeIntersectionCases) {
  struct Case {
    const char* name;
    HctPatternLine line;
    HctHatchEdge edge;
    int32_t met;
    double x, y;
  };
  const Case cases[] = {
      {"crossing", {0, 1, false, 0}, {2, 0, 2.5, 4}, 1, 2.125, 1},
      {"vertical edge within its y range", {0, 0, false, 1}, {3, 0, 3, 5}, 1, 3, 3},
      {"vertical edge beyond its y range", {0, 0, false, 1}, {3, 4, 3, 5}, 0, 0, 0},
      {"vertical line spans the edge", {2, 0, true, 0}, {0, 0, 4, 8}, 1, 2, 4},
      {"vertical line at the edge's last point", {4, 0, true, 0}, {0, 0, 4, 8}, 1, 4, 8},
      {"vertical line and vertical edge", {2, 0, true, 0}, {2, 0, 2, 8}, 0, 0, 0},
      {"parallel", {0, 0, false, 0.5}, {0, 1, 4, 3}, 0, 0, 0},
      {"beyond the edge's x range", {0, 0, false, 1}, {5, 0, 6, 0}, 0, 0, 0},
      {"at the edge's first point", {0, 0, false, 0}, {1, 0, 2, 3}, 0, 0, 0},
      {"at the edge's last point", {0, 3, false, 0}, {1, 0, 2, 3}, 1, 2, 3},
      {"rounded just past the edge's last point", {0, 3 + 4e-7, false, 0}, {1, 0, 2, 3}, 1, 2 + 4e-7 / 3, 3 + 4e-7},
      {"clearly past the edge's last point", {0, 3.1, false, 0}, {1, 0, 2, 3}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(hctLineEdgeIntersection(c.line, c.edge, &x, &y), c.met) << c.name;
    if (c.met) {
      EXPECT_NEAR(x, c.x, 1e-12) << c.name;
      EXPECT_NEAR(y, c.y, 1e-12) << c.name;
    }
  }
}

TEST(HatchPattern, VerticalAnglesAreRecognised) {
  EXPECT_TRUE(hctIsVerticalAngle(kPi / 2));
  EXPECT_TRUE(hctIsVerticalAngle(3 * kPi / 2));
  EXPECT_TRUE(hctIsVerticalAngle(-kPi / 2));
  EXPECT_FALSE(hctIsVerticalAngle(kPi / 2 + 1e-3));
  EXPECT_FALSE(hctIsVerticalAngle(0));
}

TEST(HatchPattern, StylesDecideWhichNestedAreasAreHatched) {
  const std::vector<HctHatchLoop> loops = {squareLoop(0, 0, 30, 30), squareLoop(5, 5, 25, 25),
                                           squareLoop(10, 10, 20, 20)};
  struct Case {
    int32_t style;
    std::vector<std::array<double, 2>> covered;  // on the line y = 15.5
  } cases[] = {
      {0, {{0, 5}, {10, 20}, {25, 30}}},
      {1, {{0, 5}, {25, 30}}},
      {2, {{0, 30}}},
  };
  for (const Case& c : cases) {
    const std::vector<Piece> pieces = patternPieces(loops, HatchPattern().family(0, 0, 0.5, 0, 1), c.style);
    EXPECT_EQ(coveredOnLine(pieces, 15.5), c.covered) << "style " << c.style;
  }
}

TEST(HatchPattern, TextBoxLoopStaysEmpty) {
  const std::vector<HctHatchLoop> loops = {squareLoop(0, 0, 30, 30), squareLoop(10, 10, 20, 20, kHctHatchLoopTextBox)};
  const std::vector<Piece> pieces = patternPieces(loops, HatchPattern().family(0, 0, 0.5, 0, 1));
  EXPECT_EQ(coveredOnLine(pieces, 15.5), (std::vector<std::array<double, 2>>{{0, 10}, {20, 30}}));
  EXPECT_EQ(coveredOnLine(pieces, 5.5), (std::vector<std::array<double, 2>>{{0, 30}}));
}

// A text box sharing its left edge with the loop around it: the line y = 150 crosses both at
// x = 100, and the crossings at one place keep the order of the loops' edges, the outer loop's
// first, whichever way the line runs. Running right, the outer loop's crossing opens a piece
// the text box's closes at once (a piece of no length); running left, the outer loop's
// crossing at 100 closes nothing, as the text box is still open. Squares further along give
// a line more crossings than are sorted in place.
TEST(HatchPattern, CrossingsAtOnePlaceKeepTheEdgesOrder) {
  struct Case {
    const char* name;
    double angle;
    int islands;  // squares 10 wide every 20 from x = 400
    std::vector<std::array<double, 2>> pieces;  // the x of each piece's ends, in order
  };
  std::vector<std::array<double, 2>> islandsRight, islandsLeft;
  for (int k = 0; k < 16; ++k) {
    islandsRight.push_back({400.0 + 20 * k, 410.0 + 20 * k});
    islandsLeft.insert(islandsLeft.begin(), {410.0 + 20 * k, 400.0 + 20 * k});
  }
  std::vector<std::array<double, 2>> manyRight = {{100, 100}, {200, 300}};
  manyRight.insert(manyRight.end(), islandsRight.begin(), islandsRight.end());
  std::vector<std::array<double, 2>> manyLeft = islandsLeft;
  manyLeft.push_back({300, 200});
  const Case cases[] = {
      {"running right", 0, 0, {{100, 100}, {200, 300}}},
      {"running left", kPi, 0, {{300, 200}}},
      {"running right past many squares", 0, 16, manyRight},
      {"running left past many squares", kPi, 16, manyLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HctHatchLoop> loops = {squareLoop(100, 100, 300, 200),
                                       squareLoop(100, 120, 200, 180, kHctHatchLoopTextBox)};
    for (int k = 0; k < c.islands; ++k) loops.push_back(squareLoop(400 + 20 * k, 140, 410 + 20 * k, 160));
    const std::vector<Piece> pieces = patternPieces(loops, HatchPattern().family(c.angle, 0, 150, 0, 1000));
    std::vector<std::array<double, 2>> ends;
    for (const Piece& p : pieces) {
      EXPECT_NEAR(p[1], 150, 1e-9);
      EXPECT_NEAR(p[3], 150, 1e-9);
      ends.push_back({p[0], p[2]});
    }
    EXPECT_EQ(ends, c.pieces);
  }
}

TEST(HatchPattern, DashesStartInPhaseWithTheBasePointOnEveryLine) {
  // Dash 0.5, gap 0.25; every next line's base point moves 0.3 along the line.
  struct Case {
    const char* name;
    double angle, baseX, baseY, offsetX, offsetY;
  } cases[] = {
      {"horizontal", 0, 0.1, 0.05, 0.3, 1},
      {"vertical", kPi / 2, 0.05, 0.1, -1, 0.3},
      {"downwards", 3 * kPi / 2, 0.05, 0.1, 1, -0.3},
  };
  for (const Case& c : cases) {
    const std::vector<Piece> pieces = patternPieces(
        {squareLoop(0, 0, 10, 10)}, HatchPattern().family(c.angle, c.baseX, c.baseY, c.offsetX, c.offsetY, {0.5, -0.25}));
    ASSERT_GT(pieces.size(), 100u) << c.name;
    const double ux = std::cos(c.angle), uy = std::sin(c.angle);
    for (const Piece& p : pieces) {
      // The line's base point: base + k offset with k from the distance across.
      const double across = -(p[0] - c.baseX) * uy + (p[1] - c.baseY) * ux;
      const double k = std::round(across / (-c.offsetX * uy + c.offsetY * ux));
      const double bx = c.baseX + k * c.offsetX, by = c.baseY + k * c.offsetY;
      const double start = (p[0] - bx) * ux + (p[1] - by) * uy, end = (p[2] - bx) * ux + (p[3] - by) * uy;
      EXPECT_NEAR(end - start, std::hypot(p[2] - p[0], p[3] - p[1]), 1e-9) << c.name << ": along the direction";
      const double startPhase = start - 0.75 * std::floor(start / 0.75);
      const double endPhase = end - 0.75 * std::floor(end / 0.75);
      const bool onBoundaryStart = std::fabs(p[0]) < 1e-9 || std::fabs(p[1]) < 1e-9 || std::fabs(p[0] - 10) < 1e-9 ||
                                   std::fabs(p[1] - 10) < 1e-9;
      const bool onBoundaryEnd = std::fabs(p[2]) < 1e-9 || std::fabs(p[3]) < 1e-9 || std::fabs(p[2] - 10) < 1e-9 ||
                                 std::fabs(p[3] - 10) < 1e-9;
      if (!onBoundaryStart) EXPECT_TRUE(startPhase < 1e-9 || startPhase > 0.75 - 1e-9) << c.name << " " << start;
      if (!onBoundaryEnd) EXPECT_NEAR(endPhase, 0.5, 1e-9) << c.name << " " << end;
      EXPECT_LE(end - start, 0.5 + 1e-9) << c.name;
    }
  }
}

TEST(HatchPattern, FamilyWithoutSpacingIsSkippedAndTooMuchWorkIsRefused) {
  const std::vector<HctHatchLoop> square = {squareLoop(0, 0, 10, 10)};
  int32_t skipped = 0;
  HctPatternResult result{};
  // The first family's offset runs along its lines; the second lays 10 lines.
  std::vector<Piece> pieces =
      patternPieces(square, HatchPattern().family(0, 0, 0, 1, 0).family(0, 0, 0.5, 0, 1), 0, &result, &skipped);
  EXPECT_EQ(result, HctPatternResult::drawn);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(pieces.size(), 10u);
  // 10 sqrt 2 / 1e-11 lines.
  pieces = patternPieces(square, HatchPattern().family(0, 0, 0, 0, 1e-11), 0, &result, &skipped);
  EXPECT_EQ(result, HctPatternResult::tooMany);
  EXPECT_TRUE(pieces.empty());
  // Two families of 10 sqrt 2 / 2e-5 lines each: the sum is over the bound.
  pieces = patternPieces(square, HatchPattern().family(0, 0, 0, 0, 2e-5).family(kPi / 2, 0, 0, 2e-5, 0), 0, &result,
                         &skipped);
  EXPECT_EQ(result, HctPatternResult::tooMany);
  EXPECT_TRUE(pieces.empty());
  // 600,000 lines over a loop of 2,000 edges: more crossing tests than the bound allows.
  std::vector<HctPoint2d> round;
  for (int i = 0; i < 2000; ++i) round.push_back({10 * std::cos(i * kPi / 1000), 10 * std::sin(i * kPi / 1000)});
  pieces = patternPieces({loopThrough(round)}, HatchPattern().family(0, 0, 0, 0, 20 * std::sqrt(2.0) / 6e5), 0, &result,
                         &skipped);
  EXPECT_EQ(result, HctPatternResult::tooMany);
  EXPECT_TRUE(pieces.empty());
}

// Dashes finer than a device unit are drawn whole; the pieces a pattern would lay are
// estimated before any is laid, and a pattern past the bound is laid only when its fine
// dashes drawn whole bring it within the bound.
TEST(HatchPattern, DashWorkIsEstimatedBeforeLaying) {
  const std::vector<HctHatchLoop> square = {squareLoop(0, 0, 10, 10)};
  struct Case {
    const char* name;
    HatchPattern pattern;
    double deviceUnit;
    HctPatternResult result;
    size_t pieces;
    bool whole;  // every piece runs across the square
  } cases[] = {
      {"dashes of 1e-4, device unit 1e-3: lines drawn whole", HatchPattern().family(0, 0, 0.5, 0, 1, {1e-4, -1e-4}),
       1e-3, HctPatternResult::drawn, 10, true},
      {"dashes of 1e-3, device unit 1e-4: laid one by one", HatchPattern().family(0, 0, 0.5, 0, 1, {1e-3, -1e-3}),
       1e-4, HctPatternResult::drawn, 10 * 5000, false},
      {"10,000 lines of 1e-9 dashes: drawn whole, past the bound as stored",
       HatchPattern().family(0, 0, 0.0005, 0, 0.001, {1e-9, -1e-9}), 1e-3, HctPatternResult::thinned, 10000, true},
      {"the same without a device unit: nothing laid", HatchPattern().family(0, 0, 0.0005, 0, 0.001, {1e-9, -1e-9}),
       0, HctPatternResult::tooMany, 0, false},
      {"70 million dashes the device shows: nothing laid", HatchPattern().family(0, 0, 0.005, 0, 0.01, {1e-4, -1e-4}),
       1e-5, HctPatternResult::tooMany, 0, false},
      {"one fine family among coarse ones: only it drawn whole",
       HatchPattern().family(0, 0, 0.5, 0, 1, {1e-9, -1e-9}).family(0, 0, 0.25, 0, 1, {2, -3}), 1e-3,
       HctPatternResult::thinned, 10 + 10 * 2, false},
  };
  for (const Case& c : cases) {
    HctPatternResult result{};
    const std::vector<Piece> pieces = patternPieces(square, c.pattern, 0, &result, nullptr, c.deviceUnit);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_NEAR(static_cast<double>(pieces.size()), static_cast<double>(c.pieces), c.pieces / 1000.0 + 2) << c.name;
    if (c.whole) {
      const bool allWhole = std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) {
        return std::fabs(p[0]) < 1e-9 && std::fabs(p[2] - 10) < 1e-9 && p[1] == p[3];
      });
      EXPECT_TRUE(allWhole) << c.name;
    }
  }
}

// --- Loops ------------------------------------------------------------------------------

class HatchLoopTest : public DispatchTest {
 protected:
  HctHatchLoops read(const HatchBoundary& boundary, int16_t solid = 0) {
    HctHatchData hatch{};
    setHatch(&hatch, boundary, HatchPattern(), solid);
    HctHatchLoops loops = hctReadHatchLoops(dwg(), hatch, 5);  // 20 chords a circle
    freeHatchBlobs(&hatch);
    return loops;
  }
};

// An arc edge whose angles lie far apart (a damaged or hostile file's) is drawn as one full turn
// of chords on its circle, whichever way it runs.
TEST_F(HatchLoopTest, AnArcEdgeOfMoreThanATurnIsTheCircleOnce) {
  const struct {
    double start, end;
    bool ccw;
  } cases[] = {{0, 1e300, true}, {0, 1e300, false}, {-1e300, 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const HctHatchLoops loops = read(HatchBoundary().edges(1).arc(0, 0, 2, c.start, c.end, c.ccw).endLoop());
    ASSERT_EQ(loops.loops.size(), 1u);
    const std::vector<HctHatchEdge>& e = loops.loops[0].edges;
    ASSERT_EQ(e.size(), 20u);
    double turned = 0;
    for (const HctHatchEdge& chord : e) {
      EXPECT_NEAR(std::hypot(chord.x1, chord.y1), 2, 1e-9);
      turned += std::atan2(chord.x0 * chord.y1 - chord.y0 * chord.x1, chord.x0 * chord.x1 + chord.y0 * chord.y1);
    }
    EXPECT_NEAR(std::fabs(turned), 2 * kPi, 1e-9);
  }
}

TEST_F(HatchLoopTest, ClockwiseArcGivesTheMirroredChords) {
  const double a = kPi / 6, b = 2 * kPi / 3;
  const HctHatchLoops cw = read(HatchBoundary().edges(1).arc(0, 0, 2, a, b, false).endLoop());
  // Clockwise from -a to -b: the counter-clockwise arc from -b to -a run backwards.
  const HctHatchLoops ccw = read(HatchBoundary().edges(1).arc(0, 0, 2, 2 * kPi - b, 2 * kPi - a, true).endLoop());
  ASSERT_EQ(cw.loops.size(), 1u);
  ASSERT_EQ(ccw.loops.size(), 1u);
  const std::vector<HctHatchEdge>& e = cw.loops[0].edges;
  const std::vector<HctHatchEdge>& f = ccw.loops[0].edges;
  ASSERT_EQ(e.size(), f.size());
  for (size_t i = 0; i < e.size(); ++i) {
    const HctHatchEdge& g = f[f.size() - 1 - i];
    EXPECT_NEAR(e[i].x0, g.x1, 1e-12);
    EXPECT_NEAR(e[i].y0, g.y1, 1e-12);
    EXPECT_NEAR(e[i].x1, g.x0, 1e-12);
    EXPECT_NEAR(e[i].y1, g.y0, 1e-12);
  }
  EXPECT_NEAR(e.front().x0, 2 * std::cos(-a), 1e-12);
  EXPECT_NEAR(e.front().y0, 2 * std::sin(-a), 1e-12);
}

TEST_F(HatchLoopTest, EveryEdgeKindJoinsIntoAClosedChain) {
  HatchBoundary boundary;
  // Line, arc, elliptic arc and spline round a shape from (0, 0) back to (0, 0).
  boundary.edges(4)
      .line(0, 0, 10, 0)
      .arc(10, 2, 2, 3 * kPi / 2, kPi / 2, true)  // (10, 0) round the right to (10, 4)
      .ellipse(5, 4, 5, 0, 0.4, 0, kPi, true)    // (10, 4) over the top to (0, 4)
      .spline(2, {0, 0, 0, 1, 1, 1}, {{0, 4}, {-3, 2}, {0, 0}})
      .endLoop();
  // Up a line, then clockwise (angles stored negated) from (20, 4) round the right to (20, 0).
  boundary.edges(2).line(20, 0, 20, 4).arc(20, 2, 2, 3 * kPi / 2, kPi / 2, false).endLoop();
  // A bulge of 1 from (0, 0) to (4, 0): the half circle below the chord.
  boundary.polyline({{0, 0, 1}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  const HctHatchLoops loops = read(boundary);
  ASSERT_TRUE(loops.ok) << loops.warning;
  ASSERT_EQ(loops.loops.size(), 3u);
  struct Extent {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  };
  std::vector<Extent> extents;
  for (const HctHatchLoop& loop : loops.loops) {
    const std::vector<HctHatchEdge>& e = loop.edges;
    ASSERT_GT(e.size(), 4u);
    Extent x;
    for (size_t i = 0; i < e.size(); ++i) {
      const HctHatchEdge& next = e[(i + 1) % e.size()];
      EXPECT_NEAR(e[i].x1, next.x0, 1e-9) << i;
      EXPECT_NEAR(e[i].y1, next.y0, 1e-9) << i;
      x = {std::min(x.minX, e[i].x0), std::max(x.maxX, e[i].x0), std::min(x.minY, e[i].y0), std::max(x.maxY, e[i].y0)};
    }
    extents.push_back(x);
  }
  EXPECT_NEAR(extents[0].maxX, 12, 1e-9);  // the arc's rightmost point
  EXPECT_NEAR(extents[0].maxY, 6, 1e-9);   // the ellipse's top: 4 + 0.4 * 5
  EXPECT_LT(extents[0].minX, -1.0);        // the spline bulges to the left
  EXPECT_NEAR(extents[1].maxX, 22, 1e-9);  // the clockwise arc runs round the right
  EXPECT_NEAR(extents[2].minY, -2, 1e-9);  // the bulge's lowest point
}

// The cubic through (0, 10), (-2, 5), (0, 0), symmetric about y = 5: it passes through the
// middle point at its leftmost, and a line closes it. Knots given without control points (as
// some writers put them) stand for nothing.
TEST_F(HatchLoopTest, ASplineEdgeOfFitPointsAloneIsTheCubicThroughThem) {
  const std::vector<double> knotsGiven[] = {{}, {0, 0, 0, 0, -3, -3, -3, -3}};
  for (const std::vector<double>& knots : knotsGiven) {
    SCOPED_TRACE(knots.size());
    HatchBoundary boundary;
    boundary.edges(2).fitSpline({{0, 10}, {-2, 5}, {0, 0}}, {1, 0}, {-1, 0}, knots).line(0, 0, 0, 10).endLoop();
    const HctHatchLoops loops = read(boundary);
    ASSERT_TRUE(loops.ok) << loops.warning;
    ASSERT_EQ(loops.loops.size(), 1u);
    const std::vector<HctHatchEdge>& e = loops.loops[0].edges;
    ASSERT_GT(e.size(), 4u);
    EXPECT_NEAR(e.front().x0, 0, 1e-9);
    EXPECT_NEAR(e.front().y0, 10, 1e-9);
    double minX = 0, yAtMinX = 0;
    for (size_t i = 0; i < e.size(); ++i) {
      const HctHatchEdge& next = e[(i + 1) % e.size()];
      EXPECT_NEAR(e[i].x1, next.x0, 1e-9) << i;
      EXPECT_NEAR(e[i].y1, next.y0, 1e-9) << i;
      EXPECT_LT(e[i].x0, 1e-9) << i;
      if (e[i].x0 < minX) {
        minX = e[i].x0;
        yAtMinX = e[i].y0;
      }
    }
    EXPECT_NEAR(minX, -2, 1e-9);
    EXPECT_NEAR(yAtMinX, 5, 1e-9);
  }
}

// A spline edge with control points is drawn by them: fit points after them, however many
// and whatever their values, leave its chords as they are.
TEST_F(HatchLoopTest, ASplineEdgeWithControlPointsPassesOverItsFitPoints) {
  const std::vector<double> knots{0, 0, 0, 1, 1, 1};
  const std::vector<std::array<double, 2>> controls{{0, 4}, {-3, 2}, {0, 0}};
  const auto chords = [&](const std::vector<std::array<double, 2>>& fit) {
    HatchBoundary boundary;
    boundary.edges(2).spline(2, knots, controls, fit).line(0, 0, 0, 4).endLoop();
    return read(boundary);
  };
  const HctHatchLoops plain = chords({});
  ASSERT_TRUE(plain.ok) << plain.warning;
  ASSERT_EQ(plain.loops.size(), 1u);
  const std::vector<std::array<double, 2>> fits[] = {
      {{0, 4}, {-1.5, 2}, {0, 0}},
      {{0, 4}, {std::nan(""), 2}, {0, 0}},
      std::vector<std::array<double, 2>>(UINT16_MAX + 10, {1, 1}),
  };
  for (const auto& fit : fits) {
    SCOPED_TRACE(fit.size());
    const HctHatchLoops loops = chords(fit);
    ASSERT_TRUE(loops.ok) << loops.warning;
    ASSERT_EQ(loops.loops.size(), 1u);
    const std::vector<HctHatchEdge>& e = loops.loops[0].edges;
    ASSERT_EQ(e.size(), plain.loops[0].edges.size());
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i].x0, plain.loops[0].edges[i].x0) << i;
      EXPECT_EQ(e[i].y0, plain.loops[0].edges[i].y0) << i;
    }
  }
}

TEST_F(HatchLoopTest, TextBoxLoopsArePassedOverOnlyForSolidFills) {
  HatchBoundary boundary;
  boundary.square(0, 0, 30, 30).square(10, 10, 20, 20, 0x02 | kHctHatchLoopTextBox);
  EXPECT_EQ(read(boundary, 1).loops.size(), 1u);
  EXPECT_EQ(read(boundary, 0).loops.size(), 2u);
}

TEST_F(HatchLoopTest, DamagedBoundariesEndTheHatch) {
  struct Case {
    const char* name;
    HatchBoundary boundary;
  };
  std::vector<Case> cases;
  HatchBoundary whole;
  whole.square(0, 0, 1, 1);
  HatchBoundary truncated = whole;
  truncated.bytes.resize(truncated.bytes.size() - 10);
  cases.push_back({"data ends early", truncated});
  HatchBoundary unknown;
  unknown.edges(1).put<uint8_t>(9).put(0.0).put(0.0).put(1.0).put(1.0).endLoop();
  cases.push_back({"unknown edge type", unknown});
  HatchBoundary notANumber;
  notANumber.edges(1).line(0, 0, std::nan(""), 1).endLoop();
  cases.push_back({"coordinate not a number", notANumber});
  HatchBoundary infiniteRadius;
  infiniteRadius.edges(1).arc(0, 0, INFINITY, 0, 1, true).endLoop();
  cases.push_back({"radius not finite", infiniteRadius});
  HatchBoundary manyVertices;
  manyVertices.put<int32_t>(2).put<int16_t>(0).put<int16_t>(1).put<int32_t>(INT32_MAX).put(0.0).put(0.0).endLoop();
  cases.push_back({"vertex count", manyVertices});
  HatchBoundary manyEdges;
  manyEdges.edges(1 << 30).line(0, 0, 1, 1).endLoop();
  cases.push_back({"edge count", manyEdges});
  HatchBoundary manyKnots;
  manyKnots.edges(1).put<uint8_t>(kHctHatchEdgeSpline).put<int32_t>(3).put<int16_t>(0).put<int16_t>(0);
  manyKnots.put<int32_t>(1 << 29).put<int32_t>(4).endLoop();
  cases.push_back({"knot count", manyKnots});
  HatchBoundary moreLoops = whole;
  moreLoops.loops = 1000;
  cases.push_back({"loop count", moreLoops});
  // Spline edges without control points that give no curve, closed by a line.
  const std::pair<const char*, std::vector<std::array<double, 2>>> noCurves[] = {
      {"no control or fit points", {}},
      {"one fit point", {{0, 0}}},
      {"coincident fit points", {{0, 0}, {0, 0}, {0, 0}}},
      {"a fit point not a number", {{0, 0}, {std::nan(""), 5}, {0, 10}}},
      {"a fit point not finite", {{0, 0}, {INFINITY, 5}, {0, 10}}},
  };
  for (const auto& [name, fit] : noCurves) {
    HatchBoundary noCurve;
    noCurve.edges(2).fitSpline(fit).line(0, 10, 0, 0).endLoop();
    cases.push_back({name, noCurve});
  }
  for (const Case& c : cases) {
    const HctHatchLoops loops = read(c.boundary);
    EXPECT_FALSE(loops.ok) << c.name;
    EXPECT_TRUE(loops.loops.empty()) << c.name;
    EXPECT_FALSE(loops.warning.empty()) << c.name;
  }
  EXPECT_TRUE(read(whole).ok);
}

// --- Solid fills ------------------------------------------------------------------------

double totalArea(const std::vector<Quad>& quads) {
  double area = 0;
  for (const Quad& q : quads) area += quadArea(q);
  return area;
}

TEST(HatchSolid, TwoNestedSquaresGiveTheRing) {
  const std::vector<Quad> quads = solidQuads({squareLoop(0, 0, 30, 30), squareLoop(10, 10, 20, 20)});
  EXPECT_NEAR(totalArea(quads), 900 - 100, 1e-9);
  EXPECT_FALSE(filledAt(quads, 15, 15));
  EXPECT_TRUE(filledAt(quads, 5, 15));
  EXPECT_TRUE(filledAt(quads, 25, 15));
}

TEST(HatchSolid, StylesDropDeeperLoops) {
  const std::vector<HctHatchLoop> loops = {squareLoop(0, 0, 30, 30), squareLoop(5, 5, 25, 25),
                                           squareLoop(10, 10, 20, 20)};
  struct Case {
    int32_t style;
    double area;
    bool centreFilled, bandFilled;
  } cases[] = {{0, 900 - 400 + 100, true, false}, {1, 900 - 400, false, false}, {2, 900, true, true}};
  for (const Case& c : cases) {
    const std::vector<Quad> quads = solidQuads(loops, c.style);
    EXPECT_NEAR(totalArea(quads), c.area, 1e-9) << "style " << c.style;
    EXPECT_EQ(filledAt(quads, 15, 15), c.centreFilled) << "style " << c.style;
    EXPECT_EQ(filledAt(quads, 7.5, 15), c.bandFilled) << "style " << c.style;
    EXPECT_TRUE(filledAt(quads, 2.5, 15)) << "style " << c.style;
  }
}

// Loops tagged with their index in the flags, so that the kept ones can be named.
std::vector<HctHatchLoop> tagged(std::vector<HctHatchLoop> loops) {
  for (size_t i = 0; i < loops.size(); ++i) loops[i].flags = static_cast<int32_t>(i);
  return loops;
}

// An outer square of 0..130 holding a grid of 12 by 12 islands of side 6 (more than one
// branch of the search for neighbours), each island holding a hole of side 2.
std::vector<HctHatchLoop> islandGrid() {
  std::vector<HctHatchLoop> loops = {squareLoop(0, 0, 130, 130)};
  for (int i = 0; i < 144; ++i) {
    const double x = 5 + 10.0 * (i % 12), y = 5 + 10.0 * (i / 12);
    loops.push_back(squareLoop(x, y, x + 6, y + 6));
    loops.push_back(squareLoop(x + 2, y + 2, x + 4, y + 4));
  }
  return loops;
}

// The indices of loops 0, 1, 3, 5, ...: the grid's outer square and its islands.
std::vector<int32_t> gridIslands() {
  std::vector<int32_t> kept = {0};
  for (int32_t i = 1; i < 289; i += 2) kept.push_back(i);
  return kept;
}

std::vector<int32_t> upTo(int32_t count) {
  std::vector<int32_t> all(count);
  for (int32_t i = 0; i < count; ++i) all[i] = i;
  return all;
}

TEST(HatchSolid, NestingKeepsTheLoopsTheStyleAsksFor) {
  const std::vector<HctHatchLoop> nested = {squareLoop(0, 0, 30, 30), squareLoop(10, 10, 20, 20)};
  const std::vector<HctHatchLoop> sideBySide = {squareLoop(0, 0, 10, 10), squareLoop(20, 0, 30, 10)};
  const std::vector<HctHatchLoop> holesInHoles = {squareLoop(0, 0, 40, 40), squareLoop(5, 5, 35, 35),
                                                  squareLoop(10, 10, 30, 30), squareLoop(15, 15, 25, 25)};
  // Two islands side by side in an outer square, each with a hole.
  const std::vector<HctHatchLoop> islands = {squareLoop(0, 0, 50, 50), squareLoop(10, 10, 20, 20),
                                             squareLoop(12, 12, 18, 18), squareLoop(30, 10, 40, 20),
                                             squareLoop(32, 12, 38, 18)};
  // A loop touching a corner of the one around it is dropped; crossing loops are both kept.
  const std::vector<HctHatchLoop> touching = {squareLoop(0, 0, 30, 30), squareLoop(0, 0, 10, 10)};
  const std::vector<HctHatchLoop> crossing = {squareLoop(0, 0, 20, 20), squareLoop(10, 10, 30, 30)};
  const std::vector<HctHatchLoop> grid = islandGrid();
  const double gridArea = 130.0 * 130.0 - 144 * 36;
  struct Case {
    const char* name;
    const std::vector<HctHatchLoop>& loops;
    int32_t style;
    std::vector<int32_t> kept;
    double area;
  } cases[] = {
      {"nested, normal", nested, 0, {0, 1}, 800},
      {"nested, outer", nested, 1, {0, 1}, 800},
      {"nested, ignore", nested, 2, {0}, 900},
      {"side by side, normal", sideBySide, 0, {0, 1}, 200},
      {"side by side, ignore", sideBySide, 2, {0, 1}, 200},
      {"holes in holes, normal", holesInHoles, 0, {0, 1, 2, 3}, 1600 - 900 + 400 - 100},
      {"holes in holes, outer", holesInHoles, 1, {0, 1}, 1600 - 900},
      {"holes in holes, ignore", holesInHoles, 2, {0}, 1600},
      {"islands, normal", islands, 0, {0, 1, 2, 3, 4}, 2500 - 2 * (100 - 36)},
      {"islands, outer", islands, 1, {0, 1, 3}, 2500 - 200},
      {"islands, ignore", islands, 2, {0}, 2500},
      {"touching", touching, 0, {0}, 900},
      {"crossing", crossing, 0, {0, 1}, 600},
      {"island grid, normal", grid, 0, upTo(289), gridArea + 144 * 4},
      {"island grid, outer", grid, 1, gridIslands(), gridArea},
      {"island grid, ignore", grid, 2, {0}, 130.0 * 130.0},
  };
  for (const Case& c : cases) {
    std::vector<HctHatchLoop> loops = tagged(c.loops);
    hctNestLoops(&loops, c.style);
    std::vector<int32_t> kept;
    for (const HctHatchLoop& loop : loops) kept.push_back(loop.flags);
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_NEAR(totalArea(solidQuads(c.loops, c.style)), c.area, 1e-6) << c.name;
  }
}

TEST(HatchSolid, TrianglesAndOpenLoops) {
  // A triangle's apex and base corners give collapsed trapezoid corners.
  const std::vector<Quad> triangle = solidQuads({loopThrough({{0, 0}, {10, 0}, {5, 8}})});
  EXPECT_NEAR(totalArea(triangle), 40, 1e-9);
  // An open loop (a gap far above 0.01) takes no part.
  HctHatchLoop open = squareLoop(0, 0, 10, 10);
  open.edges.back().x1 = 0.5;
  EXPECT_TRUE(solidQuads({open}).empty());
}

TEST(HatchSolid, MoreActiveEdgesThanTheOldTableHeldAreFilled) {
  // A comb of 600 teeth to the right: 1,200 edges active at once past x = 1.
  std::vector<HctPoint2d> points = {{0, 0}};
  const int teeth = 600;
  for (int i = 0; i < teeth; ++i) {
    points.push_back({1, 2.0 * i});
    points.push_back({10, 2.0 * i});
    points.push_back({10, 2.0 * i + 1});
    points.push_back({1, 2.0 * i + 1});
  }
  points.push_back({0, 2.0 * teeth - 1});
  const std::vector<Quad> quads = solidQuads({loopThrough(points)});
  EXPECT_NEAR(totalArea(quads), 1.0 * (2 * teeth - 1) + 9.0 * teeth, 1e-6);
  EXPECT_TRUE(filledAt(quads, 5, 2 * 299 + 0.5));
  EXPECT_FALSE(filledAt(quads, 5, 2 * 299 + 1.5));
}

// Edges of crossing loops change their order between the sweep's stops, so the list of
// active edges can be out of order where a later edge starts. Such a start finds the place a
// search through the whole list finds, as an ordered list's halving does: the fills are those
// of that search (the halving alone gave 15.77, 7.9 and 5.2 for the pairs of triangles).
TEST(HatchSolid, StartsAmongCrossedEdgesTakeThePlaceOfASearchThroughTheList) {
  const struct Case {
    const char* name;
    std::vector<HctHatchLoop> loops;
    double area;
  } cases[] = {
      {"crossing triangles 1", {loopThrough({{6, 2}, {3, 0}, {0, 6}}), loopThrough({{5, 0}, {1, 1}, {0, 3}})}, 15.5},
      {"crossing triangles 2", {loopThrough({{2, 1}, {6, 4}, {1, 5}}), loopThrough({{1, 1}, {5, 5}, {4, 1}})}, 15.5},
      {"crossing triangles 3", {loopThrough({{1, 1}, {5, 0}, {0, 2}}), loopThrough({{3, 3}, {1, 0}, {0, 1}})}, 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(totalArea(solidQuads(c.loops)), c.area, 1e-9) << c.name;
}

// --- The entity -------------------------------------------------------------------------

class HatchEntityTest : public DispatchTest {
 protected:
  TestEntity hatch(const HatchBoundary& boundary, const HatchPattern& pattern, int16_t solid = 0) {
    TestEntity e = make(hctClassHatch(dwg()));
    setHatch(&e.data->hatch, boundary, pattern, solid);
    return e;
  }

  int32_t drawOne(const TestEntity& e) {
    HctList* list = nullptr;
    block("H", &list);
    add(list, e);
    device.clear();
    return draw(list);
  }
};

TEST_F(HatchEntityTest, PatternLinesAndSolidFillsReachTheDeviceWhileFillModeIsOn) {
  HatchBoundary square;
  square.square(100, 100, 200, 200);
  EXPECT_EQ(drawOne(hatch(square, HatchPattern().family(0, 0, 0.5, 0, 10))), 1);
  EXPECT_EQ(segments().size(), 10u);
  const std::vector<DeviceSegment> lines = segments();
  EXPECT_NE(std::find(lines.begin(), lines.end(), DeviceSegment{100, 100, 200, 100}), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), DeviceSegment{100, 190, 200, 190}), lines.end());

  EXPECT_EQ(drawOne(hatch(square, HatchPattern(), 1)), 1);
  EXPECT_TRUE(segments().empty());
  EXPECT_FALSE(device.callsNamed("polygon").empty());

  // A solid hatch whose last loop carries the pattern-lines flag is drawn with its lines.
  HatchBoundary flagged;
  flagged.square(100, 100, 200, 200, 0x03 | kHctHatchLoopPatternLines);
  EXPECT_EQ(drawOne(hatch(flagged, HatchPattern().family(0, 0, 0.5, 0, 10), 1)), 1);
  EXPECT_EQ(segments().size(), 10u);
  EXPECT_TRUE(device.callsNamed("polygon").empty());

  header()->fillmode = 0;
  EXPECT_EQ(drawOne(hatch(square, HatchPattern().family(0, 0, 0.5, 0, 10))), 1);
  EXPECT_TRUE(segments().empty());
  EXPECT_EQ(drawOne(hatch(square, HatchPattern(), 1)), 1);
  EXPECT_TRUE(device.callsNamed("polygon").empty());
}

// With a dashed linetype every pattern line piece is dashed on its own: its pattern starts
// afresh at the piece's first crossing.
TEST_F(HatchEntityTest, PiecesFollowTheEntityLinetypeEachFromItsStart) {
  HctLinetypeRecord dashed;
  hctInitLinetypeRecord(&dashed);
  std::strncpy(dashed.name, "HATCHDASH", sizeof dashed.name - 1);
  dashed.handle = built.newHandle();
  dashed.dashCount = 2;
  dashed.dashes[0].length = 4;
  dashed.dashes[1].length = -4;
  dashed.patternLength = 8;
  ASSERT_EQ(hctAddLinetype(dwg(), &dashed), 1);
  header()->ltscale = 1;
  view->storedLtscale = 1;
  HatchBoundary square;
  square.square(100, 100, 200, 200);
  TestEntity e = hatch(square, HatchPattern().family(0, 0, 0.5, 0, 10));
  e.header.linetype = dashed.handle;
  e.header.linetypeScale = 1;
  EXPECT_EQ(drawOne(e), 1);
  const std::vector<DeviceSegment> drawn = segments();
  EXPECT_GT(drawn.size(), 10u * 5);
  for (int row = 100; row <= 190; row += 10) {
    const bool startsWithADash = std::any_of(drawn.begin(), drawn.end(), [&](const DeviceSegment& s) {
      return s[1] == row && s[3] == row && std::min(s[0], s[2]) == 100;
    });
    EXPECT_TRUE(startsWithADash) << "row " << row;
  }
}

TEST_F(HatchEntityTest, HatchesThatCannotBeDrawnAsStoredWarnOnce) {
  HatchBoundary square;
  square.square(100, 100, 200, 200);
  struct Case {
    const char* name;
    HatchBoundary boundary;
    HatchPattern pattern;
    size_t segments;
  };
  HatchBoundary damaged;
  damaged.edges(1).put<uint8_t>(7).endLoop();
  const Case cases[] = {
      {"10^12 lines: the outline instead", square, HatchPattern().family(0, 0, 0, 0, 1e-10), 4},
      {"no spacing: that family left out", square, HatchPattern().family(0, 0, 0.5, 0, 10).family(1, 0, 0, 0, 0), 10},
      {"damaged boundary: nothing", damaged, HatchPattern().family(0, 0, 0.5, 0, 10), 0},
      {"10^12 dashes of 1e-9: the lines drawn whole", square, HatchPattern().family(0, 0, 0.5, 0, 10, {1e-9, -1e-9}),
       10},
  };
  for (const Case& c : cases) {
    hctTakeDrawingWarnings();
    const auto start = std::chrono::steady_clock::now();
    TestEntity e = hatch(c.boundary, c.pattern);
    char name[40];
    std::snprintf(name, sizeof name, "HATCH %llX: ", static_cast<unsigned long long>(hctHandleToU64(e.header.handle)));
    EXPECT_EQ(drawOne(e), 1) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    EXPECT_EQ(segments().size(), c.segments) << c.name;
    // One line naming the hatch waits for the host.
    const std::vector<std::string> warnings = hctTakeDrawingWarnings();
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_EQ(warnings[0].rfind(name, 0), 0u) << warnings[0];
  }
}

// Dashes finer than a device unit of the view are drawn whole without a warning while the
// pattern stays within the bound: ten lines instead of 50,000 dashes.
TEST_F(HatchEntityTest, DashesFinerThanTheDeviceAreDrawnWholeSilently) {
  HatchBoundary square;
  square.square(100, 100, 200, 200);
  hctTakeDrawingWarnings();
  EXPECT_EQ(drawOne(hatch(square, HatchPattern().family(0, 0, 0.5, 0, 10, {0.01, -0.01}))), 1);
  EXPECT_EQ(segments().size(), 10u);
  EXPECT_TRUE(hctTakeDrawingWarnings().empty());
}

}  // namespace
