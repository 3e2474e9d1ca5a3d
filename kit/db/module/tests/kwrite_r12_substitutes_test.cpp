// Entities of kinds R12 files lack, saved as R12 DXF: each is replaced by what it explodes into
// there (its handle on an R12 kind, a block reference to the pieces when there are several),
// no record of its own kind is written, and nothing is left out in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/spline.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/helix.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/render/underlay.h"
#include "kit/modeler/sub_d_mesh.h"
#include "tests/support/text_dxf_groups.h"

namespace {

// The kind of each record of a text DXF file, by handle, and the kinds met.
struct R12Records {
  std::map<std::string, std::string> kindOf;
  std::set<std::string> kinds;
};

R12Records recordsOf(const std::vector<std::uint8_t>& bytes) {
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  R12Records out;
  std::string kind;
  for (const auto& [code, value] : textDxfGroups(in)) {
    if (code == "0") {
      kind = value;
      out.kinds.insert(kind);
    }
    if (code == "5") out.kindOf[value] = kind;
  }
  return out;
}

class KwriteR12SubstitutesTest : public KwriteTest {
 protected:
  QvDbDatabasePtr drawingWith(const std::function<QvDbEntityPtr(QvDbDatabase&)>& make, std::string& handle) {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    // One paper layout, the one an R12 file holds: the save tells of no layout.
    database->eraseLayout(u"Layout2");
    QvDbEntityPtr entity = make(*database);
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(entity.get());
    handle = std::string(qvHandleHexText(entity->objectId().handle()).narrowText());
    return database;
  }
  QvStaticRxObject<RecordingServices> services_;
};

template <class Entity>
QvDbEntityPtr made(QvDbDatabase& database) {
  QvSmartPtr<Entity> entity = Entity::newInstance();
  entity->applyDatabaseDefaults(&database);
  return QvDbEntityPtr(entity.get());
}

QvDbEntityPtr ellipse(QvDbDatabase& database) {
  QvSmartPtr<QvDbEllipse> made = QvDbEllipse::newInstance();
  made->applyDatabaseDefaults(&database);
  made->set({1, 2, 0}, {0, 0, 1}, {4, 0, 0}, 0.5);
  return QvDbEntityPtr(made.get());
}

QvDbEntityPtr spline(QvDbDatabase& database) {
  QvSmartPtr<QvDbSpline> made = QvDbSpline::newInstance();
  made->applyDatabaseDefaults(&database);
  QvGePoint3dArray points;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(2, 3, 0), QvGePoint3d(5, 1, 0), QvGePoint3d(8, 4, 0)})
    points.append(p);
  made->assignFitData(points, 3, 0.0, QvGeVector3d(), QvGeVector3d());
  return QvDbEntityPtr(made.get());
}

QvDbEntityPtr helix(QvDbDatabase& database) {
  QvDbHelixPtr made = QvDbHelix::newInstance();
  made->applyDatabaseDefaults(&database);
  made->assignAxisBasePoint({5, 5, 0});
  made->assignHelixStartPoint({7, 5, 0});
  made->assignRadius(3);
  made->assignTurns(2.5);
  made->assignTurnHeight(4);
  EXPECT_EQ(made->rebuildCurve(), 0u);
  return QvDbEntityPtr(made.get());
}

template <class Line>
QvDbEntityPtr infiniteLine(QvDbDatabase& database) {
  QvSmartPtr<Line> made = Line::newInstance();
  made->applyDatabaseDefaults(&database);
  made->assignBasePoint({1, 1, 0});
  made->assignUnitDir({1, 0, 0});
  return QvDbEntityPtr(made.get());
}

QvDbEntityPtr leader(QvDbDatabase& database) {
  QvSmartPtr<QvDbLeader> made = QvDbLeader::newInstance();
  made->applyDatabaseDefaults(&database);
  made->addVertex({0, 0, 0});
  made->addVertex({4, 3, 0});
  made->addVertex({6, 3, 0});
  return QvDbEntityPtr(made.get());
}

QvDbEntityPtr frame(QvDbDatabase& database) {
  QvSmartPtr<QvDbFcf> made = QvDbFcf::newInstance();
  made->applyDatabaseDefaults(&database);
  made->setText(u"{\\Fgdt;j}%%v0.5%%vA");
  made->setLocation({2, 2, 0});
  return QvDbEntityPtr(made.get());
}

// A new anonymous dimension block of database holding two lines, which a dimension shows.
QvDbObjectId twoLineBlock(QvDbDatabase& database) {
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"*D");
  QvSmartPtr<QvDbBlockTable> blocks(database.blockTableId().openObject(kQvDbForWrite));
  const QvDbObjectId id = blocks->addRecord(block.get());
  for (double y : {0.0, 1.0}) {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(&database);
    line->assignStartPoint({0, y, 0});
    line->assignEndPoint({5, y, 0});
    block->appendEntity(line.get());
  }
  return id;
}

