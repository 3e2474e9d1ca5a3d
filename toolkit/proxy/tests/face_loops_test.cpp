// The planar decomposition of shell faces: random simple polygons with holes come out as
// triangles covering the face minus its holes, with only the face's own edges visible.
#include "toolkit/proxy/face_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Face {
  std::vector<HctPoint2d> points;
  std::vector<std::vector<uint32_t>> loops;  // outer first, then holes
};

double signedArea(const std::vector<HctPoint2d>& p, const std::vector<uint32_t>& loop) {
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const HctPoint2d &u = p[loop[i]], &v = p[loop[(i + 1) % loop.size()]];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// A star-shaped outer ring about the origin (radii 8..10, at least 12 corners, so that its
// edges stay more than 7 from the origin) and up to four holes, each a small irregular ring
// in its own quadrant cell (within 6.3 of the origin).
Face randomFace(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Face face;
  const int outer = 12 + static_cast<int>(unit(random) * 20);
  std::vector<uint32_t> ring;
  for (int i = 0; i < outer; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.8 * unit(random)) / outer, r = 8 + 2 * unit(random);
    ring.push_back(static_cast<uint32_t>(face.points.size()));
    face.points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  face.loops.push_back(ring);
  const int holes = static_cast<int>(unit(random) * 5);
  const HctPoint2d cells[4] = {{3, 3}, {-3, 3}, {-3, -3}, {3, -3}};
  for (int h = 0; h < holes; ++h) {
    const int n = 3 + static_cast<int>(unit(random) * 6);
    std::vector<uint32_t> hole;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + 0.8 * unit(random)) / n, r = 0.5 + 1.5 * unit(random);
      hole.push_back(static_cast<uint32_t>(face.points.size()));
      face.points.push_back({cells[h].x + r * std::cos(a), cells[h].y + r * std::sin(a)});
    }
    face.loops.push_back(hole);
  }
  return face;
}

HctFaceLoop* chainOf(const Face& face) {
  HctFaceLoop* first = nullptr;
  HctFaceLoop** tail = &first;
  for (size_t l = 0; l < face.loops.size(); ++l) {
    *tail = hctNewFaceLoop(face.points.data(), face.loops[l].data(), nullptr,
                           static_cast<uint32_t>(face.loops[l].size()), l == 0 ? 0 : kHctLoopHole);
    tail = &(*tail)->next;
  }
  return first;
}

