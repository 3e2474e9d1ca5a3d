// The NURBS curve through fit points, sampling to a tolerance, the parameter of a point,
// splitting, reversal and transformation, and the exact curves of elliptic arcs and segments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ge_test_support.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/transform2d.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/tests/kit_test_support.h"
#include "nurb_test_support.h"

namespace {

// A zero tangent, the default, leaves that end of the curve without a prescribed direction. The
// control points are available as soon as this returns.
QvGeNurbCurve3d fitCurve(std::vector<QvGePoint3d> points, QvGeVector3d start = {},
                         QvGeVector3d end = {}) {
  QvGeNurbCurve3d curve;
  curve.setFitData(arrayOf(points), start, end, {1e-10, 1e-10});
  return curve;
}

bool finite(const QvGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

TEST(GeNurbFitTest, TheCubicPassesThroughEveryFitPoint) {
  struct Case {
    std::vector<QvGePoint3d> fit;
    QvGeVector3d start, end;
  };
  // The rows cover two points with both ends free, a tangent at the start only, and tangents at
  // both ends. The start tangent of length 5 shows that only its direction counts.
  const Case cases[] = {
      {{{0, 0, 0}, {3, 0, 0}}, {}, {}},
      {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 5, 0}, {}},
      {{{0, 0, 0}, {1, 2, 1}, {3, 1, -1}, {4, 4, 0}, {6, 0, 2}}, {1, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const QvGeNurbCurve3d curve = fitCurve(c.fit, c.start, c.end);
    const int n = int(c.fit.size());
    // A cubic with n + 2 control points has n + 2 + 3 + 1 = n + 6 knots. The first four coincide,
    // so fit point j sits at knot 3 + j: five fit points use knots 3 to 7 of 11.
    ASSERT_EQ(curve.controlPointCount(), n + 2);
    EXPECT_EQ(curve.knotCount(), n + 6);
    EXPECT_EQ(curve.degree(), 3);
    for (int j = 0; j < n; ++j) expectPoint(curve.evaluatePoint(curve.knotAt(3 + j)), c.fit[j], 1e-9);
    if (c.start.length() > 0) {  // P1 - P0 is a third of the first chord along the unit tangent
      // For a clamped cubic the start derivative is 3 (P1 - P0) over the first knot span. The
      // first knot is 0, so knotAt(4) is that span.
      const QvGeVector3d lead = curve.controlPointAt(1) - curve.controlPointAt(0);
      expectVector(lead, c.start.unitCopy() * (curve.knotAt(4) / 3), 1e-12);
    }
  }
  const QvGeNurbCurve3d line = fitCurve({{0, 0, 0}, {3, 0, 0}});
  // Knots advance by the distance between fit points, so two points 3 apart give the range [0, 3].
  EXPECT_EQ(line.knotAt(4), 3.0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(line.controlPointAt(i).y, 0.0, 1e-15);
  expectPoint(line.evaluatePoint(1.5), {1.5, 0, 0}, 1e-12);
}

// A fit point within the knot tolerance (1e-9) of the one before counts once; fit points at one
// place, or not all finite, give no curve.
TEST(GeNurbFitTest, RepeatedFitPointsCountOnceAndNoFitLeavesNoControlPoints) {
  // The reference has four distinct points; each list of repeats must reduce to exactly these.
  const QvGeNurbCurve3d plain = fitCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  const struct {
    const char* what;
    std::vector<QvGePoint3d> fit;
  } repeats[] = {
      {"exact repeats", {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1, 0}}},
      {"the first two 1e-10 apart", {{0, 0, 0}, {1e-10, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}},
      {"the last two 5e-10 apart", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1 + 5e-10, 0}}},
  };
  for (const auto& c : repeats) {
    SCOPED_TRACE(c.what);
    const QvGeNurbCurve3d repeated = fitCurve(c.fit);
    ASSERT_EQ(repeated.controlPointCount(), plain.controlPointCount());
    for (int i = 0; i < plain.controlPointCount(); ++i) {
      EXPECT_TRUE(finite(repeated.controlPointAt(i)));
      // A tolerance of 0 demands identical control points, so a repeat has to be dropped before
      // the fit, and of two close points the earlier one has to be kept.
      expectPoint(repeated.controlPointAt(i), plain.controlPointAt(i), 0);
    }
    EXPECT_EQ(repeated.fitPointCount(), int(c.fit.size()));  // the stored fit data is not changed
  }

  const double nan = std::nan("");
  const struct {
    const char* what;
    std::vector<QvGePoint3d> fit;
  } noCurves[] = {
      {"all at one place", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}},
      {"a NaN in the middle", {{0, 0, 0}, {1, nan, 0}, {2, 0, 0}}},
      {"a NaN first", {{nan, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
      {"a NaN last", {{0, 0, 0}, {1, 1, 0}, {2, 0, nan}}},
  };
  for (const auto& c : noCurves) {
    SCOPED_TRACE(c.what);
    // The hook must be live before the fit, so that the failure is recorded instead of thrown and
    // the curve without control points can be examined.
    QvGeRecordingHook hook;
    const QvGeNurbCurve3d none = fitCurve(c.fit);
    EXPECT_EQ(none.controlPointCount(), 0);
    // Calling back() on an empty vector is undefined, so a fit that reported nothing is turned
    // into 0 and fails the comparison.
    EXPECT_EQ(hook.codes().empty() ? 0 : hook.codes().back(), eQvGeDegenerateGeometry);
    QvGePoint3dArray samples;
    // Sampling a curve without control points must return cleanly and add nothing.
    none.samplePoints(0, 1, 0, samples);
    EXPECT_TRUE(samples.isEmpty());
  }
}

TEST(GeNurbFitTest, ChangingATangentRefits) {
  QvGeNurbCurve3d curve = fitCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const QvGePoint3d before = curve.controlPointAt(1);
  // The end stays free; a new start tangent alone must move the second control point and leave it
  // a third of the first knot span from the first.
  curve.setFitTangents({0, 1, 0}, {});
  const QvGePoint3d after = curve.controlPointAt(1);
  EXPECT_GT((after - before).length(), 1e-3);
  expectVector(after - curve.controlPointAt(0), QvGeVector3d(0, 1, 0) * (curve.knotAt(4) / 3),
               1e-12);
}

// The largest distance of the samples' chords (ends and middles) from the unit circle.
double worstCircleDeviation(const QvGePoint3dArray& points) {
  // Chord middles are measured as well as the samples, because a chord strays furthest from its
  // arc there: for a step of 0.2 radians the gap is 1 - cos(0.1), about 0.005. An empty array
  // gives 0.
  double worst = 0;
  for (std::size_t i = 0; i < points.length(); ++i) {
    worst = std::max(worst, std::fabs(points[i].asVector().length() - 1));
    if (i > 0) {
      const QvGeVector3d middle = (points[i].asVector() + points[i - 1].asVector()) / 2;
      worst = std::max(worst, std::fabs(middle.length() - 1));
    }
  }
  return worst;
}

TEST(GeNurbSamplingTest, ChordsStayWithinTheTolerance) {
  const QvGeNurbCurve3d arc = quarterCircle();
  // Each tighter tolerance has to produce more points than the one before, so a sampler that
  // ignored the tolerance would fail here.
  std::size_t previous = 0;
  for (double tolerance : {1e-2, 1e-4, 1e-6}) {
    QvGePoint3dArray points;
    QvGeDoubleArray params;
    arc.samplePoints(0, 1, tolerance, points, &params);
    ASSERT_EQ(points.length(), params.length());
    EXPECT_LE(worstCircleDeviation(points), tolerance);
    EXPECT_GT(points.length(), previous);
    previous = points.length();
    // Parameters must rise strictly, which also rules out a point repeated where two spans join.
    for (std::size_t i = 1; i < params.length(); ++i) EXPECT_LT(params[i - 1], params[i]);
    expectPoint(points[0], {1, 0, 0}, 1e-12);
  }
}

TEST(GeNurbSamplingTest, EndsSeamsAndKnots) {
  const QvGeNurbCurve3d segment(1, knots({0, 0, 1, 1}),
                                arrayOf<QvGePoint3d>({{0, 0, 0}, {2, 0, 0}}), QvGeDoubleArray());
  QvGePoint3dArray points;
  QvGeDoubleArray params;
  // A tolerance of 0 asks for the default one. One straight span then needs nothing between its
  // ends.
  segment.samplePoints(0, 1, 0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  // The end is sampled one knot tolerance, 1e-9, before the last knot, so the last point stops
  // about 2e-9 short of (2, 0, 0).
  EXPECT_EQ(params[1], 1 - 1e-9);

  // A closed square-ish cubic over [0, 4]: sampled from 3.5 round the seam to 0.5.
  const QvGeNurbCurve3d loop(
      1, knots({0, 0, 1, 2, 3, 4, 4}),
      arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}),
      QvGeDoubleArray());
  // Sampling appends, so both arrays are emptied before each further run.
  points.resize(0);
  params.resize(0);
  // A start above the end means a run through the seam of this closed curve. Parameters keep
  // rising past the upper bound instead of restarting, so the end 0.5 is reported as 4 + 0.5 =
  // 4.5.
  loop.samplePoints(3.5, 0.5, 1e-3, points, &params);
  ASSERT_GE(params.length(), 4u);
  EXPECT_EQ(params[0], 3.5);
  EXPECT_EQ(params[params.length() - 1], 4.5);
  int seams = 0;
  // The tolerance of 1e-8 is wide enough to count the sample taken 1e-9 before the seam as the
  // seam point.
  for (const QvGePoint3d& p : points) seams += p.equalsWithin({0, 0, 0}, {1e-8, 1e-8}) ? 1 : 0;
  EXPECT_EQ(seams, 2);  // once just before the seam, once at the restart

  // A range ending on an interior knot gives that knot's point once.
  points.resize(0);
  loop.samplePoints(0.5, 2, 1e-3, points);
  int corner = 0;
  for (const QvGePoint3d& p : points) corner += p.equalsWithin({1, 1, 0}) ? 1 : 0;
  EXPECT_EQ(corner, 1);

  // Coincident control points: the smallest default tolerance, no interior points.
  const QvGeNurbCurve3d dot(2, knots({0, 0, 0, 1, 1, 1}),
                            arrayOf<QvGePoint3d>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
                            QvGeDoubleArray());
  points.resize(0);
  // All chords have zero length here, so a tolerance derived from the size of the curve would be
  // zero too without a lower limit.
  dot.samplePoints(0, 1, 0, points);
  EXPECT_EQ(points.length(), 2u);
}

TEST(GeNurbSamplingTest, ATinyToleranceStaysBounded) {
  QvGePoint3dArray points;
  // Doubles cannot resolve a gap of 1e-300, so refinement has to stop at a limit of its own: fewer
  // than a million points, yet still within 1e-9 of the circle.
  quarterCircle().samplePoints(0, 1, 1e-300, points);
  EXPECT_LT(points.length(), 1'000'000u);
  EXPECT_LE(worstCircleDeviation(points), 1e-9);
}

// Coordinates whose squared distances overflow a double: the curve is sampled as its copy of
// unit size is, at the tolerance scaled alike.
TEST(GeNurbSamplingTest, AHugeCurveSamplesAsItsUnitCopy) {
  const auto parabola = [](double scale) {
    return QvGeNurbCurve3d(2, knots({0, 0, 0, 1, 1, 1}),
                           arrayOf<QvGePoint3d>({{0, 0, 0}, {scale, 3 * scale, 0},
                                                 {4 * scale, 0, scale}}),
                           QvGeDoubleArray());
  };
  QvGePoint3dArray unit, huge;
  parabola(1).samplePoints(0, 1, 1e-3, unit);
  // The tolerance is 1e-3 times the scale of 1e200. Squares of such coordinates come to about
  // 1e400, beyond the double limit of roughly 1.8e308, so equal point counts show that distances
  // are scaled before they are squared.
  parabola(1e200).samplePoints(0, 1, 1e197, huge);
  EXPECT_GT(unit.length(), 8u);
  EXPECT_EQ(huge.length(), unit.length());
}

TEST(GeNurbParameterTest, PointsOnTheCurveAnswerTheirParameter) {
  const QvGeNurbCurve3d cubic = clampedCubic();
  const QvGeNurbCurve3d arc = quarterCircle();
  // A degree-5 curve takes the sampling stage.
  const QvGeNurbCurve3d quintic(
      5, knots({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}),
      arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 2}, {5, 1, 0}}),
      QvGeDoubleArray());
  struct Case {
    const QvGeNurbCurve3d* curve;
    double parameter;
  };
  for (const Case& c : {Case{&cubic, 0.3}, Case{&cubic, 1.0}, Case{&cubic, 1.7},
                        Case{&arc, 0.25}, Case{&arc, 0.8}, Case{&quintic, 0.4}}) {
    const QvGePoint3d point = c.curve->evaluatePoint(c.parameter);
    const double found = c.curve->parameterOf(point, {1e-9, 1e-9});
    // Both the place and the parameter are checked, since an answer could be near in space and
    // still belong to another part of the curve.
    EXPECT_LE((c.curve->evaluatePoint(found) - point).length(), 1e-8) << c.parameter;
    EXPECT_NEAR(found, c.parameter, 1e-6);
  }
  // The two ends of the curve must give the range bounds exactly, not merely within a tolerance.
  EXPECT_EQ(cubic.parameterOf({0, 0, 0}), 0.0);
  EXPECT_EQ(cubic.parameterOf({4, 0, 2}), 2.0);
  // Off the curve: the parameter of the nearest point found.
  const double near = arc.parameterOf({2, 2, 0});
  expectPoint(arc.evaluatePoint(near), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-6);
}

