// Primitive, extruded and revolved bodies written as SAT 400 into the 3D solids of a new drawing saved as
// R2000: the toolkit's check passes the copy, its SAT parser reads every body with the faces,
// edges and vertices the body has, and its renderer draws their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/circle.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/memory_stream.h"
#include "kit/tools/tests/hctsat_bodies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_scratch.h"

namespace {

// A region of the curves swept by height.
bool extruded(ACIS::File& file, const std::vector<const QvGeCurve3d*>& profile, double height) {
  return file.buildPlanarRegion(profile) && file.extrude(height, 0);
}

bool extrudedSquare(ACIS::File& file) {
  const QvGePoint3d corners[] = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}};
  std::vector<QvGeLineSeg3d> sides;
  for (int i = 0; i < 4; ++i) sides.emplace_back(corners[i], corners[(i + 1) % 4]);
  return extruded(file, {&sides[0], &sides[1], &sides[2], &sides[3]}, 5);
}

bool extrudedSlot(ACIS::File& file) {
  const QvGeLineSeg3d bottom(QvGePoint3d(0, 0, 0), QvGePoint3d(4, 0, 0));
  const QvGeLineSeg3d top(QvGePoint3d(4, 2, 0), QvGePoint3d(0, 2, 0));
  const QvGeCircArc3d right(QvGePoint3d(4, 0, 0), QvGePoint3d(5, 1, 0), QvGePoint3d(4, 2, 0));
  const QvGeCircArc3d left(QvGePoint3d(0, 2, 0), QvGePoint3d(-1, 1, 0), QvGePoint3d(0, 0, 0));
  return extruded(file, {&bottom, &right, &top, &left}, -3);
}

bool extrudedCircle(ACIS::File& file) {
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), qvGeZAxis3d, 4.0);
  return extruded(file, {&circle}, 6);
}

// A profile in the xz plane turned about the z axis by the angle.
bool revolved(ACIS::File& file, const std::vector<QvGePoint3d>& corners, double angle) {
  std::vector<QvGeLineSeg3d> sides;
  for (std::size_t i = 0; i < corners.size(); ++i) sides.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
  std::vector<const QvGeCurve3d*> profile;
  for (const QvGeLineSeg3d& side : sides) profile.push_back(&side);
  return file.buildPlanarRegion(profile) && file.revolve(QvGePoint3d(), qvGeZAxis3d, angle);
}

bool revolvedHalfDisc(ACIS::File& file, double angle) {
  const QvGeCircArc3d half(QvGePoint3d(), QvGeVector3d(0, 1, 0), QvGeVector3d(0, 0, 1), 3.0, 0, 3.141592653589793);
  const QvGeLineSeg3d diameter(QvGePoint3d(0, 0, -3), QvGePoint3d(0, 0, 3));
  return file.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&half, &diameter}) &&
         file.revolve(QvGePoint3d(), qvGeZAxis3d, angle);
}

bool revolvedCircle(ACIS::File& file, double angle) {
  const QvGeCircArc3d circle(QvGePoint3d(6, 0, 0), QvGeVector3d(0, 1, 0), 2.0);
  return file.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&circle}) && file.revolve(QvGePoint3d(), qvGeZAxis3d, angle);
}

// A parabolic arch through the three control points.
QvGeNurbCurve3d archOf(const QvGePoint3d& from, const QvGePoint3d& over, const QvGePoint3d& to) {
  QvGePoint3dArray arch;
  for (const QvGePoint3d& p : {from, over, to}) arch.append(p);
  const double knots[] = {0, 0, 0, 1, 1, 1};
  return QvGeNurbCurve3d(2, QvGeKnotVector(6, knots), arch, QvGeDoubleArray());
}

// Profiles with spline and elliptic edges: a bow (a chord under an arch) and a closed spline in
// the xy plane swept up, the bow and an oval in the xz plane turned about the z axis.
bool extrudedBow(ACIS::File& file) {
  const QvGeLineSeg3d chord(QvGePoint3d(0, 0, 0), QvGePoint3d(6, 0, 0));
  const QvGeNurbCurve3d arch = archOf({6, 0, 0}, {3, 6, 0}, {0, 0, 0});
  return extruded(file, {&chord, &arch}, 4);
}

