// Curves measured along samples of another (the caching curve) or a factor longer (the
// length-scaled curve), as the linetype walker measures elliptic arcs, NURBS curves and wide
// arcs.
#include "kit/ge/caching_curve3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A straight run from (0, 0, 0) to (10, 0, 0) sampled at parameters 0, 1, 3 with the points
// 0, 2, 10 along x: its two segments are 2 and 8 long over spans of 1 and 2.
struct SampledRun {
  SampledRun() {
    points.append({0, 0, 0});
    points.append({2, 0, 0});
    points.append({10, 0, 0});
    params.append(0);
    params.append(1);
    params.append(3);
  }
  QvGeCircArc3d base{{0, 0, 0}, {0, 0, 1}, 1};
  QvGePoint3dArray points;
  QvGeDoubleArray params;
};

TEST(GeCachingCurve3dTest, LengthsAndParametersRunAlongTheSamples) {
  SampledRun run;
  const QvGeCachingCurve3d curve(run.base, run.points, run.params);
  EXPECT_EQ(curve.kind(), kExternalCurve3d);
  EXPECT_DOUBLE_EQ(curve.lengthBetween(0.25, 0.75), 1.0) << "within one segment, proportional to the parameters";
  EXPECT_DOUBLE_EQ(curve.lengthBetween(0.5, 2.0), 1.0 + 4.0);
  EXPECT_DOUBLE_EQ(curve.lengthBetween(0, 3), 10.0);
  EXPECT_DOUBLE_EQ(curve.paramAtLength(0.5, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(curve.paramAtLength(0.5, 5.0), 2.0);
  EXPECT_DOUBLE_EQ(curve.paramAtLength(0.5, 50.0), 3.0) << "past the end: the last parameter";
  EXPECT_DOUBLE_EQ(curve.paramAtLength(2.0, 5.0, false), 0.5);
  EXPECT_DOUBLE_EQ(curve.paramAtLength(2.0, 50.0, false), 0.0) << "past the start: the first";
  EXPECT_TRUE(curve.evaluatePoint(2.0).equalsWithin({6, 0, 0}));
  QvArray<QvGeVector3d> derivatives;
  curve.evaluateDerivatives(2.0, 2, derivatives);
  ASSERT_EQ(derivatives.length(), 2u);
  EXPECT_TRUE(derivatives[0].equalsWithin({4, 0, 0}));
  EXPECT_TRUE(derivatives[1].equalsWithin({0, 0, 0}));
  QvGePoint3d end;
  EXPECT_TRUE(curve.hasEndPoint(end) && end.equalsWithin({10, 0, 0}));
  QvGeInterval interval;
  curve.getInterval(interval);
  EXPECT_NEAR(interval.upperBound(), 2 * kPi, 1e-12) << "the interval of the curve it stands for";

  // Outside the samples by more than the tolerance, or without samples: degenerate.
  EXPECT_EQ(qvCodeThrownBy([&] { curve.lengthBetween(0, 3.001); }), 147u);
  EXPECT_NO_THROW(curve.lengthBetween(-1e-11, 3));
  const QvGeCachingCurve3d empty(run.base, QvGePoint3dArray(), QvGeDoubleArray());
  EXPECT_FALSE(empty.hasStartPoint(end));
  EXPECT_EQ(qvCodeThrownBy([&] { empty.evaluatePoint(0); }), 147u);
  EXPECT_EQ(qvCodeThrownBy([&] {
              QvGePoint3dArray points;
              empty.addSamplePoints(0, 1, 0, points, nullptr);
            }),
            3u);
}

TEST(GeCachingCurve3dTest, AClosedEllipseSampledStaysClosedWithItsLength) {
  const QvGeEllipArc3d ellipse({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2);
  const QvGeCachingCurve3d curve(ellipse, 1e-4);
  ASSERT_GT(curve.sampleCount(), 10);
  EXPECT_TRUE(curve.isClosed()) << "its first and last samples coincide";
  // The polyline of the samples is a little shorter than the ellipse (about 19.3769).
  const double length = curve.lengthBetween(0, 2 * kPi);
  EXPECT_LT(length, 19.3769);
  EXPECT_GT(length, 19.36);
  EXPECT_NEAR(curve.paramAtLength(0, length / 2), kPi, 1e-2);
}

TEST(GeLengthScaledCurve3dTest, LengthsAreAFactorLongerAndNothingElseIsAnswered) {
  const QvGeCircArc3d arc({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 0, kPi);
  const QvGeLengthScaledCurve3d curve(arc, 1.5);
  EXPECT_NEAR(curve.lengthBetween(0, kPi), 1.5 * arc.lengthBetween(0, kPi), 1e-12);
  EXPECT_NEAR(curve.paramAtLength(0, 1.5 * arc.lengthBetween(0, kPi / 2)), arc.paramAtLength(0, arc.lengthBetween(0, kPi / 2)), 1e-12);
  QvGePoint3d point;
  EXPECT_EQ(qvCodeThrownBy([&] { curve.evaluatePoint(0); }), 3u);
  EXPECT_EQ(qvCodeThrownBy([&] { curve.hasStartPoint(point); }), 3u);
}

}  // namespace
