// Rotations and transformation matrices checked against Open CASCADE's transforms on
// seeded random cases.
#include <gtest/gtest.h>

#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <random>

#include "toolkit/solids/geometry/rotation_matrix.h"
#include "toolkit/solids/geometry/transform_matrix.h"

namespace {

// Draws the random inputs for both tests. GoogleTest builds a new fixture object for each test, so
// each starts from the same seed whatever ran before it. Within a test, adding or reordering draws
// changes every later case.
class RigidMotionOracleTest : public ::testing::Test {
 protected:
  double coordinate() { return std::uniform_real_distribution<double>(-100, 100)(random_); }
  // Braced initialisation evaluates left to right, so x, y and z take their draws in a fixed
  // order.
  aVector vector() { return {coordinate(), coordinate(), coordinate()}; }
  // The range passes a full turn (about 6.28) in both directions, so angles beyond one revolution
  // are covered too.
  double angle() { return std::uniform_real_distribution<double>(-7, 7)(random_); }

  std::mt19937_64 random_{20261214};
};

gp_Pnt toOcct(const aPoint& p) { return {p.x, p.y, p.z}; }
gp_Vec toOcct(const aVector& v) { return {v.x, v.y, v.z}; }

// Compares component by component; a scale of 300 gives a tolerance of 3e-10.
void expectClose(const aVector& mine, const gp_XYZ& theirs, double scale) {
  const double tol = 1e-12 * std::max(1.0, scale);
  EXPECT_NEAR(mine.x, theirs.X(), tol);
  EXPECT_NEAR(mine.y, theirs.Y(), tol);
  EXPECT_NEAR(mine.z, theirs.Z(), tol);
}

TEST_F(RigidMotionOracleTest, RotationsAboutPointsMatchOpenCascade) {
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const aVector axis = vector();
    const aPoint centre(vector());
    const double turn = angle();
    // The axis goes in with its random length, while gp_Dir normalizes its own copy, so agreement
    // also shows that the length of the axis does not matter.
    const aMatrix3 rotation = aMatrix3::rotationAbout(axis, turn);
    const aMatrix mine(rotation, centre);
    gp_Trsf theirs;
    theirs.SetRotation(gp_Ax1(toOcct(centre), gp_Dir(toOcct(axis))), turn);

    const aPoint p(vector());
    const aVector v = vector();
    expectClose(aVector(mine.transformPoint(p)), toOcct(p).Transformed(theirs).XYZ(), 300);
    // A direction ignores the centre of rotation, so the full matrix and the bare 3 x 3 rotation
    // must both give the oracle's vector.
    expectClose(mine.transformVector(v), toOcct(v).Transformed(theirs).XYZ(), 300);
    expectClose(rotation * v, toOcct(v).Transformed(theirs).XYZ(), 300);
  }
}

// Points must be turned about the origin and then shifted, while vectors are only turned. Shifting
// first would rotate the shift as well and move the points elsewhere.
TEST_F(RigidMotionOracleTest, RotationAndTranslationMatchOpenCascade) {
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const aVector axis = vector(), shift = vector();
    const double turn = angle();
    aMatrix mine;
    mine.setRotationAndTranslation(aMatrix3::rotationAbout(axis, turn), shift);
    gp_Trsf rotate, translate;
    rotate.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(toOcct(axis))), turn);
    translate.SetTranslation(toOcct(shift));
    const gp_Trsf theirs = translate * rotate;  // rotate first, then translate

    const aPoint p(vector());
    const aVector v = vector();
    expectClose(aVector(mine.transformPoint(p)), toOcct(p).Transformed(theirs).XYZ(), 300);
    expectClose(mine.transformVector(v), toOcct(v).Transformed(theirs).XYZ(), 300);
  }
}

}  // namespace