bool extrudedClosedSpline(ACIS::File& file) {
  QvGePoint3dArray round;
  for (const QvGePoint3d& p : {QvGePoint3d(4, 0, 0), QvGePoint3d(4, 4, 0), QvGePoint3d(-4, 4, 0),
                               QvGePoint3d(-4, -4, 0), QvGePoint3d(4, -4, 0), QvGePoint3d(4, 0, 0)})
    round.append(p);
  const double knots[] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
  const QvGeNurbCurve3d loop(2, QvGeKnotVector(9, knots), round, QvGeDoubleArray());
  return extruded(file, {&loop}, 3);
}

bool revolvedBow(ACIS::File& file, double angle) {
  const QvGeLineSeg3d chord(QvGePoint3d(5, 0, 0), QvGePoint3d(7, 0, 0));
  const QvGeNurbCurve3d arch = archOf({7, 0, 0}, {6, 0, 4}, {5, 0, 0});
  return file.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&chord, &arch}) &&
         file.revolve(QvGePoint3d(), qvGeZAxis3d, angle);
}

bool revolvedOval(ACIS::File& file, double angle) {
  const QvGeEllipArc3d oval(QvGePoint3d(6, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 0, 1), 2.0, 1.0);
  return file.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&oval}) && file.revolve(QvGePoint3d(), qvGeZAxis3d, angle);
}

const std::vector<QvGePoint3d> kRing = {{4, 0, 0}, {8, 0, 0}, {8, 0, 5}, {4, 0, 5}};
const std::vector<QvGePoint3d> kDrum = {{0, 0, 0}, {4, 0, 0}, {4, 0, 5}, {0, 0, 5}};
const std::vector<QvGePoint3d> kCone = {{0, 0, 0}, {4, 0, 0}, {0, 0, 5}};

struct Primitive {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  int faces, edges, vertices;
};

const Primitive kPrimitives[] = {
    {"box", [](ACIS::File& f) { return f.buildBox(10, 20, 30); }, 6, 12, 8},
    {"wedge", [](ACIS::File& f) { return f.buildWedge(10, 20, 30); }, 5, 9, 6},
    {"frustum", [](ACIS::File& f) { return f.buildFrustum(10, 4, 2, 3); }, 3, 2, 2},
    {"cone", [](ACIS::File& f) { return f.buildFrustum(10, 4, 4, 0); }, 2, 2, 2},
    {"sphere", [](ACIS::File& f) { return f.buildSphere(5); }, 1, 0, 0},
    {"torus", [](ACIS::File& f) { return f.buildTorus(10, 2); }, 1, 0, 0},
    {"apple torus", [](ACIS::File& f) { return f.buildTorus(2, 3); }, 1, 2, 2},
    {"extruded square", extrudedSquare, 6, 12, 8},
    {"slot extruded downwards", extrudedSlot, 6, 12, 8},
    {"extruded circle", extrudedCircle, 3, 2, 2},
    {"ring turned fully", [](ACIS::File& f) { return revolved(f, kRing, 6.283185307179586); }, 4, 4, 4},
    {"ring turned a quarter", [](ACIS::File& f) { return revolved(f, kRing, 1.5707963267948966); }, 6, 12, 8},
    {"drum turned a quarter backwards", [](ACIS::File& f) { return revolved(f, kDrum, -1.5707963267948966); }, 5, 9, 6},
    {"cone turned fully", [](ACIS::File& f) { return revolved(f, kCone, 6.283185307179586); }, 2, 2, 2},
    {"cone turned two thirds", [](ACIS::File& f) { return revolved(f, kCone, 4.1887902047863905); }, 4, 6, 4},
    {"half disc turned fully", [](ACIS::File& f) { return revolvedHalfDisc(f, 6.283185307179586); }, 1, 0, 0},
    {"half disc turned half way", [](ACIS::File& f) { return revolvedHalfDisc(f, 3.141592653589793); }, 3, 3, 2},
    {"circle turned fully", [](ACIS::File& f) { return revolvedCircle(f, 6.283185307179586); }, 1, 0, 0},
    {"circle turned half way", [](ACIS::File& f) { return revolvedCircle(f, 3.141592653589793); }, 3, 2, 2},
    {"bow extruded", extrudedBow, 4, 6, 4},
    {"closed spline extruded", extrudedClosedSpline, 3, 3, 2},
    {"bow turned a quarter", [](ACIS::File& f) { return revolvedBow(f, 1.5707963267948966); }, 4, 6, 4},
    {"bow turned fully", [](ACIS::File& f) { return revolvedBow(f, 6.283185307179586); }, 2, 3, 2},
    {"oval turned half way", [](ACIS::File& f) { return revolvedOval(f, 3.141592653589793); }, 3, 3, 2},
    {"oval turned fully", [](ACIS::File& f) { return revolvedOval(f, 6.283185307179586); }, 1, 2, 1},
};

