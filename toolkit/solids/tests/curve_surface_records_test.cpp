#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "toolkit/solids/geometry/cone.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/records_geometry_checks.h"

namespace {

// The surface types of a text's faces and the curve types of its edges, in record order.
struct RecordsFixtureCase {
  const char* file;
  const char* surfaces;
  const char* curves;
};

// Every curve and surface of V1's fixtures that has geometry is consistent with the
// topology: the vertices lie on the edge's curve and the face's surface, a vertex classifies
// as the edge's start or end, and the inner point lies on the curve inside the edge.
TEST(CurveSurfaceRecords, FixtureGeometryAgreesWithTheirTopology) {
  const RecordsFixtureCase cases[] = {
      {"square_400.sat", "c_Plane", "c_Line c_Line c_Line c_Line"},
      {"square_106.sat", "c_Plane", "c_Line c_Line c_Line c_Line"},
      {"box_400.sat", "c_Plane c_Plane c_Plane c_Plane c_Plane c_Plane", nullptr},
      {"box_600.sat", "c_Plane c_Plane c_Plane c_Plane c_Plane c_Plane", nullptr},
      {"cylinder_400.sat", "c_Cylinder c_Plane c_Plane", "c_Ellipse c_Ellipse"},
      {"sphere_400.sat", "c_Sphere", ""},
      // Their geometry comes from the spline, torus and int_cur readers; only consistency is
      // checked here.
      {"torus_400.sat", nullptr, ""},
      {"spline_400.sat", nullptr, ""},
      {"wire_400.sat", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ParsedSat sat(satFixture(c.file));
    ASSERT_EQ(sat.result, kSatParsed);
    const RecordsTypeNames names = recordsExpectConsistentGeometry(sat);
    if (c.surfaces != nullptr) EXPECT_EQ(names.surfaces, c.surfaces);
    if (c.curves != nullptr) EXPECT_EQ(names.curves, c.curves);
  }
}

// The cylinder's side and circles carry the fixture's numbers: radius 5 about the z axis,
// circles at z = 0 and 10 answering their plane.
TEST(CurveSurfaceRecords, CylinderFixtureKeepsItsRadiusAndPlanes) {
  ParsedSat sat(satFixture("cylinder_400.sat"));
  const auto cones = sat.all<acis_Cone>();
  ASSERT_EQ(cones.size(), 1u);
  const auto* cylinder = dynamic_cast<const c_Cylinder*>(cones[0]->glentSurface());
  ASSERT_NE(cylinder, nullptr);
  EXPECT_DOUBLE_EQ(cylinder->getRadius(), 5);
  const auto normal = cones[0]->normalAt(aPoint(0, 5, 3));
  EXPECT_NEAR(normal.y, 1, 1e-12);
  const auto circles = sat.all<acis_Ellipse>();
  ASSERT_EQ(circles.size(), 2u);
  c_Plane plane;
  ASSERT_TRUE(circles[1]->getPlane(plane));
  EXPECT_NEAR(plane.signedDistance(aPoint(3, -4, 10)), 0, 1e-12);
  EXPECT_NEAR(std::fabs(plane.normal().z), 1, 1e-12);
  aPoint p;
  ASSERT_TRUE(circles[1]->getPointAt(kSolidHalfPi, p));
  EXPECT_NEAR(p.distance(aPoint(0, 5, 10)), 0, 1e-12);
  EXPECT_FALSE(circles[1]->getPointAt(std::nan(""), p));
}

// A cone record of the given sine, cosine and base radii (centre (1, 2, 3), axis z).
std::unique_ptr<ParsedSat> recordsCone(double sine, double cosine, double major, double minor) {
  char text[256];
  std::snprintf(text, sizeof text, "cone-surface $-1 1 2 3 0 0 1 %.17g 0 0 %.17g I I %.17g %.17g 1 forward I I I I #\n",
                major, minor / major, sine, cosine);
  return std::make_unique<ParsedSat>(sat400(std::string(text) + "body $-1 $-1 $-1 $-1 #\n"));
}

// The cone record's surface by sine and cosine (0.006 decides) and by the base's radii (a
// difference above a thousandth of the major radius makes it elliptic).
TEST(CurveSurfaceRecords, ConeRecordsBecomePlanesCylindersOrCones) {
  struct Case {
    double sine, cosine, major, minor;
    const char* type;
  } cases[] = {
      {1, 0.005, 2, 2, "c_Plane"},        {0.003, 1, 2, 2, "c_Cylinder"},
      {0.003, 1, 10, 9.995, "c_Cylinder"}, {0.003, 1, 10, 9.98, "c_EllCylinder"},
      {0.5, 0.866, 2, 2, "c_Cone"},        {0.5, 0.866, 10, 9.995, "c_Cone"},
      {0.5, 0.866, 10, 9.98, "c_EllCone"}, {-0.5, 0.866, 2, 2, "c_Cone"},
  };
  const aPoint centre(1, 2, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sine << ' ' << c.cosine << ' ' << c.minor);
    auto sat = recordsCone(c.sine, c.cosine, c.major, c.minor);
    const auto cones = sat->all<acis_Cone>();
    ASSERT_EQ(cones.size(), 1u);
    const c_Surface* surface = cones[0]->glentSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_STREQ(surface->typeName(), c.type);
    if (const auto* plane = dynamic_cast<const c_Plane*>(surface)) {
      EXPECT_NEAR(plane->signedDistance(centre), 0, 1e-12);
      EXPECT_NEAR(cones[0]->normalAt(aPoint(50, 50, 50)).z, 1, 1e-12);
    } else if (const auto* cylinder = dynamic_cast<const c_Cylinder*>(surface)) {
      EXPECT_DOUBLE_EQ(cylinder->getRadius(), c.major);
    } else if (const auto* cone = dynamic_cast<const c_EllCone*>(surface)) {
      // The apex lies on the axis at a cos / sin from the base centre, against the signed
      // sine; the half angle is 30 degrees for either sign.
      const double along = c.major * c.cosine / c.sine;
      EXPECT_NEAR(cone->getOrigin().distance(aPoint(1, 2, 3 - along)), 0, 1e-9);
      EXPECT_NEAR(cone->getHalfAngle(), std::atan2(0.5, 0.866), 1e-12);
      if (c.major == 2) EXPECT_NEAR(std::fabs(along), 3.464, 1e-12);
      if (dynamic_cast<const c_Cone*>(cone) != nullptr) {
        EXPECT_NEAR(recordsOffSurface(*surface, aPoint(1 + c.major, 2, 3)), 0, 1e-6);
      }
    }
  }
}

}  // namespace