std::set<std::pair<uint32_t, uint32_t>> edgesOf(const Face& face) {
  std::set<std::pair<uint32_t, uint32_t>> edges;
  for (const auto& loop : face.loops) {
    for (size_t i = 0; i < loop.size(); ++i) {
      const uint32_t a = loop[i], b = loop[(i + 1) % loop.size()];
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return edges;
}

TEST(FaceLoops, RandomFacesWithHolesBecomeTrianglesOfTheRightArea) {
  std::mt19937 random(20261214);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const Face face = randomFace(random);
    double expected = std::fabs(signedArea(face.points, face.loops[0]));
    for (size_t h = 1; h < face.loops.size(); ++h) expected -= std::fabs(signedArea(face.points, face.loops[h]));
    const auto boundary = edgesOf(face);
    HctFaceLoop* result = hctTriangulateFace(chainOf(face), 0);
    double area = 0;
    size_t visibleEdges = 0;
    for (const HctFaceLoop* loop = result; loop; loop = loop->next) {
      ASSERT_EQ(loop->count, 3u);
      ASSERT_EQ(loop->flags & kHctLoopHole, 0);  // every hole was bridged
      std::vector<uint32_t> tri;
      const HctFaceNode* n = loop->first;
      for (int k = 0; k < 3; ++k, n = n->next) {
        const uint32_t a = n->index, b = n->next->index;
        const bool onBoundary = boundary.count({std::min(a, b), std::max(a, b)}) > 0;
        EXPECT_EQ((n->flags & kHctFaceEdgeInner) == 0, onBoundary) << a << "->" << b;
        visibleEdges += onBoundary;
        tri.push_back(n->index);
      }
      area += std::fabs(signedArea(face.points, tri));
    }
    EXPECT_NEAR(area, expected, 1e-9 * expected);
    EXPECT_EQ(visibleEdges, boundary.size());
    hctFreeFaceLoops(result);
  }
}

// What ear clipping cannot finish still ends, in pieces a face record can hold.
TEST(FaceLoops, FansSplitLoopsOfMoreThanFourNodes) {
  const std::vector<HctPoint2d> points(7, HctPoint2d{0, 0});
  const uint32_t indices[7] = {0, 1, 2, 3, 4, 5, 6};
  const uint8_t flags[7] = {0, kHctFaceEdgeInner, 0, 0, 0, 0, 0};
  HctFaceLoop* loop = hctNewFaceLoop(points.data(), indices, flags, 7, 0);
  const auto pieces = hctFanPieces(loop);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].indices, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(pieces[0].inner, (std::vector<uint8_t>{0, 1, 0, 1}));
  EXPECT_EQ(pieces[1].indices, (std::vector<uint32_t>{0, 3, 4, 5}));
  EXPECT_EQ(pieces[1].inner, (std::vector<uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(pieces[2].indices, (std::vector<uint32_t>{0, 5, 6}));
  EXPECT_EQ(pieces[2].inner, (std::vector<uint8_t>{1, 0, 0}));
  hctFreeFaceLoops(loop);
  // A ring of collinear points has no convex corner: clipping ends at once.
  const std::vector<HctPoint2d> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  HctFaceLoop* flat = hctNewFaceLoop(line.data(), indices, nullptr, 5, 0);
  HctFaceLoop* result = hctTriangulateFace(flat, 1);
  EXPECT_EQ(result->count, 5u);
  hctFreeFaceLoops(result);
  hctFreeFaceLoops(flat);
}

TEST(FaceLoops, PointInLoopCountsTheBoundaryAsInside) {
  const std::vector<HctPoint2d> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const uint32_t indices[4] = {0, 1, 2, 3};
  HctFaceLoop* loop = hctNewFaceLoop(square.data(), indices, nullptr, 4, 0);
  EXPECT_EQ(hctPointInLoop(loop, 1, 1), 1);
  EXPECT_EQ(hctPointInLoop(loop, 0, 1), 1);
  EXPECT_EQ(hctPointInLoop(loop, 3, 1), 0);
  EXPECT_EQ(hctLoopOrientation(loop), kHctLoopCounterClockwise);
  hctFreeFaceLoops(loop);
}

}  // namespace

// The triangles of a ring as their corner indices, in the order made.
std::vector<std::vector<uint32_t>> trianglesOf(const HctFaceLoop* result) {
  std::vector<std::vector<uint32_t>> triangles;
  for (const HctFaceLoop* loop = result; loop; loop = loop->next) {
    std::vector<uint32_t> corners;
    const HctFaceNode* n = loop->first;
    for (uint32_t k = 0; k < loop->count; ++k, n = n->next) corners.push_back(n->index);
    triangles.push_back(corners);
  }
  return triangles;
}

// A convex ring is clipped corner after corner from its first point without a search for its
// ears; a ring turning one way but going round twice (a five-pointed star) is no convex ring.
TEST(FaceLoops, ConvexRingsBecomeAFanAndStarsAreSearched) {
  const auto ring = [](int n, int step) {
    std::vector<HctPoint2d> points;
    for (int i = 0; i < n; ++i) {
      const double a = -2 * std::numbers::pi * step * i / n;
      points.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    return points;
  };
  const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<HctPoint2d> convex = ring(12, 1);
  HctFaceLoop* fan = hctTriangulateFace(hctNewFaceLoop(convex.data(), indices.data(), nullptr, 12, 0), 0);
  const auto triangles = trianglesOf(fan);
  ASSERT_EQ(triangles.size(), 10u);
  for (const auto& triangle : triangles) {
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_TRUE(triangle[0] == 0 || triangle[1] == 0 || triangle[2] == 0);
  }
  hctFreeFaceLoops(fan);
  const std::vector<HctPoint2d> star = ring(5, 2);
  HctFaceLoop* searched = hctTriangulateFace(hctNewFaceLoop(star.data(), indices.data(), nullptr, 5, 0), 0);
  const auto pieces = trianglesOf(searched);
  EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const std::vector<uint32_t>& t) {
    return std::find(t.begin(), t.end(), 0u) == t.end();
  }));  // a fan from the first point would cover the star's middle twice
  hctFreeFaceLoops(searched);
}