// The model written as SAT 400 into a new 3D solid appended to the space, its body kept as the
// bytes written.
void appendSolidAt400(QvDbBlockTableRecord& space, ACIS::File& model) {
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  model.writeToStream(*text, kQvAcisSat | 400, true);
  text->rewind();
  QvSmartPtr<QvDummyModelerGeometry> body = QvDummyModelerGeometry::newInstance();
  ASSERT_EQ(body->readFromStream(text.get(), nullptr, true), 0u);
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  space.appendEntity(solid.get());
  ASSERT_EQ(solid->setBody(body.get()), 0u);
}

class KwritePrimitivesTest : public KwriteTest {};

TEST_F(KwritePrimitivesTest, PrimitivesSavedAsR2000SolidsReadAndDrawInTheToolkit) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    for (const Primitive& primitive : kPrimitives) {
      SCOPED_TRACE(primitive.name);
      ACIS::File model;
      ASSERT_TRUE(primitive.build(model));
      appendSolidAt400(*space, model);
    }
  }
  const std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  database.release();
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_primitives.dwg", &out), 0) << out;
  const std::string path = testScratchPath("kwrite_primitives.dwg");
  ASSERT_EQ(kwriteRunHctdump(path, &out), 0) << out;

  const KittoolRun parsed = kittoolRun("hctsat", path, false);
  std::vector<HctsatBody> bodies = hctsatBodies(parsed.out);
  ASSERT_EQ(bodies.size(), std::size(kPrimitives)) << parsed.out;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(kPrimitives[i].name);
    EXPECT_EQ(bodies[i].result, 4);
    EXPECT_EQ(bodies[i].records["face"], kPrimitives[i].faces);
    EXPECT_EQ(bodies[i].records["edge"], kPrimitives[i].edges);
    EXPECT_EQ(bodies[i].records["vertex"], kPrimitives[i].vertices);
  }
  // The renderer draws the bodies with edges (each edge of the box a segment, at least).
  const KittoolRun drawn = kittoolRun("hctsat", "--draw " + path, false);
  EXPECT_EQ(drawn.status, 0);
  std::size_t begins = 0;
  for (std::size_t at = drawn.out.find("begin "); at != std::string::npos; at = drawn.out.find("begin ", at + 1))
    ++begins;
  EXPECT_GE(begins, 12u) << drawn.out.substr(0, 2000);
  EXPECT_EQ(drawn.out.find("warning"), std::string::npos) << drawn.out.substr(0, 2000);
}

// A box carrying a healing, a vertex-blend, a face-face blend and a render attribute, read from
// SAT 500 and written at 400 into a 3D solid of a new R2000 drawing: the toolkit's check passes
// the copy and its SAT parser reads the body with the box's faces and the four attributes.
TEST_F(KwritePrimitivesTest, AttributesWrittenAt400ReadInTheToolkit) {
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(2, 2, 2));
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  box.writeToStream(*text, kQvAcisSat | 500, true);
  std::string sat(std::size_t(text->length()), '\0');
  text->rewind();
  text->getBytes(sat.data(), std::uint32_t(sat.size()));
  // The body's attribute chain: four records after the box's own.
  const std::size_t records = std::size_t(std::count(sat.begin(), sat.end(), '#'));
  const auto at = [&](std::size_t n) { return "$" + std::to_string(records + n); };
  const std::string attributes =
      "attrib_hh_face_geombuild-attrib_entity_geombuild-individual_entity_attribute-attrib_hh-attrib $-1 " + at(1) +
      " $-1 $0 T #\nvblend-blend-sys-attrib $-1 " + at(2) + " " + at(0) +
      " $0 0.5 slope_continuous bl_v_auto_unset #\nconst_round-ffblend-blend-sys-attrib $-1 " + at(3) + " " + at(1) +
      " $0 convex $-1 $-1 1 2 3 4 set free 5 6 cap plane 0 0 0 0 0 1 1 0 0 forward_v I I I I 7 8 0.25 #\n"
      "render-rbase-attrib $-1 $-1 " + at(2) + " $0 $-1 $-1 7 0 #\n";
  const std::size_t body = sat.find("body $-1 ");
  ASSERT_NE(body, std::string::npos);
  sat.replace(body, 9, "body " + at(0) + " ");
  sat.insert(sat.find("End-of-ACIS-data"), attributes);
  // A header that counts no records lets the reader read up to the end marker.
  sat.replace(0, sat.find(' ', 4), "500 0");
  ACIS::File model;
  QvMemoryStreamPtr in = QvMemoryStream::newStream();
  in->putBytes(sat.data(), std::uint32_t(sat.size()));
  in->rewind();
  ASSERT_TRUE(model.readFromStream(in.get(), nullptr, true, true)) << sat;
  ASSERT_FALSE(model.keepsUnreadRecords());
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    appendSolidAt400(*space, model);
  }
  const std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  database.release();
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_attributes.dwg", &out), 0) << out;
  const KittoolRun parsed = kittoolRun("hctsat", testScratchPath("kwrite_attributes.dwg"), false);
  const std::vector<HctsatBody> bodies = hctsatBodies(parsed.out);
  ASSERT_EQ(bodies.size(), 1u) << parsed.out;
  EXPECT_EQ(bodies[0].result, 4) << parsed.out;
  EXPECT_EQ(bodies[0].records.at("face"), 6) << parsed.out;
  // The box's 103 records and the four attributes.
  int total = 0;
  for (const auto& [name, count] : bodies[0].records) total += count;
  EXPECT_EQ(total, 107) << parsed.out;
}

