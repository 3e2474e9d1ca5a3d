// Primitive and extruded bodies written as SAT 400 into the 3D solids of a new drawing saved as
// R2000: the toolkit's check passes the copy, its SAT parser reads every body with the faces,
// edges and vertices the body has, and its renderer draws their edges.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/circle.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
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
};

class KwritePrimitivesTest : public KwriteTest {};

TEST_F(KwritePrimitivesTest, PrimitivesSavedAsR2000SolidsReadAndDrawInTheToolkit) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    for (const Primitive& primitive : kPrimitives) {
      SCOPED_TRACE(primitive.name);
      ACIS::File model;
      ASSERT_TRUE(primitive.build(model));
      QvMemoryStreamPtr text = QvMemoryStream::newStream();
      model.writeToStream(*text, kQvAcisSat | 400, true);
      text->rewind();
      QvSmartPtr<QvDummyModelerGeometry> body = QvDummyModelerGeometry::newInstance();
      ASSERT_EQ(body->readFromStream(text.get(), nullptr, true), 0u);
      QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
      space->appendEntity(solid.get());
      ASSERT_EQ(solid->setBody(body.get()), 0u);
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

// r2000-entities-2d's one CIRCLE (its one LWPOLYLINE is open) made a region and swept into a
// solid of a new drawing: the R2000 copy passes the toolkit's check and its SAT parser reads a
// cylinder of three faces, two edges and two vertices.
TEST_F(KwritePrimitivesTest, ARegionOfTheSamplesCircleExtrudesIntoASolidTheToolkitReads) {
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
    QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
    space->appendEntity(solid.get());
    ASSERT_EQ(solid->extrudeProfile(region.get(), 25, 0), 0u);
  }
  const std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  database.release();
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(copy, "kwrite_circle_extruded.dwg", &out), 0) << out;
  const KittoolRun parsed = kittoolRun("hctsat", testScratchPath("kwrite_circle_extruded.dwg"), false);
  const std::vector<HctsatBody> bodies = hctsatBodies(parsed.out);
  ASSERT_EQ(bodies.size(), 1u) << parsed.out;
  EXPECT_EQ(bodies[0].result, 4);
  EXPECT_EQ(bodies[0].records.at("face"), 3);
  EXPECT_EQ(bodies[0].records.at("edge"), 2);
  EXPECT_EQ(bodies[0].records.at("vertex"), 2);
  modeler.stopModule();
}

}  // namespace
