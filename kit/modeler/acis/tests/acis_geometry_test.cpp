// The curve and surface records: their fields per version, the answers of their definitions,
// the inline form and the edge parameters worked out from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "kit/ge/nurb_surface.h"
#include "kit/ge/sphere.h"
#include "kit/ge/torus.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

constexpr double kPi = std::numbers::pi;

// The first record of the model written as SAT of the version, without its line end.
std::string firstRecord(File& file, std::uint32_t version) {
  // The written text separates records with CR LF. Should none be found, find gives npos and
  // substr returns the whole text, so a failing comparison still shows everything that was
  // written.
  const std::string records = satRecords(file, version);
  return records.substr(0, records.find("\r\n"));
}

// Each row is a one-record model read as one version and written as another, or the same one. The
// written text is compared character by character, so the spelling of logicals and the digits of
// numbers count as much as the values.
TEST(AcisGeometryTest, RecordsReadAndWriteTheFieldsOfEachVersion) {
  struct Row {
    const char* what;
    // The version the model text is read as. It decides which fields the reader expects, so the
    // record has to be spelled the way that version lays it out.
    std::int32_t version;
    const char* record;
    // The version asked for when writing. Where it differs from the one read, the row shows a
    // field gained, dropped or respelled.
    std::uint32_t writtenAt;
    const char* written;
  };
  // Some expected values are derived. The 106 cone has the major axis 3 0 0, so its missing u
  // scale becomes the length 3, and its sense 0 becomes forward. Its cosine 0.8 comes out as
  // 0.80000000000000004 because numbers are written with seventeen significant digits. The torus
  // around z with the reference direction 0 0 0 is given 1 0 0, which is perpendicular to its
  // normal.
  const Row rows[] = {
      // Below 200 logicals are numbers unless the data spelled them; range ends too.
      {"an old plane keeps its numbered logical and spelled ranges", 106,
       "plane-surface $-1 -5234.5 1968.25 0 0 0 1 1 0 0 0 I I I I #", 106,
       "plane-surface $-1 -5234.5 1968.25 0 0 0 1 1 0 0 0 I I I I #"},
      {"an old plane keeps its numbered ranges", 106, "plane-surface $-1 -5234.5 1968.25 0 0 0 1 1 0 0 0 0 0 0 0 #", 106,
       "plane-surface $-1 -5234.5 1968.25 0 0 0 1 1 0 0 0 0 0 0 0 #"},
      {"from 200 every logical is a word", 106, "plane-surface $-1 0 0 0 0 0 1 1 0 0 1 0 0 0 0 #", 400,
       "plane-surface $-1 0 0 0 0 0 1 1 0 0 reverse_v I I I I #"},
      {"a plane gains the pointer and history from 700", 400, "plane-surface $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I #",
       700, "plane-surface $-1 -1 $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I #"},
      {"a plane's reversed v reads as either word", 400, "plane-surface $-1 0 0 0 0 0 1 1 0 0 REVERSE I I I I #", 400,
       "plane-surface $-1 0 0 0 0 0 1 1 0 0 reverse_v I I I I #"},
      {"a bounded range", 700, "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F -2 F 5.5 #", 700,
       "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F -2 F 5.5 #"},
      {"a circle", 700, "ellipse-curve $-1 -1 $-1 1 2 3 0 0 1 2 0 0 1 I I #", 400,
       "ellipse-curve $-1 1 2 3 0 0 1 2 0 0 1 I I #"},
      {"a cylinder of 400 keeps its u scale", 400,
       "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0 1 2 forward I I I I #", 400,
       "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0 1 2 forward I I I I #"},
      {"a cone older than 400 takes its u scale from the base", 106,
       "cone-surface $-1 0 0 0 0 0 1 3 0 0 0.5 I I 0.5 0.8 0 I I I I #", 400,
       "cone-surface $-1 0 0 0 0 0 1 3 0 0 0.5 I I 0.5 0.80000000000000004 3 forward I I I I #"},
      {"a sphere", 700, "sphere-surface $-1 -1 $-1 1 1 1 2.5 1 0 0 0 0 1 forward_v I I I I #", 700,
       "sphere-surface $-1 -1 $-1 1 1 1 2.5 1 0 0 0 0 1 forward_v I I I I #"},
      {"a spline surface keeps its subtype", 700, "spline-surface $-1 -1 $-1 forward { unknownsur 0.25 } I I I I #",
       700, "spline-surface $-1 -1 $-1 forward { unknownsur 0.25 } I I I I #"},
      {"a spline surface before 106 has no ranges", 105, "spline-surface $-1 reversed { unknownsur 1 } #", 105,
       "spline-surface $-1 reversed { unknownsur 1 } #"},
      {"an intersection curve keeps its subtype and range", 700,
       "intcurve-curve $-1 -1 $-1 reversed { unknowncur 1 { ref 0 } } F 0 F 2 #", 700,
       "intcurve-curve $-1 -1 $-1 reversed { unknowncur 1 { ref 0 } } F 0 F 2 #"},
      {"a pcurve naming the second curve of an intersection curve", 700, "pcurve $-1 -1 $-1 -2 $-1 0.5 1.5 #", 400,
       "pcurve $-1 -2 $-1 0.5 1.5 #"},
      {"a torus with a zero reference direction gets one", 400,
       "torus-surface $-1 0 0 0 0 0 1 5 1 0 0 0 forward_v I I I I #", 400,
       "torus-surface $-1 0 0 0 0 0 1 5 1 1 0 0 forward_v I I I I #"},
  };
  for (const Row& row : rows) {
    // A fresh file for each row, so that no record or subtype of one row can reach the text of the
    // next.
    File file;
    // A failed read ends the whole test here, as there would be no record to compare; the text
    // comparison below only marks its row and goes on.
    ASSERT_TRUE(readModel(file, modelOf(row.version, std::string(row.record) + "\n"))) << row.what;
    EXPECT_EQ(firstRecord(file, row.writtenAt), row.written) << row.what;
  }
}

