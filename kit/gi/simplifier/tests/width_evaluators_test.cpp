// The band of a wide polyline's dashes: the offsets the three width evaluators give from the
// centre line to the band's edge, and the outline built from them.
#include "kit/gi/simplifier/width_evaluators.h"

#include <gtest/gtest.h>

#include "kit/ge/caching_curve3d.h"
#include "kit/ge/polyline3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

const QvGeVector3d kUp{0, 0, 1};

TEST(WidthEvaluatorsTest, ASegmentsBandGrowsAcrossItFromItsStartWidthToItsEndWidth) {
  const QvGeLineSeg3d segment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0));
  LineSegWidthEvaluator plain(2.0, 6.0, segment, kUp, nullptr);
  EXPECT_TRUE(plain.offsetAt(0.0, {0, 0, 0}).equalsWithin({0, 1, 0}));
  EXPECT_TRUE(plain.offsetAt(0.5, {5, 0, 0}).equalsWithin({0, 2, 0}));
  EXPECT_TRUE(plain.offsetAt(1.0, {10, 0, 0}).equalsWithin({0, 3, 0}));
  // The half normal is carried by the transform's 3x3 part: a quarter turn about Z and a
  // translation (which moves no vector).
  QvGeTransform3d turn = QvGeTransform3d::rotation(1.5707963267948966, kUp);
  turn.setTranslationPart({100, 0, 0});
  LineSegWidthEvaluator turned(2.0, 2.0, segment, kUp, &turn);
  EXPECT_TRUE(turned.offsetAt(0.3, {}).equalsWithin({-1, 0, 0}));
}

TEST(WidthEvaluatorsTest, AnArcsBandRunsAlongItsRadiusAndNeverPastItsDiameter) {
  const QvGeCircArc3d arc({0, 0, 0}, kUp, 2.0);
  // A parameter span of 4: halfway, the width is the mean of 1 and 3.
  CircArcWidthEvaluator evaluator(1.0, 3.0, 4.0, arc, nullptr);
  EXPECT_TRUE(evaluator.offsetAt(0.0, {2, 0, 0}).equalsWithin({0.5, 0, 0}));
  EXPECT_TRUE(evaluator.offsetAt(2.0, {0, 2, 0}).equalsWithin({0, 1, 0}));
  // Widths of 10 and 50 over a diameter of 4 behave as widths of 4.
  CircArcWidthEvaluator wide(10.0, 50.0, 4.0, arc, nullptr);
  CircArcWidthEvaluator diameter(4.0, 4.0, 4.0, arc, nullptr);
  for (double t : {0.0, 1.0, 4.0})
    EXPECT_TRUE(wide.offsetAt(t, {0, 2, 0}).equalsWithin(diameter.offsetAt(t, {0, 2, 0}))) << t;
  // Under a transform the point is carried back to the arc's own coordinates first.
  const QvGeTransform3d moved = QvGeTransform3d::translation({10, 0, 0});
  CircArcWidthEvaluator away(2.0, 2.0, 4.0, arc, &moved);
  EXPECT_TRUE(away.offsetAt(1.0, {10, 2, 0}).equalsWithin({0, 1, 0}));
}

TEST(WidthEvaluatorsTest, ACurvesBandKeepsItsWidthAndVanishesWhereTheCurveStops) {
  const QvGePoint3d points[3] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
  const QvGePolyline3d chain(3, points);
  CurveWidthEvaluator evaluator(2.0, chain, nullptr, &kUp);
  // The offset is tangent x normal: to the right of the direction of travel.
  EXPECT_TRUE(evaluator.offsetAt(1.0, {}).equalsWithin({0, -1, 0}));
  EXPECT_TRUE(evaluator.offsetAt(6.0, {}).equalsWithin({1, 0, 0}));
  // Under a uniform scaling by 2 a width of 1 still gives offsets of length 1, half the
  // scaled width.
  const QvGeTransform3d doubled = QvGeTransform3d::uniformScaling(2.0);
  const QvGePoint3d scaled[2] = {{0, 0, 0}, {20, 0, 0}};
  const QvGePolyline3d long_(2, scaled);
  CurveWidthEvaluator unit(1.0, long_, &doubled, &kUp);
  EXPECT_NEAR(unit.offsetAt(5.0, {}).length(), 1.0, 1e-12);
  // Where the curve's derivative vanishes (two samples in one place) there is no offset, and
  // the outline point stays on the centre line.
  QvGePoint3dArray still;
  still.append({3, 3, 0});
  still.append({3, 3, 0});
  QvGeDoubleArray params;
  params.append(0.0);
  params.append(1.0);
  const QvGeCachingCurve3d stopped(chain, still, params);
  CurveWidthEvaluator none(2.0, stopped, nullptr, &kUp);
  EXPECT_TRUE(none.offsetAt(0.5, {3, 3, 0}).isZeroWithin());
  std::vector<QvGePoint3d> outline = {{3, 3, 0}};
  qvBuildWideOutline(outline, {0.5}, none);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_TRUE(outline[0].equalsWithin({3, 3, 0}) && outline[1].equalsWithin({3, 3, 0}));
}

TEST(WidthEvaluatorsTest, TheOutlineRunsAlongOneEdgeAndBackAlongTheOther) {
  const QvGeLineSeg3d segment(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0));
  LineSegWidthEvaluator evaluator(2.0, 4.0, segment, kUp, nullptr);
  std::vector<QvGePoint3d> points = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  qvBuildWideOutline(points, {0.0, 0.5, 1.0}, evaluator);
  const std::vector<QvGePoint3d> expected = {{0, 1, 0},   {5, 1.5, 0},  {10, 2, 0},
                                             {10, -2, 0}, {5, -1.5, 0}, {0, -1, 0}};
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(points[i].equalsWithin(expected[i])) << i;
  // One point gives the two ends of a bar across the band.
  std::vector<QvGePoint3d> dot = {{10, 0, 0}};
  qvBuildWideOutline(dot, {1.0}, evaluator);
  ASSERT_EQ(dot.size(), 2u);
  EXPECT_TRUE(dot[0].equalsWithin({10, 2, 0}) && dot[1].equalsWithin({10, -2, 0}));
  // Fewer parameters than points is an index error, and the points are left as they were.
  std::vector<QvGePoint3d> two = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(qvCodeThrownBy([&] { qvBuildWideOutline(two, {0.0}, evaluator); }), 28u);
  EXPECT_EQ(two.size(), 2u);
}

}  // namespace
