/*
 * Checks a triple of axis factors: when it counts as uniform, how it turns into a matrix, and how
 * it is divided back out of one. Removal works on both sides at once, changing the matrix and, for
 * a mirroring matrix, the sign of the x factor. Zero factors are tried with a recording hook, to
 * see the state after the report, and without one, to see the throw.
 */
#include "kit/ge/scale3d.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/ge/transform3d.h"

namespace {

TEST(GeScale3dTest, UniformWithinTheToleranceAndScaledAsAWhole) {
  // A spread of 5e-11 passes the default tolerance and 0.001 does not, until a tolerance of 0.01
  // is given.
  EXPECT_TRUE(QvGeScale3d(2, 2, 2.00000000005).isUniform());
  EXPECT_FALSE(QvGeScale3d(2, 2, 2.001).isUniform());
  EXPECT_TRUE(QvGeScale3d(2, 2, 2.001).isUniform({0.01, 0.01}));
  EXPECT_EQ(QvGeScale3d(1, 2, 3).scaledBy(2), QvGeScale3d(2, 4, 6));
  EXPECT_EQ(QvGeScale3d::kUnit, QvGeScale3d());
  const QvGeTransform3d scaling = QvGeScale3d(2, 3, 4).toTransform();
  EXPECT_EQ(scaling.axisX(), QvGeVector3d(2, 0, 0));
  EXPECT_EQ(scaling.axisZ(), QvGeVector3d(0, 0, 4));
}

// Taking the factors out of a scaled matrix leaves its rotation; a mirroring matrix negates the
// x factor, and a second mirroring matrix negates it back.
TEST(GeScale3dTest, RemovingTheFactorsLeavesTheRotationAndTracksMirroring) {
  QvGeTransform3d matrix;
  matrix.makeRotation(0.5, QvGeVector3d(0, 0, 1));
  const QvGeTransform3d rotation = matrix;
  // With the scaling on the right, each axis of the rotation is stretched by its own factor, so
  // dividing axis by axis restores the rotation.
  matrix = matrix * QvGeScale3d(2, 3, 4).toTransform();
  QvGeScale3d factors(2, 3, 4);
  factors.removeFrom(matrix);
  EXPECT_EQ(factors, QvGeScale3d(2, 3, 4));
  EXPECT_EQ(matrix, rotation);

  QvGeScale3d mirrored(2, 1, 1);
  QvGeTransform3d mirror = QvGeScale3d(-2, 1, 1).toTransform();
  mirrored.removeFrom(mirror);
  EXPECT_EQ(mirrored.sx, -2.0);
  EXPECT_EQ(mirror, QvGeTransform3d());
  QvGeTransform3d again = QvGeScale3d(-2, 1, 1).toTransform();
  // Reuses the factors that now hold -2, since the second flip depends on the sign left by the
  // first.
  mirrored.removeFrom(again);
  EXPECT_EQ(mirrored.sx, 2.0);
}

// A zero factor reports 5 and changes nothing: no infinite axis reaches the matrix.
TEST(GeScale3dTest, AZeroFactorIsReportedAndChangesNothing) {
  const QvGeTransform3d before = QvGeScale3d(2, 3, 4).toTransform();
  for (const QvGeScale3d zero : {QvGeScale3d(0, 1, 1), QvGeScale3d(1, 0, 1), QvGeScale3d(1, 1, 0)}) {
    // Records the code instead of letting it throw, so the lines after the call can compare both
    // objects. It is made anew in each pass because exactly one code is expected each time.
    QvGeRecordingHook hook;
    QvGeTransform3d matrix = before;
    QvGeScale3d factors = zero;
    factors.removeFrom(matrix);
    EXPECT_EQ(QvGeRecordingHook::codes(), std::vector<QvResultCode>{eQvInvalidInput});
    EXPECT_EQ(factors, zero);
    EXPECT_EQ(matrix, before);
  }
  QvGeTransform3d matrix;
  QvGeScale3d zero(0, 1, 1);
  // The hook ended with the loop, so the same report now throws.
  EXPECT_EQ(qvCodeThrownBy([&] { zero.removeFrom(matrix); }), 5u);
}

}  // namespace