// The record at that place among the records of its class (the model starts with a header
// record of its own).
template <class T>
T& recordOf(File& file, std::size_t place = 0) {
  // The cast is tested before place is counted down, so only records of class T or derived from it
  // use up places. With place 2, the first two matches lower it to 1 and 0 and the third is
  // returned.
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (auto* record = dynamic_cast<T*>(file.entityAt(std::int64_t(i))); record != nullptr && place-- == 0) return *record;
  }
  // Callers use the reference without a check, so a missing record has to end the test by an
  // exception.
  throw std::runtime_error("no such record");
}

// The definition of the first curve or surface record.
template <class Def>
const Def& definitionOf(File& file) {
  // The branch is chosen at compile time from the base of Def: definitions derived from CurveDef
  // are looked for in curve records, all others in surface records. Only the first such record is
  // looked at, so a model with several needs recordOf with a place.
  if constexpr (std::is_base_of_v<CurveDef, Def>) {
    // A cast to a reference throws std::bad_cast when the record holds another kind of definition,
    // so a test naming the wrong class fails here. The result refers into the file's record and
    // must not be used after the file is gone.
    return dynamic_cast<const Def&>(recordOf<Curve>(file).definition());
  } else {
    return dynamic_cast<const Def&>(recordOf<Surface>(file).definition());
  }
}

