/*
 * Checks the intersection of two curves, each a line, circle, ellipse, hyperbola or parabola,
 * through both its answer code and the list of points it fills. One table fixes code, points,
 * order and tangency for hand-computed pairs; the circle and conic pairs are checked by count and
 * by the residual of each point on both curves. Further tests pass entity handles with null,
 * unsupported and non-finite records, and degenerate curves. The last two cover what the others
 * build on: the list's limit of twenty items, and the vector, frame and point-on-curve helpers
 * with their tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/tests/glent_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {


// One pair with its expected result. points and tangent run in parallel, so both need the same
// number of entries: the test reads tangent at each index of points.
struct CurveCase {
  const char* name;
  GlentCurve a, b;
  int answer;
  std::vector<aVector> points;  // in order
  std::vector<bool> tangent;
};

TEST(GlentCurveIntersections, EdgeCases) {
  // Unit circles centred at x = 0 and x = 1 meet at x = 0.5, where y = +-sqrt(1 - 0.25) = +-0.866.
  const double h = std::sqrt(3.0) / 2;
  // The code and the list must be read together. Code 0 with an empty list means the curves
  // coincide, as for the same line or circle twice. Code 1 means no intersection, yet a line that
  // pierces an ellipse's plane off the curve still leaves the piercing point in the list. Parallel
  // lines answer -6; a circle inside the other answers -1 when it is the first argument and -2
  // when it is the second.
  const std::vector<CurveCase> cases = {
      {"lines crossing at (1, 1, 0)", glLine({0, 0, 0}, {1, 1, 0}), glLine({2, 0, 0}, {-1, 1, 0}), 0, {{1, 1, 0}}, {false}},
      {"parallel lines 1 apart", glLine({0, 0, 0}, kXAxis), glLine({0, 1, 0}, kXAxis), -6, {}, {}},
      {"the same line twice", glLine({0, 0, 0}, kXAxis), glLine({3, 0, 0}, -kXAxis), 0, {}, {}},
      {"skew lines", glLine({0, 0, 0}, kXAxis), glLine({0, 0, 1}, kYAxis), 1, {}, {}},
      {"unit circles 2 apart", glCircle({0, 0, 0}, kZAxis, 1), glCircle({2, 0, 0}, kZAxis, 1), 0, {{1, 0, 0}}, {true}},
      {"unit circles 1 apart", glCircle({0, 0, 0}, kZAxis, 1), glCircle({1, 0, 0}, kZAxis, 1), 0,
       {{0.5, h, 0}, {0.5, -h, 0}}, {false, false}},
      {"unit circle inside radius 2", glCircle({0, 0, 0}, kZAxis, 1), glCircle({0, 0, 0}, kZAxis, 2), -1, {}, {}},
      {"radius 2 around a unit circle", glCircle({0, 0, 0}, kZAxis, 2), glCircle({0.2, 0, 0}, kZAxis, 1), -2, {}, {}},
      {"the same circle twice", glCircle({1, 1, 1}, kZAxis, 2), glCircle({1, 1, 1}, -kZAxis, 2), 0, {}, {}},
      {"circles 3 apart", glCircle({0, 0, 0}, kZAxis, 1), glCircle({3, 0, 0}, kZAxis, 1), 1, {}, {}},
      {"circles in parallel planes", glCircle({0, 0, 0}, kZAxis, 1), glCircle({0, 0, 1}, kZAxis, 1), 1, {}, {}},
      {"circles in crossing planes", glCircle({0, 0, 0}, kZAxis, 1), glCircle({0.5, 0, 0}, kYAxis, 0.5), 0, {{1, 0, 0}}, {false}},
      {"line through a circle's centre", glLine({-5, 0, 0}, kXAxis), glCircle({0, 0, 0}, kZAxis, 2), 0,
       {{2, 0, 0}, {-2, 0, 0}}, {false, false}},
      {"line piercing a circle's plane on it", glLine({0, 1, -3}, kZAxis), glCircle({0, 0, 0}, kZAxis, 1), 0, {{0, 1, 0}}, {false}},
      {"line piercing a circle's plane off it", glLine({0, 0.5, -3}, kZAxis), glCircle({0, 0, 0}, kZAxis, 1), 1, {}, {}},
      {"line beside a circle's plane", glLine({0, 0, 1}, kXAxis), glCircle({0, 0, 0}, kZAxis, 1), 1, {}, {}},
      {"line piercing an ellipse's plane off it", glLine({0, 0, -3}, kZAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis),
       1, {{0, 0, 0}}, {false}},
      {"line piercing an ellipse's plane on it", glLine({0, 1, -3}, kZAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis),
       0, {{0, 1, 0}}, {false}},
      {"line beside an ellipse's plane", glLine({0, 0, 1}, kXAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 1, {}, {}},
      {"line along an ellipse's major axis", glLine({-5, 0, 0}, kXAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 0,
       {{-2, 0, 0}, {2, 0, 0}}, {false, false}},
      {"line touching an ellipse", glLine({-5, 1, 0}, kXAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 0,
       {{0, 1, 0}}, {true}},
      {"line missing an ellipse", glLine({-5, 2, 0}, kXAxis), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 1, {}, {}},
      {"line across a hyperbola", glLine({2, -5, 0}, kYAxis), glConic(GlentKind::hyperbola, {}, kZAxis, 1, 1, kXAxis), 0,
       {{2, -std::sqrt(3.0), 0}, {2, std::sqrt(3.0), 0}}, {false, false}},
      {"line across a parabola", glLine({-5, 1, 0}, kXAxis), glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis), 0,
       {{-2, 1, 0}, {2, 1, 0}}, {false, false}},
      {"line along a parabola's axis", glLine({2, 7, 0}, kYAxis), glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis), 0,
       {{2, 1, 0}}, {false}},
      {"line below a parabola", glLine({-5, -1, 0}, kXAxis), glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis), 1, {}, {}},
      {"ellipse with ellipse", glConic(GlentKind::ellipse, {}, kZAxis, 2, 1), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1), 1,
       {}, {}},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pair is ordered by kind, so a mixed pair answers the same either way round.
    for (bool swapped : {false, true}) {
      // Two curves of the same kind keep the order given, and swapping them can change the answer:
      // of two nested circles, -1 or -2 tells which is the inner one. Such pairs therefore run in
      // one order only.
      if (swapped && c.a.kind == c.b.kind) break;
      GlentIntersectionList list;
      list.addPoint({9, 9, 9}, false);  // every routine empties the list first
      EXPECT_EQ(glentIntersectCurves(swapped ? c.b : c.a, swapped ? c.a : c.b, list), c.answer);
      // A fatal check, because the loop below indexes the expected points by the list's count and
      // would read past their end if the list were longer.
      ASSERT_EQ(list.count(), static_cast<int>(c.points.size()));
      for (int i = 0; i < list.count(); ++i) {
        expectNear(list.item(i).point, c.points[static_cast<size_t>(i)]);
        EXPECT_EQ(list.item(i).tangent, c.tangent[static_cast<size_t>(i)]);
      }
    }
  }
}

// The quartic routines of a circle and a coplanar conic: every point lies on both curves.
TEST(GlentCurveIntersections, CircleAgainstCoplanarConicsGivesPointsOnBoth) {
  // Used by the last pair, which is the first pair moved to (1, 2, 3) and tilted. Turning the
  // ellipse about the shared centre changes no count, so it must again give 4 points.
  const aVector kZAxisTilted = glUnit({0.2, -0.3, 1});
  struct Pair {
    GlentCurve circle, conic;
    int points;
  };
  // The counts follow from the equations. The hyperbola is x^2 - y^2 = 1, and the circle of radius
  // 1.5 at (2, 0) gives x = 1.79 and x = 0.21; the second would need a negative y^2, so only 2
  // points remain. The parabola is x^2 = 4y, and the circle of radius 2.9 at (0, 3) gives y = 1.64
  // and y = 0.36, both positive, each with two values of x, hence 4 points.
  const std::vector<Pair> pairs = {
      {glCircle({0, 0, 0}, kZAxis, 1.5), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 4},
      {glCircle({2.5, 0, 0}, kZAxis, 1), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 2},
      {glCircle({0.3, 0, 0}, kZAxis, 3), glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis), 0},
      {glCircle({0, 0, 0}, kZAxis, 2), glConic(GlentKind::hyperbola, {}, kZAxis, 1, 1, kXAxis), 4},
      {glCircle({2, 0, 0}, kZAxis, 1.5), glConic(GlentKind::hyperbola, {}, kZAxis, 1, 1, kXAxis), 2},
      {glCircle({0, 0, 0}, kZAxis, 2), glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis), 2},
      {glCircle({0, 3, 0}, kZAxis, 2.9), glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis), 4},
      {glCircle({1, 2, 3}, kZAxisTilted, 1.5), glConic(GlentKind::ellipse, {1, 2, 3}, kZAxisTilted, 2, 1), 4},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(static_cast<int>(p.conic.kind));
    GlentIntersectionList list;
    // The conic goes in first although the circle is the lower operand in the table above; either
    // order is accepted.
    EXPECT_EQ(glentIntersectCurves(p.conic, p.circle, list), p.points > 0 ? 0 : 1);
    EXPECT_EQ(list.count(), p.points);
    for (const GlentIntersectionItem& item : list) {
      // The residuals stand in for expected coordinates, which would be roots of a quartic. With
      // the count above they show that the points found lie on both curves.
      EXPECT_LT(glResidual(p.circle, item.point), 1e-9);
      EXPECT_LT(glResidual(p.conic, item.point), 1e-9);
      EXPECT_FALSE(item.tangent);
    }
  }
}

TEST(GlentCurveIntersections, HandlesRefuseNullUnsupportedAndNonFiniteRecords) {
  double fields[15] = {};
  glentFields(glLine({0, 0, 0}, kXAxis), fields);
  GlentEntityList line{nullptr, newGlentEntity(GlentKind::line, fields)};
  glentFields(glLine({1, -1, 0}, kYAxis), fields);
  GlentEntityList cross{nullptr, newGlentEntity(GlentKind::line, fields)};
  GlentIntersectionList list;
  // The x axis and the line x = 1 meet at (1, 0, 0). This success also shows both records to be
  // valid before one of them is spoiled below.
  EXPECT_EQ(glentIntersectCurves(&line, &cross, list), 0);
  ASSERT_EQ(list.count(), 1);
  expectNear(list.item(0).point, {1, 0, 0});
  // The list still holds the point of the previous call, so its being empty afterwards shows that
  // a refusal clears old results too.
  EXPECT_EQ(glentIntersectCurves(&line, nullptr, list), 1);
  EXPECT_TRUE(list.empty());
  // Spoils a single field of a record that has just worked, so the refusal can only come from the
  // NaN.
  cross.first->record->fields[1] = std::nan("");
  EXPECT_EQ(glentIntersectCurves(&line, &cross, list), 1);
  EXPECT_TRUE(list.empty());
  glentFields(GlPlane{{0, 0, 0}, kZAxis}, fields);
  // A plane is a valid entity but not a curve, so it is refused by its kind with the same code 1.
  GlentEntityList plane{nullptr, newGlentEntity(GlentKind::plane, fields)};
  EXPECT_EQ(glentIntersectCurves(&line, &plane, list), 1);
  releaseGlentEntity(line);
  releaseGlentEntity(cross);
  releaseGlentEntity(plane);
  releaseGlentPools();
}

// Degenerate records answer a code or an empty list, never a NaN point.
TEST(GlentCurveIntersections, DegenerateRecordsGiveNoNaNPoints) {
  // Each pair has at least one record with a zero direction, normal or size, where dividing by a
  // length or radius could give 0 / 0, which is NaN.
  const std::vector<std::pair<GlentCurve, GlentCurve>> pairs = {
      {glLine({0, 0, 0}, kZeroVector), glLine({1, 0, 0}, kYAxis)},
      {glLine({0, 0, 0}, kZeroVector), glCircle({0, 0, 0}, kZAxis, 1)},
      {glCircle({0, 0, 0}, kZAxis, 0), glCircle({1, 0, 0}, kZAxis, 1)},
      {glCircle({0, 0, 0}, kZAxis, 0), glCircle({0, 0, 0}, kZAxis, 0)},
      {glCircle({0, 0, 0}, kZeroVector, 1), glCircle({0, 0, 0}, kZAxis, 1)},
      {glLine({0, 0, 0}, kXAxis), glConic(GlentKind::parabola, {}, kZAxis, 0, 0, kXAxis)},
      {glCircle({0, 0, 0}, kZAxis, 1), glConic(GlentKind::ellipse, {}, kZAxis, 0, 0, kXAxis)},
      {glCircle({0, 0, 0}, kZAxis, 1), glConic(GlentKind::hyperbola, {}, kZAxis, 0, 0, kXAxis)},
      {glLine({0, 0, 0}, kXAxis), glConic(GlentKind::hyperbola, {}, kZAxis, 0, 0, kXAxis)},
  };
  for (const auto& [a, b] : pairs) {
    GlentIntersectionList list;
    // The code is deliberately left unchecked; only the points that reach the list matter here.
    glentIntersectCurves(a, b, list);
    for (const GlentIntersectionItem& item : list) {
      EXPECT_TRUE(std::isfinite(item.point.x) && std::isfinite(item.point.y) && std::isfinite(item.point.z));
    }
  }
}

TEST(GlentIntersectionList, HoldsTwentyItemsAndReportsTheOverflow) {
  RecordedDiagnostics diagnostics;
  // Declared after the recorder it is given, so it is destroyed first and never outlives it.
  GeometryDiagnosticsScope scope(diagnostics);
  GlentIntersectionList list;
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(list.addPoint({double(i), 0, 0}, false));
  EXPECT_FALSE(list.addPoint({20, 0, 0}, false));
  EXPECT_FALSE(list.addCurve(glLine({0, 0, 0}, kXAxis), false));  // a curve item is refused too
  EXPECT_EQ(list.count(), 20);
  EXPECT_EQ(list.item(19).point.x, 19);
  // One line for each of the two refused additions; the twenty accepted ones report nothing.
  ASSERT_EQ(diagnostics.lines.size(), 2u);
  EXPECT_EQ(diagnostics.lines[0], "E: TOO MANY INTERSECTION POINTS");

  GlentIntersectionList more;
  more.addPoint({1, 2, 3}, true);
  // A NaN point is refused without a diagnostic, as the unchanged line count at the end shows, and
  // takes no place in the list.
  EXPECT_FALSE(more.addPoint({std::nan(""), 0, 0}, false));
  // One item is already there, so only 19 of the 20 fit. Item 19 is therefore the source's item
  // 18, with x = 18, and the source's last point is dropped.
  more.appendItems(list);
  EXPECT_EQ(more.count(), 20);
  EXPECT_TRUE(more.item(0).tangent);
  EXPECT_EQ(more.item(19).point.x, 18);
  EXPECT_EQ(diagnostics.lines.size(), 2u);  // dropping on append is silent
}

TEST(GlentGeometry, PrimitivesAndPointTests) {
  // The perpendicular zeroes the smallest component and is a unit vector at right angles.
  for (const aVector& t : {aVector{1, 2, 3}, aVector{3, 1, 2}, aVector{2, 3, 1}, aVector{0, 0, 1}, aVector{0, 5, 0}}) {
    // The first three vectors put the smallest component in each position in turn: (1, 2, 3) gives
    // (0, 3, -2) / sqrt(13) up to sign. The last two have ties at zero.
    const aVector p = glPerpendicular(t);
    EXPECT_NEAR(p.length(), 1, 1e-15);
    EXPECT_NEAR(dot(p, t), 0, 1e-15);
  }
  // A length of 1e-8 counts as zero: normalizing answers 0 and leaves the vector as it was, and no
  // frame can be built on it.
  aVector tiny{1e-8, 0, 0};
  EXPECT_EQ(glNormalize(tiny), 0);
  EXPECT_EQ(tiny.x, 1e-8);
  aVector u, v, w;
  EXPECT_FALSE(glFrame(tiny, u, v, w));
  // The direction need not be a unit vector. The frame is right-handed, so u x v gives w.
  ASSERT_TRUE(glFrame({0, 0, 2}, u, v, w));
  expectNear(cross(u, v), w);

  const GlPlane plane{{0, 0, 0}, kZAxis};
  // The tolerance for lying in the plane is somewhere from 1e-9 up to 1e-6.
  EXPECT_TRUE(glInPlane({5, 5, 1e-9}, plane));
  EXPECT_FALSE(glInPlane({5, 5, 1e-6}, plane));
  const GlConic circle = glCircle({0, 0, 0}, kZAxis, 2).conic;
  EXPECT_TRUE(glOnCircle({0, 2, 0}, circle));
  // The centre is in the circle's plane but not on the curve, so the test is for the circle and
  // not the disc.
  EXPECT_FALSE(glOnCircle({0, 0, 0}, circle));
  const GlConic ellipse = glConic(GlentKind::ellipse, {}, kZAxis, 2, 1, kXAxis).conic;
  EXPECT_TRUE(glOnEllipse({0, 1, 0}, ellipse));
  // In x and y this point satisfies the ellipse; it fails only through its height of 0.01 above
  // the plane.
  EXPECT_FALSE(glOnEllipse({0, 1, 0.01}, ellipse));
  const GlConic hyperbola = glConic(GlentKind::hyperbola, {}, kZAxis, 1, 1, kXAxis).conic;
  // On the branch with negative x: 4 - 3 = 1, so both branches count as the curve.
  EXPECT_TRUE(glOnHyperbola({-2, std::sqrt(3.0), 0}, hyperbola));
  EXPECT_FALSE(glOnHyperbola({0, 0, 0}, hyperbola));
  const GlConic parabola = glConic(GlentKind::parabola, {}, kZAxis, 1, 0, kXAxis).conic;
  // On x^2 = 4y the point (4, 4) gives 16 = 16, while y = 3.9 gives 15.6 and is refused.
  EXPECT_TRUE(glOnParabola({4, 4, 0}, parabola));
  EXPECT_FALSE(glOnParabola({4, 3.9, 0}, parabola));
}

}  // namespace
