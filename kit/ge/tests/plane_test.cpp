/*
 * Exercises planes through their construction, projection, transforms and intersections, with
 * expected values small enough to work out by hand. Most tests build a plane, call one operation
 * and compare points and vectors within a tolerance. Failures are checked in two ways: as a thrown
 * error whose code is read, or, while a recording hook stands, as a recorded code together with a
 * fallback answer. Several tests preload an output with a marker value to see whether a refused
 * operation left it alone.
 */
#include "kit/ge/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ge_test_support.h"
#include "kit/ge/line3d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The axes are compared as stored, with their lengths, while the normal is expected to be a unit
// vector. A plane spanned by (2, 0, 0) and (0, 3, 0) thus has to give back exactly those axes.
void expectFrame(const QvGePlane& plane, const QvGePoint3d& origin, const QvGeVector3d& u,
                 const QvGeVector3d& v, const QvGeVector3d& normal) {
  QvGePoint3d o;
  QvGeVector3d pu, pv;
  plane.getCoordSystem(o, pu, pv);
  expectPoint(o, origin);
  expectVector(pu, u);
  expectVector(pv, v);
  expectVector(plane.normal(), normal);
}

TEST(GeEntity3dTest, BaseOperationsReportNotImplementedWithTheKind) {
  QvGeEntity3d entity;
  try {
    entity.clone();
    // Reached when clone returns normally, so a missing error fails the test instead of passing
    // unnoticed.
    FAIL();
  } catch (const QvError_GeNotImplemted& error) {
    EXPECT_EQ(error.code(), eQvNotImplementedYet);
    // The two spaces before "for" belong to the expected text.
    EXPECT_EQ(qvText(error.description()), u"Not implemented yet method  for Ge type kEntity3d");
  }
  EXPECT_EQ(qvCodeThrownBy([&] { entity.translate({1, 0, 0}); }), 3u);
  const QvGePlane plane;
  try {
    plane.equalsWithin(plane);
    FAIL();
  } catch (const QvError_GeNotImplemted& error) {
    EXPECT_EQ(qvText(error.description()), u"Not implemented yet method  for Ge type kPlane");
  }
  // From here on the same kinds of call no longer throw: their codes are recorded and they return
  // a fallback, which is null, false or the entity itself. The throwing checks therefore have to
  // come first. Four calls leave four codes.
  QvGeRecordingHook hook;
  EXPECT_EQ(entity.clone(), nullptr);
  EXPECT_FALSE(entity.containsPoint(qvGeOrigin3d));
  EXPECT_EQ(&entity.rotateAbout(1, qvGeZAxis3d), &entity);
  EXPECT_FALSE(plane.unsupportedOperation(0, 0, 0));
  EXPECT_EQ(hook.codes().size(), 4u);
}

TEST(GePlaneTest, KindsChainThroughTheBases) {
  const QvGePlane plane;
  EXPECT_EQ(plane.kind(), kPlane);
  for (QvGeEntityKind k : {kPlane, kPlanarEnt, kSurface, kEntity3d}) EXPECT_TRUE(plane.isOfKind(k));
  EXPECT_FALSE(plane.isOfKind(kEntity2d));
  EXPECT_FALSE(plane.isOfKind(kBoundBlock3d));
  // The caller owns what clone returns. The kind read through the base pointer shows that the copy
  // is still a plane.
  std::unique_ptr<QvGeEntity3d> copy(plane.clone());
  EXPECT_EQ(copy->kind(), kPlane);
}