TEST(AcisGeometryTest, CurveDefinitionsAnswerTheirParameters) {
  File file;
  // The line starts at 1 0 0 and has the direction 0 2 0, whose length is deliberately not 1 in
  // the sums below: a parameter counts direction vectors, not units of length.
  ASSERT_TRUE(readModel(file, modelOf(700, "straight-curve $-1 -1 $-1 1 0 0 0 2 0 I I #\n")));
  const auto& line = definitionOf<StraightDef>(file);
  EXPECT_EQ(line.startParam(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(line.endParam(), std::numeric_limits<double>::infinity());
  // The point is off the line and is projected first: its offset 6 3 0 times the direction 0 2 0
  // gives 6, divided by the squared length 4 gives 1.5.
  EXPECT_DOUBLE_EQ(line.paramOf({7, 3, 0}), 1.5);
  EXPECT_TRUE(line.evaluatePoint(2).equalsWithin(QvGePoint3d{1, 4, 0}));
  // An unbounded range gives the kit's own segment, a bounded one that interval.
  QvGeInterval interval;
  // A default interval has no bounds, which a segment cannot have, so the result runs from 0 to 1,
  // one direction vector long.
  line.createKitCurve(QvGeInterval())->getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), 1.0);

  File circle;
  // The major axis is 2 0 0 and the ratio 0.5, so the minor axis has length 1. Both range ends are
  // I, which leaves the ellipse a full turn and closed.
  ASSERT_TRUE(readModel(circle, modelOf(700, "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 2 0 0 0.5 I I #\n")));
  const auto& ellipse = definitionOf<EllipseDef>(circle);
  EXPECT_TRUE(ellipse.isClosed());
  EXPECT_DOUBLE_EQ(ellipse.period(), 2 * kPi);
  // The minor axis is normal x major: a quarter turn reaches (0, 1).
  EXPECT_TRUE(ellipse.evaluatePoint(kPi / 2).equalsWithin(QvGePoint3d{0, 1, 0}));
  EXPECT_NEAR(ellipse.paramOf({0, 1, 0}), kPi / 2, 1e-12);
  // An interval whose end lies below its start means an arc through the seam. The end is raised by
  // one period, so 5 to 1 becomes 5 to about 7.283.
  auto arc = ellipse.createKitCurve(QvGeInterval(5, 1));
  arc->getInterval(interval);
  EXPECT_DOUBLE_EQ(interval.lowerBound(), 5);
  EXPECT_DOUBLE_EQ(interval.upperBound(), 1 + 2 * kPi);

  // These two definitions are built directly on the file, without a record. The null curve still
  // has a range, 0 to 1, but refuses to find a parameter; the degenerate one, with nothing read
  // into it, refuses its start as well, with a different code.
  const Null_curveDef none(file);
  EXPECT_EQ(none.startParam(), 0.0);
  EXPECT_EQ(none.endParam(), 1.0);
  EXPECT_TRUE(none.isClosed());
  // Having no kit curve is an answer and not an error: the pointer is null and nothing is thrown,
  // so callers have to test it.
  EXPECT_EQ(none.createKitCurve(QvGeInterval()), nullptr);
  EXPECT_EQ(acisCodeOf([&] { none.paramOf({}); }), 6);
  const Degenerate_curveDef point(file);
  EXPECT_EQ(acisCodeOf([&] { point.startParam(); }), 5);
  EXPECT_EQ(acisCodeOf([&] { point.paramOf({}); }), 5);
}

