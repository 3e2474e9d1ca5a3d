#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/solids/geometry/rotation_matrix.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"
#include "toolkit/solids/tests/non_finite.h"

namespace {

void expectNear(const aVector& v, const aVector& expected, double tol = 1e-15) {
  EXPECT_NEAR(v.x, expected.x, tol);
  EXPECT_NEAR(v.y, expected.y, tol);
  EXPECT_NEAR(v.z, expected.z, tol);
}

void expectNear(const aPoint& p, const aPoint& expected, double tol = 1e-12) {
  expectNear(aVector(p), aVector(expected), tol);
}

void expectIdentity(const aMatrix3& r) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.m[i][j], i == j ? 1.0 : 0.0) << i << j;
}

TEST(RotationMatrixTest, RotationsFollowTheRightHandRule) {
  struct Case {
    aVector axis;
    double angle;
    aVector in, out;
  } cases[] = {
      {{0, 0, 1}, kSolidHalfPi, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 5}, kSolidHalfPi, {1, 0, 0}, {0, 1, 0}},  // the axis length does not matter
      {{1, 0, 0}, kSolidHalfPi, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, kSolidHalfPi, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, kSolidHalfPi, {1, 0, 0}, {0, -1, 0}},
      {{1, 1, 1}, 2 * kSolidPi / 3, {1, 0, 0}, {0, 1, 0}},  // cycles the axes
      {{0, 0, 1e300}, kSolidPi, {1, 2, 3}, {-1, -2, 3}},   // a huge axis does not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    expectNear(aMatrix3::rotationAbout(c.axis, c.angle) * c.in, c.out);
  }
}

TEST(RotationMatrixTest, DegenerateAxisOrAngleGivesTheIdentity) {
  const aVector axes[] = {{0, 0, 0}, {0, 0, 5e-7}, {kNaN, 0, 1}, {0, kInf, 0}};
  for (const aVector& axis : axes) expectIdentity(aMatrix3::rotationAbout(axis, 1.0));
  expectIdentity(aMatrix3::rotationAbout({0, 0, 1}, kNaN));
  expectIdentity(aMatrix3::rotationAbout({0, 0, 1}, kInf));
  // Only the axis's own length decides, not the model's distance tolerance.
  expectNear(aMatrix3::rotationAbout({0, 0, 2e-6}, kSolidHalfPi) * aVector(1, 0, 0), {0, 1, 0});
}

TEST(RotationMatrixTest, BuildingBlocksMatchTheirVectorForms) {
  const aVector a(1, -2, 3), b(-4, 5, 0.5);
  expectNear(aMatrix3::crossMatrix(a) * b, cross(a, b));
  const aMatrix3 outer = aMatrix3::outerProduct(a, b);
  expectNear(outer * aVector(0, 1, 0), b.y * a);  // column j is b_j a
  EXPECT_EQ(outer.m[2][0], 3 * -4);
  const aMatrix3 sum = 2.0 * kIdentityMatrix3 + kZeroMatrix3;
  expectNear(sum * a, 2.0 * a);
}

TEST(TransformMatrixTest, DefaultMatrixMapsEverythingOntoItself) {
  const aMatrix identity;
  expectNear(identity.transformPoint({1, -2, 3}), aPoint(1, -2, 3), 0);
  expectNear(identity.transformVector({1, -2, 3}), aVector(1, -2, 3), 0);
}

TEST(TransformMatrixTest, PointsAreColumnsAndVectorsIgnoreTheTranslation) {
  aMatrix move;
  move.setRotationAndTranslation(aMatrix3::rotationAbout({0, 0, 1}, kSolidHalfPi), {10, 20, 30});
  expectNear(move.transformPoint({1, 0, 0}), aPoint(10, 21, 30));
  expectNear(move.transformVector({1, 0, 0}), aVector(0, 1, 0));
}

TEST(TransformMatrixTest, RowVectorTransformsAreTransposedNotCopied) {
  // The quarter turn about z then the move by (10, 20, 30), as p' = p M stores it.
  const std::array<double, 16> rowForm{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  const aMatrix move = aMatrix::fromRowVectorForm(rowForm);
  expectNear(move.transformPoint({1, 0, 0}), aPoint(10, 21, 30));
  expectNear(move.transformVector({1, 0, 0}), aVector(0, 1, 0));
  // Copied as it is, the bottom-row translation would become a projective weight.
  expectNear(aMatrix(rowForm).transformPoint({1, 0, 0}), aPoint(0, -1.0 / 11, 0));
}

TEST(TransformMatrixTest, RotationAboutACentreLeavesTheCentreFixed) {
  const aPoint centre(3, -1, 2);
  const aMatrix turn(aMatrix3::rotationAbout({1, 2, 3}, 0.7), centre);
  expectNear(turn.transformPoint(centre), centre);
  const aMatrix halfTurn(aMatrix3::rotationAbout({0, 0, 1}, kSolidPi), centre);
  expectNear(halfTurn.transformPoint({4, -1, 7}), aPoint(2, -1, 7));
}

TEST(TransformMatrixTest, ProjectiveWeightDividesOnlyWhenItIsNotTiny) {
  struct Case {
    double w0;  // the last row is (0, 0, 0, w0) + x in its first column
    double wx;
    aPoint in, out;
  } cases[] = {
      {2, 0, {2, 4, 6}, {1, 2, 3}},
      {1, -1, {1, 4, 6}, {1, 4, 6}},          // w' = 0: taken as it is
      {1e-7, 0, {1, 2, 3}, {1, 2, 3}},        // |w'| below 1e-6: taken as it is
      {2e-6, 0, {2e-6, 0, 0}, {1, 0, 0}},     // just above: divided, whatever the model size
  };
  SolidTolerancesScope scope;
  solidTolerances().distance = 1.0;  // the tolerance of a model thousands of units across
  for (const Case& c : cases) {
    const aMatrix m({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, c.wx, 0, 0, c.w0});
    expectNear(m.transformPoint(c.in), c.out);
  }
}

TEST(TransformMatrixTest, NonFiniteResultsAreNeutral) {
  const aMatrix scale({1e300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  expectNear(scale.transformPoint({1e300, 1, 1}), kOrigin, 0);
  expectNear(scale.transformVector({1e300, 1, 1}), kZeroVector, 0);
  expectNear(aMatrix().transformPoint({kNaN, 0, 0}), kOrigin, 0);
  const aMatrix overflowW({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1e300, 0, 0, 1});
  expectNear(overflowW.transformPoint({1e300, 0, 0}), kOrigin, 0);
}

}  // namespace
