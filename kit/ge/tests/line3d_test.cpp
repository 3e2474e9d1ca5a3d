/*
 * Checks the 3D curve base through a circle that supplies little more than its range, points and
 * samples, and then the line and segment classes. Lengths, nearest points and closedness of the
 * circle are worked out from those few overrides, so the expected values leave room for chord
 * error. Calls that a class does not support raise a not-implemented error carrying the object's
 * kind, or return a neutral value while a QvGeRecordingHook is live. The segment tests turn on the
 * interval, which selects the covered part of the carrier line.
 */
#include "kit/ge/line3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ge_test_support.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A unit circle in the XY plane over [0, 2 pi] that knows only its points: everything else
// comes from the curve base.
class SampledCircle : public QvGeCurve3d {
 public:
  void getInterval(QvGeInterval& interval) const override { interval.setBounds(0, 2 * kPi); }
  bool hasStartPoint(QvGePoint3d& p) const override { return (p = evaluatePoint(0)), true; }
  // The points at 0 and 2 pi agree only up to rounding, so finding the circle closed takes a
  // tolerance.
  bool hasEndPoint(QvGePoint3d& p) const override { return (p = evaluatePoint(2 * kPi)), true; }
  // The requested order is ignored and the derivative array is left as it is, so a caller gets the
  // point alone.
  QvGePoint3d evaluateDerivatives(double t, int, QvArray<QvGeVector3d>&) const override {
    return {std::cos(t), std::sin(t), 0};
  }
  // 1000 chords over the range whatever the tolerance.
  void addSamplePoints(double from, double to, double, QvGePoint3dArray& points,
                       QvGeDoubleArray* params) const override {
    // The loop includes 1000, so 1001 points are appended, with both ends among them. Existing
    // content stays, and a range given backwards is walked backwards because the step is signed.
    for (int i = 0; i <= 1000; ++i) {
      const double t = from + (to - from) * i / 1000;
      points.append(evaluatePoint(t));
      if (params != nullptr) params->append(t);
    }
  }
};

TEST(GeCurve3dTest, SampledDefaultsMeasureTheCurve) {
  const SampledCircle circle;
  // With h = 2 pi / 1000 the relative shortfall h^2 / 24 is about 1.6e-6, which over 2 pi comes to
  // about 1.0e-5, inside the allowed 2e-5.
  EXPECT_NEAR(circle.totalLength(), 2 * kPi, 2e-5);  // chords fall short by h^2 / 24
  EXPECT_NEAR(circle.lengthBetween(0, kPi / 2), kPi / 2, 1e-6);
  EXPECT_NEAR(circle.paramAtLength(0, 1), 1, 3e-6);
  EXPECT_NEAR(circle.paramAtLength(kPi, 1, false), kPi - 1, 1e-6);
  EXPECT_EQ(circle.paramAtLength(0, 100), 2 * kPi);  // past the end: the upper bound
  // Only a length of 1 lies between parameter 1 and the start, so going back 2 is an error, while
  // overshooting forwards stops at the upper bound.
  EXPECT_EQ(qvCodeThrownBy([&] { circle.paramAtLength(1, 2, false); }), 5u);
  EXPECT_EQ(circle.paramAtLength(1, 1 + 1e-9, false, 1e-6), 0);  // within the tolerance
  expectPoint(circle.closestPointTo({3, 3, 1}), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-5);
  // The nearest point is at 3 pi / 2, which is sample 750 of 1000, so no chord error enters and
  // 1e-12 can be asked for.
  EXPECT_NEAR(circle.distanceToPoint({0, -2, 0}), 1, 1e-12);
  EXPECT_TRUE(circle.isClosed());

  QvGePoint3dArray points;
  QvGeDoubleArray params;
  // Four points mean three equal steps, at 0, 2 pi / 3, 4 pi / 3 and 2 pi; the last would repeat
  // the first.
  circle.samplePointsByCount(4, points, params);  // closed: the upper end left out
  ASSERT_EQ(points.length(), 3u);
  EXPECT_NEAR(params[2], 4 * kPi / 3, 1e-12);
  circle.samplePointsByCountNoParams(1, points);
  EXPECT_EQ(points.length(), 1u);
}

