// Heavy polylines through the drawing kit: a 2D polyline of 10,000 vertices and a polyface mesh
// of 5,000 faces (a strip of 2,500 squares in two triangles each over 5,002 vertices) are built,
// written as an R2000 DWG and read back with audit; the program prints the time of each step
// and fails when the copy does not hold every vertex and face.
//   heavy_polyline_bench [OUT.dwg]      (default: a file in the temporary folder)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPolylineVertices = 10000;
constexpr int kStripColumns = 2501;  // 2,500 squares, 5,000 triangles
constexpr int kR2000 = 23;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QvDbBlockTableRecordPtr modelSpace(QvDbDatabase& database) {
  return QvDbBlockTableRecordPtr(database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
}

void addPolyline(QvDbBlockTableRecord& model) {
  QvDb2dPolylinePtr polyline = QvDb2dPolyline::newInstance();
  model.appendEntity(polyline.get());
  polyline->assignDefaultWidths(0.5, 0.5);
  for (int i = 0; i < kPolylineVertices; ++i) {
    QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
    vertex->assignPosition(QvGePoint3d(i, (i % 2) * 3.0, 0));
    vertex->assignWidths(0.5, 0.5);
    vertex->assignBulge(i % 3 == 0 ? 0.25 : 0.0);
    polyline->appendVertexEntity(vertex.get());
  }
}

void addMesh(QvDbBlockTableRecord& model) {
  QvDbPolyFaceMeshPtr mesh = QvDbPolyFaceMesh::newInstance();
  model.appendEntity(mesh.get());
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < kStripColumns; ++column) {
      QvDbPolyFaceMeshVertexPtr vertex = QvDbPolyFaceMeshVertex::newInstance();
      vertex->assignPosition(QvGePoint3d(column, row, 0.1 * (column % 7)));
      mesh->appendVertex(vertex.get());
    }
  auto index = [](int row, int column) { return std::int16_t(row * kStripColumns + column + 1); };
  for (int column = 0; column + 1 < kStripColumns; ++column)
    for (int half = 0; half < 2; ++half) {
      QvDbFaceRecordPtr face = QvDbFaceRecord::newInstance();
      face->setVertexAt(0, index(0, column));
      face->setVertexAt(1, index(1, column + 1));
      face->setVertexAt(2, half == 0 ? index(0, column + 1) : index(1, column));
      // The diagonal is an inner edge: invisible.
      face->makeEdgeInvisibleAt(0);
      mesh->appendFaceRecord(face.get());
    }
}

// The vertices of the 2D polylines and the faces of the polyface meshes in model space.
std::pair<int, int> countHeavyMembers(QvDbDatabase& database) {
  int vertices = 0;
  int faces = 0;
  QvDbBlockTableRecordPtr model = modelSpace(database);
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbObjectPtr entity = it->entity(kQvDbForRead);
    if (auto* polyline = dynamic_cast<QvDb2dPolyline*>(entity.get())) {
      for (QvDbObjectIteratorPtr v = polyline->iterateVertices(); !v->done(); v->step()) ++vertices;
    } else if (auto* mesh = dynamic_cast<QvDbPolyFaceMesh*>(entity.get())) {
      for (QvDbObjectIteratorPtr v = mesh->iterateVertices(); !v->done(); v->step())
        if (dynamic_cast<QvDbFaceRecord*>(v->entity(kQvDbForRead).get()) != nullptr) ++faces;
    }
  }
  return {vertices, faces};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "heavy_polyline_bench.dwg").string();
  try {
    QvKitHostSession session;
    session.start();
    auto start = Clock::now();
    QvDbDatabasePtr database = qvCreateDatabase(session.hostServices(), true, 0);
    {
      QvDbBlockTableRecordPtr model = modelSpace(*database);
      addPolyline(*model);
      addMesh(*model);
    }
    const double built = millisecondsSince(start);
    start = Clock::now();
    session.writeReplacing(*database, qvPathFromUtf8(output), kR2000);
    const double written = millisecondsSince(start);
    database.release();
    start = Clock::now();
    QvDbDatabasePtr copy = session.readAndAudit(qvPathFromUtf8(output));
    const auto [vertices, faces] = countHeavyMembers(*copy);
    const double read = millisecondsSince(start);
    copy.release();
    session.stop();
    std::printf("build %10.1f ms\nwrite %10.1f ms  (R2000, %ju bytes)\nread  %10.1f ms  (with audit)\n", built, written,
                std::uintmax_t(std::filesystem::file_size(output)), read);
    std::printf("total %10.1f ms\n", built + written + read);
    std::printf("read back: %d polyline vertices, %d mesh faces\n", vertices, faces);
    if (argc <= 1) std::filesystem::remove(output);
    return vertices == kPolylineVertices && faces == 2 * (kStripColumns - 1) ? 0 : 1;
  } catch (const QvError& error) {
    std::fprintf(stderr, "heavy_polyline_bench: %s\n", qvPathToUtf8(error.description()).c_str());
    return 1;
  }
}