// An arc-length dimension of a quarter of a circle of radius 5 about the origin.
QvDbEntityPtr arcDimension(QvDbDatabase& database) {
  QvSmartPtr<QvDbArcDimension> made = QvDbArcDimension::newInstance();
  made->applyDatabaseDefaults(&database);
  made->assignBlockId(twoLineBlock(database));
  made->assignCenterPoint({0, 0, 0});
  made->assignFirstExtensionPoint({5, 0, 0});
  made->assignSecondExtensionPoint({0, 5, 0});
  made->assignArcPointLocation({4.5, 4.5, 0});
  made->assignEndParameter(std::numbers::pi / 2);
  return QvDbEntityPtr(made.get());
}

// A jogged radius dimension of a circle of radius 5 about the origin.
QvDbEntityPtr largeRadial(QvDbDatabase& database) {
  QvSmartPtr<QvDbRadialDimensionLarge> made = QvDbRadialDimensionLarge::newInstance();
  made->applyDatabaseDefaults(&database);
  made->assignBlockId(twoLineBlock(database));
  made->assignCircleCenter({0, 0, 0});
  made->assignRadiusPoint({3, 4, 0});
  made->assignDisplacedCenter({1, -6, 0});
  made->assignJogVertex({2, -1, 0});
  return QvDbEntityPtr(made.get());
}

// A proxy of class ExShape whose graphics draw a square outline.
QvDbEntityPtr proxy(QvDbDatabase&) {
  StreamBuilder s;
  s.open(6).int32(5).point(0, 0, 0).point(4, 0, 0).point(4, 4, 0).point(0, 4, 0).point(0, 0, 0).close();
  return QvDbEntityPtr(kwriteProxyEntity(s.bytes).get());
}

// A mesh of one square face at level 0.
QvDbEntityPtr mesh(QvDbDatabase& database) {
  QvSmartPtr<QvDbSubDMesh> made = QvDbSubDMesh::newInstance();
  made->applyDatabaseDefaults(&database);
  QvDbSubDMeshImpl& impl = *made->meshImpl();
  impl.vertices = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}};
  impl.faceList = {4, 0, 1, 2, 3};
  return QvDbEntityPtr(made.get());
}

TEST_F(KwriteR12SubstitutesTest, EachKindR12LacksBecomesWhatItDrawsThere) {
  const struct {
    const char* kind;  // the DXF record name R12 files lack
    QvDbEntityPtr (*make)(QvDbDatabase&);
    const char* becomes;  // the R12 kind at its handle
  } cases[] = {
      {"ELLIPSE", ellipse, "POLYLINE"},         {"SPLINE", spline, "POLYLINE"},
      {"HELIX", helix, "POLYLINE"},             {"RAY", infiniteLine<QvDbRay>, "LINE"},
      {"XLINE", infiniteLine<QvDbXline>, "LINE"}, {"LEADER", leader, "INSERT"},
      {"TOLERANCE", frame, "INSERT"},           {"EX_SHAPE", proxy, "POLYLINE"},
      {"MESH", mesh, "POLYLINE"},               {"ARC_DIMENSION", arcDimension, "INSERT"},
      {"LARGE_RADIAL_DIMENSION", largeRadial, "INSERT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string handle;
    QvDbDatabasePtr database = drawingWith(c.make, handle);
    // What the save tells (a dimension closed in a program without the recompute module told
    // that its block could not be rebuilt).
    services_.warnings.clear();
    const R12Records written = recordsOf(kwriteDxfBytes(*database, 16));
    EXPECT_EQ(written.kindOf.count(handle) ? written.kindOf.at(handle) : "(none)", c.becomes);
    EXPECT_EQ(written.kinds.count(c.kind), 0u);
    EXPECT_EQ(written.kinds.count("ACAD_PROXY_ENTITY"), 0u);
    EXPECT_TRUE(services_.warnings.empty());
  }
}

// Kinds no substitute stands in for in R12 (an image, a wipeout, an underlay) and an entity that
// draws nothing to stand in for it there (an arc dimension without a block) are left out of the
// file and told as left out for their class, with their record name and handle.
TEST_F(KwriteR12SubstitutesTest, KindsWithoutASubstituteAreLeftOutAndTold) {
  const std::u16string why = u"left out: a file of this version has no record of its class";
  const struct {
    const char16_t* className;
    QvDbEntityPtr (*make)(QvDbDatabase&);
    const char16_t* toldName;
  } cases[] = {
      {u"AcDbArcDimension", made<QvDbArcDimension>, u"ARC_DIMENSION"},
      {u"AcDbRasterImage", made<QvDbRasterImage>, u"IMAGE"},
      {u"AcDbWipeout", made<QvDbWipeout>, u"WIPEOUT"},
      {u"AcDbPdfReference", made<QvDbPdfReference>, u"PDFUNDERLAY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className, c.className + std::char_traits<char16_t>::length(c.className)));
    services_.warnings.clear();
    std::string handle;
    QvDbDatabasePtr database = drawingWith(c.make, handle);
    const R12Records written = recordsOf(kwriteDxfBytes(*database, 16));
    EXPECT_EQ(written.kindOf.count(handle), 0u);
    const std::u16string wideHandle(handle.begin(), handle.end());
    EXPECT_TRUE(std::any_of(services_.warnings.begin(), services_.warnings.end(), [&](const std::u16string& warning) {
      return warning.find(c.toldName) != std::u16string::npos && warning.find(wideHandle) != std::u16string::npos &&
             warning.find(why) != std::u16string::npos;
    }));
  }
}

}  // namespace
