// Sub-division meshes of the corpus samples re-saved as R2000: each sample's two meshes, read
// as meshes from R14 and R2000 proxies and from the 2004, 2007 and 2010 records, reach the copy
// under their own class with graphics the toolkit accepts, and read back holding the same
// mesh data as r2000-sample's.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/kwrite_recorded_graphics.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/modeler/sub_d_mesh.h"

namespace {

// The mesh data of each mesh in model space, as the text of its DXF groups.
std::vector<std::string> kwriteMeshGroups(QvDbDatabase& database) {
  std::vector<std::string> meshes;
  for (const QvDbEntityPtr& entity : kwriteModelEntities(database)) {
    const QvDbSubDMeshPtr mesh = QvDbSubDMeshPtr::cast(entity.get());
    if (mesh.isNull()) continue;
    MarkerDxfFiler filer;
    mesh->meshImpl()->writeDxf(&filer, nullptr);
    std::ostringstream text;
    text.precision(17);
    for (const RecordedItem& item : filer.items)
      text << item.code << ' ' << item.integer << ' ' << item.real << ' ' << item.point.x << ' ' << item.point.y << ' '
           << item.point.z << '\n';
    meshes.push_back(text.str());
  }
  return meshes;
}

std::size_t kwriteMeshRecordCount(const std::string& dump, const std::string& type) {
  return kwriteRecords(dump, "ENTITY " + type + " ").size();
}

class KwriteMeshTest : public KwriteTest {};

TEST_F(KwriteMeshTest, SampleMeshesReachTheR2000CopyUnderTheirOwnClass) {
  const std::vector<std::string> expected = [&] {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
    QvDbDatabasePtr database = loaderRead(bytes, false);
    return kwriteMeshGroups(*database);
  }();
  ASSERT_EQ(expected.size(), 2u);
  std::string original;
  ASSERT_EQ(kwriteRunHctdump("'" + std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg'", &original), 0);
  const std::size_t proxiesBefore = kwriteMeshRecordCount(original, "ACAD_PROXY_ENTITY");
  for (const char* sample : {"r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg", "r2007-sample.dwg",
                             "r2010-sample.dwg"}) {
    SCOPED_TRACE(sample);
    std::vector<std::string> readBack;
    const std::string copy = kwriteResaved(sample, 23, std::string("kwrite_mesh_") + sample,
                                           [&](std::vector<std::uint8_t>& written) {
                                             QvDbDatabasePtr again = loaderRead(written, false);
                                             readBack = kwriteMeshGroups(*again);
                                           });
    std::string checked;
    EXPECT_EQ(kwriteRunHctdump("--check '" + copy + "'", &checked), 0) << checked;
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump("'" + copy + "'", &dump), 0);
    EXPECT_EQ(kwriteMeshRecordCount(dump, "MESH"), 2u);
    EXPECT_EQ(kwriteMeshRecordCount(dump, "ACAD_PROXY_ENTITY"), proxiesBefore);
    EXPECT_EQ(readBack, expected);
  }
}

// A mesh made through the API keeps no graphics of a file: the copy carries its wire form,
// recorded, a segment per control edge, and the toolkit draws it.
TEST_F(KwriteMeshTest, AMeshWithoutStoredGraphicsCarriesItsRecordedWireForm) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
    mesh->applyDatabaseDefaults(database.get());
    QvDbSubDMeshImpl& impl = *mesh->meshImpl();
    for (int i = 0; i < 8; ++i) impl.vertices.emplace_back(double(i & 1) * 4, double((i >> 1) & 1) * 4, double(i >> 2) * 4);
    impl.faceList = {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
    impl.edges = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    impl.creases.assign(12, 0.0);
    QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(mesh.get());
  }
  // A text DXF file of 2010 reads back the same mesh.
  {
    std::vector<std::uint8_t> text = kwriteDxfBytes(*database, 29);
    QvDbDatabasePtr fromDxf = loaderRead(text, false);
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*fromDxf);
    ASSERT_EQ(entities.size(), 1u);
    const QvDbSubDMeshPtr mesh = QvDbSubDMeshPtr::cast(entities[0].get());
    ASSERT_FALSE(mesh.isNull());
    EXPECT_EQ(mesh->faceCount(), 6);
    EXPECT_EQ(mesh->vertices()[7], QvGePoint3d(4, 4, 4));
  }
  std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_mesh_api.dwg", &out), 0) << out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump("'" + kwriteSaved(copy, "kwrite_mesh_api_dump.dwg") + "'", &dump), 0) << dump;
  EXPECT_EQ(kwriteMeshRecordCount(dump, "MESH"), 1u) << dump;
  EXPECT_NE(dump.find("CLASS \"MESH\""), std::string::npos);
  QvDbDatabasePtr read = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
  ASSERT_EQ(entities.size(), 1u);
  const QvDbSubDMeshPtr mesh = QvDbSubDMeshPtr::cast(entities[0].get());
  ASSERT_FALSE(mesh.isNull());
  EXPECT_EQ(mesh->faceCount(), 6);
  EXPECT_EQ(mesh->meshImpl()->edges.size(), 24u);
  EXPECT_EQ(kwriteRecordedCalls(*mesh, "polyline"), 12 + 8) << "the control edges and a dot at each vertex";
  std::string drawn;
  ASSERT_EQ(kwriteRunTool("hctdraw", "'" + kwriteSaved(copy, "kwrite_mesh_api_drawn.dwg") + "'", &drawn), 0) << drawn;
  EXPECT_GE(kwriteDrawnPoints(drawn).size(), 12u) << drawn;
}