// A curve whose coordinates dwarf any fixed step is searched at a step of its own size: the
// point on it is found, and a point off it gives the nearest point's parameter.
TEST(GeNurbParameterTest, AFarCurveIsSearchedAtItsOwnScale) {
  // At 1e150 squared distances stay near 1e300, still below the double limit, so this tests the
  // size of the search step and not overflow.
  constexpr double kScale = 1e150;
  const QvGeNurbCurve3d far(5, knots({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}),
                            arrayOf<QvGePoint3d>({{0, 0, 0},
                                                  {kScale, 2 * kScale, 0},
                                                  {2 * kScale, -kScale, kScale},
                                                  {3 * kScale, 2 * kScale, 0},
                                                  {4 * kScale, 0, 2 * kScale},
                                                  {5 * kScale, kScale, 0}}),
                            QvGeDoubleArray());
  const QvGePoint3d on = far.evaluatePoint(0.4);
  EXPECT_NEAR(far.parameterOf(on, {kScale * 1e-12, kScale * 1e-12}), 0.4, 1e-6);
  const QvGePoint3d end = far.evaluatePoint(1.0);
  // The last hundredth of the curve is extended tenfold beyond the end, which leaves the end
  // itself as the nearest point, at parameter 1.
  const QvGePoint3d beyond = end + (end - far.evaluatePoint(0.99)) * 10.0;
  EXPECT_NEAR(far.parameterOf(beyond, {kScale * 1e-12, kScale * 1e-12}), 1.0, 1e-6);
}