TEST(GeCurve3dTest, BaseOnlyOperationsReportWithTheObjectsKind) {
  const SampledCircle circle;
  const QvGeLineSeg3d segment(QvGePoint3d{0, 0, 0}, QvGePoint3d{1, 0, 0});
  // The circle declares no kind of its own, so its errors carry the base's kind, while those of a
  // segment carry kLineSeg3d.
  EXPECT_EQ(notImplementedKindOf([&] { circle.clone(); }), u"kCurve3d");
  EXPECT_EQ(notImplementedKindOf([&] { circle.containsPoint({1, 0, 0}); }), u"kCurve3d");
  EXPECT_EQ(notImplementedKindOf([&] { segment.equalsWithin(segment); }), u"kLineSeg3d");
  EXPECT_EQ(notImplementedKindOf([&] { segment.boundingBlock(); }), u"kLineSeg3d");
  QvGeInterval range;
  QvGePoint3d start, end;
  EXPECT_EQ(notImplementedKindOf([&] { QvGeLine3d().getIntervalAndEnds(range, start, end); }),
            u"kLine3d");

  // From here on unsupported calls return fallbacks: false, 0 or a null pointer. The code count is
  // compared before the last call of the test, so that call cannot affect it.
  QvGeRecordingHook hook;
  SampledCircle copy;
  EXPECT_FALSE(copy.setInterval(QvGeInterval(0, 1)));
  EXPECT_EQ(copy.parameterOf({1, 0, 0}), 0);
  EXPECT_EQ(copy.clone(), nullptr);
  double parameter = 7;
  // The fallback parameter is 0, and the circle's point at 0 is the very point asked about, so the
  // call succeeds and overwrites the 7.
  EXPECT_TRUE(copy.containsPointWithParam({1, 0, 0}, parameter));  // at the start point
  EXPECT_EQ(parameter, 0);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>(4, eQvNotImplementedYet));
  QvArray<QvGeVector3d> derivatives;
  // The qualified name bypasses the line's own evaluation and reaches the base, whose fallback is
  // the origin.
  expectPoint(QvGeLine3d().QvGeCurve3d::evaluateDerivatives(1, 1, derivatives), qvGeOrigin3d, 0);
}

TEST(GeLineSeg3dTest, SegmentOverItsInterval) {
  QvGeLineSeg3d segment;
  segment.set({0, 0, 0}, {2, 0, 0});
  QvGeInterval range;
  segment.getInterval(range);
  EXPECT_TRUE(range.equalsExactly(QvGeInterval(0, 1)));
  expectPoint(segment.midPoint(), {1, 0, 0});
  EXPECT_EQ(segment.totalLength(), 2);
  EXPECT_EQ(segment.lengthBetween(0, 0.5), 1);
  // The length is signed here: running from 0.5 back to 0 gives -1.
  EXPECT_EQ(segment.lengthBetween(0.5, 0), -1);
  EXPECT_EQ(segment.paramAtLength(0, 1), 0.5);
  // The segment does not stop at its interval when walking by length, so going back 1 from the
  // start gives -0.5, where the sampled circle raises an error.
  EXPECT_EQ(segment.paramAtLength(0, 1, false), -0.5);

  // The segment's nearest point is held to its end at x = 2, while the line through the same
  // points goes on to x = 5.
  expectPoint(segment.closestPointTo({5, 1, 0}), {2, 0, 0});
  expectPoint(QvGeLine3d({0, 0, 0}, QvGePoint3d{2, 0, 0}).closestPointTo({5, 1, 0}), {5, 0, 0});
  EXPECT_TRUE(segment.containsPoint({2, 0, 0}));
  EXPECT_TRUE(segment.containsPoint({0, 0, 0}));
  EXPECT_FALSE(segment.containsPoint({2.001, 0, 0}));
  EXPECT_FALSE(segment.containsPoint({-0.001, 0, 0}));
  EXPECT_FALSE(segment.containsPoint({1, 0.001, 0}));

  // Widening the interval to [0, 2] lengthens the segment without changing its base or direction,
  // so the end moves to (4, 0, 0).
  segment.setInterval(QvGeInterval(0, 2));
  expectPoint(segment.closestPointTo({5, 1, 0}), {4, 0, 0});
  EXPECT_DOUBLE_EQ(segment.distanceToPoint({5, 1, 0}), std::sqrt(10.0));

  QvGePoint3dArray points;
  segment.samplePoints(0, 2, 1e-9, points);
  // A straight piece needs only its two ends, however small the tolerance.
  EXPECT_EQ(points.length(), 2u);
}

