#include "kit/ge/vector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ge_test_support.h"
#include "kit/ge/point3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeVector3dTest, MagnitudeNeitherOverflowsNorUnderflows) {
  EXPECT_DOUBLE_EQ(QvGeVector3d(1e200, 1e200, 0).magnitude(), 1e200 * std::sqrt(2.0));
  EXPECT_EQ(QvGeVector3d(1e-200, 0, 0).magnitude(), 1e-200);
  EXPECT_EQ(QvGeVector3d(3, -4, 0).magnitude(), 5.0);
  EXPECT_EQ(qvGeZeroVector3d.magnitude(), 0.0);
  EXPECT_DOUBLE_EQ(QvGePoint3d(1, 2, 3).distance({4, 6, 3}), 5.0);
}

TEST(GeVector3dTest, NormalisingAShortVectorReportsAndKeepsIt) {
  QvGeVector3d v(1e-11, 0, 0);
  int status = 0;
  v.normalizeWithStatus(qvGeDefaultTolerance, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(v.x, 1e-11);
  EXPECT_EQ(qvCodeThrownBy([&] { v.normalizeInPlace(); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { v.somePerpendicular(); }), 5u);
  EXPECT_EQ(v.x, 1e-11);
  EXPECT_EQ(v.normalizeReturningLength(), 1e-11);
  EXPECT_EQ(v.x, 1.0);
  QvGeVector3d zero;
  EXPECT_EQ(zero.normalizeReturningLength(), 0.0);
  EXPECT_EQ(QvGeVector3d(0, 3, 4).unitCopy().z, 0.8);
}

TEST(GeVector3dTest, DirectionTestsWithZeroVectors) {
  const QvGeVector3d zero, x(1, 0, 0);
  int status = -1;
  EXPECT_TRUE(zero.isPerpendicularWith(x, qvGeDefaultTolerance, &status));
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(x.isPerpendicularWith(zero, qvGeDefaultTolerance, &status));
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(zero.isParallelWith(x, qvGeDefaultTolerance, &status));
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(x.isCodirectionalWith(zero, qvGeDefaultTolerance, &status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(zero.isParallelWith(zero));
  EXPECT_TRUE(zero.isCodirectionalWith(zero));
}

TEST(GeVector3dTest, DirectionTestsCompareUnitDirections) {
  const QvGeVector3d x(2, 0, 0);
  int status = -1;
  EXPECT_TRUE(x.isParallelWith({-5, 0, 0}, qvGeDefaultTolerance, &status));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(x.isCodirectionalWith({-5, 0, 0}));
  EXPECT_TRUE(x.isCodirectionalWith({5, 1e-11, 0}));
  EXPECT_FALSE(x.isParallelWith({5, 1e-8, 0}));
  EXPECT_TRUE(x.isPerpendicularWith({0, 3, 4}));
  EXPECT_FALSE(x.isPerpendicularWith({1e-8, 3, 4}));
  EXPECT_TRUE(x.isParallelWith({5, 1e-8, 0}, {1e-6, 1e-6}));
}

TEST(GeVector3dTest, Angles) {
  const QvGeVector3d x(1, 0, 0), y(0, 2, 0), z(0, 0, 1);
  EXPECT_DOUBLE_EQ(x.angleWith(y), kPi / 2);
  EXPECT_EQ(x.angleWith(x * 3), 0.0);
  EXPECT_EQ(x.angleWith(-x), kPi);
  EXPECT_EQ(x.angleWith(qvGeZeroVector3d), 0.0);
  EXPECT_EQ(x.angleAroundReference(x, z), 0.0);
  EXPECT_EQ(x.angleAroundReference(-x, z), kPi);
  EXPECT_DOUBLE_EQ(x.angleAroundReference(y, z), kPi / 2);
  EXPECT_DOUBLE_EQ(x.angleAroundReference(-y, z), 3 * kPi / 2);
}

TEST(GeVector3dTest, SomePerpendicularIsAUnitVectorAtRightAngles) {
  const QvGeVector3d cases[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {0.01, 0.01, 1}, {1, 2, 3}};
  for (const QvGeVector3d& v : cases) {
    const QvGeVector3d p = v.somePerpendicular();
    EXPECT_NEAR(p.magnitude(), 1.0, 1e-15);
    EXPECT_NEAR(p.dot(v), 0.0, 1e-15);
  }
  // Near the z axis the x axis is chosen.
  const QvGeVector3d nearZ = QvGeVector3d(0, 0, 1).somePerpendicular();
  EXPECT_EQ(nearZ.x, 1.0);
}

TEST(GeVector3dTest, EqualityUsesEachComponentAndPointsUseDistance) {
  EXPECT_TRUE(QvGeVector3d(1, 2, 3) == QvGeVector3d(1 + 1e-11, 2 - 1e-11, 3));
  EXPECT_TRUE(QvGeVector3d(1, 2, 3) != QvGeVector3d(1, 2, 3 + 1e-9));
  // Each component within the tolerance, the distance beyond it.
  EXPECT_TRUE(QvGeVector3d(0, 0, 0) == QvGeVector3d(1e-10, 1e-10, 1e-10));
  EXPECT_FALSE(QvGePoint3d(0, 0, 0) == QvGePoint3d(1e-10, 1e-10, 1e-10));
  EXPECT_TRUE(QvGePoint3d(0, 0, 0) == QvGePoint3d(1e-10, 0, 0));
}

}  // namespace
