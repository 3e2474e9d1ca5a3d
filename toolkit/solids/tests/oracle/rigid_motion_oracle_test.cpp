// The geometry's rigid motions checked against Open CASCADE's transforms.
#include <gtest/gtest.h>

#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include "toolkit/solids/geometry/point_vector.h"

namespace {

TEST(RigidMotionOracleTest, QuarterTurnAboutZMovesXOntoY) {
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), kSolidHalfPi);
  gp_Pnt moved = gp_Pnt(1, 0, 0).Transformed(turn);
  EXPECT_NEAR(moved.X(), kUnitYPoint.x, 1e-15);
  EXPECT_NEAR(moved.Y(), kUnitYPoint.y, 1e-15);
  EXPECT_NEAR(moved.Z(), kUnitYPoint.z, 1e-15);
}

}  // namespace