// Intersection curves and spline surfaces holding subtypes of kinds no class reads keep the
// model to its own version and answer no geometry.
TEST(AcisGeometryTest, ProceduralDefinitionsKeepTheModelToItsVersionAndGiveNoGeometry) {
  File file;
  ASSERT_TRUE(readModel(file, modelOf(700, "intcurve-curve $-1 -1 $-1 forward { unknowncur 1 } I I #\n"
                                           "spline-surface $-1 -1 $-1 forward { unknownsur 1 } I I I I #\n")));
  // One subtype that no class reads is enough to set this flag for the whole model.
  EXPECT_TRUE(file.keepsUnreadRecords());
  const auto& curve = definitionOf<IntcurveDef>(file);
  // The codes differ by question: a point on the curve gives 5, while its range and the parameter
  // of a point give 6. The kit curve is simply null.
  EXPECT_EQ(acisCodeOf([&] { curve.evaluatePoint(0.5); }), 5);
  EXPECT_EQ(acisCodeOf([&] { curve.startParam(); }), 6);
  EXPECT_EQ(acisCodeOf([&] { curve.paramOf(QvGePoint3d()); }), 6);
  EXPECT_EQ(curve.createKitCurve(QvGeInterval()), nullptr);
  EXPECT_EQ(recordOf<Curve>(file).curveKind(), CurveKind::kIntcurve);
  const auto& surface = definitionOf<SplineDef>(file);
  // The kind is answered even though no surface can be built, so a kind of kNurbSurface does not
  // promise that createKitSurface returns something.
  EXPECT_EQ(surface.kitKind(), kNurbSurface);
  EXPECT_EQ(surface.createKitSurface(), nullptr);
  ASSERT_NE(surface.subtype(), nullptr);
  EXPECT_EQ(surface.subtype()->typeName(700), "unknownsur");
  // Made in memory without a subtype, a spline cannot be written.
  File made;
  // Making the spline succeeds; the missing subtype is only noticed when the model is written.
  made.make<Spline>();
  EXPECT_EQ(acisCodeOf([&] { written(made, kQvAcisSat | 700); }), 6);
}