// A curve of thousands of spans: a point off it near its end finds the nearest point there.
TEST(GeNurbParameterTest, ALongCurveIsSearchedToItsEnd) {
  constexpr int kControls = 3000;
  // The loop adds the knots 0 to 2996, so 0 stands four times, and four copies of 2997 close the
  // vector: 3 + 2997 + 4 = 3004 knots, which is 3000 control points plus degree 3 plus 1.
  std::vector<double> knotValues{0, 0, 0};
  QvGePoint3dArray controls;
  for (int i = 0; i < kControls; ++i) {
    controls.append(QvGePoint3d(i, std::sin(i / 10.0), 0));
    if (i <= kControls - 4) knotValues.push_back(i);
  }
  knotValues.insert(knotValues.end(), 4, kControls - 3);
  const QvGeNurbCurve3d longCurve(3, knots(knotValues), controls, QvGeDoubleArray());
  const double at = 0.95 * (kControls - 3);
  // The curve lies in the plane z = 0, so lifting the point by 0.5 along z keeps its nearest point
  // at the same parameter, 2847.15, at a distance of exactly 0.5.
  const QvGePoint3d off = longCurve.evaluatePoint(at) + QvGeVector3d(0, 0, 0.5);
  const double found = longCurve.parameterOf(off, {1e-9, 1e-9});
  EXPECT_NEAR((longCurve.evaluatePoint(found) - off).length(), 0.5, 1e-6);
  EXPECT_NEAR(found, at, 1e-3);
}

