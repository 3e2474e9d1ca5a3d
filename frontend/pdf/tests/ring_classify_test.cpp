#include "frontend/pdf/ring_classify.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<DevicePoint> Square(int32_t left, int32_t top, int32_t size) {
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

// Rings laid end to end as the classification takes them: their points and their counts.
std::pair<std::vector<DevicePoint>, std::vector<int32_t>> LaidEndToEnd(const std::vector<std::vector<DevicePoint>>& rings) {
  std::pair<std::vector<DevicePoint>, std::vector<int32_t>> laid;
  for (const auto& ring : rings) {
    laid.first.insert(laid.first.end(), ring.begin(), ring.end());
    laid.second.push_back(static_cast<int32_t>(ring.size()));
  }
  return laid;
}

TEST(RingClassify, EdgesFollowTheRegionConvention) {
  const auto square = Square(0, 0, 10);  // y grows downwards: top edge at y = 0
  const std::vector<DevicePoint> triangle = {{0, 0}, {20, 0}, {0, 20}};
  const struct {
    const std::vector<DevicePoint>* ring;
    DevicePoint p;
    bool inside;
  } cases[] = {
      {&square, {5, 5}, true},   {&square, {0, 5}, true},    // left edge
      {&square, {5, 0}, true},   {&square, {0, 0}, true},    // top edge, top-left corner
      {&square, {10, 5}, false}, {&square, {5, 10}, false},  // right, bottom edge
      {&square, {10, 0}, false}, {&square, {0, 10}, false},
      {&square, {-1, 5}, false}, {&square, {5, 11}, false},
      {&triangle, {9, 10}, true}, {&triangle, {10, 10}, false},  // on the slanted edge
      {&triangle, {11, 10}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointInRing(c.p, *c.ring), c.inside) << c.p.x << "," << c.p.y;
  }
  // The even-odd rule: a point inside a self-overlapping part is outside.
  const std::vector<DevicePoint> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                          {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_FALSE(PointInRing({5, 5}, twice));
  EXPECT_FALSE(PointInRing({1, 1}, std::vector<DevicePoint>{{0, 0}, {5, 5}}));
  // Far coordinates do not overflow.
  const auto huge = Square(-2000000000, -2000000000, 2100000000);
  EXPECT_TRUE(PointInRing({2000000, 1}, huge));
  EXPECT_FALSE(PointInRing({2100000000, 1}, huge));
}

TEST(RingClassify, RingsInsideOthersAreHolesAndIslandsInHolesAreFilled) {
  std::vector<DevicePoint> points;
  std::vector<int32_t> counts;
  const auto add = [&](std::vector<DevicePoint> ring) {
    points.insert(points.end(), ring.begin(), ring.end());
    counts.push_back(static_cast<int32_t>(ring.size()));
  };
  add(Square(0, 0, 100));     // outer
  add(Square(10, 10, 20));    // hole in the outer
  add(Square(200, 0, 50));    // separate outer
  add({});                    // empty ring
  add(Square(100, 50, 10));   // starts on the outer's right edge: outside
  add(Square(40, 40, 50));    // a second hole in the outer
  add(Square(50, 50, 30));    // an island in it, as the R in the ring of a registered sign
  add(Square(60, 60, 10));    // the island's hole
  const std::vector<int32_t> expected = {0, 3, 0, 0, 0, 3, 4, 7};
  EXPECT_EQ(RingLevels(points, counts, FillRule::EvenOdd), expected);
}

// Under the non-zero rule a ring inside another is a hole only when it winds the other way: an
// island wound as its outer ring is filled, and so is a ring overlapping another wound the same
// way (an ogonek starting inside its letter); a ring of no area is judged by its depth. Under
// even-odd all of these are holes.
TEST(RingClassify, UnderTheNonZeroRuleRingsWoundAsTheirOuterRingAreFilled) {
  const auto reversed = [](std::vector<DevicePoint> ring) {
    std::reverse(ring.begin(), ring.end());
    return ring;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<DevicePoint>> rings;
    std::vector<int32_t> nonZero, evenOdd;
  };
  const Case cases[] = {
      {"a hole wound the other way", {Square(0, 0, 100), reversed(Square(10, 10, 80))}, {0, 3}, {0, 3}},
      {"an island and its hole wound in turn",
       {Square(0, 0, 100), reversed(Square(10, 10, 80)), Square(20, 20, 60), reversed(Square(30, 30, 40))},
       {0, 3, 4, 7}, {0, 3, 4, 7}},
      {"a ring inside wound the same way", {Square(0, 0, 100), Square(10, 10, 80)}, {0, 2}, {0, 3}},
      {"an overlapping ring wound the same way", {Square(0, 0, 100), Square(90, 90, 30)}, {0, 2}, {0, 3}},
      {"wound the other way by a mirroring map", {reversed(Square(0, 0, 100)), Square(10, 10, 80)}, {0, 3}, {0, 3}},
      {"a ring of no area inside", {Square(0, 0, 100), {{10, 10}, {20, 20}, {30, 30}}}, {0, 3}, {0, 3}},
      {"a hole starting inside its top row", {Square(0, 0, 100), {{50, 10}, {10, 10}, {10, 90}, {90, 90}, {90, 10}}},
       {0, 3}, {0, 3}},
      {"a ring wound as its outer ring starting inside its top row",
       {Square(0, 0, 100), {{50, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}}}, {0, 2}, {0, 3}},
      // A clip through a hole leaves its piece starting on the clip line, along which the
      // piece of the ring around it runs.
      {"a hole cut starting on the right edge",
       {{{0, 0}, {50, 0}, {50, 100}, {0, 100}}, {{50, 20}, {20, 20}, {20, 80}, {50, 80}}}, {0, 3}, {0, 3}},
      {"a hole cut starting on the bottom edge",
       {{{0, 0}, {0, 50}, {100, 50}, {100, 0}}, {{20, 50}, {20, 20}, {80, 20}, {80, 50}}}, {0, 3}, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [points, counts] = LaidEndToEnd(c.rings);
    EXPECT_EQ(RingLevels(points, counts, FillRule::NonZero), c.nonZero);
    EXPECT_EQ(RingLevels(points, counts, FillRule::EvenOdd), c.evenOdd);
    // The same beyond the rings judged without boxes: a far ring after them.
    const auto far = Square(1000, 1000, 10);
    points.insert(points.end(), far.begin(), far.end());
    counts.push_back(4);
    std::vector<int32_t> withFar = c.nonZero;
    withFar.push_back(0);
    for (int i = 0; i < 3; ++i) {
      const auto more = Square(2000 + 100 * i, 0, 10);
      points.insert(points.end(), more.begin(), more.end());
      counts.push_back(4);
      withFar.push_back(0);
    }
    EXPECT_EQ(RingLevels(points, counts, FillRule::NonZero), withFar);
  }
}

TEST(RingClassify, EveryRingIsClassifiedBeyondTwenty) {
  std::vector<DevicePoint> points;
  std::vector<int32_t> counts;
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 30; ++i) {  // 15 outers, each with a hole
    const auto outer = Square(i * 100, 0, 80);
    const auto hole = Square(i * 100 + 20, 20, 40);
    points.insert(points.end(), outer.begin(), outer.end());
    points.insert(points.end(), hole.begin(), hole.end());
    counts.insert(counts.end(), {4, 4});
    expected.insert(expected.end(), {0, 3});
  }
  EXPECT_EQ(RingLevels(points, counts, FillRule::EvenOdd), expected);
}

TEST(RingClassify, BadCountsClassifyNothing) {
  const auto square = Square(0, 0, 10);
  EXPECT_TRUE(RingLevels(square, std::vector<int32_t>{4, 1}, FillRule::EvenOdd).empty());
  EXPECT_TRUE(RingLevels(square, std::vector<int32_t>{-1, 4}, FillRule::NonZero).empty());
  EXPECT_TRUE(RingOffsets(square, std::vector<int32_t>{2147483647}).empty());
  EXPECT_EQ(RingOffsets(square, std::vector<int32_t>{1, 3}), (std::vector<size_t>{0, 1, 4}));
}

// The even-odd rule edge by edge: an edge crosses the row of p (its lower end on or above
// the row, its upper end below it, y growing downwards) strictly right of p.
bool InsideByEdges(DevicePoint p, const std::vector<DevicePoint>& ring) {
  if (ring.size() < 3) return false;
  bool inside = false;
  for (size_t k = 0; k < ring.size(); ++k) {
    DevicePoint a = ring[(k + ring.size() - 1) % ring.size()], b = ring[k];
    if ((a.y <= p.y) == (b.y <= p.y)) continue;
    if (b.y < a.y) std::swap(a, b);
    const __int128 across = static_cast<__int128>(int64_t{a.x} - p.x) * (int64_t{b.y} - a.y) +
                            static_cast<__int128>(int64_t{p.y} - a.y) * (int64_t{b.x} - a.x);
    if (across > 0) inside = !inside;
  }
  return inside;
}

// Every point of a grid over each ring (and beyond its box) is inside as the rule edge by
// edge says: rings of three to nine points (whole steps of four and the rest), the first
// edge (from the last point) crossing in every place, edges along a row, collinear and
// repeated points, a ring that overlaps itself and one far out.
TEST(RingClassify, PointsAreInsideAsTheRuleEdgeByEdgeSays) {
  std::vector<std::vector<DevicePoint>> rings = {
      {{0, 0}, {20, 0}, {0, 20}},
      Square(0, 0, 10),
      {{10, 0}, {20, 10}, {15, 20}, {5, 20}, {0, 10}},
      {{0, 5}, {10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}},
      {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}},
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{5, 0}, {7, 4}, {12, 4}, {8, 7}, {10, 12}, {5, 9}, {0, 12}, {2, 7}, {-2, 4}},
      {{0, 10}, {0, 0}, {10, 10}, {10, 0}},  // a bow tie, its first edge upright
  };
  for (std::vector<DevicePoint> ring : std::vector(rings)) {  // every start of each ring
    for (size_t turn = 1; turn < ring.size(); ++turn) {
      std::rotate(ring.begin(), ring.begin() + 1, ring.end());
      rings.push_back(ring);
    }
  }
  for (const auto& ring : rings) {
    for (int32_t y = -3; y <= 23; ++y) {
      for (int32_t x = -3; x <= 23; ++x) {
        ASSERT_EQ(PointInRing({x, y}, ring), InsideByEdges({x, y}, ring))
            << x << "," << y << " in a ring of " << ring.size() << " from " << ring[0].x << "," << ring[0].y;
      }
    }
  }
  const std::vector<DevicePoint> far = {{-2000000000, -2000000000}, {2100000000, -2000000000}, {2100000000, 100},
                                        {0, 2100000000}, {-2000000000, 100}};
  for (const DevicePoint p : {DevicePoint{0, 0}, DevicePoint{2099999999, 100}, DevicePoint{2100000000, 99},
                              DevicePoint{-2000000000, 2000000000}, DevicePoint{-2147483647 - 1, 0}})
    EXPECT_EQ(PointInRing(p, far), InsideByEdges(p, far)) << p.x << "," << p.y;
}