// The first half checks which kit surface a cone record becomes, from its sine, cosine and ratio,
// and which way that surface faces. The second half checks projection onto cylinder, sphere and
// torus, including the points that have no single nearest point.
TEST(AcisGeometryTest, ConesTellTheirKindAndSurfacesProjectPoints) {
  struct Row {
    const char* what;
    const char* fields;  // base ellipse with range, sine, cosine, u scale, sense
    QvGeEntityKind kind;
    QvGePoint3d onIt;  // the end of the major axis
    int facing;        // the kit normal there along +x (1), -x (-1), neither (0)
  };
  // A cosine of 0 decides first and gives a plane. Otherwise a sine of 0 gives a cylinder and any
  // other sine here a cone, each elliptic when the ratio is not 1. The sign of the cosine leaves
  // the kind alone and turns the normal inwards.
  const Row rows[] = {
      {"a cosine of 0 is a plane", "0 0 0 0 0 1 1 0 0 1 I I 1 0 1 forward", kPlane, {1, 0, 0}, 0},
      {"a sine of 0 on a circle is a cylinder", "0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward", kCylinder, {1, 0, 0}, 1},
      {"a negative cosine is still a cylinder", "0 0 0 0 0 1 1 0 0 1 I I 0 -1 1 forward", kCylinder, {1, 0, 0}, -1},
      {"a sine of 0 on an ellipse", "0 0 0 0 0 1 2 0 0 0.5 I I 0 1 2 forward", kEllipCylinder, {2, 0, 0}, 1},
      {"an elliptic one facing in", "0 0 0 0 0 1 2 0 0 0.5 I I 0 -1 2 forward", kEllipCylinder, {2, 0, 0}, -1},
      {"a circular cone", "0 0 0 0 0 1 1 0 0 1 I I 0.6 0.8 1 forward", kCone, {1, 0, 0}, 1},
      {"an elliptic cone", "0 0 0 0 0 1 2 0 0 0.5 I I 0.6 0.8 2 forward", kEllipCone, {2, 0, 0}, 1},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, std::string("cone-surface $-1 ") + row.fields + " I I I I #\n")))
        << row.what;
    const ConeDef& cone = definitionOf<ConeDef>(file);
    EXPECT_EQ(cone.kitKind(), row.kind) << row.what;
    const std::unique_ptr<QvGeSurface> kit = cone.createKitSurface();
    ASSERT_NE(kit, nullptr) << row.what;
    EXPECT_EQ(kit->kind(), row.kind) << row.what;
    QvArray<QvGeVector3d> derivatives;
    QvGeVector3d normal;
    // Going from point to parameter and back to a point checks that both directions of the kit
    // surface agree, and gives the normal at that same place.
    const QvGePoint3d back = kit->evaluateWithNormal(kit->parameterOf(row.onIt), 0, derivatives, normal);
    EXPECT_TRUE(back.equalsWithin(row.onIt)) << row.what;
    // Multiplying by facing lets one comparison serve both directions. The limit is 0.5 and not
    // nearly 1 because a cone's normal leans away from x: with the cosine 0.8 of the circular cone
    // its x part is 0.8.
    if (row.facing != 0) EXPECT_GT(normal.x * row.facing, 0.5) << row.what;
  }

  File file;
  ASSERT_TRUE(readModel(file, modelOf(400, "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0 1 2 forward I I I I #\n"
                                           "sphere-surface $-1 1 1 1 2 1 0 0 0 0 1 forward_v I I I I #\n"
                                           "sphere-surface $-1 1 1 1 0 1 0 0 0 0 1 forward_v I I I I #\n"
                                           "torus-surface $-1 0 0 0 0 0 1 5 1 1 0 0 forward_v I I I I #\n")));
  // Places follow the order of the records above: 0 the cylinder, 1 the sphere of radius 2, 2 the
  // sphere of radius 0, 3 the torus with radii 5 and 1.
  const auto surface = [&](std::size_t place) -> const SurfaceDef& { return recordOf<Surface>(file, place).definition(); };
  QvGePoint3d on;
  // The cylinder has radius 2 around z, so the point moves straight towards the axis from x 5 to x
  // 2 and keeps its height 7.
  ASSERT_TRUE(surface(0).projectPoint({5, 0, 7}, on));
  EXPECT_TRUE(on.equalsWithin(QvGePoint3d{2, 0, 7}));
  ASSERT_TRUE(surface(1).projectPoint({1, 1, 5}, on));
  EXPECT_TRUE(on.equalsWithin(QvGePoint3d{1, 1, 3}));
  EXPECT_FALSE(surface(1).projectPoint({1, 1, 1}, on)) << "the centre";
  EXPECT_FALSE(surface(2).projectPoint({1, 1, 5}, on)) << "a sphere of no radius";
  // The nearest point of the spine circle is 5 0 0, and the tube of radius 1 is met from there
  // towards the given point, at height 1. On the axis every spine point is equally near, and on
  // the spine every direction is, so both are refused.
  ASSERT_TRUE(surface(3).projectPoint({5, 0, 3}, on));
  EXPECT_TRUE(on.equalsWithin(QvGePoint3d{5, 0, 1}));
  EXPECT_FALSE(surface(3).projectPoint({0, 0, 3}, on)) << "on the axis";
  EXPECT_FALSE(surface(3).projectPoint({5, 0, 0}, on)) << "on the spine";
  // The sphere's pole direction is the kit sphere's north axis, its reference direction the
  // longitude 0; the torus keeps its spine and tube.
  const std::unique_ptr<QvGeSurface> sphere = surface(1).createKitSurface();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(static_cast<const QvGeSphere&>(*sphere).northPole().equalsWithin({1, 1, 3}));
  EXPECT_TRUE(sphere->evaluatePoint({0, 0}).equalsWithin({3, 1, 1}));
  const std::unique_ptr<QvGeSurface> torus = surface(3).createKitSurface();
  ASSERT_NE(torus, nullptr);
  // The first parameter is the angle around the tube and the second the one around the axis.
  // Swapped, the same numbers would give 0 6 0 instead of the top of the tube.
  EXPECT_TRUE(torus->evaluatePoint({kPi / 2, 0}).equalsWithin({5, 0, 1}));

  File apple;
  ASSERT_TRUE(readModel(apple, modelOf(400, "torus-surface $-1 0 0 0 0 0 1 2 3 1 0 0 forward_v I I I I #\n")));
  // With the radius 2 smaller than the tube's 3 the tube crosses the axis. That happens where 2 +
  // 3 cos a is 0, so a is pi - acos(2/3), about 2.3005, and the tube angles run from minus that to
  // plus that. The part beyond would lie inside the apple.
  const QvGeInterval tube = definitionOf<TorusDef>(apple).tubeAngles();
  EXPECT_DOUBLE_EQ(tube.lowerBound(), std::acos(2.0 / 3.0) - kPi);
  EXPECT_DOUBLE_EQ(tube.upperBound(), kPi - std::acos(2.0 / 3.0));
  double start = 0.0, end = 0.0;
  // The kit torus has to be cut to the same angles as the definition, or the surface would be
  // covered partly twice.
  dynamic_cast<const QvGeTorus&>(*definitionOf<TorusDef>(apple).createKitSurface()).tubeAngleRange(start, end);
  EXPECT_DOUBLE_EQ(start, tube.lowerBound());
  EXPECT_DOUBLE_EQ(end, tube.upperBound());
}