TEST(GeNurbEditTest, SplitPiecesFollowTheCurve) {
  const QvGeNurbCurve3d cubic = clampedCubic();
  QvGeCurve3d *first = nullptr, *second = nullptr;
  // The parameter is within the knot tolerance of knot 1, so the cut falls on the knot itself and
  // both pieces carry exactly 1.0 there.
  cubic.splitAt(1 + 5e-11, first, second);
  // The caller owns the pieces that splitAt hands out.
  std::unique_ptr<QvGeCurve3d> a(first), b(second);
  ASSERT_TRUE(a && b);
  const auto& left = static_cast<const QvGeNurbCurve3d&>(*a);
  const auto& right = static_cast<const QvGeNurbCurve3d&>(*b);
  // A single cubic span has four control points and 4 + 3 + 1 = 8 knots.
  EXPECT_EQ(left.knotVector().asArray().length(), 8u);
  EXPECT_EQ(left.controlPointCount(), 4);
  EXPECT_EQ(right.controlPointCount(), 4);
  EXPECT_EQ(left.knotAt(7), 1.0);
  EXPECT_EQ(right.knotAt(0), 1.0);
  for (double u : {0.0, 0.4, 0.99}) expectPoint(left.evaluatePoint(u), cubic.evaluatePoint(u), 1e-12);
  for (double u : {1.0, 1.5, 1.99}) expectPoint(right.evaluatePoint(u), cubic.evaluatePoint(u), 1e-12);

  // A knot already of full multiplicity: the pieces put back together are the curve.
  const QvGeNurbCurve3d joined(3, knots({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}),
                               arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 0},
                                                     {4, 2, 0}, {5, 1, 2}, {6, 0, 0}}),
                               QvGeDoubleArray());
  // The raw pointers can be reused because the earlier pieces already belong to a and b, which
  // free them on reset.
  joined.splitAt(1, first, second);
  a.reset(first);
  b.reset(second);
  const auto& l = static_cast<const QvGeNurbCurve3d&>(*a);
  const auto& r = static_cast<const QvGeNurbCurve3d&>(*b);
  // The pieces share the control point at the cut, so it is counted once: 4 + 4 - 1 = 7.
  ASSERT_EQ(l.controlPointCount() + r.controlPointCount() - 1, joined.controlPointCount());
  for (int i = 0; i < joined.controlPointCount(); ++i) {
    // Control point 3 is the shared one and is read from the left piece; the right piece's point 1
    // therefore matches number 4, hence i - 3.
    const QvGePoint3d piece =
        i < l.controlPointCount() ? l.controlPointAt(i) : r.controlPointAt(i - 3);
    expectPoint(piece, joined.controlPointAt(i), 0);
  }

  // The rational quarter circle split in the middle: both pieces on the circle.
  quarterCircle().splitAt(0.5, first, second);
  a.reset(first);
  b.reset(second);
  for (double u : {0.1, 0.3, 0.45}) EXPECT_NEAR(a->evaluatePoint(u).asVector().length(), 1, 1e-12);
  for (double u : {0.55, 0.7, 0.95}) EXPECT_NEAR(b->evaluatePoint(u).asVector().length(), 1, 1e-12);

  // Nothing lies before the start of the range, so the first piece is null and the second holds
  // the whole curve.
  cubic.splitAt(0, first, second);
  EXPECT_EQ(first, nullptr);
  std::unique_ptr<QvGeCurve3d> whole(second);
  ASSERT_TRUE(whole);

  QvGeRecordingHook hook;
  // The range ends at 2. The call has to reset both outputs to null, because second still points
  // to the piece that whole owns.
  cubic.splitAt(3, first, second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(hook.codes().back(), eQvInvalidInput);
}

