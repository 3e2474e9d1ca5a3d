// Polylines through files of older versions: vertex identifiers of 2D vertices and of
// lightweight polylines travel in the "ACAD_XREC_ROUNDTRIP" xrecord and come back (the xrecord
// gone) when the file is read, and a heavy 2D polyline of an R14 file becomes a lightweight
// polyline under its id when the host's PLINETYPE is 2.
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

class KwritePolylineRoundTripTest : public KwriteTest {
 protected:
  QvDbObjectId add(QvDbEntity* entity) {
    QvDbBlockTableRecordPtr block(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    return block->appendEntity(entity);
  }
  // A 2D polyline of three vertices at widths 2.5, the second starting an arc, the first with
  // identifier 7.
  QvDbObjectId addHeavy() {
    QvDb2dPolylinePtr heavy = QvDb2dPolyline::newInstance();
    const QvDbObjectId id = add(heavy.get());
    for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0), QvGePoint3d(10, 5, 0)}) {
      QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
      vertex->assignPosition(point);
      vertex->assignWidths(2.5, 2.5);
      vertex->assignBulge(point.x == 10 && point.y == 0 ? 0.5 : 0);
      vertex->assignIdentifier(point.x == 0 ? 7 : 0);
      heavy->appendVertexEntity(vertex.get());
    }
    heavy->closeObject();
    return id;
  }
  QvDbDatabasePtr readWith(std::vector<std::uint8_t>& bytes, QvDbHostAppServices& services) {
    QvDbDatabasePtr database = qvCreateDatabase(&services, false, 0);
    database->readFile(loaderStream(bytes).get(), false);
    return database;
  }
};

}  // namespace

TEST_F(KwritePolylineRoundTripTest, HeavyPolylinesOfR14FilesBecomeLightweightWhenTheHostAsks) {
  kwriteBuild();
  const QvDbHandle handle = addHeavy().handle();
  struct Case {
    int version;
    std::int16_t plinetype;
    bool lightweight;
  } cases[] = {{23, 2, false}, {21, 2, true}, {21, 0, false}, {21, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " PLINETYPE " << c.plinetype);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, c.version);
    QvStaticRxObject<QvDbHostAppServices> services;
    services.writePLINETYPE(c.plinetype);
    QvDbDatabasePtr read = readWith(bytes, services);
    QvDbObjectPtr polyline = read->idFromHandle(handle).safeOpenObject(kQvDbForRead);
    if (c.lightweight) {
      QvDbPolylinePtr light = QvDbPolylinePtr::cast(polyline.get());
      ASSERT_FALSE(light.isNull());
      ASSERT_EQ(light->vertexCount(), 3u);
      EXPECT_EQ(light->constantWidth(), 2.5);
      EXPECT_EQ(light->bulgeOfVertex(1), 0.5);
      EXPECT_EQ(light->vertexIdentifierOf(0), 7);
      // The vertices went with the heavy polyline.
      int vertices = 0;
      QvDbBlockTableRecordPtr model(read->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
      for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
        vertices += QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get()).isNull() ? 0 : 1;
      EXPECT_EQ(vertices, 0);
      light.release();
      polyline.release();
      model.release();
      // Saved again, the drawing holds the lightweight polyline alone.
      std::vector<std::uint8_t> again = kwriteBytes(*read, 23);
      std::string check;
      EXPECT_EQ(kwriteToolkitCheck(again, "kwrite_plinetype.dwg", &check), 0) << check;
    } else {
      QvDb2dPolylinePtr heavy = QvDb2dPolylinePtr::cast(polyline.get());
      ASSERT_FALSE(heavy.isNull());
      std::vector<std::int32_t> identifiers;
      for (QvDbObjectIteratorPtr it = heavy->iterateVertices(); !it->done(); it->step()) {
        QvDb2dVertexPtr vertex = QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get());
        identifiers.push_back(vertex->identifier());
        EXPECT_TRUE(vertex->extensionDictionary().isNull());  // the round-trip record is gone
      }
      EXPECT_EQ(identifiers, (std::vector<std::int32_t>{7, 0, 0}));
    }
  }
}

TEST_F(KwritePolylineRoundTripTest, IdentifiersTravelThroughR2000InTheRoundTripRecord) {
  kwriteBuild();
  QvDbPolylinePtr light = QvDbPolyline::newInstance();
  const QvDbHandle handle = add(light.get()).handle();
  for (unsigned i = 0; i < 3; ++i) light->insertVertex(i, QvGePoint2d(i, 0), 0, -1, -1, std::int32_t(i + 5));
  light->closeObject();
  light.release();
  for (const bool roundTrip : {false, true}) {  // a save with the record leaves it in the drawing
    SCOPED_TRACE(roundTrip);
    QvStaticRxObject<QvDbHostAppServices> services;
    services.writeSAVEROUNDTRIP(roundTrip);
    database_->databaseImpl()->hostServices = &services;
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    database_->databaseImpl()->hostServices = nullptr;
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_identifiers.dwg"), &dump), 0) << dump;
    EXPECT_EQ(dump.find("\"VERTEXIDENTIFIER\"") != std::string::npos, roundTrip);
    QvDbDatabasePtr read = loaderRead(bytes, false);
    QvDbPolylinePtr back(read->idFromHandle(handle).safeOpenObject(kQvDbForRead));
    ASSERT_EQ(back->vertexCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(back->vertexIdentifierOf(i), roundTrip ? std::int32_t(i + 5) : 0) << i;
    EXPECT_TRUE(back->extensionDictionary().isNull());  // the round-trip record is gone
  }
}
