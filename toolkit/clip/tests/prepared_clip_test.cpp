// A prepared clip polygon gives every clip's result vertex for vertex as the plain clip does,
// whichever band of it the subject spans, subject after subject.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toolkit/clip/prepared_clip.h"
#include "toolkit/clip/tests/clip_test_support.h"

namespace {

constexpr const char* kOperationNames[] = {"difference", "intersection", "xor", "union"};

// The same contours, hole flags and vertices, bit for bit (so -0 differs from +0).
::testing::AssertionResult samePolygon(const HctPolygon& a, const HctPolygon& b) {
  if (a.contourCount != b.contourCount)
    return ::testing::AssertionFailure() << a.contourCount << " contours against " << b.contourCount;
  for (int32_t c = 0; c < a.contourCount; ++c) {
    const HctVertexList& p = a.contours[c];
    const HctVertexList& q = b.contours[c];
    if (a.holeFlags[c] != b.holeFlags[c] || p.count != q.count)
      return ::testing::AssertionFailure() << "contour " << c << " differs in its hole flag or count";
    if (std::memcmp(p.vertices, q.vertices, sizeof(HctVertex) * static_cast<size_t>(p.count)) != 0)
      return ::testing::AssertionFailure() << "contour " << c << " differs in its vertices";
  }
  return ::testing::AssertionSuccess();
}

// Clips subject by op against the prepared clip and against clip itself, and compares.
void expectSameClip(HctPreparedClip* prepared, const HctPolygon& clip, const HctPolygon& subject,
                    int32_t op, const std::string& label) {
  SCOPED_TRACE(label + ", " + kOperationNames[op]);
  HctPolygon s = subject, c = clip;
  OwnedPolygon plain, banded;
  const int32_t plainOk = hctPolygonClip(op, &s, &c, &plain.p);
  ASSERT_EQ(hctPolygonClipPrepared(op, &s, prepared, &banded.p), plainOk);
  EXPECT_TRUE(samePolygon(banded.p, plain.p));
}

Ring regularRing(int count, double cx, double cy, double rx, double ry, double turn = 0) {
  Ring ring;
  for (int i = 0; i < count; ++i) {
    const double a = turn + 2 * M_PI * i / count;
    ring.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return ring;
}

// A five-pointed star drawn in one stroke: its own edges cross.
Ring pentagram(double cx, double cy, double r) {
  Ring ring;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 + 4 * M_PI * i / 5;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

struct ClipPolygonCase {
  const char* name;
  std::vector<Ring> rings;
};

// Clip polygons of the kinds a viewport gives: an ellipse of many vertices, a U with
// horizontal runs, a polygon crossing itself, a square with a hole, two parts apart.
const ClipPolygonCase kClipPolygons[] = {
    {"ellipse", {regularRing(96, 50, 30, 48, 28, 0.1)}},
    {"u-shape", {{{0, 0}, {10, 0}, {10, 8}, {7, 8}, {7, 3}, {3, 3}, {3, 8}, {0, 8}}}},
    {"self-intersecting", {pentagram(5, 5, 5)}},
    {"holed", {rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)}},
    {"two parts", {rectangle(0, 0, 4, 10), rectangle(6, 0, 10, 10)}},
};

// Subjects placed against a clip polygon of box (x0, y0)-(x1, y1): a few device units high,
// as glyphs are.
std::vector<std::pair<std::string, std::vector<Ring>>> subjectsFor(const HctPolygon& clip) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (int32_t c = 0; c < clip.contourCount; ++c)
    for (int32_t i = 0; i < clip.contours[c].count; ++i) {
      const HctVertex& v = clip.contours[c].vertices[i];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, h = (y1 - y0) / 10;
  const HctVertex first = clip.contours[0].vertices[0];
  const HctVertex second = clip.contours[0].vertices[1];
  return {
      {"inside", {regularRing(7, mx, my, h, h)}},
      {"outside above", {rectangle(mx, y1 + h, mx + h, y1 + 2 * h)}},
      {"outside below", {rectangle(mx, y0 - 2 * h, mx + h, y0 - h)}},
      {"crossing the top", {regularRing(9, mx, y1, 3 * h, h)}},
      {"crossing the bottom", {regularRing(9, mx, y0, 3 * h, h, 0.3)}},
      {"touching a vertex", {{first, {first.x + h, first.y + h}, {first.x - h, first.y + 2 * h}}}},
      {"horizontal ends on the clip's vertices",
       {rectangle(std::min(first.x, second.x) - h, std::min(first.y, second.y),
                  std::max(first.x, second.x) + h, std::max(first.y, second.y) + (first.y == second.y ? h : 0))}},
      {"sharing the clip's first vertex and edge",
       {{first, {first.x + (second.x - first.x) / 2, first.y + (second.y - first.y) / 2}, {mx, my}}}},
      {"a glyph with a hole",
       {regularRing(12, mx + 2 * h, my - h, 2 * h, 3 * h), regularRing(8, mx + 2 * h, my - h, h, h)}},
      {"crossing itself", {pentagram(x0 + h, my, 2 * h)}},
      {"over the whole clip", {rectangle(x0 - 1, y0 - 1, x1 + 1, y1 + 1)}},
      {"a band across the middle", {rectangle(x0 - 1, my - h / 3, x1 + 1, my + h / 3)}},
      {"empty", {}},
  };
}

TEST(PreparedClip, EachClipOfATableOfSubjectsIsThePlainClips) {
  for (const ClipPolygonCase& clipCase : kClipPolygons) {
    OwnedPolygon clip(clipCase.rings);
    HctPreparedClip* prepared = hctPreparedClipNew(&clip.p);
    ASSERT_NE(prepared, nullptr) << clipCase.name;
    // One prepared clip serves every subject and operation in a row.
    for (const auto& [name, rings] : subjectsFor(clip.p)) {
      OwnedPolygon subject(rings);
      for (int32_t op = hctClipDifference; op <= hctClipUnion; ++op)
        expectSameClip(prepared, clip.p, subject.p, op, std::string(clipCase.name) + ", " + name);
    }
    hctPreparedClipFree(prepared);
  }
}

// Coordinates from a fixed seed, taken from the generator's words (the distributions of the
// standard library differ between libraries); on a grid of halves now and then, so that
// vertices share heights and edges run along each other.
class Coordinates {
 public:
  explicit Coordinates(uint32_t seed) : generator_(seed) {}
  double unit() { return static_cast<double>(generator_() >> 8) / 16777216.0; }
  double in(double lo, double hi) {
    const double v = lo + (hi - lo) * unit();
    return snap_ ? std::round(v * 2) / 2 : v;
  }
  int count(int lo, int hi) { return lo + static_cast<int>(generator_() % static_cast<uint32_t>(hi - lo + 1)); }
  void setSnap(bool snap) { snap_ = snap; }

 private:
  std::mt19937 generator_;
  bool snap_ = false;
};

// A ring around (cx, cy) of random radii (star-shaped), or of random points (crossing itself).
Ring randomRing(Coordinates& random, double cx, double cy, double size, bool tangled) {
  Ring ring;
  const int n = random.count(3, tangled ? 12 : 60);
  for (int i = 0; i < n; ++i) {
    if (tangled) {
      ring.push_back({random.in(cx - size, cx + size), random.in(cy - size, cy + size)});
      continue;
    }
    const double a = 2 * M_PI * (i + random.unit() * 0.8) / n, r = size * (0.3 + 0.7 * random.unit());
    ring.push_back({random.in(cx + r * std::cos(a), cx + r * std::cos(a)),
                    random.in(cy + r * std::sin(a), cy + r * std::sin(a))});
  }
  return ring;
}

TEST(PreparedClip, GeneratedClipsAndSubjectsGiveThePlainClipsVertices) {
  Coordinates random(20261231);
  for (int round = 0; round < 60; ++round) {
    random.setSnap(round % 3 == 2);
    std::vector<Ring> clipRings = {randomRing(random, 20, 20, 18, round % 5 == 4)};
    if (round % 4 == 3) clipRings.push_back(randomRing(random, 20, 20, 6, false));
    OwnedPolygon clip(clipRings);
    HctPreparedClip* prepared = hctPreparedClipNew(&clip.p);
    ASSERT_NE(prepared, nullptr);
    for (int k = 0; k < 25; ++k) {
      const double size = random.in(0.5, k % 5 == 0 ? 12 : 3);
      std::vector<Ring> rings = {randomRing(random, random.in(-2, 42), random.in(-2, 42), size, k % 7 == 6)};
      if (k % 4 == 1) rings.push_back(randomRing(random, rings[0][0].x, rings[0][0].y, size / 2, false));
      OwnedPolygon subject(rings);
      const int32_t op = k % 8 == 7 ? static_cast<int32_t>(random.count(0, 3))
                                    : (k % 2 ? hctClipIntersection : hctClipDifference);
      expectSameClip(prepared, clip.p, subject.p, op, "round " + std::to_string(round) + ", subject " + std::to_string(k));
    }
    hctPreparedClipFree(prepared);
  }
}

TEST(PreparedClip, ResultMayBeTheSubjectAndMalformedInputsAreRefusedAsThePlainClipRefusesThem) {
  OwnedPolygon clip({regularRing(40, 0, 0, 10, 6)});
  HctPreparedClip* prepared = hctPreparedClipNew(&clip.p);
  ASSERT_NE(prepared, nullptr);
  OwnedPolygon subject({rectangle(-2, 5, 2, 8)}), again({rectangle(-2, 5, 2, 8)}), plain;
  ASSERT_EQ(hctPolygonClip(hctClipIntersection, &again.p, &clip.p, &plain.p), 1);
  ASSERT_EQ(hctPolygonClipPrepared(hctClipIntersection, &subject.p, prepared, &subject.p), 1);
  EXPECT_TRUE(samePolygon(subject.p, plain.p));

  HctVertex nan[3] = {{0, 0}, {NAN, 1}, {1, 1}};
  HctVertexList badContour{3, nan};
  int32_t hole = 0;
  HctPolygon bad{1, &hole, &badContour};
  HctPolygon result{};
  EXPECT_EQ(hctPolygonClipPrepared(hctClipIntersection, &bad, prepared, &result), 0);
  EXPECT_EQ(result.contourCount, 0);
  EXPECT_EQ(hctPolygonClipPrepared(7, &subject.p, prepared, &result), 0);
  EXPECT_EQ(hctPolygonClipPrepared(hctClipIntersection, &subject.p, nullptr, &result), 0);
  EXPECT_EQ(hctPolygonClipPrepared(hctClipIntersection, &subject.p, prepared, nullptr), 0);
  EXPECT_EQ(hctPreparedClipNew(&bad), nullptr);
  EXPECT_EQ(hctPreparedClipNew(nullptr), nullptr);
  // A record without its arrays is told apart, not read.
  HctVertexList noVertices{40, nullptr};
  HctPolygon noArrays{1, &hole, nullptr}, noRing{1, &hole, &noVertices};
  EXPECT_EQ(hctPreparedClipMatches(prepared, &noArrays), 0);
  EXPECT_EQ(hctPreparedClipMatches(prepared, &noRing), 0);
  EXPECT_EQ(hctPreparedClipMatches(prepared, &clip.p), 1);
  hctPreparedClipFree(prepared);
}

TEST(PreparedClip, TheCacheKeepsAPolygonUntilItsVerticesChange) {
  HctPreparedClipCache cache;
  OwnedPolygon clip({regularRing(30, 0, 0, 10, 10)});
  OwnedPolygon copy({regularRing(30, 0, 0, 10, 10)});
  HctPreparedClip* first = cache.find(clip.p);
  ASSERT_NE(first, nullptr);
  // The same vertices in another record find the same prepared form.
  EXPECT_EQ(cache.find(copy.p), first);
  OwnedPolygon subject({rectangle(-3, 8, 3, 11)});
  expectSameClip(first, clip.p, subject.p, hctClipIntersection, "before the change");
  // A vertex moved in place (the record and its arrays stay where they were).
  clip.p.contours[0].vertices[7].y += 0.5;
  EXPECT_EQ(hctPreparedClipMatches(first, &clip.p), 0);
  HctPreparedClip* changed = cache.find(clip.p);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(hctPreparedClipMatches(changed, &clip.p), 1);
  expectSameClip(changed, clip.p, subject.p, hctClipIntersection, "after the change");
  // -0 and +0 are other vertices to the clipper's output.
  OwnedPolygon zero({{{0, 0}, {1, 0}, {1, 1}}}), negativeZero({{{-0.0, 0}, {1, 0}, {1, 1}}});
  EXPECT_EQ(hctPreparedClipMatches(cache.find(zero.p), &negativeZero.p), 0);
  // Four polygons are kept: the first is still there after three others.
  OwnedPolygon a({rectangle(0, 0, 1, 1)}), b({rectangle(0, 0, 2, 2)});
  HctPreparedClip* kept = cache.find(copy.p);
  cache.find(a.p);
  cache.find(b.p);
  EXPECT_EQ(cache.find(copy.p), kept);
}

}  // namespace