// Inserting a knot keeps the curve's points; it stands no more than the degree, and a parameter
// outside the open range is reported and changes nothing.
TEST(GeNurbEditTest, InsertedKnotsKeepTheCurve) {
  const QvGeNurbCurve3d rational(3, knots({0, 0, 0, 0, 1, 4, 4, 4, 4}),
                                 arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 2}}),
                                 arrayOf<double>({1, 2, 1, 0.5, 1}));
  // The added count is limited so that a knot stands at most three times, the degree: seven
  // requests at 2.5 add three. Knot 1 is there once already, so a request for two fills it up.
  struct Row {
    double knot;
    int times, added;
  } rows[] = {{2.5, 1, 1}, {2.5, 3, 3}, {2.5, 7, 3}, {1 + 1e-12, 2, 2}, {1, 1, 1}};
  for (const Row& row : rows) {
    // The insertion returns a new curve, so each row starts again from the same nine knots.
    const QvGeNurbCurve3d inserted = rational.withKnotInserted(row.knot, row.times);
    EXPECT_EQ(inserted.knotCount(), rational.knotCount() + row.added) << row.knot;
    EXPECT_EQ(inserted.controlPointCount(), rational.controlPointCount() + row.added) << row.knot;
    for (double u : {0.0, 0.3, 1.0, 2.0, 2.5, 3.9, 4.0})
      expectPoint(inserted.evaluatePoint(u), rational.evaluatePoint(u), 1e-12);
  }
  // Near an existing knot the knot itself is repeated.
  const QvGeNurbCurve3d repeated = rational.withKnotInserted(1 + 1e-12, 2);
  // The original knot 1 has index 4, and its two repeats follow at 5 and 6 with the exact value
  // 1.0, not 1 + 1e-12.
  EXPECT_EQ(repeated.knotAt(5), 1.0);
  EXPECT_EQ(repeated.knotAt(6), 1.0);

  QvGeRecordingHook hook;
  // The two ends of the range are refused just like a parameter beyond it, and the result has the
  // same knot count as the source.
  for (double outside : {0.0, 4.0, 5.0}) {
    const QvGeNurbCurve3d same = rational.withKnotInserted(outside, 1);
    EXPECT_EQ(same.knotCount(), rational.knotCount()) << outside;
    EXPECT_EQ(hook.codes().back(), eQvInvalidInput) << outside;
  }
}

