/*
 * Checks the elliptic and circular cylinders: how they replace bad radii, their normals and iso
 * curves, their sections with lines, planes and circles, and their silhouettes. Fixed cases pin
 * down return values and edge cases, and seeded random cases then test that computed points lie on
 * both shapes. Two helpers work out the normal and the deviation from the cylinder's frame and
 * radii, so results are not measured with the methods under test. In the line and plane cases
 * intersect answers 2 with items and 1 without, and each call replaces the list's content, whereas
 * generateIsoCurves appends to its list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/tests/glent_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// The true normal of the elliptic cylinder at p (its normalAt answers the radial direction).
aVector ellipticNormal(const c_EllCylinder& c, const aPoint& p) {
  const aVector q = p - c.getOrigin();
  const double cosine = dot(q, c.getU()) / c.getMajorRadius(), sine = dot(q, c.getV()) / c.getMinorRadius();
  // The gradient (cos / a, sin / b) multiplied by a b. For a = 2, b = 1 at 45 degrees this gives
  // (0.707, 1.414), or (0.447, 0.894) as a unit vector, where the radial direction would be
  // (0.894, 0.447).
  return glUnit((c.getMinorRadius() * cosine) * c.getU() + (c.getMajorRadius() * sine) * c.getV());
}

// How far p is off the elliptic cylinder, as a fraction of the minor semi-axis.
double offCylinder(const c_EllCylinder& c, const aPoint& p) {
  const aVector q = p - c.getOrigin();
  // Scaling by the semi-axes turns the ellipse into the unit circle, and the position along the
  // axis drops out. With a = 2 and b = 1, the point (0, 1.5, 9) gives 0.5.
  return std::fabs(std::hypot(dot(q, c.getU()) / c.getMajorRadius(), dot(q, c.getV()) / c.getMinorRadius()) - 1);
}

TEST(CylinderTest, ConstructionPrintAndRecords) {
  const c_EllCylinder swapped({0, 0, 0}, kXAxis, kZAxis, 1, 2);
  EXPECT_EQ(swapped.getMajorRadius(), 2);  // the defaults, not a swap
  EXPECT_EQ(swapped.getMinorRadius(), 1);
  // The NaN minor radius discards the valid major radius 3 as well; both fall back together.
  EXPECT_EQ(c_EllCylinder({0, 0, 0}, kXAxis, kZAxis, 3, std::nan("")).getMajorRadius(), 2);
  EXPECT_EQ(c_Cylinder({0, 0, 0}, kZAxis, -1).getRadius(), 1);
  std::ostringstream text;
  c_Cylinder({1, 2, 3}, kZAxis, 2).print(text);
  // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the u
  // direction stays unchecked.
  EXPECT_EQ(text.str().rfind("c_Cylinder( (1,2,3) , (1,", 0), 0u);
  EXPECT_TRUE(text.str().ends_with(" , (0,0,1) , 2 )")) << text.str();

  const c_EllCylinder ell({1, 0, 0}, kXAxis, kZAxis, 3, 1);
  GlentEntityList handle = ell.makeOldStyleEntity();
  GlCylinder record;
  ASSERT_TRUE(glentCylinderOf(&handle, record));
  // The record has room for one radius, and the semi-axes 3 and 1 arrive as 2, which equals their
  // mean.
  EXPECT_EQ(record.radius, 2);
  releaseGlentEntity(handle);
  releaseGlentPools();
  CurveList curves;
  EXPECT_EQ(ell.curvesThrough({4, 0, 0}, curves, 3), 0);
  EXPECT_EQ(c_Cylinder({0, 0, 0}, kZAxis, 1).curvesThrough({1, 0, 0}, curves, 3), 0);

  // The elliptic cylinder answers the circular one's equation (radius a) and says so.
  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  QuadricCoefficients q;
  ell.algebraicCoefficients(q);
  // The point is 3 from the axis through (1, 0, 0), which is the major radius, and its height 7
  // does not matter.
  EXPECT_NEAR(q.valueAt({4, 0, 7}), 0, 1e-12);
  ASSERT_EQ(diagnostics.lines.size(), 1u);
  EXPECT_EQ(diagnostics.lines[0].rfind("W: (c_EllCylinder::algebraicCoefficients)", 0), 0u);
  c_Cylinder({1, 2, 3}, glUnit({1, 1, 1}), 2).algebraicCoefficients(q);
  // (1, -1, 0) is perpendicular to the axis (1, 1, 1), so the point is 2 from the axis and 5 along
  // it.
  EXPECT_NEAR(q.valueAt(aPoint(1, 2, 3) + 2.0 * glUnit({1, -1, 0}) + 5.0 * glUnit({1, 1, 1})), 0, 1e-12);
  EXPECT_EQ(diagnostics.lines.size(), 1u);
}

TEST(CylinderTest, NormalsAndIsoCurves) {
  const c_EllCylinder ell({0, 0, 0}, kXAxis, kZAxis, 2, 1);
  // The elliptic normal is not a unit vector: the radial direction comes back with the length of
  // the major radius, 2, and on the axis it is zero.
  expectNear(ell.normalAt({0, 1, 5}), {0, 2, 0});
  expectNear(ell.normalAt({0, 0, 5}), kZeroVector);
  const c_Cylinder cyl({0, 0, 0}, kZAxis, 2);
  expectNear(cyl.normalAt({0, -2, 5}), {0, -1, 0});
  CurveList curves;
  EXPECT_EQ(cyl.generateIsoCurves(0, curves), 0);
  EXPECT_EQ(cyl.generateIsoCurves(4, curves), 4);
  EXPECT_EQ(ell.generateIsoCurves(2, curves), 2);
  aPoint p;
  curves[0]->getPointAt(0, p);
  expectNear(p, {2 * std::cos(0.2162), 2 * std::sin(0.2162), 0});
  // The list now holds four curves of the circular cylinder followed by two of the elliptic one,
  // so index 5 is the latter's second, half a turn round at x = -2.
  curves[5]->getPointAt(0, p);
  expectNear(p, {-2, 0, 0});
}

TEST(CylinderTest, LineAndPlaneEdgeCases) {
  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  const c_EllCylinder ell({0, 0, 0}, kXAxis, kZAxis, 2, 1);
  GlentIntersectionList list;
  EXPECT_EQ(ell.intersect(c_Line({0, 0, 0}, kZAxis), list), 1);
  EXPECT_TRUE(list.empty());
  // The line y = 1 touches the ellipse at the end of its minor axis, so the two roots merge into
  // one item marked tangent.
  EXPECT_EQ(ell.intersect(c_Line({-5, 1, 0}, kXAxis), list), 2);
  ASSERT_EQ(list.count(), 1);
  EXPECT_TRUE(list.item(0).tangent);
  expectNear(list.item(0).point, {0, 1, 0});
  EXPECT_EQ(ell.intersect(c_Line({-5, 0, 1}, kXAxis), list), 2);
  ASSERT_EQ(list.count(), 2);
  expectNear(list.item(0).point, {-2, 0, 1});
  EXPECT_EQ(ell.intersect(c_Line({-5, 3, 1}, kXAxis), list), 1);

  const struct {
    const char* name;
    c_EllCylinder cylinder;
    c_Plane plane;
    int kind;
    // The expected semi-axes a and b of the section. A plane at 45 degrees stretches one of them
    // by 1 / cos 45 = 1.414; for the round section b is expected to be 0.
    double l0, l1;
  } cuts[] = {
      {"a = 2, b = 1 at right angles", ell, c_Plane({0, 0, 3}, kZAxis), 102, 2, 1},
      {"a = b = 1 at 45 degrees", c_EllCylinder({0, 0, 0}, kXAxis, kZAxis, 1, 1), c_Plane({0, 0, 0}, {1, 0, 1}), 102,
       std::sqrt(2.0), 1},
      {"a = b = 1 at right angles", c_EllCylinder({0, 0, 0}, kXAxis, kZAxis, 1, 1), c_Plane({0, 0, 2}, kZAxis), 101, 1,
       0},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    EXPECT_EQ(cut.cylinder.intersect(cut.plane, list), 2);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0).kind, cut.kind);
    EXPECT_NEAR(list.item(0).curve.conic.a, cut.l0, 1e-9);
    EXPECT_NEAR(list.item(0).curve.conic.b, cut.l1, 1e-9);
  }
  // This plane contains the axis, and the expected answer is 1 with no item and, as checked below,
  // no diagnostic.
  EXPECT_EQ(ell.intersect(c_Plane({0, 0, 0}, kXAxis), list), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(diagnostics.lines.empty());
}

// Random planes and circles: the section samples onto both, and circle points lie on both.
TEST(CylinderTest, RandomSectionsAndCirclesLieOnBoth) {
  std::mt19937_64 engine(144);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  auto randomVector = [&] { return aVector(coordinate(engine), coordinate(engine), coordinate(engine)); };
  // The two directions are neither unit vectors nor perpendicular (their dot product is 0.17), so
  // the constructor has to build the frame from them.
  const c_EllCylinder ell({0.5, -1, 2}, {1, 0.3, 0}, {0.2, -0.1, 1}, 2.5, 1.5);
  int sections = 0, points = 0;
  for (int i = 0; i < 100; ++i) {
    const c_Plane plane(aPoint(0.5, -1, 2) + 2.0 * randomVector(), randomVector());
    GlentIntersectionList list;
    if (ell.intersect(plane, list) == 2) {
      ++sections;
      for (const aVector& x : glSampleCurve(list.item(0).curve)) {
        EXPECT_LT(offCylinder(ell, aPoint(x)), 1e-8);
        EXPECT_NEAR(plane.signedDistance(aPoint(x)), 0, 1e-8);
      }
    }
    // The radius stays between 0.2 and 1.8, hence positive. Circles that miss the cylinder add
    // nothing to the count.
    const c_Circle circle(aPoint(0.5, -1, 2) + 2.0 * randomVector(), randomVector(), 1 + coordinate(engine) * 0.8);
    ell.intersect(circle, list);
    for (const GlentIntersectionItem& item : list) {
      ++points;
      EXPECT_LT(offCylinder(ell, aPoint(item.point)), 1e-8);
      EXPECT_TRUE(circle.contains(aPoint(item.point)));
    }
  }
  // Lower bounds, not exact counts: the values of uniform_real_distribution and the evaluation
  // order of randomVector's arguments depend on the compiler and library. They ensure that the
  // checks in the loop really ran.
  EXPECT_GT(sections, 90);
  EXPECT_GT(points, 20);
}

TEST(CylinderTest, SilhouettesLieWhereTheNormalIsAtRightAnglesToTheView) {
  std::mt19937_64 engine(1441);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  const c_EllCylinder ell({1, 2, 3}, {1, 1, 0}, {0.3, -0.2, 1}, 2, 0.7);
  const c_Cylinder cyl({1, 2, 3}, {0.3, -0.2, 1}, 1.3);
  for (int i = 0; i < 50; ++i) {
    const aVector view = glUnit({coordinate(engine), coordinate(engine), coordinate(engine)});
    // The casts give both pointers the one type that the braced list needs.
    for (const c_Surface* surface : {static_cast<const c_Surface*>(&ell), static_cast<const c_Surface*>(&cyl)}) {
      CurveList curves;
      ASSERT_EQ(surface->silhouetteCurves(view, curves), 2);
      for (const auto& curve : curves) {
        for (double t : {-3.0, 0.0, 4.0}) {
          aPoint p;
          curve->getPointAt(t, p);
          // The elliptic cylinder's own normalAt is radial and would fail here; on the circular
          // one the radial direction is the normal.
          const aVector normal = surface == &ell ? ellipticNormal(ell, p) : glUnit(surface->normalAt(p));
          EXPECT_NEAR(dot(normal, view), 0, 1e-9);
          QuadricCoefficients q;
          // Asked of the circular cylinder only, because the elliptic one answers with a circle's
          // equation.
          if (surface == &cyl) cyl.algebraicCoefficients(q);
          EXPECT_LT(surface == &ell ? offCylinder(ell, p) : std::fabs(q.valueAt(p)), 1e-9);
        }
      }
    }
  }
}

}  // namespace
