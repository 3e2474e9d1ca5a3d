/*
 * Compares the lists of HctEdgeBands with a brute-force pass: random segments are intersected with
 * each ring edge in turn, and an edge that is met must be in the list returned for the segment's y
 * range. A second test builds from degenerate rings, for which no list may come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "toolkit/render/detail/clip_edge_bands.h"
#include "toolkit/render/detail/segment_output.h"

namespace {

// A 100-sided ring of radius 60 about (500, 400): the shape of a clipped reference's boundary.
std::vector<HctVertex> circleRing() {
  std::vector<HctVertex> ring;
  for (int k = 0; k < 100; ++k) {
    const double t = 2 * 3.141592653589793 * k / 100;
    ring.push_back({500 + 60 * std::cos(t), 400 + 60 * std::sin(t)});
  }
  return ring;
}

// Every edge a segment meets is among the edges its band list offers, for short and long
// segments alike, and a list is ordered as the polygon is.
TEST(ClipEdgeBands, ListsHoldEveryEdgeASegmentMeets) {
  std::vector<HctVertex> ring = circleRing();
  HctVertexList contour{static_cast<int32_t>(ring.size()), ring.data()};
  int32_t hole = 0;
  const HctPolygon polygon{1, &hole, &contour};
  HctEdgeBands bands;
  bands.build(polygon);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> where(420, 580), step(-8, 8);
  int listed = 0;
  for (int s = 0; s < 4000; ++s) {
    const double scale = s % 4 == 0 ? 10.0 : 1.0;
    // Taking 100 off y gives starts from 320 to 480, around the ring's own 340 to 460.
    const double a[2] = {where(random), where(random) - 100};
    const double b[2] = {a[0] + scale * step(random), a[1] + scale * step(random)};
    const std::vector<HctEdgeRef>* near =
        bands.edgesNear(std::min(a[1], b[1]), std::max(a[1], b[1]), 1e-4);
    if (!near) continue;
    ++listed;
    EXPECT_TRUE(std::is_sorted(near->begin(), near->end(),
                               [](const HctEdgeRef& u, const HctEdgeRef& v) { return u.index < v.index; }));
    for (int32_t k = 0; k < contour.count; ++k) {
      // Edge k ends at vertex k, so edge 0 closes the ring from vertex 99 to vertex 0; e.index is
      // compared under this numbering.
      const HctVertex& p = ring[k == 0 ? ring.size() - 1 : k - 1];
      const double e0[2] = {p.x, p.y}, e1[2] = {ring[k].x, ring[k].y};
      double out[4];
      if (hctSegmentEdgeIntersections(a, b, e0, e1, out) == 0) continue;
      const bool offered = std::any_of(near->begin(), near->end(), [&](const HctEdgeRef& e) { return e.index == k; });
      EXPECT_TRUE(offered) << "segment " << s << " edge " << k;
    }
  }
  // Segments without a list are skipped above, so this keeps the test from passing with little
  // compared.
  EXPECT_GT(listed, 3000);
}

TEST(ClipEdgeBands, DegeneratePolygonsHaveNoBands) {
  std::vector<HctVertex> flat = {{0, 1}, {5, 1}, {9, 1}};
  // Only an x is NaN; the y values still span 0 to 4, which the query from 0 to 2 overlaps.
  std::vector<HctVertex> broken = {{0, 0}, {NAN, 4}, {4, 4}};
  for (std::vector<HctVertex>* ring : {&flat, &broken}) {
    HctVertexList contour{3, ring->data()};
    int32_t hole = 0;
    HctEdgeBands bands;
    bands.build(HctPolygon{1, &hole, &contour});
    EXPECT_EQ(bands.edgesNear(0, 2, 0), nullptr);
  }
}

}  // namespace