TEST(GeNurbEditTest, ReversalMirrorsTheParameter) {
  QvGeNurbCurve3d curve(3, knots({0, 0, 0, 0, 1, 4, 4, 4, 4}),
                        arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 2}}),
                        arrayOf<double>({1, 2, 1, 0.5, 1}));
  const QvGeNurbCurve3d original = curve;
  curve.reverseParameter();
  QvGeInterval range;
  curve.getInterval(range);
  // Reversal negates the knots as well as turning them round, so [0, 4] becomes [-4, 0] and the
  // point once at u is now at -u.
  EXPECT_EQ(range.lowerBound(), -4);
  EXPECT_EQ(range.upperBound(), 0);
  for (double u : {0.0, 0.5, 2.5, 4.0}) expectPoint(curve.evaluatePoint(-u), original.evaluatePoint(u), 1e-12);
  // Negating and reordering involve no rounding, so a second reversal must bring back the control
  // points, weights and knots exactly.
  curve.reverseParameter();
  for (int i = 0; i < 5; ++i) {
    expectPoint(curve.controlPointAt(i), original.controlPointAt(i), 0);
    EXPECT_EQ(curve.weightAt(i), original.weightAt(i));
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(curve.knotAt(i), original.knotAt(i));
}

TEST(GeNurbEditTest, TransformsKeepOrDropTheFit) {
  QvGeNurbCurve3d rotated = fitCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0, 0});
  // A rotation keeps the distances between fit points, so the fit stays valid and its points and
  // tangents turn along: (1, 1, 0) goes to (-1, 1, 0) and the tangent (1, 0, 0) to (0, 1, 0).
  rotated.applyTransform(QvGeTransform3d::rotation(kPi / 2, {0, 0, 1}));
  ASSERT_TRUE(rotated.hasFitData());
  QvGePoint3d p;
  rotated.fitPointAt(1, p);
  expectPoint(p, {-1, 1, 0}, 1e-12);
  QvGeVector3d start, end;
  rotated.fitTangents(start, end);
  expectVector(start, {0, 1, 0}, 1e-12);
  // The second fit point sits at knot 4, so the curve must still pass through its rotated position
  // there.
  expectPoint(rotated.evaluatePoint(rotated.knotAt(4)), {-1, 1, 0}, 1e-9);

  QvGeNurbCurve3d stretched = fitCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const QvGePoint3d control = stretched.controlPointAt(2);
  // Stretching one axis changes the ratios between the chord lengths, and a new fit would give
  // another curve. The fit data are dropped and the control points are stretched directly.
  stretched.applyTransform(QvGeTransform3d::scaling(2, 1, 1));
  EXPECT_FALSE(stretched.hasFitData());
  expectPoint(stretched.controlPointAt(2), {2 * control.x, control.y, control.z}, 1e-12);

  QvGeNurbCurve3d projected = clampedCubic();
  QvGeTransform3d perspective;
  // A nonzero entry in the bottom row makes the divisor depend on z, here w = 0.1 z + 1, so
  // control points at different heights get different weights and the curve becomes rational.
  perspective.entry[3][2] = 0.1;
  projected.applyTransform(perspective);
  EXPECT_TRUE(projected.isRational());
  for (double u : {0.2, 1.3}) {
    const QvGePoint3d q = clampedCubic().evaluatePoint(u);
    const double w = 0.1 * q.z + 1;
    expectPoint(projected.evaluatePoint(u), {q.x / w, q.y / w, q.z / w}, 1e-12);
  }

  QvGeNurbCurve2d flat;
  flat.setDefinition(1, knots({0, 0, 1, 2, 2}),
                     arrayOf<QvGePoint2d>({{0, 0}, {1, 0}, {1, 1}}), QvGeDoubleArray());
  flat.applyTransform(QvGeTransform2d().makeUniformScaling(2));
  // Uniform scaling stretches the knots too, so on this curve of unit steps the parameter still
  // measures length: the last knot goes from 2 to 4.
  EXPECT_EQ(flat.knotAt(3), 4.0);
  expectPoint2d(flat.controlPointAt(2), {2, 2}, 0);
}

}  // namespace