// Spheres and tori give their whole surface as NURBS, planes only the patch of bounded ranges:
// every point of the net's surface lies on the record's surface, and the net reaches as far
// as the surface does.
TEST(AcisGeometryTest, AnalyticSurfacesGiveTheirNurbsForms) {
  struct Row {
    const char* what;
    const char* record;
    QvGePoint3d reached;  // a point the NURBS form passes through
  };
  // The points follow from the radii. The sphere around 1 1 1 with radius 2 ends at z -1; the
  // torus reaches 5 + 1 = 6 and the apple 2 + 3 = 5 from the axis. The lemon is spelled with a
  // negative major radius, so its equator lies at -2 + 3 = 1.
  const Row rows[] = {
      {"a sphere reaches its south pole", "sphere-surface $-1 1 1 1 2 1 0 0 0 0 1 forward_v I I I I", {1, 1, -1}},
      {"a torus reaches its outer equator", "torus-surface $-1 0 0 0 0 0 1 5 1 1 0 0 forward_v I I I I", {0, -6, 0}},
      {"an apple torus its top", "torus-surface $-1 0 0 0 0 0 1 2 3 1 0 0 forward_v I I I I", {0, 5, 0}},
      {"a lemon torus its equator", "torus-surface $-1 0 0 0 0 0 1 -2 3 1 0 0 forward_v I I I I", {1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, std::string(row.record) + " #\n")));
    const SurfaceDef& surface = recordOf<Surface>(file, 0).definition();
    QvGeNurbSurface nurbs;
    // Default intervals ask for the whole surface. These surfaces are finite even though their
    // records have unbounded ranges, so this succeeds where the plane further down is refused.
    ASSERT_TRUE(surface.getNurbSurface(nurbs, QvGeInterval(), QvGeInterval()));
    QvGeInterval u, v;
    nurbs.getEnvelope(u, v);
    double nearest = std::numeric_limits<double>::infinity();
    // Only the samples are measured, so the reached point has to fall on one. Forty steps include
    // both ends and the quarter points of each range; a count that does not divide by 4 would step
    // over the quarters.
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const QvGePoint3d point = nurbs.evaluatePoint(
            {u.lowerBound() + u.length() * i / 40.0, v.lowerBound() + v.length() * j / 40.0});
        QvGePoint3d on;
        // Where projection gives no answer, as where an apple's or lemon's net meets the axis, the
        // check is left out, but the sample still counts for the nearest distance.
        if (surface.projectPoint(point, on)) EXPECT_NEAR(point.distance(on), 0.0, 1e-9);
        nearest = std::min(nearest, point.distance(row.reached));
      }
    }
    EXPECT_LT(nearest, 1e-9);
  }
  File file;
  ASSERT_TRUE(readModel(file, modelOf(400, "plane-surface $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I #\n")));
  const SurfaceDef& plane = recordOf<Surface>(file, 0).definition();
  QvGeNurbSurface patch;
  EXPECT_FALSE(plane.getNurbSurface(patch, QvGeInterval(0, 1), QvGeInterval())) << "an unbounded v range";
  ASSERT_TRUE(plane.getNurbSurface(patch, QvGeInterval(-1, 3), QvGeInterval(2, 4)));
  // The patch keeps the plane's own parameters instead of running from 0 to 1: u follows x, v
  // follows y, and the plane's origin adds the height 5.
  EXPECT_TRUE(patch.evaluatePoint({-1, 4}).equalsWithin({-1, 4, 5}));
  EXPECT_TRUE(patch.evaluatePoint({3, 2}).equalsWithin({3, 2, 5}));
}

