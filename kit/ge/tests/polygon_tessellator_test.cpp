/*
 * Tessellates polygons with holes into convex pieces and checks that the pieces cover the filled
 * area. Loops become a chain of contours whose vertices are indices into a shared point array;
 * tessellate returns a chain of pieces, and fanTriangles splits these into index triples. The
 * central check adds up triangle areas and tests triangle centres against an even-odd rule
 * computed here, independently of the tessellator. Further tests look at self-crossings, edge
 * tags, the merging of holes, tolerances, and the vertex and chain operations. Input outlines may
 * turn either way, but the resulting pieces run clockwise, so their triangle areas are negative
 * under the usual sign.
 */
#include "kit/ge/polygon_tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "kit/ge/counted_chain.h"

namespace {

using QvGeTess::Contour;
using QvGeTess::ContourPtr;
using QvGeTess::Vertex;
using Loop = std::vector<QvGePoint2d>;

// The loops' points in one array and a chain of contours over it (first loop outer).
struct Region {
  // The contours are created over this array's storage, so it must be filled before the first one
  // is made and must not grow while they are in use.
  std::vector<QvGePoint2d> points;
  std::vector<Loop> loops;
  ContourPtr first;

  explicit Region(std::vector<Loop> given) : loops(std::move(given)) {
    for (const Loop& loop : loops) points.insert(points.end(), loop.begin(), loop.end());
    // Indices run on from one loop to the next: with a square outline, the first hole starts at
    // index 4.
    std::int32_t index = 0;
    Contour* last = nullptr;
    for (const Loop& loop : loops) {
      ContourPtr c = Contour::create(points.data(), true);
      for (std::size_t k = 0; k < loop.size(); ++k) c->newVertex(index++, 0);
      if (last == nullptr) {
        first = c;
        last = c.get();
      } else {
        // The chain's link keeps the new contour alive once c goes out of scope, so a raw pointer
        // to the tail is enough.
        last = qvChainInsertAfter(last, c.get()).get();
      }
    }
  }
};

double triangleArea(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c) {
  return ((b - a).cross(c - a)) / 2.0;  // counter-clockwise positive
}

double loopArea(const Loop& loop) {
  double sum = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k)
    sum += loop[k].asVector().cross(loop[(k + 1) % loop.size()].asVector());
  return sum / 2.0;
}

// Even-odd over every loop.
bool insideFill(const std::vector<Loop>& loops, const QvGePoint2d& p) {
  bool inside = false;
  for (const Loop& loop : loops) {
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const QvGePoint2d& a = loop[k];
      const QvGePoint2d& b = loop[(k + 1) % loop.size()];
      // The strict comparison on both ends counts a vertex at the height of p once, not twice.
      // Horizontal edges fail the first test, so the division never sees equal heights.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
        inside = !inside;
    }
  }
  return inside;
}

// Every contour of the chain convex when run clockwise.
void expectConvexPieces(const Contour* first, const std::vector<QvGePoint2d>& points) {
  for (const Contour* c = first; c != nullptr; c = c->next()) {
    const Vertex* v = c->head();
    // A contour without vertices has no cycle to walk, and the loop below would dereference null.
    if (v == nullptr) continue;
    do {
      const QvGePoint2d p = points[std::size_t(v->previous->index)];
      const QvGePoint2d r = points[std::size_t(v->index)];
      const QvGePoint2d n = points[std::size_t(v->next->index)];
      // With r as the corner, a clockwise convex turn makes this cross product positive and a
      // straight one makes it 0. The small negative bound leaves room for rounding.
      EXPECT_GE((r - p).cross(r - n), -1e-9) << "reflex piece corner at " << v->index;
      v = v->next;
    } while (v != c->head());
  }
}

