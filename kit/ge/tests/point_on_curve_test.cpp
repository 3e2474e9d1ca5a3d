// Points named through a curve or a surface: they evaluate what they refer to at each query.
#include <gtest/gtest.h>

#include <memory>

#include "ge_test_support.h"
#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"
#include "kit/ge/point_on_curve.h"

namespace {

TEST(GePointOnCurveTest, PointsFollowWhatTheyReferToAtEachQuery) {
  QvGeLineSeg3d segment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0));
  QvGePointOnCurve3d onSegment(&segment, 0.5);
  const QvGePointOnCurve3d copy = onSegment;
  const std::unique_ptr<QvGeEntity3d> clone(onSegment.clone());
  EXPECT_EQ(onSegment.point().x, 5.0);
  EXPECT_EQ(onSegment.asPoint3d().x, 5.0);
  // Moving the curve moves every point on it, copies and clones alike.
  segment.set(QvGePoint3d(0, 0, 0), QvGePoint3d(0, 20, 0));
  EXPECT_EQ(copy.point().y, 10.0);
  EXPECT_EQ(static_cast<QvGePointOnCurve3d&>(*clone).point().y, 10.0);
  // A parameter given is kept for the following query.
  EXPECT_EQ(onSegment.point(0.25).y, 5.0);
  EXPECT_EQ(onSegment.parameter(), 0.25);
  EXPECT_EQ(onSegment.point().y, 5.0);
  EXPECT_TRUE(onSegment.isOfKind(kPointEnt3d));

  QvGeLineSeg2d segment2d(QvGePoint2d(0, 0), QvGePoint2d(4, 2));
  QvGePointOnCurve2d onSegment2d;
  EXPECT_EQ(onSegment2d.point(segment2d, 0.5).x, 2.0);
  EXPECT_EQ(onSegment2d.curve(), &segment2d);

  const QvGePlane plane(QvGePoint3d(0, 0, 3), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  QvGePointOnSurface onPlane;
  EXPECT_TRUE(onPlane.point(plane, QvGePoint2d(2, 5)) == QvGePoint3d(2, 5, 3));
  EXPECT_TRUE(onPlane.setParameter(QvGePoint2d(1, 1)).point3d() == QvGePoint3d(1, 1, 3));
}

// Unbound points report 254 and answer the origin; what the classes leave out reports 3.
TEST(GePointOnCurveTest, UnboundPointsAndWhatIsNotImplementedAreReported) {
  QvGeRecordingHook hook;
  EXPECT_TRUE(QvGePointOnCurve3d().point() == QvGePoint3d());
  EXPECT_TRUE(QvGePointOnCurve2d().point() == QvGePoint2d());
  EXPECT_TRUE(QvGePointOnSurface().point() == QvGePoint3d());
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>(3, eQvNotInitializedYet));
  hook.codes().clear();
  QvGeLineSeg2d segment2d(QvGePoint2d(0, 0), QvGePoint2d(4, 2));
  const QvGePointOnCurve2d onSegment2d(&segment2d, 1.0);
  EXPECT_TRUE(onSegment2d.point2d() == QvGePoint2d());
  EXPECT_EQ(QvGePointOnSurface().clone(), nullptr);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>(2, eQvNotImplementedYet));
}

}  // namespace
