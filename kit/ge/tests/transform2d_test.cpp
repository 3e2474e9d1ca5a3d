/*
 * Checks plane vectors and 3 by 3 transforms against values worked out by hand, and inverses
 * against the identity. The vector tests settle where a tolerance applies and where none does, and
 * the transform tests build matrices and apply them to points and vectors. Invalid input normally
 * leaves a call as an exception with a code. While a recording hook is alive, the code is
 * collected and the call returns a fallback, so each hook is created after the checks that expect
 * an exception.
 */
#include "kit/ge/transform2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(GeVector2dTest, AnglesUseNoTolerance) {
  struct Case {
    QvGeVector2d v;
    double polar;
  };
  // The pair of negative zeros needs care, since a plain atan2 gives -pi for it. 1e-300 still
  // counts as a direction.
  const Case polar[] = {{{0, 0}, 0}, {{-0.0, -0.0}, 0}, {{-1, 0}, kPi}, {{0, -1}, -kPi / 2},
                        {{1e-300, 0}, 0}, {{1, 1}, kPi / 4}};
  for (const Case& c : polar) EXPECT_EQ(c.v.polarAngle(), c.polar);
  // An arc cosine would lose this angle: cos(1e-9) differs from 1 by 5e-19, which a double cannot
  // hold.
  EXPECT_NEAR(QvGeVector2d(1, 0).angleWith({1, 1e-9}), 1e-9, 1e-15);
  EXPECT_EQ(QvGeVector2d(1, 0).angleWith({-3, 0}), kPi);
  EXPECT_EQ(QvGeVector2d(2, 0).angleWith({3, 0}), 0.0);
  EXPECT_DOUBLE_EQ(QvGeVector2d(1e-200, 0).angleWith({0, 5}), kPi / 2);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeVector2d().angleWith({1, 0}); }), 5u);
}

TEST(GeVector2dTest, DirectionTestsAndTheirReports) {
  // Two zero vectors count as parallel in the plain form, while the form with a status refuses
  // them.
  EXPECT_TRUE(QvGeVector2d().isParallelWith({0, 0}));
  EXPECT_EQ(qvCodeThrownBy([] { QvGeVector2d().isParallelWith({1, 0}); }), 5u);
  int status = -1;
  EXPECT_FALSE(QvGeVector2d().isParallelWith({0, 0}, qvGeDefaultTolerance, status));
  // The status tells which side was zero: 1 for the vector itself, 2 for the argument, 0 for
  // neither. This form returns false and does not throw.
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(QvGeVector2d(1, 0).isParallelWith({0, 0}, qvGeDefaultTolerance, status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(QvGeVector2d(2, 2).isParallelWith({-1, -1}, qvGeDefaultTolerance, status));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(QvGeVector2d(1, 0).isParallelWith({1, 1e-8}));
  EXPECT_TRUE(QvGeVector2d(1, 0).isCodirectionalWith({7, 0}));
  EXPECT_FALSE(QvGeVector2d(1, 0).isCodirectionalWith({-7, 0}));
  EXPECT_EQ(qvCodeThrownBy([] { QvGeVector2d(1, 0).isCodirectionalWith({0, 0}); }), 5u);
  // The plain dot product decides, not the directions.
  EXPECT_FALSE(QvGeVector2d(1e6, 0).isPerpendicularWith({1e-15, 1}));
  // The product here is 1e-11 and passes; the one above is 1e6 * 1e-15 = 1e-9 and fails, although
  // its angle is far closer to square.
  EXPECT_TRUE(QvGeVector2d(1, 0).isPerpendicularWith({1e-11, 1}));
}

TEST(GeVector2dTest, EqualityIsADistanceTestAndMagnitudeIsScaled) {
  // The distance is 7e-11 * sqrt(2), about 9.9e-11, just under the limit of 1e-10; 8e-11 gives
  // about 1.13e-10. A distance of exactly 1e-10 still counts as equal.
  EXPECT_TRUE(QvGeVector2d(0, 0) == QvGeVector2d(7e-11, 7e-11));
  EXPECT_FALSE(QvGeVector2d(0, 0) == QvGeVector2d(8e-11, 8e-11));
  EXPECT_TRUE(QvGePoint2d(0, 0) == QvGePoint2d(1e-10, 0));
  // Squaring 1e200 would overflow and squaring 1e-200 would vanish, so the length cannot come from
  // the bare sum of squares.
  EXPECT_DOUBLE_EQ(QvGeVector2d(1e200, 1e200).magnitude(), 1e200 * std::sqrt(2.0));
  EXPECT_EQ(QvGeVector2d(0, 1e-200).magnitude(), 1e-200);
  QvGeVector2d tiny(1e-11, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { tiny.normalizeInPlace(); }), 5u);
  // A failed normalisation leaves the vector as it was.
  EXPECT_EQ(tiny.x, 1e-11);
  EXPECT_EQ(QvGeVector2d(3, 4).unitCopy().y, 0.8);
}

TEST(GeTransform2dTest, RotationScalingAndProductOrder) {
  QvGePoint2d p(2, 1);
  expectPoint2d(p.rotateAbout(kPi / 2, {1, 1}), {1, 2});
  expectPoint2d(qvTransform2dTimesPoint2d(qvTransform2dRotation(kPi / 2, {1, 1}), {2, 1}), {1, 2});
  expectPoint2d(qvTransform2dTimesPoint2d(qvTransform2dScaling(3, {1, 1}), {2, 1}), {4, 1});
  QvGeVector2d v(1, 0);
  EXPECT_NEAR(v.rotateByAngle(kPi / 2).y, 1.0, 1e-15);
  const QvGeTransform2d move = qvTransform2dTranslation({1, 0});
  const QvGeTransform2d turn = qvTransform2dRotation(kPi / 2);
  // The right factor acts first: the turn gives (0, 1) and the move (1, 1). The other way round,
  // the move gives (2, 0) and the turn (0, 2).
  expectPoint2d(qvTransform2dTimesPoint2d(move * turn, {1, 0}), {1, 1});
  expectPoint2d(qvTransform2dTimesPoint2d(turn * move, {1, 0}), {0, 2});
  // Vectors ignore the translation.
  const QvGeVector2d moved = qvTransform2dTimesVector2d(move * turn, {1, 0});
  EXPECT_NEAR(moved.x, 0.0, 1e-15);
  EXPECT_NEAR(moved.y, 1.0, 1e-15);
}

TEST(GeTransform2dTest, InverseOfRandomMatricesAndOfASingularOne) {
  std::mt19937 random(6);
  std::uniform_real_distribution<double> value(-10, 10);
  for (int round = 0; round < 50; ++round) {
    QvGeTransform2d m;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) m(i, j) = value(random);
    // Rounding errors in an inverse grow as the determinant shrinks, so nearly singular matrices
    // would fail the 1e-12 limit for no fault of the method.
    if (std::fabs(m.determinant2()) < 1e-3) continue;
    EXPECT_TRUE((m.inverted() * m).equalsWithin(qvGeIdentity2d, {1e-12, 1e-12}));
  }
  QvGeTransform2d tiny;
  tiny(0, 0) = tiny(1, 1) = 1e-60;  // determinant 1e-120
  EXPECT_EQ(qvCodeThrownBy([&] { tiny.inverted(); }), 5u);
  QvGeRecordingHook hook;
  EXPECT_TRUE(tiny.inverted().equalsWithin(qvGeIdentity2d));
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{5});
}

