#include "kit/ge/plane.h"

#include <gtest/gtest.h>

#include <memory>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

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
    FAIL();
  } catch (const QvError_GeNotImplemted& error) {
    EXPECT_EQ(error.code(), eQvNotImplementedYet);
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
  std::unique_ptr<QvGeEntity3d> copy(plane.clone());
  EXPECT_EQ(copy->kind(), kPlane);
}

TEST(GePlaneTest, ConstructionForms) {
  expectFrame(QvGePlane(), qvGeOrigin3d, qvGeXAxis3d, qvGeYAxis3d, qvGeZAxis3d);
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
  EXPECT_NEAR(u.dot(tilted.normal()), 0, 1e-15);
  EXPECT_NEAR(v.dot(tilted.normal()), 0, 1e-15);
  // Coefficients: 2z - 4 = 0 is the plane z = 2.
  QvGePlane fromEquation;
  fromEquation.setCoefficients(0, 0, 2, -4);
  EXPECT_TRUE(fromEquation.containsPoint({5, -7, 2}));
  EXPECT_FALSE(fromEquation.containsPoint({5, -7, 2.001}));
  double a, b, c, d;
  fromEquation.getCoefficients(a, b, c, d);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, -2.0);
}

TEST(GePlaneTest, DegenerateInputReportsAndKeepsThePlane) {
  QvGePlane plane({0, 0, 3}, QvGeVector3d(0, 1, 0));
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setPointNormal(qvGeOrigin3d, qvGeZeroVector3d); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setThroughPoints({1, 1, 1}, {1, 1, 1}, {2, 0, 0}); }),
            5u);
  EXPECT_EQ(qvCodeThrownBy([&] { plane.setCoefficients(0, 0, 0, 1); }), 5u);
  expectVector(plane.normal(), {0, 1, 0});
  EXPECT_TRUE(plane.containsPoint({9, 0, 9}));
}

TEST(GePlaneTest, PointProjections) {
  const QvGePlane& xy = qvGePlaneXY();
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy), {1, 2, 0});
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, {0, 0, 1}), {1, 2, 0});
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, {1, 0, 1}), {-2, 2, 0});
  EXPECT_EQ(qvCodeThrownBy([&] { QvGePoint3d(1, 2, 3).projectedOnto(xy, {1, 0, 0}); }), 148u);
  QvGeRecordingHook hook;
  expectPoint(QvGePoint3d(1, 2, 3).projectedOnto(xy, qvGeZeroVector3d), qvGeOrigin3d);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{148});
}

TEST(GePlaneTest, MirroringAndProjectionMatrices) {
  QvGeTransform3d flipY;
  flipY(1, 1) = -1;
  const QvGeTransform3d constant = QvGeTransform3d::mirroring(qvGePlaneZX());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(constant(i, j), flipY(i, j));
  const QvGePlane separateZX(qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d);
  EXPECT_TRUE(QvGeTransform3d::mirroring(separateZX).equalsWithin(flipY));
  const QvGePlane slanted({0, 0, 1}, QvGeVector3d(1, 1, 0));
  const QvGeTransform3d m = QvGeTransform3d::mirroring(slanted);
  expectPoint(qvTransformTimesPoint3d(m, {1, 1, 5}), {-1, -1, 5});
  expectPoint(qvTransformTimesPoint3d(m, {2, -2, 0}), {2, -2, 0});

  const QvGePlane raised({0, 0, 2}, QvGeVector3d(0, 0, 1));
  const QvGeTransform3d along = QvGeTransform3d::projection(raised, {1, 0, 1});
  expectPoint(qvTransformTimesPoint3d(along, {1, 2, 3}), {0, 2, 2});
  expectPoint(qvTransformTimesPoint3d(QvGeTransform3d::projection(raised, {0, 0, -3}), {1, 2, 3}),
              {1, 2, 2});
  EXPECT_EQ(qvCodeThrownBy([&] { QvGeTransform3d::projection(raised, {1, 0, 0}); }), 148u);

  const QvGePlane frame({1, 2, 3}, QvGeVector3d(0, 2, 0), QvGeVector3d(0, 0, 3));
  const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorldOfPlane(frame);
  expectPoint(qvTransformTimesPoint3d(toWorld, {1, 1, 0}), {1, 4, 6});
  EXPECT_TRUE((QvGeTransform3d::worldToPlaneOfPlane(frame) * toWorld).equalsWithin(qvGeIdentity3d));
}

}  // namespace
