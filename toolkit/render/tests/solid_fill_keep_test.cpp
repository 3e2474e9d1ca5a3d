// Kept solid fills: within a scope, a fill of the same style and loops takes the trapezoids
// kept for it, any other fill is swept; without a scope nothing is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "toolkit/render/detail/solid_fill_keep.h"
#include "toolkit/render/tests/hatch_fixture.h"

namespace {

std::vector<Quad> keptQuads(const std::vector<HctHatchLoop>& loops, int32_t style) {
  std::vector<Quad> quads;
  hctKeptSolidFill(loops, style, [&](const HctPoint2d& a, const HctPoint2d& b, const HctPoint2d& c, const HctPoint2d& d) {
    quads.push_back({a, b, c, d});
  });
  return quads;
}

// Whether the two lists hold the same corners, bit for bit.
bool sameBits(const std::vector<Quad>& a, const std::vector<Quad>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Quad)) == 0);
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
    const HctSolidFillScope scope;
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
    const HctSolidFillScope outer;
    EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
    {
      const HctSolidFillScope inner;
      EXPECT_EQ(hctKeptSolidFillCount(), 1u) << "inner scope";
      EXPECT_TRUE(sameBits(keptQuads(nestedSquares(), 0), swept));
    }
    EXPECT_EQ(hctKeptSolidFillCount(), 1u) << "inner scope closed";
  }
  EXPECT_EQ(hctKeptSolidFillCount(), 0u) << "outer scope closed";
  const HctSolidFillScope again;
  EXPECT_EQ(hctKeptSolidFillCount(), 0u) << "a new scope";
}

}  // namespace