// Here a definition is read straight from a stream, without a record around it, and its keyword
// picks the class. Rows that succeed are also written back, rows that fail only have their error
// code compared.
TEST(AcisGeometryTest, InlineDefinitionsReadByKeywordInAnyCase) {
  struct Row {
    const char* what;
    std::int32_t version;
    const char* text;
    int code;  // 0: read, and written back as the text
  };
  const Row rows[] = {
      {"a null curve takes nothing", 700, "null_curve", 0},
      {"a degenerate curve of 700 takes a point and a range", 700, "degenerate_curve 1 2 3 F 0 F 1", 0},
      {"a straight line before 106 has no range", 105, "straight 0 0 0 1 0 0", 0},
      {"a keyword in capitals", 700, "ELLIPSE 0 0 0 0 0 1 1 0 0 1 I I", 0},
      {"a name that is no curve", 700, "parabola 0 0 0", 6},
      {"an intersection curve keeps its subtype", 700, "intcurve forward { unknowncur 1 } I I", 0},
      {"an intersection curve before 103", 102, "intcurve forward", 6},
      {"a range end that is no logical", 700, "straight 0 0 0 1 0 0 X I", 2},
  };
  for (const Row& row : rows) {
    File file;
    QvMemoryStreamPtr stream = streamOf(std::string(row.text) + " #");
    auto in = newSatReader(*stream, row.version);
    std::unique_ptr<CurveDef> definition;
    // The assignment happens inside the lambda, so after an error definition is still null. That
    // is why failing rows leave the loop before the writer uses it.
    EXPECT_EQ(acisCodeOf([&] { definition = readCurveDef(file, *in); }), row.code) << row.what;
    if (row.code != 0) continue;
    file.resetSubtypeNumbers();  // as the model does after a read
    QvMemoryStreamPtr out = QvMemoryStream::newStream();
    auto writer = newSatWriter(*out, row.version, 1e-10);
    writeCurveDef(*definition, *writer);
    // Flushed before the bytes are taken from the stream, so that nothing still held by the writer
    // is missing from the comparison.
    writer->flush();
    std::string text = bytesOf(*out);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // The ELLIPSE row need not come back in capitals, so letter case is ignored; the numbers and
    // their order still have to match.
    EXPECT_TRUE(equalsWithoutCase(text, row.text)) << row.what << ": " << text;
  }
  File file;
  QvMemoryStreamPtr stream = streamOf("Sphere 0 0 0 1 1 0 0 0 0 1 REVERSE_V I I I I #");
  auto in = newSatReader(*stream, 700);
  EXPECT_EQ(readSurfaceDef(file, *in)->kitKind(), kSphere);
}