// True when p lies on the segment a-b: on its line, and no farther from either end than the
// other end is.
bool OnSegment(DevicePoint p, DevicePoint a, DevicePoint b) {
  const int64_t ax = int64_t{a.x} - p.x, ay = int64_t{a.y} - p.y, bx = int64_t{b.x} - p.x, by = int64_t{b.y} - p.y;
  return static_cast<__int128>(ax) * by == static_cast<__int128>(ay) * bx &&
         static_cast<__int128>(ax) * bx + static_cast<__int128>(ay) * by <= 0;
}

// The first point of ring on no edge of other among its first 16 (the first point when each
// of them is on one).
DevicePoint FirstOffEdges(std::span<const DevicePoint> ring, std::span<const DevicePoint> other) {
  for (const DevicePoint p : ring.first(std::min<size_t>(ring.size(), 16))) {
    bool onEdge = false;
    for (size_t k = 0; k < other.size(); ++k) onEdge = onEdge || OnSegment(p, other[k], other[(k + 1) % other.size()]);
    if (!onEdge) return p;
  }
  return ring[0];
}

// The depth of ring i is the number of other rings it lies in, each told at its first point
// off that ring's edges: the rule itself, every ring against every other, without boxes.
std::vector<int32_t> DepthsByTheRule(const std::vector<DevicePoint>& points, const std::vector<int32_t>& counts) {
  std::vector<std::span<const DevicePoint>> rings;
  size_t first = 0;
  for (const int32_t count : counts) {
    rings.push_back(std::span(points).subspan(first, static_cast<size_t>(count)));
    first += static_cast<size_t>(count);
  }
  std::vector<int32_t> depths(rings.size(), 0);
  for (size_t i = 0; i < rings.size(); ++i) {
    for (size_t j = 0; j < rings.size() && !rings[i].empty(); ++j) {
      if (j != i && InsideByEdges(FirstOffEdges(rings[i], rings[j]), std::vector<DevicePoint>(rings[j].begin(), rings[j].end())))
        ++depths[i];
    }
  }
  return depths;
}

