// Kept hatches: within a scope, a solid fill of the same style and loops takes the trapezoids
// kept for it and a pattern alike in loops, style and families the pieces kept for it, any
// other is swept or laid; without a scope nothing is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "toolkit/render/detail/hatch_keep.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/tests/hatch_fixture.h"
#include "toolkit/render/tests/render_fixture.h"

namespace {

std::vector<Quad> keptQuads(const std::vector<HctHatchLoop>& loops, int32_t style) {
  std::vector<Quad> quads;
  hctKeptSolidFill(loops, style, [&](const HctPoint2d& a, const HctPoint2d& b, const HctPoint2d& c, const HctPoint2d& d) {
    quads.push_back({a, b, c, d});
  });
  return quads;
}

// Whether the two lists hold the same values, bit for bit.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Three squares, each inside the one before.
std::vector<HctHatchLoop> nestedSquares() {
  return {squareLoop(0, 0, 30, 30), squareLoop(5, 5, 25, 25), squareLoop(10, 10, 20, 20)};
}

TEST(KeptSolidFill, AFillAlikeTakesTheKeptTrapezoidsAndAnyOtherIsSwept) {
  std::vector<HctHatchLoop> nudged = nestedSquares();
  nudged[2].edges[0].y1 = std::nextafter(10.0, 30.0);
  std::vector<HctHatchLoop> otherZero = nestedSquares();
  otherZero[0].edges[0].x0 = -0.0;
  // The edges of the two inner squares in one loop, which is then open.
  std::vector<HctHatchLoop> joined = nestedSquares();
  joined[1].edges.insert(joined[1].edges.end(), joined[2].edges.begin(), joined[2].edges.end());
  joined[2].edges.clear();
  struct Case {
    std::string name;
    std::vector<HctHatchLoop> loops;
    int32_t style;
    bool alike;
  } cases[] = {{"the same loops and style", nestedSquares(), 0, true},
               {"another style", nestedSquares(), 1, false},
               {"an end one unit in the last place away", nudged, 0, false},
               {"a zero of the other sign", otherZero, 0, false},
               {"the same edges in other loops", joined, 0, false}};
  for (const Case& c : cases) {
    const HctHatchKeepScope scope;
    ASSERT_TRUE(sameBits(keptQuads(nestedSquares(), 0), solidQuads(nestedSquares(), 0))) << c.name;
    const std::vector<Quad> swept = solidQuads(c.loops, c.style);
    ASSERT_FALSE(swept.empty()) << c.name;
    EXPECT_EQ(c.alike, sameBits(swept, solidQuads(nestedSquares(), 0))) << c.name;
    EXPECT_TRUE(sameBits(keptQuads(c.loops, c.style), swept)) << c.name;
    EXPECT_EQ(hctKeptSolidFillCount(), c.alike ? 1u : 2u) << c.name;
    EXPECT_TRUE(sameBits(keptQuads(c.loops, c.style), swept)) << c.name << ", taken again";
    EXPECT_EQ(hctKeptSolidFillCount(), c.alike ? 1u : 2u) << c.name << ", taken again";
  }
}

TEST(KeptSolidFill, TheOutermostScopeKeepsForItsInnerScopesUntilItCloses) {
  const std::vector<Quad> swept = solidQuads(nestedSquares(), 0);
  EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
  EXPECT_EQ(hctKeptSolidFillCount(), 0u) << "no scope";
  {
    const HctHatchKeepScope outer;
    EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
    {
      const HctHatchKeepScope inner;
      EXPECT_EQ(hctKeptSolidFillCount(), 1u) << "inner scope";
      EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
    }
    EXPECT_EQ(hctKeptSolidFillCount(), 1u) << "inner scope closed";
  }
  EXPECT_EQ(hctKeptSolidFillCount(), 0u) << "outer scope closed";
  const HctHatchKeepScope again;
  EXPECT_EQ(hctKeptSolidFillCount(), 0u) << "a new scope";
}

// An outer square, a square inside it and one inside that: the loops of the patterns below.
std::vector<HctHatchLoop> patternLoops() {
  return {squareLoop(0, 0, 10, 10), squareLoop(3, 3, 7, 7), squareLoop(4, 4, 6, 6)};
}

// A slanted family of dashes 0.5 long with gaps of 0.25, its base point at (bx, 0.2).
HatchPattern dashes(double dash = 0.5, double bx = 0.1) {
  return HatchPattern().family(0.5, bx, 0.2, 0.3, 1, {dash, -0.25});
}

// A pattern and what decides its pieces.
struct PatternCase {
  std::string name;
  std::vector<HctHatchLoop> loops = patternLoops();
  HatchPattern pattern = dashes();
  int32_t style = 0;
  double deviceUnit = 0.0;
};

std::vector<Piece> laidPieces(const PatternCase& c) {
  return patternPieces(c.loops, c.pattern, c.style, nullptr, nullptr, c.deviceUnit);
}

TEST(KeptPattern, APatternAlikeTakesTheKeptPiecesAndAnyOtherIsLaid) {
  PatternCase textBox{"the middle loop a text box"};
  textBox.loops[1].flags = kHctHatchLoopTextBox;
  PatternCase nudged{"an end one unit in the last place away"};
  nudged.loops[0].edges[1].x0 = std::nextafter(10.0, 11.0);
  PatternCase longer{"a dash one unit in the last place longer"};
  longer.pattern = dashes(std::nextafter(0.5, 1.0));
  PatternCase moved{"the base point moved"};
  moved.pattern = dashes(0.5, 0.15);
  PatternCase whole{"dashes drawn whole, finer than the device"};
  whole.deviceUnit = 1.0;
  PatternCase ignore{"another style"};
  ignore.style = 2;
  const PatternCase cases[] = {{"the same loops, style and families"}, textBox, nudged, longer, moved, whole, ignore};
  const std::vector<Piece> first = laidPieces(PatternCase{});
  for (const PatternCase& c : cases) {
    const bool alike = &c == &cases[0];
    const std::vector<Piece> laid = laidPieces(c);
    ASSERT_FALSE(laid.empty()) << c.name;
    EXPECT_EQ(alike, sameBits(laid, first)) << c.name;
    const HctHatchKeepScope scope;
    ASSERT_TRUE(sameBits(laidPieces(PatternCase{}), first)) << c.name;
    EXPECT_TRUE(sameBits(laidPieces(c), laid)) << c.name;
    EXPECT_EQ(hctKeptPatternCount(), alike ? 1u : 2u) << c.name;
    EXPECT_TRUE(sameBits(laidPieces(c), laid)) << c.name << ", taken again";
    EXPECT_EQ(hctKeptPatternCount(), alike ? 1u : 2u) << c.name << ", taken again";
  }
  EXPECT_EQ(hctKeptPatternCount(), 0u) << "no scope";
}

// A keep held apart from its scopes (as a session holds one for its open drawing) serves one
// scope after another with its patterns; its fills are dropped as each outermost scope
// closes, and everything when it is cleared.
TEST(KeptHatches, AKeepHeldApartServesTheNextScopeWithItsPatterns) {
  const std::vector<HctHatchLoop> loops = patternLoops();
  LoadedFamilies families(dashes());
  const std::vector<Piece> laid = patternPieces(loops, dashes());
  const std::vector<Quad> swept = solidQuads(nestedSquares(), 0);
  // The pieces the pattern of the loops hands out.
  const auto handed = [&] {
    std::vector<Piece> pieces;
    hctDrawPatternFamilies(loops, families.lines, 0,
                           [&](const HctPoint2d& a, const HctPoint2d& b) { pieces.push_back({a.x, a.y, b.x, b.y}); },
                           nullptr);
    return pieces;
  };
  HctHatchKeep keep;
  const struct {
    const char* name;
    size_t patternsKept;  // when the scope opens
  } scopes[] = {{"the first scope", 0}, {"the next scope", 1}};
  for (const auto& scope : scopes) {
    SCOPED_TRACE(scope.name);
    const HctHatchKeepScope open(keep);
    EXPECT_EQ(hctKeptSolidFillCount(), 0u);
    EXPECT_EQ(hctKeptPatternCount(), scope.patternsKept);
    EXPECT_TRUE(sameBits(handed(), laid));
    EXPECT_EQ(hctKeptPatternCount(), 1u);
    EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
    EXPECT_EQ(hctKeptSolidFillCount(), 1u);
  }
  EXPECT_EQ(hctKeptPatternCount(), 0u) << "no scope";
  keep.clear();
  const HctHatchKeepScope cleared(keep);
  EXPECT_EQ(hctKeptPatternCount(), 0u) << "cleared";
}

// Keeps patterns across loops in keep, in one scope, until they take the last byte they may
// (each told apart by its one family value, counted on from *family).
void fillPatternRoom(HctHatchKeep& keep, const std::vector<HctHatchLoop>& loops, double* family) {
  const HctHatchKeepScope open(keep);
  const auto keepWhileRoom = [&](size_t count) {
    for (bool kept = true; kept;) {
      const size_t before = hctKeptPatternCount();
      HctPatternKeepKey key{&loops, 0, {++*family}};
      hctPatternKeepHash(&key);
      hctKeepPatternPieces(key, std::vector<HctKeptPiece>(count));
      kept = hctKeptPatternCount() > before;
    }
  };
  for (size_t count = kHctKeptPatternBytes / sizeof(HctKeptPiece) / 32; count > 0; count /= 2) keepWhileRoom(count);
  keepWhileRoom(0);
}

// Patterns kept in an earlier scope up to the last byte they may take leave a later scope room
// for its fills (their room is their own) and for its patterns: those kept before it and not
// taken in it give theirs up, those it took stay.
TEST(KeptHatches, PatternsFillingTheKeepLeaveALaterScopeRoom) {
  const std::vector<HctHatchLoop> loops = {squareLoop(0, 0, 1, 1)};
  HctHatchKeep keep;
  double family = 0;
  fillPatternRoom(keep, loops, &family);
  const HctHatchKeepScope next(keep);
  ASSERT_GT(hctKeptPatternCount(), 32u);
  EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), solidQuads(nestedSquares(), 0)));
  EXPECT_EQ(hctKeptSolidFillCount(), 1u);
  HctPatternKeepKey taken{&loops, 0, {1.0}};  // the first pattern kept
  hctPatternKeepHash(&taken);
  ASSERT_NE(hctKeptPatternPieces(taken), nullptr);
  HctPatternKeepKey fresh{&loops, 0, {-1.0}};
  hctPatternKeepHash(&fresh);
  hctKeepPatternPieces(fresh, std::vector<HctKeptPiece>(1));
  EXPECT_EQ(hctKeptPatternCount(), 2u) << "the pattern taken and the new one";
  EXPECT_NE(hctKeptPatternPieces(taken), nullptr);
  EXPECT_NE(hctKeptPatternPieces(fresh), nullptr);
}