// An edge of version 400 written at 700, where edges carry their parameters: they are worked
// out from the vertices on the curve.
TEST(AcisGeometryTest, EdgesWorkOutTheirParametersOnTheirCurves) {
  struct Row {
    const char* what;
    const char* records;
    const char* written;
  };
  // On the line with direction 2 0 0 the points at x 2 and 10 have the parameters 1 and 5, and a
  // reversed edge carries them negated. One vertex at both ends of a circle means a full turn, 0
  // to 2 pi. A vertex without a point gets 0 at the start, and an ellipse with a zero major axis
  // gives up on both and takes 0 to 1.
  const Row rows[] = {
      {"on a line", "edge $-1 $1 $2 $-1 $3 forward #\nvertex $-1 $0 $4 #\nvertex $-1 $0 $5 #\n"
                    "straight-curve $-1 0 0 0 2 0 0 I I #\npoint $-1 2 0 0 #\npoint $-1 10 0 0 #\n",
       "edge $-1 -1 $-1 $1 1 $2 5 $-1 $3 forward @7 unknown #"},
      {"reversed on a line", "edge $-1 $1 $2 $-1 $3 reversed #\nvertex $-1 $0 $4 #\nvertex $-1 $0 $5 #\n"
                             "straight-curve $-1 0 0 0 2 0 0 I I #\npoint $-1 2 0 0 #\npoint $-1 10 0 0 #\n",
       "edge $-1 -1 $-1 $1 -1 $2 -5 $-1 $3 reversed @7 unknown #"},
      {"a whole circle from one vertex", "edge $-1 $1 $1 $-1 $2 forward #\nvertex $-1 $0 $3 #\n"
                                         "ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #\npoint $-1 1 0 0 #\n",
       "edge $-1 -1 $-1 $1 0 $1 6.2831853071795862 $-1 $2 forward @7 unknown #"},
      // 5.5 to 0.5 runs past the end of the range: both are moved a turn down.
      {"an arc across the seam", "edge $-1 $1 $2 $-1 $3 forward #\nvertex $-1 $0 $4 #\nvertex $-1 $0 $5 #\n"
                                 "ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 F 0 F 6.2831853071795862 #\n"
                                 "point $-1 0.70866977429126 -0.70554032557039 0 #\n"
                                 "point $-1 0.87758256189037 0.47942553860420 0 #\n",
       "edge $-1 -1 $-1 $1 -0.78318530717958623 $2 0.5 $-1 $3 forward @7 unknown #"},
      {"a vertex without point", "edge $-1 $1 $2 $-1 $3 forward #\nvertex $-1 $0 $-1 #\nvertex $-1 $0 $4 #\n"
                                 "straight-curve $-1 0 0 0 1 0 0 I I #\npoint $-1 3 0 0 #\n",
       "edge $-1 -1 $-1 $1 0 $2 3 $-1 $3 forward @7 unknown #"},
      {"a curve that cannot be evaluated", "edge $-1 $1 $2 $-1 $3 forward #\nvertex $-1 $0 $4 #\n"
                                           "vertex $-1 $0 $4 #\nellipse-curve $-1 0 0 0 0 0 1 0 0 0 1 I I #\n"
                                           "point $-1 3 0 0 #\n",
       "edge $-1 -1 $-1 $1 0 $2 1 $-1 $3 forward @7 unknown #"},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(400, row.records))) << row.what;
    const std::string written = firstRecord(file, 700);
    // The parameters as numbers: the last digits of a worked-out value may differ by machine.
    std::istringstream got(written), wanted(row.written);
    for (std::string a, b; wanted >> b;) {
      ASSERT_TRUE(got >> a) << row.what;
      char* end = nullptr;
      const double value = std::strtod(b.c_str(), &end);
      // Only a word that is a number to its last character and has a decimal point is compared
      // with a tolerance. Pointers, keywords and whole numbers such as 1 or -5 have to match as
      // text.
      if (*end == '\0' && b.find('.') != std::string::npos) {
        EXPECT_NEAR(std::strtod(a.c_str(), nullptr), value, 1e-9) << row.what << ": " << written;
      } else {
        EXPECT_EQ(a, b) << row.what << ": " << written;
      }
    }
  }
  // Stored parameters are turned to the curve's direction for a reversed line.
  File stored;
  ASSERT_TRUE(readModel(stored, modelOf(700, "edge $-1 -1 $-1 $-1 2 $-1 5 $-1 $1 reversed @7 unknown #\n"
                                             "straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I #\n")));
  auto& edge = recordOf<Edge>(stored);
  // Turning the range round negates both ends and swaps them, so 2 to 5 becomes -5 to -2 and the
  // start stays below the end.
  EXPECT_EQ(edge.orientedStartParam(), -5.0);
  EXPECT_EQ(edge.orientedEndParam(), -2.0);
}

}  // namespace