TEST(GePlaneTest, ConstructionForms) {
  expectFrame(QvGePlane(), qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d, qvGeZAxis3d);
  // The axis order fixes the normal: z cross x is y.
  expectFrame(qvGePlaneZX(), qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d, qvGeYAxis3d);
  // Through three points: origin the middle one.
  expectFrame(QvGePlane(QvGePoint3d(2, 0, 1), QvGePoint3d(0, 0, 1), QvGePoint3d(0, 3, 1)),
              {0, 0, 1}, {2, 0, 0}, {0, 3, 0},
              qvGeZAxis3d);
  // A point and a normal: the normal made unit, the axes perpendicular to it.
  const QvGePlane tilted({1, 1, 1}, QvGeVector3d(0, 0, -5));
  expectVector(tilted.normal(), {0, 0, -1});
  QvGePoint3d origin;
  QvGeVector3d u, v;
  tilted.getCoordSystem(origin, u, v);
  // Many pairs of axes fit a given normal, so the test asks for perpendicularity and not for
  // particular vectors.
  EXPECT_NEAR(u.dot(tilted.normal()), 0, 1e-15);
  EXPECT_NEAR(v.dot(tilted.normal()), 0, 1e-15);
  // Coefficients: 2z - 4 = 0 is the plane z = 2.
  QvGePlane fromEquation;
  fromEquation.setCoefficients(0, 0, 2, -4);
  EXPECT_TRUE(fromEquation.containsPoint({5, -7, 2}));
  EXPECT_FALSE(fromEquation.containsPoint({5, -7, 2.001}));
  double a, b, c, d;
  fromEquation.getCoefficients(a, b, c, d);
  // The equation comes back divided by the length of its normal: (0, 0, 2, -4) becomes (0, 0, 1,
  // -2).
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, -2.0);
}

TEST(GePlaneTest, DegenerateInputReportsAndKeepsThePlane) {
  // This is the plane y = 0. Three setters are then given input without a usable normal: a zero
  // vector, two coinciding points, and coefficients whose a, b and c are zero. Each has to fail
  // before it changes the plane.
  QvGePlane plane({0, 0, 3}, QvGeVector3d(0, 1, 0));
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setPointNormal(qvGeOrigin3d, qvGeZeroVector3d); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setThroughPoints({1, 1, 1}, {1, 1, 1}, {2, 0, 0}); }),
            5u);
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setCoefficients(0, 0, 0, 1); }), 5u);
  expectVector(plane.normal(), {0, 1, 0});
  // (9, 0, 9) lies on y = 0, far from the plane's own origin.
  EXPECT_TRUE(plane.containsPoint({9, 0, 9}));
}

TEST(GePlaneTest, PointProjections) {
  const QvGePlane& xy = qvGePlaneXY();
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy), {1, 2, 0});
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, {0, 0, 1}), {1, 2, 0});
  // The point slides along the direction until z is 0: (1, 2, 3) - 3 * (1, 0, 1) = (-2, 2, 0).
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, {1, 0, 1}), {-2, 2, 0});
  // A direction lying in the plane never reaches it, which is code 148. The zero vector below gets
  // the same code.
  EXPECT_EQ(qvCodeThrownBy([&] { QvGePoint3d(1, 2, 3).projectedOnto(xy, {1, 0, 0}); }), 148u);
  QvGeRecordingHook hook;
  // With the hook in place the failed projection answers the origin, not the point it was given.
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, qvGeZeroVector3d), qvGeOrigin3d);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{148});
}

