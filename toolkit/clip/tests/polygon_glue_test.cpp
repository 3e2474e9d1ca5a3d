// The clipper glue: record building, accessors, intersections and point-in-polygon tests.
#include <gtest/gtest.h>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/clip/tests/clip_test_support.h"
#include "toolkit/core/context.h"

namespace {

// Builds polygon and strip records through the glue calls, reads them back through the accessors,
// and checks counts, flags, pointers and areas. The first tests fill records contour by contour;
// the intersection test passes two such records to the clipper and measures what comes back; the
// point tests compare single points with tables of expected answers. Records live in owners that
// free them at scope end, so a record released or freed earlier in a test is freed a second time
// and has to be left empty by the first.
TEST(PolygonGlue, BuildsCopiesAndInspectsRecords) {
  const Ring square = rectangle(0, 0, 2, 2);
  OwnedPolygon a;
  HctVertexList* contour = hctPolygonFromVertices(&a.p, 4, square.data());
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(hctPolygonContourCount(&a.p), 1);
  EXPECT_EQ(a.p.holeFlags[0], 0);
  EXPECT_NE(hctPolygonVertices(&a.p, 0), square.data());  // a copy
  EXPECT_EQ(hctPolygonVertices(&a.p, 0)[2].x, 2.0);

  // A null vertex source asks for room only: the contour gets its three vertices, expected to read
  // as zero, for the caller to fill in.
  HctVertexList* room = hctPolygonAppendContour(&a.p, 3, nullptr, 1);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(hctPolygonVertexCount(&a.p, 1), 3);
  EXPECT_EQ(hctPolygonVertices(&a.p, 1)[2].y, 0.0);
  EXPECT_EQ(a.p.holeFlags[1], 1);
  EXPECT_EQ(hctPolygonVertices(&a.p, 0)[2].x, 2.0);  // earlier contours kept

  OwnedPolygon b;
  ASSERT_EQ(hctPolygonCopy(&b.p, &a.p), 1);
  ASSERT_EQ(b.p.contourCount, 2);
  EXPECT_NE(b.p.contours[0].vertices, a.p.contours[0].vertices);
  EXPECT_EQ(b.p.holeFlags[1], 1);
  EXPECT_EQ(b.p.contours[1].count, 3);

  // Out-of-range indexes answer 0 and null.
  for (int32_t index : {-1, 2}) {
    // The record holds contours 0 and 1, so -1 and 2 are the nearest misses on either side.
    EXPECT_EQ(hctPolygonVertexCount(&a.p, index), 0);
    EXPECT_EQ(hctPolygonVertices(&a.p, index), nullptr);
  }
  EXPECT_EQ(hctPolygonContourCount(nullptr), 0);

  // A size of 0 in the middle still makes a contour, one without a vertex array, and must not
  // shift the five vertices of contour 2.
  const int32_t sizes[3] = {3, 0, 5};
  OwnedPolygon c;
  ASSERT_EQ(hctPolygonNew(&c.p, 3, sizes), 1);
  EXPECT_EQ(hctPolygonVertexCount(&c.p, 2), 5);
  EXPECT_EQ(hctPolygonVertices(&c.p, 1), nullptr);
  OwnedPolygon none;
  ASSERT_EQ(hctPolygonNew(&none.p, 0, nullptr), 1);
  EXPECT_EQ(none.p.contours, nullptr);
  const int32_t negative[1] = {-4};
  EXPECT_EQ(hctPolygonNew(&none.p, 1, negative), 0);
  EXPECT_EQ(none.p.contourCount, 0);

  hctPolygonRelease(&a.p);
  EXPECT_EQ(a.p.contourCount, 0);
  EXPECT_EQ(a.p.contours, nullptr);
  EXPECT_EQ(a.p.holeFlags, nullptr);
}

TEST(PolygonGlue, AddContourAppendsACopy) {
  OwnedPolygon p;
  HctVertex vertices[3] = {{0, 0}, {1, 0}, {0, 1}};
  HctVertexList contour{3, vertices};
  ASSERT_EQ(hctPolygonAddContour(&p.p, &contour, 0), 1);
  ASSERT_EQ(hctPolygonAddContour(&p.p, &contour, 1), 1);
  // Changed after both appends: contour 1 still reads 0, so it holds its own vertices and not the
  // caller's.
  vertices[0].x = 9;
  EXPECT_EQ(p.p.contourCount, 2);
  EXPECT_EQ(p.p.contours[1].vertices[0].x, 0.0);
  EXPECT_EQ(p.p.holeFlags[1], 1);
  HctVertexList broken{-1, nullptr};
  EXPECT_EQ(hctPolygonAddContour(&p.p, &broken, 0), 0);
  EXPECT_EQ(p.p.contourCount, 2);
}

TEST(PolygonGlue, IntersectionsReturnCounts) {
  OwnedPolygon subject({rectangle(0, 0, 2, 2)}), clip({rectangle(1, 1, 3, 3)});
  OwnedPolygon result;
  // The squares share only (1, 1)-(2, 2), hence one contour of area 1.
  EXPECT_EQ(hctPolygonIntersect(&subject.p, &clip.p, &result.p), 1);
  EXPECT_DOUBLE_EQ(netArea(result.p), 1.0);
  OwnedStrips strips;
  const int32_t stripCount = hctTristripIntersect(&subject.p, &clip.p, &strips.t);
  // No fixed number is expected, since how the area is cut into strips is the clipper's choice;
  // only the return value and the record must agree.
  EXPECT_EQ(stripCount, hctTristripCount(&strips.t));
  EXPECT_GT(hctTristripCount(&strips.t), 0);
  EXPECT_GE(hctTristripVertexCount(&strips.t, 0), 3);
  EXPECT_NE(hctTristripVertices(&strips.t, 0), nullptr);
  EXPECT_EQ(hctTristripVertices(&strips.t, hctTristripCount(&strips.t)), nullptr);
  hctTristripRelease(&strips.t);
  EXPECT_EQ(strips.t.strips, nullptr);
  EXPECT_EQ(hctPolygonTristrips(&subject.p, &strips.t), 1);
  EXPECT_DOUBLE_EQ(stripArea(strips.t), 4.0);
  // A negative contour count makes the operand malformed. The answer is -1, which no count of
  // contours can be.
  HctPolygon broken{-2, nullptr, nullptr};
  hctPolygonFree(&result.p);
  EXPECT_EQ(hctPolygonIntersect(&broken, &clip.p, &result.p), -1);
  EXPECT_EQ(result.p.contourCount, 0);
}

struct PointCase {
  HctVertex point;
  int32_t inside;
};

TEST(PointInContour, EdgesAndVerticesCountAsInside) {
  const Ring triangle = {{0, 0}, {4, 0}, {0, 4}};
  const PointCase cases[] = {
      {{1, 1}, 1},    {{2, 2}, 1},  // on the slanted edge
      {{0, 0}, 1},    {{4, 0}, 1},    {{0, 2}, 1},  {{2, 0}, 1},
      {{3, 3}, 0},    {{-1, 1}, 0},   {{5, 0}, 0},  {{0, 4.5}, 0},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(hctPointInContour(c.point, 3, triangle.data(), 1e-9), c.inside)
        << c.point.x << ", " << c.point.y;
  }
  // The slanted edge is x + y = 4, so this point lies 0.05 / sqrt(2), about 0.035, outside it,
  // under the tolerance of 0.1. The last corner point below is 0.25 away and falls out.
  EXPECT_EQ(hctPointInContour({2.05, 2.0}, 3, triangle.data(), 0.1), 1);  // within tolerance
  EXPECT_EQ(hctPointInContour({4.05, 0.0}, 3, triangle.data(), 0.1), 1);  // past a corner, within it
  EXPECT_EQ(hctPointInContour({4.25, 0.0}, 3, triangle.data(), 0.1), 0);
  EXPECT_EQ(hctPointInContour({1, 1}, 0, nullptr, 0.0), 0);
}

TEST(PointInPolygon, HolesSubtract) {
  OwnedPolygon ring({rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)}, {0, 1});
  EXPECT_EQ(hctPointInPolygon(1, 1, &ring.p, 1e-9), 1);
  EXPECT_EQ(hctPointInPolygon(5, 5, &ring.p, 1e-9), 0);
  EXPECT_EQ(hctPointInPolygon(11, 5, &ring.p, 1e-9), 0);
  EXPECT_EQ(hctPointInPolygon(5, 5, nullptr, 1e-9), 0);
}