namespace {

TEST(GeNurbSamplingTest, TheAxisAlignedBlockHoldsTheSamples) {
  QvGePoint3d lo, hi;
  quarterCircle().axisAlignedBlock().getMinMaxPoints(lo, hi);
  expectPoint(lo, {0, 0, 0}, 1e-8);  // the end is sampled a knot tolerance short
  expectPoint(hi, {1, 1, 0}, 1e-8);
  // No corner values are compared for an empty curve; the call only has to return without an
  // error.
  QvGeNurbCurve3d().axisAlignedBlock().getMinMaxPoints(lo, hi);  // no control points
}

}  // namespace

namespace {

TEST(GeNurbConicTest, EllipticArcsBecomeRationalQuadratics) {
  const QvGeNurbCurve3d full{QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 1)};
  // The full turn is cut into quarters, and neighbouring quadratic pieces share an end point: 2 *
  // 4 + 1 = 9 control points. The inner knots stand twice, which gives 9 + 2 + 1 = 12 knots.
  EXPECT_EQ(full.controlPointCount(), 9);
  const std::vector<double> expected{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(full.knotAt(i), expected[std::size_t(i)], 1e-15);
  // The weight of a middle control point is the cosine of half the angle its piece covers, so a
  // quarter turn gives cos(pi / 4).
  EXPECT_NEAR(full.weightAt(1), std::cos(kPi / 4), 1e-15);
  for (double u : {0.1, 0.3, 0.62, 0.9}) {  // every point on the ellipse
    const QvGePoint3d p = full.evaluatePoint(u);
    EXPECT_NEAR(p.x * p.x / 9 + p.y * p.y, 1, 1e-12);
  }

  const QvGeNurbCurve3d quarter{QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, kPi / 2)};
  EXPECT_EQ(quarter.controlPointCount(), 3);
  // The middle control point lies where the tangents at (1, 0, 0) and (0, 1, 0) meet.
  expectPoint(quarter.controlPointAt(1), {1, 1, 0}, 1e-12);
  expectPoint(quarter.evaluatePoint(0.5), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-12);
  // One piece covers at most a quarter turn. Going over it by only 1e-9 already takes two pieces
  // and thus five control points.
  const QvGeNurbCurve3d more{QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, kPi / 2 + 1e-9)};
  EXPECT_EQ(more.controlPointCount(), 5);

  QvGeNurbCurve3d six;
  // The second argument sets the number of pieces: 2 * 6 + 1 = 13 control points. Each piece
  // covers pi / 6 of the half turn, so its middle weight is cos(pi / 12).
  six.setFromEllipArc(QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0, kPi), 6);
  EXPECT_EQ(six.controlPointCount(), 13);
  EXPECT_NEAR(six.weightAt(1), std::cos(kPi / 12), 1e-15);

  // A degenerate arc (zero minor axis) still gives finite control points.
  QvGeEllipArc3d flat;
  flat.setAxes({2, 0, 0}, {0, 0, 0});
  const QvGeNurbCurve3d line{flat};
  for (int i = 0; i < line.controlPointCount(); ++i)
    EXPECT_TRUE(std::isfinite(line.controlPointAt(i).x));

  // A straight segment needs no more than degree 1, and its midpoint keeps parameter 0.5.
  const QvGeNurbCurve3d segment{QvGeLineSeg3d(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 0, 0))};
  EXPECT_EQ(segment.degree(), 1);
  expectPoint(segment.evaluatePoint(0.5), {1, 0, 0}, 1e-15);
}

}  // namespace