TEST(GeTransform2dTest, MirroringInALine) {
  struct Case {
    QvGePoint2d linePoint;
    QvGeVector2d direction;
    QvGePoint2d from, to;
  };
  // The first two pairs of rows describe one line each with other points, lengths and senses of
  // the direction, which must not change the result.
  const Case cases[] = {
      {{0, 1}, {1, 0}, {3, 3}, {3, -1}},
      {{5, 1}, {-2, 0}, {3, 3}, {3, -1}},
      {{0, 0}, {1, 1}, {1, 0}, {0, 1}},
      {{2, 2}, {-3, -3}, {1, 0}, {0, 1}},
      {{1, 0}, {0, 1}, {3, 7}, {-1, 7}},
      {{0, 2}, {1, -1}, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    const QvGeTransform2d m = QvGeTransform2d::mirroring(c.linePoint, c.direction);
    expectPoint2d(qvTransform2dTimesPoint2d(m, c.from), c.to);
    expectPoint2d(qvTransform2dTimesPoint2d(m * m, c.from), c.from);
    // A mirroring keeps areas and flips the sense of rotation, hence -1.
    EXPECT_NEAR(m.determinant2(), -1.0, 1e-12);
  }
}

TEST(GeTransform2dTest, FramesAndAxisQueries) {
  QvGeTransform2d m;
  m.setFromFrame({4, 5}, {0, 2}, {-2, 0});
  // The axes are the images of the unit vectors at full length: (4, 5) + (0, 2) = (4, 7). getFrame
  // hands them back without normalising.
  expectPoint2d(qvTransform2dTimesPoint2d(m, {1, 0}), {4, 7});
  EXPECT_TRUE(m.isUniformScaledOrthogonal());
  EXPECT_EQ(m.largestAxisScale(), 2.0);
  QvGePoint2d origin;
  QvGeVector2d x, y;
  m.getFrame(origin, x, y);
  EXPECT_EQ(origin.y, 5.0);
  EXPECT_EQ(x.y, 2.0);
  EXPECT_EQ(y.x, -2.0);
  m.setFromFrame({0, 0}, {1, 0}, {0, 3});
  EXPECT_FALSE(m.isUniformScaledOrthogonal());
  m.setFromFrame({0, 0}, {1, 0}, {0, 0});
  EXPECT_FALSE(m.isUniformScaledOrthogonal());
}

}  // namespace
