/*
 * Checks the building of nested faces from closed contours, and the polygon tests and half-plane
 * clipping that go with it. The face list is a flat run of loops, a signed count followed by that
 * many point indices, where a negative count marks a hole. Since points are copied in input order,
 * the first index of a loop tells which contour it came from, and the table uses this to check
 * both nesting and order.
 */
#include "kit/ge/nested_faces.h"

#include <gtest/gtest.h>

#include <vector>

#include "ge_test_support.h"
#include "kit/ge/polygon_containment.h"

namespace {

// Corners run counter-clockwise from the lower left, four to a square, so square number k in an
// all-square input begins at index 4 k.
QvArray<QvGePoint2d> square(double lo, double hi) {
  QvArray<QvGePoint2d> points;
  for (const QvGePoint2d& p : {QvGePoint2d(lo, lo), QvGePoint2d(hi, lo), QvGePoint2d(hi, hi),
                               QvGePoint2d(lo, hi)})
    points.append(p);
  return points;
}

// The signed counts of the face list, in order.
std::vector<int> loopCounts(const QvArray<std::int32_t>& faces) {
  std::vector<int> counts;
  // The step skips a count and its indices: after -4 it moves on by 5. The sign must be dropped
  // first, or a hole would send the walk backwards.
  for (std::size_t at = 0; at < faces.length(); at += std::size_t(std::abs(faces[at])) + 1)
    counts.push_back(faces[at]);
  return counts;
}

TEST(GeNestedFacesTest, ContoursNestIntoFacesHolesAndIslands) {
  struct Case {
    const char* name;
    std::vector<QvArray<QvGePoint2d>> contours;
    QvGeNestedFaceMode mode;
    std::vector<int> counts;
    std::vector<std::int32_t> firstIndices;  // the first index of each loop
  };
  const QvArray<QvGePoint2d> triangle = [] {
    QvArray<QvGePoint2d> t;
    for (const QvGePoint2d& p : {QvGePoint2d(0, 0), QvGePoint2d(10, 0), QvGePoint2d(0, 10)}) t.append(p);
    return t;
  }();
  // Nesting depth alternates between face, hole and island, whatever the input order; given inside
  // out, the outermost square is still listed first, from index 8. The triangle in the last row
  // has all its corners on the square's outline and comes out as a separate face, not as a hole.
  const Case cases[] = {
      {"three levels", {square(0, 10), square(2, 8), square(4, 6)}, QvGeNestedFaceMode::kEverything,
       {4, -4, 4}, {0, 4, 8}},
      {"given inside out", {square(4, 6), square(2, 8), square(0, 10)},
       QvGeNestedFaceMode::kEverything, {4, -4, 4}, {8, 4, 0}},
      {"no islands", {square(0, 10), square(2, 8), square(4, 6)}, QvGeNestedFaceMode::kNoIslands,
       {4, -4}, {0, 4}},
      {"outer only", {square(0, 10), square(2, 8), square(4, 6)},
       QvGeNestedFaceMode::kOuterContours, {4}, {0}},
      {"apart, in input order", {square(0, 1), square(5, 6)}, QvGeNestedFaceMode::kEverything,
       {4, 4}, {0, 4}},
      {"on another's edges", {square(0, 10), triangle}, QvGeNestedFaceMode::kEverything, {4, 3},
       {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvArray<QvArray<QvGePoint2d>> contours;
    for (const auto& contour : c.contours) contours.append(contour);
    QvArray<QvGePoint2d> points;
    QvArray<std::int32_t> faces;
    qvGeBuildNestedFaceList(contours, c.mode, points, faces);
    std::size_t given = 0;
    for (const auto& contour : c.contours) given += contour.length();
    EXPECT_EQ(points.length(), given);  // every point copied, in input order
    EXPECT_EQ(loopCounts(faces), c.counts);
    std::vector<std::int32_t> firsts;
    for (std::size_t at = 0; at < faces.length(); at += std::size_t(std::abs(faces[at])) + 1)
      firsts.push_back(faces[at + 1]);
    EXPECT_EQ(firsts, c.firstIndices);
  }
}

TEST(GeNestedFacesTest, PointsAgainstPolygonsAndHalfPlanes) {
  const QvArray<QvGePoint2d> box = square(0, 2);
  struct Case {
    QvGePoint2d point;
    int where;
  };
  // The last two points are level with the top and bottom edges, so a horizontal line through them
  // runs along an edge and through two corners; they must still count as outside.
  for (const Case& c : {Case{{1, 1}, kQvInsidePolygon}, Case{{3, 1}, kQvOutsidePolygon},
                        Case{{2, 1}, kQvOnPolygonEdge}, Case{{0, 0}, kQvOnPolygonEdge},
                        Case{{-1, 2}, kQvOutsidePolygon}, Case{{-1, 0}, kQvOutsidePolygon}})
    EXPECT_EQ(qvGePointInPolygon2d(c.point, box.begin(), 4), c.where) << c.point.x << "," << c.point.y;

  QvArray<QvGePoint2d> half;
  // The half plane is given by a point and the direction of the kept side, so x >= 1 survives as a
  // four-cornered strip.
  qvGeClipPolygonByHalfPlane2d(box, half, {1, 0}, {1, 0});
  ASSERT_EQ(half.length(), 4u);
  for (const QvGePoint2d& p : half) EXPECT_GE(p.x, 1);
  // The output still holds the strip, and clipping everything away has to empty it.
  qvGeClipPolygonByHalfPlane2d(box, half, {5, 0}, {1, 0});
  EXPECT_TRUE(half.isEmpty());
}

}  // namespace