TEST(GeLineSeg3dTest, CopiesReverseAndDegenerateSegments) {
  QvGeLineSeg3d source(QvGePoint3d{0, 0, 0}, QvGePoint3d{10, 0, 0});
  // On a length of 10 this covers x = 2 to x = 8, and both copying and assignment have to carry
  // the interval along.
  source.setInterval(QvGeInterval(0.2, 0.8));
  const QvGeLineSeg3d copied(source);
  expectPoint(copied.startPoint(), {2, 0, 0});
  expectPoint(copied.endPoint(), {8, 0, 0});
  QvGeLineSeg3d assigned;
  assigned = source;
  expectPoint(assigned.startPoint(), {2, 0, 0});
  // Parameter 1 lies outside the interval but still evaluates to the original end, so the
  // direction was not rescaled to the shorter piece.
  expectPoint(assigned.evaluatePoint(1), {10, 0, 0});

  QvGeLineSeg3d reversed(QvGePoint3d{1, 2, 3}, QvGePoint3d{4, 5, 6});
  reversed.reverseParameter();
  expectPoint(reversed.startPoint(), {4, 5, 6});
  expectPoint(reversed.endPoint(), {1, 2, 3});
  // Over an interval of its own (a B-rep edge's), the reversed segment still covers its points.
  QvGeLineSeg3d along(QvGePoint3d{0, 0, 0}, QvGeVector3d{1, 0, 0});
  along.setInterval(QvGeInterval(-3, 5));
  // The interval stays [-3, 5] while the points swap ends, so parameter t now gives what 2 - t
  // gave before: -2 gives x = 4.
  along.reverseParameter();
  expectPoint(along.startPoint(), {5, 0, 0});
  expectPoint(along.endPoint(), {-3, 0, 0});
  expectPoint(along.evaluatePoint(-2), {4, 0, 0});

  const QvGeLineSeg3d point(QvGePoint3d{1, 1, 1}, QvGePoint3d{1, 1, 1});
  expectPoint(point.startPoint(), {1, 1, 1});
  expectPoint(point.endPoint(), {1, 1, 1});
  // A segment may have no length and then has a zero unit direction; building a line from two
  // equal points throws instead.
  expectVector(point.unitDirection(), {0, 0, 0}, 0);
  EXPECT_EQ(qvCodeThrownBy([] { QvGeLine3d({1, 1, 1}, QvGePoint3d{1, 1, 1}); }), 147u);
  QvGeRecordingHook hook;
  // With the hook live the line is still built and keeps the tiny direction as given.
  QvGeLine3d degenerate({1, 1, 1}, QvGeVector3d{0, 0, 1e-11});
  expectVector(degenerate.direction(), {0, 0, 1e-11}, 0);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvGeDegenerateGeometry});
}

TEST(GeLineSeg3dTest, IntersectionsOfLinesAndSegments) {
  struct Case {
    QvGePoint3d a0, a1, b0, b1;
    bool lines, segments;
    QvGePoint3d crossing;
  };
  // The rows are used twice, as unbounded lines and as segments between the same points. In the
  // last row all four points are collinear: the lines answer with the base point of the second
  // one, while the segments, x from 0 to 1 and from 5 to 6, do not meet.
  const Case cases[] = {
      {{0, 0, 0}, {2, 2, 2}, {2, 0, 0}, {0, 2, 2}, true, true, {1, 1, 1}},    // crossing
      {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, true, false, {3, 0, 0}},  // beyond one end
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, false, {}},         // parallel
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 2, 1}, false, false, {}},         // skew
      {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}, true, false, {5, 0, 0}},   // base on the line
  };
  for (const Case& c : cases) {
    QvGePoint3d point;
    const QvGeLine3d a(c.a0, c.a1), b(c.b0, c.b1);
    EXPECT_EQ(a.intersectWith(b, point), c.lines);
    // The point is compared for the lines only; the segment call is judged by its return value.
    if (c.lines) expectPoint(point, c.crossing, 1e-12);
    EXPECT_EQ(QvGeLineSeg3d(c.a0, c.a1).intersectWith(QvGeLineSeg3d(c.b0, c.b1), point),
              c.segments);
  }
  // Overlap needs a shared stretch on one line: x from 1 to 2 counts, a gap from 2 to 3 does not,
  // and neither does a segment that crosses at a right angle.
  const QvGeLineSeg3d segment(QvGePoint3d{0, 0, 0}, QvGePoint3d{2, 0, 0});
  QvGeLinearEnt3d* unused = nullptr;
  EXPECT_TRUE(
      segment.overlapsWith(QvGeLineSeg3d(QvGePoint3d{1, 0, 0}, QvGePoint3d{5, 0, 0}), unused));
  EXPECT_FALSE(
      segment.overlapsWith(QvGeLineSeg3d(QvGePoint3d{3, 0, 0}, QvGePoint3d{5, 0, 0}), unused));
  EXPECT_FALSE(
      segment.overlapsWith(QvGeLineSeg3d(QvGePoint3d{1, 0, 0}, QvGePoint3d{1, 5, 0}), unused));
  EXPECT_TRUE(segment.isPerpendicularWith(QvGeLine3d({0, 0, 0}, QvGeVector3d{0, 0, 3})));
}

}  // namespace