// r2000-entities-2d's one CIRCLE (its one LWPOLYLINE is open) made a region, swept and turned
// about an axis beside it into solids of a new drawing: the R2000 copy passes the toolkit's
// check and its SAT parser reads a cylinder of three faces, two edges and two vertices, a
// torus of one face and half a torus with its two caps.
TEST_F(KwritePrimitivesTest, ARegionOfTheSamplesCircleExtrudesAndTurnsIntoSolidsTheToolkitReads) {
  QvStaticRxObject<ModelerModule> modeler;
  modeler.startModule();
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  QvDbDatabasePtr source = loaderRead(bytes, false);
  std::vector<QvDbEntityPtr> circles;
  {
    QvDbBlockTableRecordPtr space(source->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = space->newEntityIterator(); !it->done(); it->step()) {
      const QvDbEntityPtr entity(it->objectId().safeOpenObject(kQvDbForRead));
      if (QvSmartPtr<QvDbCircle>::cast(entity.get())) circles.push_back(entity);
    }
  }
  ASSERT_EQ(circles.size(), 1u);
  const auto* circle = dynamic_cast<const QvDbCircle*>(circles[0].get());
  const QvGePoint3d axisPoint = circle->center() + circle->normal().somePerpendicular().unitCopy() * (2 * circle->radius());
  const QvGeVector3d axis = circle->normal().cross(axisPoint - circle->center());
  std::vector<QvModelerGeometryPtr> regions;
  ASSERT_EQ(qvModelerGeometryCreator()->regionsFromCurves({circles[0].get()}, regions), 0u);
  ASSERT_EQ(regions.size(), 1u);
  QvDbRegionPtr region = QvDbRegion::newInstance();
  region->setBody(regions[0].get());
  circles.clear();
  source.release();

  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    const std::function<QvResultCode(QvDb3dSolid&)> builds[] = {
        [&](QvDb3dSolid& solid) { return solid.extrudeProfile(region.get(), 25, 0); },
        [&](QvDb3dSolid& solid) { return solid.revolveProfile(region.get(), axisPoint, axis, 6.283185307179586); },
        [&](QvDb3dSolid& solid) { return solid.revolveProfile(region.get(), axisPoint, axis, 3.141592653589793); },
    };
    for (const auto& build : builds) {
      QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
      space->appendEntity(solid.get());
      ASSERT_EQ(build(*solid), 0u);
    }
  }
  const std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  database.release();
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_circle_extruded.dwg", &out), 0) << out;
  const KittoolRun parsed = kittoolRun("hctsat", testScratchPath("kwrite_circle_extruded.dwg"), false);
  const std::vector<HctsatBody> bodies = hctsatBodies(parsed.out);
  ASSERT_EQ(bodies.size(), 3u) << parsed.out;
  const int expected[3][3] = {{3, 2, 2}, {1, 0, 0}, {3, 2, 2}};
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bodies[i].result, 4);
    const auto count = [&](const char* name) { return bodies[i].records.count(name) ? bodies[i].records.at(name) : 0; };
    EXPECT_EQ(count("face"), expected[i][0]);
    EXPECT_EQ(count("edge"), expected[i][1]);
    EXPECT_EQ(count("vertex"), expected[i][2]);
  }
  EXPECT_EQ(bodies[1].records.count("torus"), 1u) << parsed.out;
  modeler.stopModule();
}

}  // namespace
