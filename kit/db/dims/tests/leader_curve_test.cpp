// Leaders as curves: parameters, points, distances and derivatives along a straight path, the
// answers past its ends, and a spline path that cannot be fitted.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/dims/leader.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Puts hand-worked parameters, distances and points to a leader's curve queries and compares both
// the result code and the value that comes back. A parameter counts segments: its whole part picks
// the segment and its fraction the share of that segment covered, so equal steps in parameter are
// not equal steps in length. Two tests share one path with unequal segments, which keeps parameter
// and distance from being mistaken for each other. The last builds its own path of zero length.
class LeaderCurveTest : public EntityTest {
 protected:
  // Straight through (0,0), (1,0), (1,2): segments 1 and 2 long.
  QvSmartPtr<QvDbLeader> bent() {
    QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
    leader->leaderImpl()->vertices = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 2.0, 0.0}};
    return leader;
  }
};

TEST_F(LeaderCurveTest, PointsAndDerivativesAlongAStraightPath) {
  const QvSmartPtr<QvDbLeader> leader = bent();
  double end = 0.0;
  ASSERT_EQ(leader->endParameter(end), eQvOk);
  EXPECT_DOUBLE_EQ(end, 2.0);
  // The derivative is the whole vector of the segment, not a unit one: at 1.5 it is (0,2,0), since
  // one unit of parameter covers a length of 2. The end parameter 2.0 has no segment after it and
  // takes the last one's vector.
  const struct {
    double t;
    QvResultCode code;
    QvGePoint3d point;
    QvGeVector3d derivative;
  } cases[] = {
      {0.5, eQvOk, {0.5, 0.0, 0.0}, {1.0, 0.0, 0.0}},
      {1.5, eQvOk, {1.0, 1.0, 0.0}, {0.0, 2.0, 0.0}},
      {2.0, eQvOk, {1.0, 2.0, 0.0}, {0.0, 2.0, 0.0}},
      {3.0, eQvInvalidInput, {}, {}},
      {-0.5, eQvInvalidInput, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    QvGePoint3d point;
    QvGeVector3d derivative;
    EXPECT_EQ(leader->pointAtParameter(c.t, point), c.code);
    EXPECT_EQ(leader->firstDerivativeAtParameter(c.t, derivative), c.code);
    // A refused parameter is held to its code alone; the outputs are not compared.
    if (c.code != eQvOk) continue;
    EXPECT_TRUE(point == c.point);
    EXPECT_TRUE(derivative == c.derivative);
  }
  // Past the last vertex by less than one segment: an index error for the point, 5 for the
  // derivative.
  QvGePoint3d point;
  QvGeVector3d derivative;
  // The point query throws its code here instead of returning it, so a caller that checks only the
  // result would miss it.
  EXPECT_EQ(qvCodeThrownBy([&] { leader->pointAtParameter(2.5, point); }), eQvInvalidIndex);
  EXPECT_EQ(leader->firstDerivativeAtParameter(2.5, derivative), eQvInvalidInput);
  EXPECT_EQ(leader->secondDerivativeAtParameter(1.0, derivative), eQvNotApplicable);
}

TEST_F(LeaderCurveTest, DistancesAndParametersAlongAStraightPath) {
  const QvSmartPtr<QvDbLeader> leader = bent();
  // Parameter 1.5 is the first segment's 1 plus half of 2, so distance 2. From 2.0 up to 3.0 the
  // distance stays at the full length 3, and 3.5 is refused.
  const struct {
    double t, distance;
    QvResultCode code;
  } byParameter[] = {{1.5, 2.0, eQvOk}, {2.5, 3.0, eQvOk}, {3.0, 3.0, eQvOk}, {3.5, 0.0, eQvInvalidInput}};
  for (const auto& c : byParameter) {
    SCOPED_TRACE(c.t);
    double distance = 0.0;
    EXPECT_EQ(leader->distanceAtParameter(c.t, distance), c.code);
    if (c.code == eQvOk) EXPECT_DOUBLE_EQ(distance, c.distance);
  }
  // The way back has no such slack: distance 2 leaves 1 of the second segment's 2, giving 1.5,
  // while 3.1 is already refused.
  const struct {
    double distance, t;
    QvResultCode code;
  } byDistance[] = {{2.0, 1.5, eQvOk}, {3.0, 2.0, eQvOk}, {3.1, 0.0, eQvInvalidInput}, {-1.0, 0.0, eQvInvalidInput}};
  for (const auto& c : byDistance) {
    SCOPED_TRACE(c.distance);
    double t = 0.0;
    EXPECT_EQ(leader->parameterAtDistance(c.distance, t), c.code);
    if (c.code == eQvOk) EXPECT_DOUBLE_EQ(t, c.t);
  }
  double t = 0.0;
  ASSERT_EQ(leader->parameterAtPoint({1.0, 1.0, 0.0}, t), eQvOk);
  EXPECT_DOUBLE_EQ(t, 1.5);
  // A point off the path is refused, not moved to the nearest point on it.
  EXPECT_EQ(leader->parameterAtPoint({5.0, 5.0, 0.0}, t), eQvInvalidInput);
}

// A spline path whose vertices coincide fits no spline: its length is 0, every question on the
// curve 147.
TEST_F(LeaderCurveTest, ASplineThroughOnePointAnswersDegenerate) {
  const QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
  leader->leaderImpl()->vertices = {{1.0, 1.0, 0.0}, {1.0, 1.0, 0.0}};
  leader->useSplinePath();
  // Starts at -1 so that the 0 expected below must have been written by the call.
  double value = -1.0;
  QvGePoint3d point;
  QvGeVector3d derivative;
  EXPECT_EQ(leader->endParameter(value), eQvOk);
  EXPECT_DOUBLE_EQ(value, 0.0);
  EXPECT_EQ(leader->pointAtParameter(0.0, point), eQvGeDegenerateGeometry);
  EXPECT_EQ(leader->parameterAtPoint(point, value), eQvGeDegenerateGeometry);
  EXPECT_EQ(leader->distanceAtParameter(0.0, value), eQvGeDegenerateGeometry);
  EXPECT_EQ(leader->firstDerivativeAtParameter(0.0, derivative), eQvGeDegenerateGeometry);
}

}  // namespace
