/*
 * Checks the 4 by 4 transform: frames built from a normal, rotations, products, inverses,
 * alignments and the queries on its axes. Expected values are mostly worked out by hand, and
 * random matrices are checked by multiplying with their inverse. Points go through the full matrix
 * including the division by w, vectors through the axes only. Failures are tested twice in places:
 * as an exception with a code, and under a recording hook, where the call returns the identity
 * instead.
 */
#include "kit/ge/transform3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The frame of a normal by the arbitrary-axis rule of drawing files, computed directly.
TEST(GeTransform3dTest, PlaneToWorldFollowsTheArbitraryAxisRule) {
  const double s = std::sqrt(0.5);
  struct Case {
    QvGeVector3d normal, x, y;
  };
  const QvGeVector3d tilted = QvGeVector3d(0.01, 0.01, 1).unitCopy();  // below 1/64
  const QvGeVector3d atLimit = QvGeVector3d(1.0 / 64, 0, 1).unitCopy();
  const QvGeVector3d above = QvGeVector3d(0.02, 0, 1).unitCopy();
  // The two possible references for the x axis, computed apart from the code under test: the y
  // axis for normals close to z, the z axis otherwise.
  const auto fromY = [](const QvGeVector3d& n) { return qvGeYAxis3d.cross(n).unitCopy(); };
  const auto fromZ = [](const QvGeVector3d& n) { return qvGeZAxis3d.cross(n).unitCopy(); };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{1, 1, 0}, {-s, s, 0}, {0, 0, 1}},
      {tilted, fromY(tilted), tilted.cross(fromY(tilted))},
      // Components of |x| <= 1/64 after normalising: 1/64 itself shrinks below the limit.
      {atLimit, fromY(atLimit), atLimit.cross(fromY(atLimit))},
      {above, fromZ(above), above.cross(fromZ(above))},
  };
  for (const Case& c : cases) {
    // Names the normal in a failure message, since the rows have no labels.
    SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
    const QvGeTransform3d m = QvGeTransform3d::planeToWorld(c.normal);
    expectVector(m.axisX(), c.x);
    expectVector(m.axisY(), c.y);
    expectVector(m.axisZ(), c.normal.unitCopy());
    expectVector(m.translationPart(), qvGeZeroVector3d, 0.0);
    EXPECT_TRUE(m.isUniformScaledOrthogonal());
    // A determinant of 1 shows that the frame is right-handed and keeps lengths, also for the
    // normal of length 2.
    EXPECT_NEAR(m.determinant3(), 1.0, 1e-12);
    EXPECT_TRUE((m * QvGeTransform3d::worldToPlane(c.normal)).equalsWithin(qvGeIdentity3d));
  }
}

TEST(GeTransform3dTest, PlaneToWorldTakesTheZBranchFromExactlyOneSixtyFourth) {
  // A unit normal whose x component is exactly 1/64 selects the z-axis reference.
  const double x = 1.0 / 64, n = std::sqrt(1 - x * x);
  const QvGeTransform3d m = QvGeTransform3d::planeToWorld({x, 0, n});
  expectVector(m.axisX(), qvGeZAxis3d.cross({x, 0, n}).unitCopy());
  // The x axis turns by about 90 degrees between this normal and the one just below the limit. A
  // limit that is off by rounding, or that includes 1/64 itself, would therefore rotate the whole
  // frame.
  expectVector(m.axisX(), {0, 1, 0});
  // Just below it, the y-axis reference: the x axis stays near (1, 0, 0).
  const double y = x - 1e-12;
  EXPECT_GT(QvGeTransform3d::planeToWorld({y, 0, std::sqrt(1 - y * y)}).axisX().x, 0.99);
}

TEST(GeTransform3dTest, PlaneToWorldOfAZeroNormalReportsInvalidInput) {
  EXPECT_EQ(qvCodeThrownBy([] { QvGeTransform3d::planeToWorld(qvGeZeroVector3d); }), 5u);
  // A normal of length 1e-11 counts as zero, although it still has a direction.
  EXPECT_EQ(qvCodeThrownBy([] { QvGeTransform3d::planeToWorld({1e-11, 0, 0}); }), 5u);
}