TEST(GePlaneTest, MirroringAndProjectionMatrices) {
  QvGeTransform3d flipY;
  flipY(1, 1) = -1;
  // The shared ZX plane has to give the mirror matrix exactly, entry by entry. A separately built
  // plane with the same frame is held to it within tolerance.
  const QvGeTransform3d constant = QvGeTransform3d::mirroring(qvGePlaneZX());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(constant(i, j), flipY(i, j));
  const QvGePlane separateZX(qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d);
  EXPECT_TRUE(QvGeTransform3d::mirroring(separateZX).equalsWithin(flipY));
  // The normal (1, 1, 0) and the point (0, 0, 1) give the plane x + y = 0. Mirroring swaps (1, 1,
  // 5) to the other side and leaves (2, -2, 0), which lies on it, in place.
  const QvGePlane slanted({0, 0, 1}, QvGeVector3d(1, 1, 0));
  const QvGeTransform3d m = QvGeTransform3d::mirroring(slanted);
  expectPoint(qvTransformTimesPoint3d(m, {1, 1, 5}), {-1, -1, 5});
  expectPoint(qvTransformTimesPoint3d(m, {2, -2, 0}), {2, -2, 0});

  const QvGePlane raised({0, 0, 2}, QvGeVector3d(0, 0, 1));
  // The point (1, 2, 3) is 1 above z = 2, so it moves back by one (1, 0, 1) to (0, 2, 2). Neither
  // the length nor the sign of the direction matters, as the call with (0, 0, -3) shows.
  const QvGeTransform3d along = QvGeTransform3d::projection(raised, {1, 0, 1});
  expectPoint(qvTransformTimesPoint3d(along, {1, 2, 3}), {0, 2, 2});
  expectPoint(qvTransformTimesPoint3d(QvGeTransform3d::projection(raised, {0, 0, -3}), {1, 2, 3}),
              {1, 2, 2});
  EXPECT_EQ(qvCodeThrownBy([&] { QvGeTransform3d::projection(raised, {1, 0, 0}); }), 148u);

  const QvGePlane frame({1, 2, 3}, QvGeVector3d(0, 2, 0), QvGeVector3d(0, 0, 3));
  const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorldOfPlane(frame);
  // Plane coordinates count in axis lengths: (1, 2, 3) + 1 * (0, 2, 0) + 1 * (0, 0, 3) = (1, 4,
  // 6).
  expectPoint(qvTransformTimesPoint3d(toWorld, {1, 1, 0}), {1, 4, 6});
  // The inverse has to undo those lengths as well as the rotation and the offset.
  EXPECT_TRUE((QvGeTransform3d::worldToPlaneOfPlane(frame) * toWorld).equalsWithin(qvGeIdentity3d));
}

}  // namespace

namespace {

TEST(GePlaneTest, ATransformMovesTheFrameAndTakesTheNormalFromTheNewAxes) {
  QvGePlane plane(QvGePoint3d(0, 0, 1), QvGeVector3d(2, 0, 0), QvGeVector3d(0, 3, 0));
  // The right-hand factor acts first. The origin rises from (0, 0, 1) to (0, 0, 3), and the
  // quarter turn about x takes it to (0, -3, 0). The second axis turns from (0, 3, 0) to (0, 0,
  // 3), so the normal becomes -y.
  plane.applyTransform(QvGeTransform3d::rotation(1.5707963267948966, qvGeXAxis3d) *
                       QvGeTransform3d::translation({0, 0, 2}));
  expectFrame(plane, {0, -3, 0}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0});
  // A reversed normal is not kept: the new axes give it.
  plane.reverseNormal();
  EXPECT_TRUE(plane.isNormalReversed());
  plane.translate({1, 1, 1});
  EXPECT_FALSE(plane.isNormalReversed());
  expectFrame(plane, {1, -2, 1}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0});
  // A transform that flattens an axis makes no plane: code 5, the plane kept.
  EXPECT_EQ(qvCodeThrownBy([&] { plane.applyTransform(QvGeTransform3d::scaling(1, 1, 0)); }), 5u);
  // Scaling z by 0 would have turned the second axis, (0, 0, 3), into the zero vector.
  expectFrame(plane, {1, -2, 1}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0});
}