// The classification against the rule on glyph-like sets: holes in holes, rings touching at
// edges and corners, rings with collinear and repeated points, lines and points that contain
// nothing, more rings than fit on the stack; into a list that held more before as well.
TEST(RingClassify, EveryRingIsJudgedAsTheRuleJudgesIt) {
  struct Case {
    const char* what;
    std::vector<std::vector<DevicePoint>> rings;
    std::vector<int32_t> depths;  // as the rule tells them
  };
  // A ring of `on` points down the right edge of Square(0, 0, 100), then one inside it.
  const auto offAfter = [](int32_t on) {
    std::vector<DevicePoint> ring;
    for (int32_t k = 0; k < on; ++k) ring.push_back({100, 10 + k});
    ring.push_back({50, 50});
    return ring;
  };
  std::vector<std::vector<DevicePoint>> many;
  for (int32_t i = 0; i < 20; ++i) many.push_back(Square(i % 2 == 0 ? 0 : 10, 0, i % 2 == 0 ? 100 : 20));
  const Case cases[] = {
      {"one ring", {Square(0, 0, 10)}, {0}},
      {"a hole two deep", {Square(0, 0, 100), Square(10, 10, 80), Square(20, 20, 60), Square(30, 30, 40)}, {0, 1, 2, 3}},
      {"holes two deep beside another glyph",
       {Square(0, 0, 100), Square(10, 10, 80), Square(20, 20, 60), Square(200, 0, 50), Square(210, 10, 30)},
       {0, 1, 2, 0, 1}},
      {"the inner rings first", {Square(30, 30, 40), Square(20, 20, 60), Square(0, 0, 100)}, {2, 1, 0}},
      {"sharing an edge", {Square(0, 0, 10), Square(10, 0, 10), Square(0, 10, 10)}, {0, 0, 0}},
      {"touching at corners", {Square(0, 0, 10), Square(10, 10, 10), Square(-10, -10, 10)}, {0, 0, 0}},
      {"starting on the other's left and top edges outside it",
       {Square(0, 0, 10), {{0, 5}, {-5, 5}, {-5, 8}}, {{5, 0}, {5, -5}, {8, -5}}}, {0, 0, 0}},
      {"starting on the other's right and bottom edges inside it",
       {Square(0, 0, 10), {{10, 2}, {6, 2}, {6, 4}}, {{2, 10}, {2, 6}, {4, 6}}}, {0, 1, 1}},
      {"every point on the other's edges", {Square(0, 0, 10), {{0, 0}, {10, 0}, {10, 5}}}, {0, 1}},
      {"the 16th point the first off the other's edges", {Square(0, 0, 100), offAfter(15)}, {0, 1}},
      {"the 17th point the first off the other's edges: told at the first", {Square(0, 0, 100), offAfter(16)},
       {0, 0}},
      {"collinear and repeated points",
       {{{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, {{5, 5}, {6, 5}, {7, 5}, {6, 6}}}, {0, 1}},
      {"a line holds nothing, a point lies in a triangle",
       {{{0, 0}, {100, 100}}, {{50, 50}}, {{50, 50}, {51, 50}, {50, 51}}}, {0, 1, 0}},
      {"empty rings between", {{}, Square(0, 0, 10), {}, Square(2, 2, 2), {}}, {0, 0, 0, 1, 0}},
      {"an island in a hole, beyond the rings without boxes",
       {Square(0, 0, 100), Square(10, 10, 80), Square(20, 20, 60), Square(30, 30, 40), Square(200, 0, 50)},
       {0, 1, 2, 3, 0}},
      {"more rings than the stack holds", many, {}},
  };
  std::vector<int32_t> kept(64, 7);  // the list the classification writes into, of a bigger set
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [points, counts] = LaidEndToEnd(c.rings);
    std::vector<int32_t> expected = DepthsByTheRule(points, counts);
    if (!c.depths.empty()) EXPECT_EQ(expected, c.depths);
    for (int32_t& level : expected) level = 2 * level + level % 2;  // holes at odd depths
    EXPECT_EQ(RingLevels(points, counts, FillRule::EvenOdd), expected);
    RingLevels(points, counts, FillRule::EvenOdd, kept);
    EXPECT_EQ(kept, expected);
  }
}

}  // namespace
