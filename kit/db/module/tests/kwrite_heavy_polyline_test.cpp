// Heavy polylines built through the API reach the toolkit: an R2000 file holds a 2D polyline
// with widths and bulges, a closed 3D polyline, a polygon mesh and a polyface mesh with an
// invisible edge, each followed by its vertices and its sequence end; the toolkit's check of
// the file passes and the kit reads the 2D polyline's vertices back.
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "tests/support/test_scratch.h"

// Builds one drawing holding four kinds of heavy polyline and follows it along two paths: out to
// the toolkit as a text dump, and back through the kit's own loader. The fixture adds each owner
// to model space; the test then appends the vertices and closes the owners before saving. The dump
// is searched for entity counts and exact runs of group codes, while the loaded copy is checked
// through the handle kept from the start.
class KwriteHeavyPolylineTest : public KwriteTest {
 protected:
  // The model space record is held open for write only by the local pointer, which goes at return,
  // so the next call can open it again. The caller keeps its own pointer to the entity and goes on
  // filling it.
  QvDbObjectId add(QvDbEntity* entity) {
    QvDbBlockTableRecordPtr block(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    return block->appendEntity(entity);
  }
};

TEST_F(KwriteHeavyPolylineTest, HeavyPolylinesBuiltThroughTheApiReachTheToolkitAsR2000) {
  kwriteBuild();
  QvDb2dPolylinePtr flat = QvDb2dPolyline::newInstance();
  const QvDbObjectId flatId = add(flat.get());
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(10, 0, 0), QvGePoint3d(10, 5, 0)}) {
    QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
    vertex->assignPosition(point);
    vertex->assignWidths(2.5, 2.5);
    // Only the second vertex, (10, 0), gets the bulge, so the arc is the segment from there to
    // (10, 5). The exact comparison is sound because these whole numbers are held exactly.
    vertex->assignBulge(point.x == 10 && point.y == 0 ? 0.5 : 0);
    flat->appendVertexEntity(vertex.get());
  }
  QvDb3dPolylinePtr space = QvDb3dPolyline::newInstance();
  add(space.get());
  space->markClosed();
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(3, 4, 0), QvGePoint3d(3, 4, 12)}) {
    QvDb3dPolylineVertexPtr vertex = QvDb3dPolylineVertex::newInstance();
    vertex->assignPosition(point);
    space->appendVertexEntity(vertex.get());
  }
  QvDbPolygonMeshPtr grid = QvDbPolygonMesh::newInstance();
  add(grid.get());
  grid->assignRowCount(2);
  grid->assignColumnCount(2);
  for (int i = 0; i < 4; ++i) {
    QvDbPolygonMeshVertexPtr vertex = QvDbPolygonMeshVertex::newInstance();
    // Integer division and remainder lay out the 2 by 2 grid with the column running fastest: i =
    // 0 to 3 gives (0,0), (0,1), (1,0), (1,1).
    vertex->assignPosition(QvGePoint3d(i / 2, i % 2, 1));
    grid->appendMeshVertex(vertex.get());
  }
  QvDbPolyFaceMeshPtr faces = QvDbPolyFaceMesh::newInstance();
  add(faces.get());
  for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 0, 0), QvGePoint3d(1, 1, 0)}) {
    QvDbPolyFaceMeshVertexPtr vertex = QvDbPolyFaceMeshVertex::newInstance();
    vertex->assignPosition(point);
    faces->appendVertex(vertex.get());
  }
  QvDbFaceRecordPtr face = QvDbFaceRecord::newInstance();
  // Face records name vertices counting from 1, so slots 0 to 2 hold 1, 2, 3; the fourth slot is
  // left unset and shows as 0 in the dump.
  for (int i = 0; i < 3; ++i) face->setVertexAt(i, std::int16_t(i + 1));
  face->makeEdgeInvisibleAt(1);
  faces->appendFaceRecord(face.get());
  // This has to come before the save, as the three SEQEND entities counted below depend on it.
  for (QvDbEntity* closed : std::initializer_list<QvDbEntity*>{flat.get(), space.get(), grid.get(), faces.get()})
    closed->closeObject();  // each makes its sequence end
  flat.release();
  space.release();
  grid.release();
  faces.release();
  face.release();

  const std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_heavy.dwg", &check), 0) << check;
  std::string dump;
  // The dump opens the file by the name given to the check above, so the two names must agree.
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_heavy.dwg"), &dump), 0) << dump;
  std::size_t polylines = 0, vertices = 0, ends = 0;
  // The space ending the search text keeps a longer entity name from matching, and LWPOLYLINE does
  // not match because ENTITY must stand right before POLYLINE.
  for (std::size_t at = dump.find("ENTITY POLYLINE "); at != std::string::npos; at = dump.find("ENTITY POLYLINE ", at + 1))
    ++polylines;
  for (std::size_t at = dump.find("ENTITY VERTEX "); at != std::string::npos; at = dump.find("ENTITY VERTEX ", at + 1))
    ++vertices;
  for (std::size_t at = dump.find("ENTITY SEQEND "); at != std::string::npos; at = dump.find("ENTITY SEQEND ", at + 1))
    ++ends;
  // The toolkit shows a simple 2D polyline as a lightweight one holding its vertices.
  EXPECT_EQ(polylines, 3u);
  // The 3D polyline gives 3, the polygon mesh 4, and the polyface mesh 3 points plus its face
  // record, which is also a VERTEX.
  EXPECT_EQ(vertices, 3u + 4u + 4u);
  EXPECT_EQ(ends, 3u);
  EXPECT_NE(dump.find(" 90 3\n 10 0.000000000 0.000000000 2.500000000 2.500000000 0.000000000\n"
                      " 10 10.000000000 0.000000000 2.500000000 2.500000000 0.500000000\n"),
            std::string::npos)
      << "the 2D polyline's widths and bulge";
  // Flag 9 is 8 for a 3D polyline plus 1 for closed.
  EXPECT_NE(dump.find(" 70 9\n"), std::string::npos) << "the closed 3D polyline";
  EXPECT_NE(dump.find(" 70 16\n 71 2\n 72 2\n"), std::string::npos) << "the mesh's size";
  // A negative index hides the edge starting at that vertex: edge 1, counted from 0, turns the
  // second index into -2.
  EXPECT_NE(dump.find(" 70 128\n 71 1\n 72 -2\n 73 3\n 74 0\n"), std::string::npos) << "the face's invisible edge";

  std::vector<std::uint8_t> copy = bytes;
  QvDbDatabasePtr back = loaderRead(copy, false);
  // The handle is what the saved copy shares with the drawing built here, so it finds the same
  // polyline in the new database.
  QvDbObjectPtr opened = back->idFromHandle(flatId.handle()).openObject(kQvDbForRead);
  auto* polyline = dynamic_cast<QvDb2dPolyline*>(opened.get());
  ASSERT_NE(polyline, nullptr);
  int count = 0;
  for (QvDbObjectIteratorPtr it = polyline->iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr vertex = it->entity(kQvDbForRead);
    EXPECT_DOUBLE_EQ(static_cast<QvDb2dVertex*>(vertex.get())->endWidth(), 2.5);
    ++count;
  }
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(polyline->sequenceEndId().isNull());
}