// Along y = 5 only the upright sides of both rings can matter: those alone give the full answer.
TEST(PointInPolygon, EdgesReachingThePointGiveTheFullAnswer) {
  OwnedPolygon ring({rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)}, {0, 1});
  // Each row names one edge as a contour index and the index k of the vertex where the edge ends.
  int32_t upright[4][2] = {};
  int32_t n = 0;
  for (int32_t c = 0; c < 2; ++c) {
    const HctVertexList& contour = ring.p.contours[c];
    for (int32_t k = 0; k < contour.count; ++k) {
      // Vertex 0 is reached from the last vertex, by the edge that closes the ring.
      const HctVertex& p = contour.vertices[k == 0 ? contour.count - 1 : k - 1];
      // Both assignments fill the same row, because n moves on only in the second. A rectangle has
      // equal x at k = 0 and k = 2, so the rows become (0, 0), (0, 2), (1, 0), (1, 2).
      if (p.x == contour.vertices[k].x) upright[n][0] = c, upright[n++][1] = k;
    }
  }
  ASSERT_EQ(n, 4);
  const struct {
    double x;
    int32_t inside;
  } cases[] = {{-1, 0}, {0, 1}, {1, 1}, {3, 0}, {5, 0}, {8, 1}, {10, 1}, {11, 0}};
  // An edge counts as inside its own ring, so the two kinds of ring differ at their borders: x = 0
  // and x = 10 are inside the polygon, while x = 3 lies on the hole's side and is therefore
  // outside.
  for (const auto& c : cases) {
    EXPECT_EQ(hctPointInPolygon(c.x, 5, &ring.p, 1e-9), c.inside) << c.x;
    EXPECT_EQ(hctPointInPolygonEdges(c.x, 5, &ring.p, &upright[0][0], 4, 2, 1e-9), c.inside) << c.x;
  }
  EXPECT_EQ(hctPointInPolygonEdges(5, 5, &ring.p, nullptr, 0, 2, 1e-9), 0);
}

}  // namespace
