/*
 * Compares the intersection calls with hand-worked answers and puts section curves back into the
 * equations of both objects. The point cases form a table, run by one loop that checks return
 * code, points in order and tangent flags; there, 0 with no points means that one object lies on
 * the other, and a nonzero answer comes with no items. The section tests compare kinds through
 * kindsOf, then sample the curves in expectSectionOnBoth. Entity handles, degenerate input and the
 * cone's normals and coordinates have tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "toolkit/solids/tests/glent_test_support.h"

namespace {


// The answer is the call's return code. The tangent flags run parallel to points and need the same
// length, because the loop checks the item count against points alone before it indexes both.
struct PointCase {
  const char* name;
  std::function<int(GlentIntersectionList&)> run;
  int answer;
  std::vector<aVector> points;  // in order
  std::vector<bool> tangent;
};

TEST(GlentSurfaceIntersections, PointEdgeCases) {
  const GlSphere unitSphere{{0, 0, 0}, 1};
  const GlCylinder alongZ = glCylinderAlong({0, 0, 0}, kZAxis, 2);
  // At this half-angle the cone's radius equals |z|, on both sides of the apex. The line at x = 1
  // along the axis therefore meets it at z = -1 and z = 1. The line from (-1, 0, 0) along (1, 0,
  // 1) is parallel to a generator and meets it once: |t - 1| = |t| gives t = 0.5, the point (-0.5,
  // 0, 0.5).
  const GlCone cone45 = glConeAlong({0, 0, 0}, kZAxis, kSolidPi / 4);
  const GlPlane xy{{0, 0, 0}, kZAxis};
  const GlLine downZ{{0, 0, -5}, kZAxis}, acrossX{{-5, 0, 0}, kXAxis};
  // Points are listed in the order the call must return them: the line through the sphere and the
  // one across the cylinder give the exit point first, the line beside the cone's axis gives the
  // lower point first. The circle across the cylinder solves x² + y² = 4 with (x - 2)² + y² = 1:
  // subtracting gives 4x - 4 = 3, so x = 1.75 and y² = 4 - 3.0625 = 15/16.
  const std::vector<PointCase> cases = {
      {"line through the sphere", [&](auto& l) { return glIntersectLineSphere(downZ, unitSphere, l); }, 0,
       {{0, 0, 1}, {0, 0, -1}}, {false, false}},
      {"line touching the sphere",
       [&](auto& l) { return glIntersectLineSphere({{1, 0, -5}, kZAxis}, unitSphere, l); }, 0, {{1, 0, 0}}, {true}},
      {"line missing the sphere",
       [&](auto& l) { return glIntersectLineSphere({{2, 0, -5}, kZAxis}, unitSphere, l); }, 1, {}, {}},
      {"line inside a cylinder along its axis",
       [&](auto& l) { return glIntersectLineCylinder({{1, 0, 0}, kZAxis}, alongZ, l); }, -5, {}, {}},
      {"line on a cylinder", [&](auto& l) { return glIntersectLineCylinder({{0, 2, 0}, -kZAxis}, alongZ, l); }, 0, {}, {}},
      {"line outside a cylinder along its axis",
       [&](auto& l) { return glIntersectLineCylinder({{3, 0, 0}, kZAxis}, alongZ, l); }, 1, {}, {}},
      {"line across a cylinder", [&](auto& l) { return glIntersectLineCylinder(acrossX, alongZ, l); }, 0,
       {{2, 0, 0}, {-2, 0, 0}}, {false, false}},
      {"line touching a cylinder",
       [&](auto& l) { return glIntersectLineCylinder({{-5, 2, 0}, kXAxis}, alongZ, l); }, 0, {{0, 2, 0}}, {true}},
      {"line through the plane", [&](auto& l) { return glIntersectLinePlane({{1, 2, 3}, kZAxis}, xy, l); }, 0,
       {{1, 2, 0}}, {false}},
      {"line parallel to the plane", [&](auto& l) { return glIntersectLinePlane({{0, 0, 1}, kXAxis}, xy, l); }, -7, {}, {}},
      {"line in the plane", [&](auto& l) { return glIntersectLinePlane(acrossX, xy, l); }, 0, {}, {}},
      {"line along a cone's axis off it",
       [&](auto& l) { return glIntersectLineCone({{1, 0, -5}, kZAxis}, cone45, l); }, 0, {{1, 0, -1}, {1, 0, 1}},
       {false, false}},
      {"line parallel to a generator",
       [&](auto& l) { return glIntersectLineCone({{-1, 0, 0}, glUnit({1, 0, 1})}, cone45, l); }, 0,
       {{-0.5, 0, 0.5}}, {false}},
      {"line missing a cone", [&](auto& l) { return glIntersectLineCone({{5, 0, 0}, kYAxis}, cone45, l); }, 1, {}, {}},
      {"circle on a cylinder",
       [&](auto& l) { return glIntersectCircleCylinder(glCircle({0, 0, 3}, kZAxis, 2).conic, alongZ, l); }, 0, {}, {}},
      {"circle across a cylinder",
       [&](auto& l) { return glIntersectCircleCylinder(glCircle({2, 0, 0}, kZAxis, 1).conic, alongZ, l); }, 0,
       {{1.75, -std::sqrt(15.0) / 4, 0}, {1.75, std::sqrt(15.0) / 4, 0}}, {false, false}},
      {"circle parallel to the plane off it",
       [&](auto& l) { return glIntersectCirclePlane(glCircle({0, 0, 1}, kZAxis, 1).conic, xy, l); }, -3, {}, {}},
      {"circle in the plane",
       [&](auto& l) { return glIntersectCirclePlane(glCircle({0, 0, 0}, -kZAxis, 1).conic, xy, l); }, 0, {}, {}},
      {"circle standing on the plane",
       [&](auto& l) { return glIntersectCirclePlane(glCircle({0, 0, 1}, kYAxis, 1).conic, xy, l); }, 0, {{0, 0, 0}}, {true}},
      {"circle inside the sphere's section",
       [&](auto& l) { return glIntersectCircleSphere(glCircle({0, 0, 0}, kZAxis, 0.5).conic, unitSphere, l); }, -4, {}, {}},
      {"circle touching the sphere's section",
       [&](auto& l) { return glIntersectCircleSphere(glCircle({1.5, 0, 0}, kZAxis, 0.5).conic, unitSphere, l); }, 0,
       {{1, 0, 0}}, {true}},
      {"circle through a sphere's point section",
       [&](auto& l) { return glIntersectCircleSphere(glCircle({1, 1, 0}, kXAxis, 1).conic, unitSphere, l); }, 0,
       {{1, 0, 0}}, {true}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlentIntersectionList list;
    // A leftover item shows whether the call clears the list: one that only appends would end with
    // a count one too high.
    list.addPoint({9, 9, 9}, false);
    EXPECT_EQ(c.run(list), c.answer);
    ASSERT_EQ(list.count(), static_cast<int>(c.points.size()));
    for (int i = 0; i < list.count(); ++i) {
      EXPECT_TRUE(list.item(i).isPoint());
      expectNear(list.item(i).point, c.points[static_cast<size_t>(i)]);
      EXPECT_EQ(list.item(i).tangent, c.tangent[static_cast<size_t>(i)]);
    }
  }
}

// Every curve item of a section samples onto the plane and onto the surface.
template <typename Surface>
void expectSectionOnBoth(const GlentIntersectionList& list, const GlPlane& plane, const Surface& surface) {
  for (const GlentIntersectionItem& item : list) {
    const std::vector<aVector> points = item.isPoint() ? std::vector<aVector>{item.point} : glSampleCurve(item.curve);
    for (const aVector& x : points) {
      EXPECT_LT(glResidual(plane, x), 1e-9);
      EXPECT_LT(glResidual(surface, x), 1e-9);
    }
  }
}

// Gives the kinds in list order, negated for tangent items, so that a single comparison checks
// count, order, kind and tangency: -100 is a line along which the plane touches the surface.
std::vector<int> kindsOf(const GlentIntersectionList& list) {
  std::vector<int> kinds;
  for (const GlentIntersectionItem& item : list) kinds.push_back(item.kind * (item.tangent ? -1 : 1));
  return kinds;
}

TEST(GlentSurfaceIntersections, PlaneSections) {
  const GlPlane xy{{0, 0, 0}, kZAxis};
  const int point = kGlentPointItem, line = 100, circle = 101, ellipse = 102, parabola = 103, hyperbola = 104;
  GlentIntersectionList list;

  const GlCylinder alongZ = glCylinderAlong({5, 5, 5}, kZAxis, 2);
  EXPECT_EQ(glSectionCylinder(xy, alongZ, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{circle});
  EXPECT_EQ(list.item(0).curve.conic.a, 2);
  expectSectionOnBoth(list, xy, alongZ);
  // The axis lies in the plane, so the section is the two lines y = 2 and y = -2. The checks
  // accept them in either order: one has |y| = 2 and the two add up to 0.
  const GlCylinder alongX = glCylinderAlong({0, 0, 0}, kXAxis, 2);
  EXPECT_EQ(glSectionCylinder(xy, alongX, list), 0);
  EXPECT_EQ(kindsOf(list), (std::vector<int>{line, line}));
  EXPECT_NEAR(std::fabs(list.item(0).curve.line.point.y), 2, 1e-12);
  EXPECT_NEAR(list.item(0).curve.line.point.y + list.item(1).curve.line.point.y, 0, 1e-12);
  expectSectionOnBoth(list, xy, alongX);
  // With the axis as high above the plane as the radius, the two lines merge into one tangent
  // line; at height 3 the cylinder no longer reaches the plane and the answer is 1.
  const GlCylinder raised = glCylinderAlong({0, 0, 2}, kXAxis, 2);
  EXPECT_EQ(glSectionCylinder(xy, raised, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{-line});
  expectSectionOnBoth(list, xy, raised);
  EXPECT_EQ(glSectionCylinder(xy, glCylinderAlong({0, 0, 3}, kXAxis, 2), list), 1);
  // The plane's normal is 45° from the cylinder's axis, so the ellipse keeps the radius 1 as b and
  // stretches a to 1 / cos 45° = √2.
  const GlPlane slanted{{0, 0, 0}, glUnit({1, 0, 1})};
  const GlCylinder unit = glCylinderAlong({0, 0, 0}, kZAxis, 1);
  EXPECT_EQ(glSectionCylinder(slanted, unit, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{ellipse});
  EXPECT_NEAR(list.item(0).curve.conic.a, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(list.item(0).curve.conic.b, 1, 1e-12);
  expectSectionOnBoth(list, slanted, unit);

  const GlSphere resting{{0, 0, 1}, 1};
  EXPECT_EQ(glSectionSphere(xy, resting, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{-point});
  expectNear(list.item(0).point, {0, 0, 0});
  const GlSphere crossing{{1, 2, 0.5}, 1};
  EXPECT_EQ(glSectionSphere(xy, crossing, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{circle});
  expectSectionOnBoth(list, xy, crossing);
  EXPECT_EQ(glSectionSphere(xy, GlSphere{{0, 0, 2}, 1}, list), 1);

  const GlCone cone = glConeAlong({0, 0, 1}, glUnit({0.1, 0.2, 1}), 0.5);
  // The angle between the plane's normal and the axis decides the kind, with the limit at π/2 -
  // 0.5, about 1.07. The first three planes miss the apex: angles of 0 and about 0.27 give closed
  // curves, 1.42 a hyperbola. The last two pass through the apex, where the section is two lines
  // (1.47) or the apex alone (0.22), which isn't marked tangent.
  const struct {
    GlPlane plane;
    std::vector<int> kinds;
  } coneCuts[] = {
      {{{0, 0, 0}, cone.w}, {circle}},
      {{{0, 0, 0}, glUnit({0.3, 0, 1})}, {ellipse}},
      {{{0, 0, 0}, glUnit({1, 0, 0.05})}, {hyperbola}},
      {{{0, 0, 1}, glUnit({1, 0, 0})}, {line, line}},
      {{{0, 0, 1}, glUnit({0, 0, 1})}, {point}},
  };
  for (const auto& cut : coneCuts) {
    EXPECT_EQ(glSectionCone(cut.plane, cone, list), 0);
    EXPECT_EQ(kindsOf(list), cut.kinds);
    expectSectionOnBoth(list, cut.plane, cone);
  }
  const GlCone upright = glConeAlong({0, 0, 1}, kZAxis, 0.5);
  // Perpendicular to the generator (-sin 0.5, 0, cos 0.5), so a plane with this normal is parallel
  // to that generator. Away from the apex it cuts a parabola; through the apex it touches the cone
  // along the generator, giving one tangent line.
  const aVector generatorNormal{std::cos(0.5), 0, std::sin(0.5)};
  EXPECT_EQ(glSectionCone({{0, 0, 0}, generatorNormal}, upright, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{parabola});
  expectSectionOnBoth(list, {{0, 0, 0}, generatorNormal}, upright);
  EXPECT_EQ(glSectionCone({{0, 0, 1}, generatorNormal}, upright, list), 0);
  EXPECT_EQ(kindsOf(list), std::vector<int>{-line});
  expectSectionOnBoth(list, {{0, 0, 1}, generatorNormal}, upright);
}

TEST(GlentSurfaceIntersections, PlanesAndHandles) {
  const GlPlane xy{{0, 0, 0}, kZAxis};
  GlentIntersectionList list;
  // Opposite normals still count as parallel. Planes one unit apart answer -8; the second plane
  // has another point but the same z = 0, so the two coincide and the answer is 0 with no line.
  EXPECT_EQ(glIntersectPlanes(xy, {{0, 0, 1}, -kZAxis}, list), -8);
  EXPECT_EQ(glIntersectPlanes(xy, {{4, 5, 0}, -kZAxis}, list), 0);
  EXPECT_TRUE(list.empty());
  const GlPlane tilted{{0, 0, 1}, glUnit({0, 1, 1})};
  EXPECT_EQ(glIntersectPlanes(xy, tilted, list), 0);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0).kind, 100);
  expectSectionOnBoth(list, xy, tilted);

  double fields[15] = {};
  glentFields(glLine({0, 0, -5}, kZAxis), fields);
  GlentEntityList line{nullptr, newGlentEntity(GlentKind::line, fields)};
  glentFields(GlSphere{{0, 0, 0}, 1}, fields);
  GlentEntityList sphere{nullptr, newGlentEntity(GlentKind::sphere, fields)};
  EXPECT_EQ(glentIntersectCurveSurface(&line, &sphere, list), 0);
  EXPECT_EQ(list.count(), 2);
  // A surface in the curve's place, a null handle and, below, a non-finite field in a record must
  // each answer 1.
  EXPECT_EQ(glentIntersectCurveSurface(&sphere, &line, list), 1);
  EXPECT_EQ(glentIntersectCurveSurface(&line, nullptr, list), 1);
  sphere.first->record->fields[3] = INFINITY;
  EXPECT_EQ(glentIntersectCurveSurface(&line, &sphere, list), 1);
  EXPECT_TRUE(list.empty());
  releaseGlentEntity(line);
  releaseGlentEntity(sphere);
  releaseGlentPools();
}

// Zero radii, zero directions, zero and right half-angles and non-finite records answer a
// code or an empty list, never an item with a NaN in it.
TEST(GlentSurfaceIntersections, DegenerateRecordsGiveOnlyFiniteItems) {
  const GlLine zeroLine{{0, 0, 0}, kZeroVector}, line{{0, 0.5, -3}, kZAxis};
  const GlConic zeroCircle = glCircle({0, 0, 0}, kZAxis, 0).conic, flatCircle = glCircle({0, 0, 0}, kZeroVector, 1).conic;
  const GlSphere point{{0, 0, 0}, 0}, nanSphere{{0, 0, 0}, NAN};
  const GlCylinder thin = glCylinderAlong({0, 0, 0}, kZAxis, 0), noAxis{{0, 0, 0}, kXAxis, kYAxis, kZeroVector, 1};
  const GlCone needle = glConeAlong({0, 0, 0}, kZAxis, 0), open = glConeAlong({0, 0, 0}, kZAxis, kSolidHalfPi);
  // glConeAlong computes the cosine of a right angle in floating point, which comes out as a tiny
  // nonzero number (about 6e-17), so the exact zero has to be set by hand.
  GlCone flat = open;
  flat.cosHalf = 0;  // as a record may hold it
  const GlPlane noNormal{{0, 0, 0}, kZeroVector}, xy{{0, 0, 0}, kZAxis}, nanPlane{{NAN, 0, 0}, kZAxis};
  const std::vector<std::function<int(GlentIntersectionList&)>> runs = {
      [&](auto& l) { return glIntersectLineSphere(zeroLine, point, l); },
      [&](auto& l) { return glIntersectLineSphere(line, nanSphere, l); },
      [&](auto& l) { return glIntersectLineCylinder(zeroLine, thin, l); },
      [&](auto& l) { return glIntersectLineCylinder(line, noAxis, l); },
      [&](auto& l) { return glIntersectLineCone(zeroLine, needle, l); },
      [&](auto& l) { return glIntersectLineCone(line, open, l); },
      [&](auto& l) { return glIntersectLinePlane(zeroLine, noNormal, l); },
      [&](auto& l) { return glIntersectLinePlane(line, nanPlane, l); },
      [&](auto& l) { return glIntersectCirclePlane(zeroCircle, xy, l); },
      [&](auto& l) { return glIntersectCirclePlane(flatCircle, noNormal, l); },
      [&](auto& l) { return glIntersectCircleSphere(zeroCircle, point, l); },
      [&](auto& l) { return glIntersectCircleCylinder(flatCircle, thin, l); },
      [&](auto& l) { return glIntersectCircleCone(zeroCircle, open, l); },
      [&](auto& l) { return glIntersectCircleCone(flatCircle, needle, l); },
      [&](auto& l) { return glSectionSphere(noNormal, point, l); },
      [&](auto& l) { return glSectionCylinder(noNormal, noAxis, l); },
      [&](auto& l) { return glSectionCone(xy, open, l); },
      [&](auto& l) { return glSectionCone({{0, 0, 0}, kXAxis}, open, l); },
      [&](auto& l) { return glSectionCone(noNormal, needle, l); },
      [&](auto& l) { return glSectionCone({{0, 0, 0}, kXAxis}, flat, l); },
      [&](auto& l) { return glIntersectPlanes(noNormal, xy, l); },
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    GlentIntersectionList list;
    runs[i](list);
    // The return codes are ignored here: an empty list passes, and an item passes if its numbers
    // are finite.
    for (const GlentIntersectionItem& item : list) EXPECT_TRUE(item.isPoint() ? glFinite(item.point) : glFinite(item.curve));
  }
}

TEST(GlentSurfaceIntersections, ConePointOperations) {
  const GlCone cone = glConeAlong({0, 0, 0}, kZAxis, kSolidPi / 4);
  aVector normal;
  // The surface has no single normal at the apex; -1 reports this and u is given in its place.
  EXPECT_EQ(glConeNormal(cone, {0, 0, 0}, normal), -1);
  expectNear(normal, cone.u);
  // Off the apex both normals point away from the axis, so their z part opposes the height: the
  // side with z > 0 answers 2, the other 1.
  EXPECT_EQ(glConeNormal(cone, {1, 0, 1}, normal), 2);
  expectNear(normal, glUnit({1, 0, -1}));
  EXPECT_EQ(glConeNormal(cone, {1, 0, -1}, normal), 1);
  expectNear(normal, glUnit({1, 0, 1}));
  const GlConeCoordinates above = glConeCoordinates(cone, 2.0 * (std::cos(0.3) * cone.u + std::sin(0.3) * cone.v) + 2.0 * kZAxis);
  EXPECT_NEAR(above.height, 2, 1e-12);
  EXPECT_NEAR(above.angle, 0.3, 1e-12);
  // Below the apex the angle changes sign, so the direction that gave 0.3 above reads -0.3. On the
  // axis there is no direction, and the angle is 0.
  const GlConeCoordinates below = glConeCoordinates(cone, (std::cos(0.3) * cone.u + std::sin(0.3) * cone.v) - kZAxis);
  EXPECT_NEAR(below.angle, -0.3, 1e-12);
  EXPECT_EQ(glConeCoordinates(cone, {0, 0, 3}).angle, 0);
}

}  // namespace