// The fan triangles cover the fill: no triangle turns the wrong way or leaves the fill, and
// their areas add up to the fill's.
void expectExactCover(Region& region, double fillArea) {
  const ContourPtr result = region.first->tessellate(0, -1.0);
  expectConvexPieces(result.get(), region.points);
  double sum = 0.0;
  for (const auto& t : QvGeTess::fanTriangles(result.get())) {
    const QvGePoint2d a = region.points[std::size_t(t[0])], b = region.points[std::size_t(t[1])],
                      c = region.points[std::size_t(t[2])];
    const double area = -triangleArea(a, b, c);  // pieces run clockwise
    EXPECT_GE(area, -1e-12);
    sum += area;
    // The centre of a nearly flat triangle lies practically on an edge, where rounding decides the
    // even-odd answer.
    if (area <= 1e-9) continue;
    const QvGePoint2d centre((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
    EXPECT_TRUE(insideFill(region.loops, centre)) << centre.x << "," << centre.y;
  }
  EXPECT_NEAR(sum, fillArea, 1e-9);
}

Loop squareLoop(double lo, double hi) {
  return {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
}

// A comb of teeth on a base whose run between teeth holds collinear points.
Loop comb(int teeth, int baseSteps) {
  // The base is teeth wide and 1 high, and each tooth stands 0.5 wide from y = 1 to y = 3. The
  // loop has teeth * baseSteps + 1 points along the bottom and 4 per tooth, so comb(5, 4) has 21 +
  // 20 = 41.
  Loop loop;
  for (int k = 0; k <= teeth * baseSteps; ++k) loop.push_back({double(k) / baseSteps, 0.0});
  for (int k = teeth; k > 0; --k) {
    loop.push_back({double(k), 3.0});
    loop.push_back({k - 0.5, 3.0});
    loop.push_back({k - 0.5, 1.0});
    loop.push_back({k - 1.0, 1.0});
  }
  return loop;
}

// Each tooth adds 1 of base and 0.5 * 2 of its own, so five teeth make 10.
double combArea(int teeth) { return teeth * 1.0 + teeth * 0.5 * 2.0; }

// A star of alternating radii 1 and 0.6.
Loop star(int points) {
  Loop loop;
  for (int k = 0; k < points; ++k) {
    // The radii alternate around the whole loop only for an even number of points; with an odd
    // one, two long radii meet where it closes.
    const double angle = 2.0 * M_PI * k / points, radius = k % 2 == 0 ? 1.0 : 0.6;
    loop.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  return loop;
}

double polygonArea(const Loop& loop) { return std::fabs(loopArea(loop)); }

TEST(GeTessellatorTest, FanTrianglesCoverExactlyTheFill) {
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    double area;
  };
  const Loop bigStar = star(10000);
  // Expected areas are the outline minus its holes: 100 - 16 = 84, 100 - 9 - 16 = 75, and 100 - 8
  // for the triangle with base 4 and height 4. The star has no such simple figure, so its own
  // shoelace area is used.
  const std::vector<Case> cases = {
      {"square with a hole", {squareLoop(0, 10), squareLoop(3, 7)}, 84.0},
      {"hole given clockwise", {squareLoop(0, 10), {{3, 3}, {3, 7}, {7, 7}, {7, 3}}}, 84.0},
      {"two squares touching at a corner",
       {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
       2.0},
      {"two holes side by side", {squareLoop(0, 10), squareLoop(1, 4), squareLoop(5, 9)}, 75.0},
      {"hole touching the outline",
       {squareLoop(0, 10), {{0, 4}, {4, 2}, {4, 6}}},
       100.0 - 8.0},
      {"comb with collinear runs", {comb(5, 4)}, combArea(5)},
      {"star of 10,000 points", {bigStar}, polygonArea(bigStar)},
      {"comb of 10,000 points", {comb(1000, 7)}, combArea(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region region(c.loops);
    expectExactCover(region, c.area);
  }
}

// A bow crosses itself at (1, 1): split there, its two lobes are the fill.
TEST(GeTessellatorTest, SelfCrossingBowCoversBothLobes) {
  const std::vector<Loop> bow = {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}};
  std::vector<QvGePoint2d> points = bow[0];
  // The crossing point is appended to points, as index 4, and the parts refer to it by that index.
  const auto parts = QvGeTess::splitSelfCrossings(points, {0, 1, 2, 3});
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_NEAR(points[4].x, 1.0, 1e-15);
  EXPECT_NEAR(points[4].y, 1.0, 1e-15);
  double sum = 0.0;
  for (const auto& part : parts) {
    // The contour is created after the split because appending may have moved the array's storage.
    ContourPtr outline = Contour::create(points.data(), true);
    for (std::int32_t index : part) outline->newVertex(index, 0);
    const ContourPtr result = outline->tessellate(0, -1.0);
    for (const auto& t : QvGeTess::fanTriangles(result.get())) {
      const QvGePoint2d a = points[std::size_t(t[0])], b = points[std::size_t(t[1])],
                        c = points[std::size_t(t[2])];
      EXPECT_LE(triangleArea(a, b, c), 1e-12);
      sum -= triangleArea(a, b, c);
      EXPECT_TRUE(insideFill(bow, {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0}));
    }
  }
  // Each lobe has area 1. The bow's plain signed area would be 0, since its lobes turn in opposite
  // directions and cancel; splitting lets each be run clockwise by itself.
  EXPECT_NEAR(sum, 2.0, 1e-9);
  // A loop that crosses nowhere comes back whole.
  std::vector<QvGePoint2d> square = squareLoop(0, 1);
  EXPECT_EQ(QvGeTess::splitSelfCrossings(square, {0, 1, 2, 3}),
            (std::vector<std::vector<std::int32_t>>{{0, 1, 2, 3}}));
  // No crossing, so no point is appended.
  EXPECT_EQ(square.size(), 4u);
}

// Each list starts at its contour's head, so comparing lists also pins the head and the direction.
// An empty contour gives an empty list.
std::vector<std::vector<std::int32_t>> pieces(const Contour* first) {
  std::vector<std::vector<std::int32_t>> all;
  for (const Contour* c = first; c != nullptr; c = c->next()) {
    auto& piece = all.emplace_back();
    if (const Vertex* v = c->head()) {
      do {
        piece.push_back(v->index);
        v = v->next;
      } while (v != c->head());
    }
  }
  return all;
}

TEST(GeTessellatorTest, ConvexContoursComeBackUncut) {
  struct Case {
    const char* name;
    Loop loop;
    std::vector<std::int32_t> piece;  // clockwise from the head
  };
  // Reversing keeps the head: 0, 1, 2 becomes 0, 2, 1. Of two coinciding points the earlier index
  // survives. 1 + 5e-16 is a different double from 1, so an exact comparison would not catch that
  // pair.
  const std::vector<Case> cases = {
      {"triangle", {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2}},
      {"counter-clockwise triangle reversed", {{0, 0}, {1, 0}, {0, 1}}, {0, 2, 1}},
      {"rectangle", {{0, 0}, {0, 1}, {3, 1}, {3, 0}}, {0, 1, 2, 3}},
      {"hexagon", {{0, 0}, {-1, 1}, {0, 2}, {2, 2}, {3, 1}, {2, 0}}, {0, 1, 2, 3, 4, 5}},
      {"last point repeats the first", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0, 1, 2, 3}},
      {"points nearer than the duplicate tolerance",
       {{0, 0}, {0, 1}, {0, 1 + 5e-16}, {1, 1}, {1, 0}},
       {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region region({c.loop});
    const ContourPtr result = region.first->tessellate(0, -1.0);
    EXPECT_EQ(pieces(result.get()), std::vector<std::vector<std::int32_t>>{c.piece});
    EXPECT_TRUE(result->isClockwise());
  }
}

TEST(GeTessellatorTest, StraightVertexIsCutAt) {
  Region region({{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}});
  const ContourPtr result = region.first->tessellate(0, -1.0);
  const auto got = pieces(result.get());
  // Vertex 4 lies halfway along the bottom edge. The square is convex, yet it is cut from there to
  // vertex 2, so a straight corner is not treated like a convex one.
  EXPECT_EQ(got, (std::vector<std::vector<std::int32_t>>{{4, 0, 1, 2}, {2, 3, 4}}));
}

// Tags of a counter-clockwise outline stay with their edges when it is run clockwise; cut
// edges carry 0.
TEST(GeTessellatorTest, EdgeTagsStayWithTheirEdges) {
  const Loop loop = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};  // counter-clockwise, notched
  std::vector<QvGePoint2d> points(loop);
  ContourPtr outline = Contour::create(points.data(), true);
  std::map<std::pair<int, int>, int> tagOf;
  for (int k = 0; k < 5; ++k) {
    outline->newVertex(k, 10 + k);
    // A vertex's tag belongs to the edge that leaves it. Edge 0 to 1 is entered with tag 10 on
    // vertex 0; run clockwise it goes from 1 to 0, so vertex 1 has to carry the 10.
    tagOf[{(k + 1) % 5, k}] = 10 + k;  // the edge run the other way
  }
  const ContourPtr result = outline->tessellate(0, -1.0);
  // The notch at (1, 1) forces a cut. Without a second piece there would be no cut edge to check
  // for tag 0.
  ASSERT_NE(result->next(), nullptr);
  int tagged = 0;
  for (const Contour* c = result.get(); c != nullptr; c = c->next()) {
    const Vertex* v = c->head();
    do {
      const auto found = tagOf.find({v->index, v->next->index});
      EXPECT_EQ(v->edgeTag, found == tagOf.end() ? 0 : found->second)
          << v->index << "->" << v->next->index;
      tagged += v->edgeTag != 0;
      v = v->next;
    } while (v != c->head());
  }
  // The five outline edges must turn up once each over all the pieces; a lost or doubled tag
  // changes this count.
  EXPECT_EQ(tagged, 5);
}

TEST(GeTessellatorTest, HolesThatFindNoBridgeAreDropped) {
  struct Case {
    const char* name;
    Loop hole;
  };
  const std::vector<Case> cases = {
      {"hole of two points", {{3, 3}, {6, 6}}},
      {"hole of one point repeated", {{3, 3}, {3, 3}, {3, 3}}},
      {"hole outside the outline", squareLoop(20, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region region({squareLoop(0, 10), c.hole});
    const ContourPtr result = region.first->tessellate(0, -1.0);
    double sum = 0.0;
    for (const auto& t : QvGeTess::fanTriangles(result.get()))
      sum -= triangleArea(region.points[std::size_t(t[0])], region.points[std::size_t(t[1])],
                          region.points[std::size_t(t[2])]);
    // The dropped hole takes nothing away, so the full 10 by 10 square is covered.
    EXPECT_NEAR(sum, 100.0, 1e-9);
    // Indices 0 to 3 are the outline's corners and the hole's begin at 4, so a larger index would
    // mean that a hole vertex got in.
    for (const auto& piece : pieces(result.get()))
      for (std::int32_t index : piece) EXPECT_LT(index, 4);
  }
}

// The probe of the first hole's head runs along the bisector into the second hole, so the
// first takes the second in and both reach the outline by one bridge.
TEST(GeTessellatorTest, HoleTakesInTheHoleItsProbeMeets) {
  Region region({squareLoop(0, 100),
                 {{20, 20}, {20, 30}, {30, 30}, {30, 20}},
                 {{12, 12}, {16, 12}, {16, 16}, {12, 16}}});
  double diagonal = 0.0;
  // Fills in diagonal, which mergeHoles takes, so this call has to come first.
  region.first->sizeMeasure(diagonal);
  region.first->mergeHoles(diagonal);
  // No contour is left after the outline: both holes have been joined into its cycle.
  ASSERT_EQ(region.first->next(), nullptr);
  int copiesOfOuter = 0;
  const Vertex* v = region.first->head();
  do {
    copiesOfOuter += v->index < 4;
    v = v->next;
  } while (v != region.first->head());
  EXPECT_EQ(copiesOfOuter, 5);  // the four corners and one bridge end
  // Three loops of 4 points make 12. Each of the two bridges repeats both its end vertices, which
  // adds 4.
  EXPECT_EQ(region.first->vertexCount(), 12 + 4);
  // Merging has changed the first region's chain, so the cover check starts from a fresh one.
  Region again({squareLoop(0, 100), {{20, 20}, {20, 30}, {30, 30}, {30, 20}},
                {{12, 12}, {16, 12}, {16, 16}, {12, 16}}});
  expectExactCover(again, 10000.0 - 100.0 - 16.0);
}

TEST(GeTessellatorTest, WorkingOnACopyLeavesTheInputAndToleranceDefaults) {
  Region region({squareLoop(0, 10), squareLoop(3, 7)});
  const ContourPtr result = region.first->tessellate(Contour::kWorkOnCopy, 0.0);
  EXPECT_NE(result.get(), region.first.get());
  EXPECT_EQ(pieces(region.first.get()),
            (std::vector<std::vector<std::int32_t>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
  // The input keeps its counter-clockwise direction, although the pieces made from the copy run
  // clockwise.
  EXPECT_FALSE(region.first->isClockwise());
  // The working tolerance is the given factor times the diagonal of the region's box, sqrt(200)
  // for a 10 by 10 square. Both 0 here and NaN below fall back to a factor of 1e-9.
  EXPECT_DOUBLE_EQ(result->workingTolerance(), 1e-9 * std::sqrt(200.0));
  EXPECT_DOUBLE_EQ(region.first->tessellate(0, 1e-6)->workingTolerance(), 1e-6 * std::sqrt(200.0));
  // The temporary Region lives until the end of the full expression, so its points are still there
  // while tessellate runs.
  EXPECT_DOUBLE_EQ(Region({squareLoop(0, 1)}).first->tessellate(0, std::nan(""))->workingTolerance(),
                   1e-9 * std::sqrt(2.0));
}

TEST(GeTessellatorTest, CycleAndChainServices) {
  std::vector<double> points3d = {0, 0, 5, 1, 0, 5, 1, 1, 5};
  // With false the array holds three coordinates per point, so point 2 starts at offset 6.
  ContourPtr c = Contour::create(points3d.data(), false);
  EXPECT_EQ(c->pointAt(2), points3d.data() + 6);
  Vertex* a = c->newVertex(0, 1);
  Vertex* b = c->newVertex(1, 2);
  c->newVertex(2, 3);
  EXPECT_EQ(c->head(), a);
  // The vertices form a cycle: before the head comes the last vertex added.
  EXPECT_EQ(a->previous->index, 2);
  // The sign is the opposite of loopArea's, where counter-clockwise is positive.
  EXPECT_LT(c->signedArea(), 0.0);  // counter-clockwise
  // Deleting the head moves the head on to the next vertex.
  c->deleteVertex(a);
  EXPECT_EQ(c->head(), b);
  EXPECT_EQ(c->vertexCount(), 2);
  Vertex* last = b->next;
  // unlinkVertex only takes the vertex out of the cycle, so the caller must delete it;
  // deleteVertex does both.
  c->unlinkVertex(last);
  delete last;
  // A single remaining vertex is its own neighbour. Deleting that one too leaves the head null.
  EXPECT_EQ(b->next, b);
  c->deleteVertex(b);
  EXPECT_EQ(c->head(), nullptr);

  // Inserting after takes over the old successor.
  ContourPtr second = Contour::create(points3d.data(), false);
  ContourPtr third = Contour::create(points3d.data(), false);
  // Third goes in directly after c, and second then goes between them, giving c, second, third.
  qvChainInsertAfter(c.get(), third.get());
  const ContourPtr got = qvChainInsertAfter(c.get(), second.get());
  EXPECT_EQ(got.get(), second.get());
  EXPECT_EQ(c->next(), second.get());
  EXPECT_EQ(second->next(), third.get());
}

// A long chain is released without recursion.
TEST(GeTessellatorTest, LongChainIsReleasedIteratively) {
  double points[2] = {0, 0};
  ContourPtr first = Contour::create(points, true);
  Contour* last = first.get();
  for (int k = 0; k < 200000; ++k) {
    ContourPtr c = Contour::create(points, true);
    c->newVertex(0, 0);
    // The link takes its own reference, so the contour outlives c and last stays valid.
    last->nextLink() = c;
    last = c.get();
  }
  // No expectation follows, since returning normally is the check: releasing 200,000 links through
  // nested destructors could exhaust the stack.
  first.release();
}

}  // namespace