// The loader seed scripts/make_mesh_seed.py writes through ezdxf: a cube at level 0 with a
// creased edge and a pyramid at level 2; both go on into an R2000 copy, the pyramid drawing its
// subdivided edges there.
TEST_F(KwriteMeshTest, MeshesWrittenByEzdxfReadAndResave) {
  std::ifstream in(std::string(testSourceDir()) + "/kit/db/module/fuzz/dxf_seeds/r2010-meshes.dxf", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  QvDbDatabasePtr read = loaderRead(bytes, false);
  std::vector<std::uint8_t> copy;
  {
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
    ASSERT_EQ(entities.size(), 2u);
    const QvDbSubDMeshPtr cube = QvDbSubDMeshPtr::cast(entities[0].get());
    const QvDbSubDMeshPtr pyramid = QvDbSubDMeshPtr::cast(entities[1].get());
    ASSERT_TRUE(cube && pyramid);
    EXPECT_EQ(cube->faceCount(), 6);
    EXPECT_EQ(cube->smoothnessLevel(), 0);
    EXPECT_EQ(cube->meshImpl()->creases.front(), -1.0);
    EXPECT_EQ(pyramid->faceCount(), 5);
    EXPECT_EQ(pyramid->smoothnessLevel(), 2);
    EXPECT_TRUE(pyramid->meshImpl()->blendCrease);
  }
  copy = kwriteBytes(*read, 23);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(copy, "kwrite_mesh_ezdxf.dwg", &out), 0) << out;
  QvDbDatabasePtr again = loaderRead(copy, false);
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*again);
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(kwriteRecordedCalls(*entities[0], "polyline"), 12 + 8);  // edges and vertex dots
  // Two steps halve each of the eight control edges twice.
  EXPECT_EQ(kwriteRecordedCalls(*entities[1], "polyline"), 8 * 4);
}

// A mesh above the levels a mesh is drawn at is drawn at the most: a file older than the class,
// which holds it by the graphics it draws, keeps it so and tells it; a file of 2010, which holds
// the mesh itself, keeps it untold, as an older file keeps one of level 4.
TEST_F(KwriteMeshTest, AMeshAboveTheDrawnLevelsIsDrawnAtTheMostInAnOlderFileAndTold) {
  const struct {
    const char* what;
    std::uint8_t level;
    int version;
    bool told;
  } cases[] = {
      {"level 5 as R2000", 5, kQvDwgVersionR2000, true},
      {"level 200 as R2004", 200, kQvDwgVersionR2004, true},
      {"level 4 as R2000", 4, kQvDwgVersionR2000, false},
      {"level 5 as 2010", 5, kQvDwgVersionR2010, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvStaticRxObject<RecordingServices> services;
    QvDbDatabasePtr database = kwriteNewDrawing(&services);
    QvDbObjectId id;
    {
      QvDbSubDMeshPtr mesh = QvDbSubDMesh::newInstance();
      mesh->applyDatabaseDefaults(database.get());
      QvDbSubDMeshImpl& impl = *mesh->meshImpl();
      for (int i = 0; i < 4; ++i) impl.vertices.emplace_back(double(i & 1) * 4, double(i >> 1) * 4, 0.0);
      impl.faceList = {4, 0, 1, 3, 2};
      impl.level = c.level;
      QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
      id = model->appendEntity(mesh.get());
    }
    std::vector<std::uint8_t> bytes = kwriteBytes(*database, c.version);
    const std::u16string told =
        u"MESH " + qvText(qvHandleHexText(id.handle())) +
        u": it is drawn at a lower smoothing level than it asks: 4 is the most";
    EXPECT_EQ(services.warnings, c.told ? std::vector<std::u16string>{told} : std::vector<std::u16string>{});
    EXPECT_FALSE(id.isErased()) << "the drawing keeps it";
    QvDbDatabasePtr read = loaderRead(bytes, false);
    EXPECT_EQ(kwriteModelEntities(*read).size(), 1u);
  }
}

}  // namespace