TEST(GePlaneTest, LinearEntitiesMeetThePlaneWhereTheyReachIt) {
  const QvGePlane plane(QvGePoint3d(0, 0, 2), QvGeVector3d(0, 0, 1));
  struct Case {
    const char* what;
    std::unique_ptr<QvGeLinearEnt3d> linear;
    bool meets;
    bool written;
    // For a case that writes nothing, this holds the (7, 7, 7) the output is preloaded with.
    QvGePoint3d at;
  };
  std::vector<Case> cases;
  // From (1, 1, 0) along (1, 0, 1), z = 2 is reached after two steps, at (3, 1, 2).
  cases.push_back({"line", std::make_unique<QvGeLine3d>(QvGePoint3d(1, 1, 0), QvGeVector3d(1, 0, 1)), true, true, {3, 1, 2}});
  cases.push_back({"segment reaching it", std::make_unique<QvGeLineSeg3d>(QvGePoint3d(1, 1, 0), QvGePoint3d(1, 1, 5)), true, true, {1, 1, 2}});
  // Stops short: the crossing of its carrier is written, the answer false.
  cases.push_back({"segment short of it", std::make_unique<QvGeLineSeg3d>(QvGePoint3d(1, 1, 0), QvGePoint3d(1, 1, 1)), false, true, {1, 1, 2}});
  cases.push_back({"parallel line", std::make_unique<QvGeLine3d>(QvGePoint3d(1, 1, 0), QvGeVector3d(1, 0, 0)), false, false, {7, 7, 7}});
  for (Case& c : cases) {
    QvGePoint3d point(7, 7, 7);
    EXPECT_EQ(plane.intersectWithLinear(*c.linear, point), c.meets) << c.what;
    expectPoint(point, c.at);
    // The parallel and perpendicular expectations are taken from the case's name, so renaming a
    // case changes what is expected. Both segments run along z and their names begin with
    // "segment".
    EXPECT_EQ(plane.isParallelToLinear(*c.linear), std::string(c.what) == "parallel line") << c.what;
    EXPECT_EQ(plane.isPerpendicularToLinear(*c.linear), std::string(c.what).rfind("segment", 0) == 0) << c.what;
  }
  // |d . normal| (0.8 here) equal to the equal-point tolerance is parallel; with the
  // tolerance just below it the line crosses.
  const QvGeLine3d steep(QvGePoint3d(0, 0, 0), QvGeVector3d(3, 0, 4));
  QvGePoint3d point(7, 7, 7);
  EXPECT_FALSE(plane.intersectWithLinear(steep, point, QvGeTolerance{1e-10, 0.8}));
  expectPoint(point, {7, 7, 7});
  EXPECT_TRUE(plane.intersectWithLinear(steep, point, QvGeTolerance{1e-10, 0.7999}));
  // Half of (3, 0, 4) reaches z = 2.
  expectPoint(point, {1.5, 0, 2});
}

TEST(GePlaneTest, ClosestPointsToLinesAndPlanes) {
  const QvGePlane plane(QvGePoint3d(0, 0, 2), QvGeVector3d(0, 0, 1));
  QvGePoint3d on;
  // A crossing is both answers; a segment short of the plane gives its nearer end; a
  // segment parallel to it its upper end.
  expectPoint(plane.closestPointToLinear(QvGeLine3d(QvGePoint3d(1, 1, 0), QvGeVector3d(0, 0, 1)), on), {1, 1, 2});
  expectPoint(on, {1, 1, 2});
  // The end at z = 3 is nearer than the one at z = 5. The return value is the point on the plane,
  // and the output is the point on the segment.
  expectPoint(plane.closestPointToLinear(QvGeLineSeg3d(QvGePoint3d(1, 1, 5), QvGePoint3d(1, 1, 3)), on), {1, 1, 2});
  expectPoint(on, {1, 1, 3});
  // Both ends are 3 away, so the tie is settled in favour of the end point (4, 0, 5).
  expectPoint(plane.closestPointToLinear(QvGeLineSeg3d(QvGePoint3d(0, 0, 5), QvGePoint3d(4, 0, 5)), on), {4, 0, 2});
  expectPoint(on, {4, 0, 5});
  // Crossing planes: a point on both.
  const QvGePlane wall(QvGePoint3d(3, 0, 0), QvGeVector3d(1, 0, 0));
  const QvGePoint3d both = plane.closestPointToPlanar(wall, on);
  EXPECT_TRUE(plane.containsPoint(both));
  EXPECT_TRUE(wall.containsPoint(both));
  expectPoint(on, both);
  // Parallel planes: the other's origin and its projection here.
  const QvGePlane above(QvGePoint3d(5, 6, 9), QvGeVector3d(0, 0, -1));
  expectPoint(plane.closestPointToPlanar(above, on), {5, 6, 2});
  expectPoint(on, {5, 6, 9});
  // The opposite normal of the other plane does not stop the two from being parallel.
  EXPECT_TRUE(plane.isParallelToPlanar(above));
  EXPECT_FALSE(plane.isPerpendicularToPlanar(above));
  EXPECT_TRUE(plane.isPerpendicularToPlanar(wall));
  EXPECT_FALSE(plane.isParallelToPlanar(wall));
}