class KeptPatternStopTest : public RenderTest {};

// A host stop while a piece is drawn ends the pattern before its next line, kept or laid.
TEST_F(KeptPatternStopTest, AStopEndsAKeptPatternWhereItEndsALaidOne) {
  const std::vector<HctHatchLoop> loops = patternLoops();
  LoadedFamilies families(dashes());
  const HctHatchKeepScope scope;
  // The pieces handed out when the draw stops at the piece at index stopAt (-1: never).
  const auto handed = [&](int64_t stopAt) {
    std::vector<Piece> pieces;
    hctDrawPatternFamilies(loops, families.lines, 0, [&](const HctPoint2d& a, const HctPoint2d& b) {
      if (static_cast<int64_t>(pieces.size()) == stopAt) hctRenderState()->drawStopped = 1;
      pieces.push_back({a.x, a.y, b.x, b.y});
    }, nullptr);
    hctClearDrawStop();
    return pieces;
  };
  const std::vector<Piece> stoppedLaid = handed(10);
  EXPECT_EQ(hctKeptPatternCount(), 0u) << "a pattern stopped while laid";
  const std::vector<Piece> all = handed(-1);
  EXPECT_EQ(hctKeptPatternCount(), 1u);
  ASSERT_GT(stoppedLaid.size(), 11u) << "the line of piece 10 is drawn to its end";
  ASSERT_LT(stoppedLaid.size(), all.size());
  EXPECT_TRUE(sameBits(handed(10), stoppedLaid)) << "kept";
  EXPECT_TRUE(sameBits(handed(-1), all)) << "kept, not stopped";
  hctRenderState()->drawStopped = 1;
  EXPECT_TRUE(handed(-1).empty()) << "stopped before";
}

}  // namespace