TEST(GeTransform3dTest, RotationsTurnCounterClockwiseAboutTheAxisThroughTheCentre) {
  struct Case {
    double angle;
    QvGeVector3d axis;
    QvGePoint3d center, from, to;
  };
  // The axis need not have unit length, and a negative one reverses the turn. The half turn about
  // (1, 1, 0) keeps z = 5 and carries x from 2 to 0. A third of a turn about (1, 1, 1) passes the
  // x axis on to the y axis.
  const Case cases[] = {
      {kPi / 2, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {kPi / 2, {0, 0, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // normalised by the frame
      {kPi / 2, {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
      {kPi / 2, {1e-11, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // direct z branch
      {kPi / 2, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {kPi / 2, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {kPi, {0, 0, 1}, {1, 1, 0}, {2, 1, 5}, {0, 1, 5}},
      {2 * kPi / 3, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    QvGePoint3d p = c.from;
    expectPoint(p.rotateAbout(c.angle, c.axis, c.center), c.to);
  }
  QvGeVector3d v(1, 0, 0);
  expectVector(v.rotateAboutAxis(kPi / 2, {0, 0, 1}), {0, 1, 0});
  // The direct branch and the frame branch agree for +z.
  EXPECT_TRUE(QvGeTransform3d::rotation(0.3, {0, 0, 2}).equalsWithin(
      QvGeTransform3d::rotation(0.3, {0, 0, 1})));
}

TEST(GeTransform3dTest, TinyAngleGivesTheIdentityAndHugeOrNanAnglesReport) {
  const QvGeTransform3d tiny = QvGeTransform3d::rotation(5e-11, {0, 0, 1});
  // The comparison is exact: an angle this small gives a true identity and not a matrix with 5e-11
  // left in it.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(tiny(i, j), i == j ? 1.0 : 0.0);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeTransform3d::rotation(2e10, {1, 0, 0}); }), 5u);
  QvGeRecordingHook hook;
  // NaN fails every ordinary comparison, so a range check must be written in such a way that NaN
  // is rejected too.
  EXPECT_TRUE(QvGeTransform3d::rotation(std::nan(""), {1, 0, 0}).equalsWithin(qvGeIdentity3d));
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvInvalidInput});
}

TEST(GeTransform3dTest, ProductAppliesTheRightFactorFirst) {
  const QvGeTransform3d move = QvGeTransform3d::translation({1, 0, 0});
  const QvGeTransform3d turn = QvGeTransform3d::rotation(kPi / 2, qvGeZAxis3d);
  expectPoint(qvTransformTimesPoint3d(move * turn, {1, 0, 0}), {1, 1, 0});
  expectPoint(qvTransformTimesPoint3d(turn * move, {1, 0, 0}), {0, 2, 0});
  QvGeTransform3d m = move;
  // postMultiplyBy puts the argument on the right, so it acts before the existing transform;
  // preMultiplyBy puts it on the left, so it acts after.
  m.postMultiplyBy(turn);
  EXPECT_TRUE(m.equalsWithin(move * turn));
  m = move;
  m.preMultiplyBy(turn);
  EXPECT_TRUE(m.equalsWithin(turn * move));
  // The target is also both factors, so the product must not overwrite entries that it still has
  // to read.
  m.setToProductOf(m, m);  // aliasing
  // The origin moves to (1, 0, 0), turns to (0, 1, 0), moves to (1, 1, 0) and turns to (-1, 1, 0).
  expectPoint(qvTransformTimesPoint3d(m, {0, 0, 0}), {-1, 1, 0});  // turn, move, turn, move
}

TEST(GeTransform3dTest, PointsDivideByWAndVectorsIgnoreTranslation) {
  QvGeTransform3d m = QvGeTransform3d::translation({5, 6, 7});
  m(3, 3) = 2;
  // The sums 1 + 5, 2 + 6 and 3 + 7 are divided by w = 2. The vector below takes neither the
  // translation nor the division.
  expectPoint(qvTransformTimesPoint3d(m, {1, 2, 3}), {3, 4, 5});
  QvGePoint3d p(2, 0, 0);
  QvGeTransform3d halving;
  halving(3, 3) = 2;
  expectPoint(p.applyTransform(halving), {1, 0, 0});
  expectVector(qvTransformTimesVector3d(m, {1, 2, 3}), {1, 2, 3});
  const QvGeTransform3d scale = QvGeTransform3d::scaling(2, 3, 4, {1, 1, 1});
  expectPoint(qvTransformTimesPoint3d(scale, {1, 1, 1}), {1, 1, 1});
  // Offsets from the centre are scaled, not the coordinates: 1 + 2 * 1, 1 + 3 * 1 and 1 + 4 * 1. A
  // vector has no centre and is scaled directly.
  expectPoint(qvTransformTimesPoint3d(scale, {2, 2, 2}), {3, 4, 5});
  expectVector(qvTransformTimesVector3d(scale, {1, 1, 1}), {2, 3, 4});
}

TEST(GeTransform3dTest, InverseOfRandomAffineMatricesGivesTheIdentity) {
  std::mt19937 random(24);
  std::uniform_real_distribution<double> value(-10, 10);
  for (int round = 0; round < 50; ++round) {
    // Only the upper three rows are filled, so the bottom row stays that of the identity and the
    // matrix stays affine.
    QvGeTransform3d m;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) m(i, j) = value(random);
    if (std::fabs(m.determinant3()) < 1e-3) continue;
    const QvGeTolerance within{1e-12, 1e-12};
    EXPECT_TRUE((m.inverted() * m).equalsWithin(qvGeIdentity3d, within));
    EXPECT_TRUE((m * m.inverted()).equalsWithin(qvGeIdentity3d, {1e-11, 1e-11}));
  }
}

TEST(GeTransform3dTest, SingularMatricesReportDegenerateGeometry) {
  const QvGeTransform3d flat = QvGeTransform3d::scaling(1, 1, 0);
  // The 3D inverse reports 147 for a singular matrix, while the 2D one reports 5.
  EXPECT_EQ(qvCodeThrownBy([&] { flat.inverted(); }), 147u);
  const QvGeTransform3d tiny = QvGeTransform3d::uniformScaling(1e-101);  // det 1e-303
  EXPECT_EQ(qvCodeThrownBy([&] { tiny.inverted(); }), 147u);
  QvGeTransform3d untouched = QvGeTransform3d::translation({1, 2, 3});
  // invertAffine takes the limit for the determinant from the caller, returns false without
  // throwing and leaves the output as it was.
  EXPECT_FALSE(flat.invertAffine(untouched, 1e-300));
  EXPECT_EQ(untouched(0, 3), 1.0);
  QvGeRecordingHook hook;
  EXPECT_TRUE(flat.inverted().equalsWithin(qvGeIdentity3d));
  // The source frame has the same vector for x and y, so it spans no volume and cannot be
  // inverted. The fallback has no translation.
  EXPECT_EQ(QvGeTransform3d::alignment({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0},
                                       {1, 0, 0}, {0, 1, 0}, {0, 0, 1})
                .translationPart()
                .x,
            0.0);
  EXPECT_EQ(hook.codes(), (std::vector<QvResultCode>{147, 147}));
}

TEST(GeTransform3dTest, AlignmentTakesOneFrameOntoTheOther) {
  const QvGeTransform3d m = QvGeTransform3d::alignment(
      {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  expectPoint(qvTransformTimesPoint3d(m, {1, 1, 1}), {0, 0, 5});
  // One step along the source x axis from (1, 1, 1) becomes one step along the target x axis (0,
  // 1, 0) from (0, 0, 5).
  expectPoint(qvTransformTimesPoint3d(m, {2, 1, 1}), {0, 1, 5});
  QvGePoint3d origin;
  QvGeVector3d x, y, z;
  m.getFrame(origin, x, y, z);
  expectVector(x, {0, 1, 0});
  expectVector(y, {-1, 0, 0});
}

TEST(GeTransform3dTest, AxisQueries) {
  const QvGeTransform3d rotated = QvGeTransform3d::rotation(0.7, {1, 2, 3});
  EXPECT_TRUE(rotated.isUniformScaledOrthogonal());
  EXPECT_FALSE(rotated.hasDegenerateAxes());
  const QvGeTransform3d stretched = QvGeTransform3d::scaling(1, 2, 3);
  EXPECT_TRUE(stretched.isScaledOrthogonal());
  EXPECT_FALSE(stretched.isUniformScaledOrthogonal());
  EXPECT_DOUBLE_EQ(stretched.largestAxisScale(), 3.0);
  QvGeTransform3d sheared;
  sheared(0, 1) = 1;
  // The y axis is now (1, 1, 0), no longer square to x. Clearing its own entry below leaves (1, 0,
  // 0), the same as x, which is degenerate although no axis is zero.
  EXPECT_FALSE(sheared.isScaledOrthogonal());
  sheared(1, 1) = 0;  // y axis now along x
  EXPECT_TRUE(sheared.hasDegenerateAxes());
  EXPECT_TRUE(QvGeTransform3d::scaling(1, 0, 1).hasDegenerateAxes());
  QvGeTransform3d perspective;
  // The limit for a perspective entry lies between 1e-9 and 1e-11. An entry below it is ignored by
  // the query but stays in the matrix until zeroTinyEntries sets it to exactly 0.
  perspective(3, 1) = 1e-9;
  EXPECT_TRUE(perspective.hasPerspectiveRow());
  perspective(3, 1) = 1e-11;
  EXPECT_FALSE(perspective.hasPerspectiveRow());
  perspective.zeroTinyEntries();
  EXPECT_EQ(perspective(3, 1), 0.0);
  EXPECT_EQ(perspective.transposed()(1, 3), 0.0);
  // Translation sits in the last column, so transposing carries its y part, 2, into the bottom
  // row.
  EXPECT_EQ(QvGeTransform3d::translation({1, 2, 3}).transposed()(3, 1), 2.0);
}

}  // namespace