TEST(GePlaneTest, FramesPointsAndProjectionsAlongADirection) {
  const QvGePlane skew(QvGePoint3d(1, 2, 3), QvGeVector3d(2, 0, 0), QvGeVector3d(1, 1, 0));
  QvGePoint3d first, origin, third;
  // The points come in the order origin plus first axis, origin, origin plus second axis, so the
  // origin is in the middle, as in the three-point constructor.
  skew.getThreePoints(first, origin, third);
  expectPoint(first, {3, 2, 3});
  expectPoint(origin, {1, 2, 3});
  expectPoint(third, {2, 3, 3});
  expectPoint(skew.origin(), {1, 2, 3});
  QvGeVector3d x, y;
  skew.getOrthonormalFrame(origin, x, y);
  expectPoint(origin, {1, 2, 3});
  expectVector(x, {1, 0, 0});
  // The second axis is made perpendicular to the first. Scaling (1, 1, 0) to unit length alone
  // would have kept the slant.
  expectVector(y, {0, 1, 0});
  // Parameters come back from points only where the axes are square.
  const QvGePoint2d uv = skew.parameterOf(skew.evaluatePoint(QvGePoint2d(1, 1)));
  // Evaluating (1, 1) gives (4, 3, 3). The axes (2, 0, 0) and (1, 1, 0) are not perpendicular, so
  // the way back is expected to miss (1, 1).
  EXPECT_FALSE(std::abs(uv.x - 1) < 1e-9 && std::abs(uv.y - 1) < 1e-9);
  QvGePoint3d projected(9, 9, 9);
  EXPECT_TRUE(skew.projectAlong({0, 0, 0}, {1, 0, 1}, projected));
  expectPoint(projected, {3, 0, 3});
  // The marker is set again because the successful call above has overwritten it.
  projected = QvGePoint3d(9, 9, 9);
  EXPECT_FALSE(skew.projectAlong({0, 0, 0}, {1, 1, 0}, projected));
  expectPoint(projected, {9, 9, 9});
}

TEST(GePlaneTest, TwoPlanesMeetInALineUnlessParallel) {
  const QvGePlane floor(QvGePoint3d(0, 0, 2), QvGeVector3d(0, 0, 1));
  const QvGePlane wall(QvGePoint3d(3, 7, 0), QvGeVector3d(1, 0, 0));
  QvGeLine3d line;
  ASSERT_TRUE(floor.intersectWithPlane(wall, line));
  // The planes z = 2 and x = 3 share a line along y. Its base point has y = 0, not the 7 of the
  // wall's own origin.
  expectPoint(line.basePoint(), {3, 0, 2});
  expectVector(line.unitDirection(), {0, 1, 0});
  EXPECT_TRUE(floor.containsPoint(line.evaluatePoint(5)));
  EXPECT_TRUE(wall.containsPoint(line.evaluatePoint(5)));
  const QvGePlane tilted(QvGePoint3d(1, 1, 1), QvGeVector3d(1, 1, 1));
  ASSERT_TRUE(floor.intersectWithPlane(tilted, line));
  // A parameter away from 0 also tests the direction, which the base point alone would not.
  EXPECT_NEAR(floor.signedDistanceTo(line.evaluatePoint(-4)), 0, 1e-12);
  EXPECT_NEAR(tilted.signedDistanceTo(line.evaluatePoint(-4)), 0, 1e-12);
  QvGeLine3d untouched(QvGePoint3d(7, 7, 7), QvGeVector3d(1, 0, 0));
  EXPECT_FALSE(floor.intersectWithPlane(QvGePlane(QvGePoint3d(0, 0, 9), QvGeVector3d(0, 0, -1)), untouched));
  expectPoint(untouched.basePoint(), {7, 7, 7});
  QvGeLineSeg3d segment;
  EXPECT_EQ(qvCodeThrownBy([&] { floor.intersectWithBoundedPlane(wall, segment); }), 3u);
}

}  // namespace
