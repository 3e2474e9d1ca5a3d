// The explode sink: what each primitive an entity draws becomes, the traits the pieces take,
// model transforms carrying pieces into world coordinates, and the pieces that cannot be made
// (left out, reported once per explode).
#include <cmath>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyface_mesh.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class ExplodeSinkTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(&services_, true, 0);
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  // What was drawn into the sink so far, as pieces of class T (null for another class).
  template <class T>
  std::vector<QvSmartPtr<T>> taken(QvResultCode expected = eQvOk) {
    QvArray<QvRxObjectPtr> pieces;
    EXPECT_EQ(sink_.takePieces(pieces), expected);
    std::vector<QvSmartPtr<T>> out;
    for (const QvRxObjectPtr& piece : pieces) out.push_back(QvSmartPtr<T>::cast(piece.get()));
    return out;
  }
  static std::vector<QvGePoint3d> vertices2d(const QvDb2dPolyline& polyline) {
    std::vector<QvGePoint3d> out;
    for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step())
      out.push_back(QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get())->position());
    return out;
  }
  static void expectSame(const std::vector<QvGePoint3d>& got, const std::vector<QvGePoint3d>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].equalsWithin(want[i])) << i;
  }

  QvStaticRxObject<RecordingServices> services_;
  QvDbDatabasePtr database_;
  QvDbExplodeSink sink_;
};

TEST_F(ExplodeSinkTest, PolylinesBecomeLinesOrPlanarOrSpatialPolylines) {
  const QvGePoint3d two[] = {{0, 0, 0}, {3, 4, 0}};
  sink_.drawPolyline(2, two, nullptr, -1);
  auto lines = taken<QvDbLine>();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0]);
  EXPECT_TRUE(lines[0]->endPoint().equalsWithin({3, 4, 0}));

  // Closed by its last point, in the plane z = 2 walked clockwise: the plane's normal is
  // taken as +Z and the vertices keep their own x and y.
  const QvGePoint3d square[] = {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}, {0, 0, 2}};
  sink_.drawPolyline(5, square, nullptr, -1);
  auto flat = taken<QvDb2dPolyline>();
  ASSERT_TRUE(flat.at(0));
  EXPECT_TRUE(flat[0]->isClosedCurve());
  EXPECT_TRUE(flat[0]->normal().equalsWithin({0, 0, 1}));
  EXPECT_NEAR(flat[0]->elevation(), 2.0, 1e-12);
  expectSame(vertices2d(*flat[0]), {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});

  // Upright in the plane x = 5: the vertices lie at z = 0 of that plane and map back.
  const QvGePoint3d upright[] = {{5, 0, 0}, {5, 2, 0}, {5, 2, 3}};
  sink_.drawPolyline(3, upright, nullptr, -1);
  auto tilted = taken<QvDb2dPolyline>();
  ASSERT_TRUE(tilted.at(0));
  EXPECT_FALSE(tilted[0]->isClosedCurve());
  EXPECT_TRUE(tilted[0]->normal().isParallelWith({1, 0, 0}));
  const QvGeTransform3d back = QvGeTransform3d::planeToWorld(tilted[0]->normal());
  std::vector<QvGePoint3d> world;
  for (const QvGePoint3d& at : vertices2d(*tilted[0])) {
    EXPECT_EQ(at.z, 0.0);
    world.push_back(QvGePoint3d(at.x, at.y, tilted[0]->elevation()).applyTransform(back));
  }
  expectSame(world, std::vector<QvGePoint3d>(upright, upright + 3));

  const QvGePoint3d skew[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  sink_.drawPolyline(4, skew, nullptr, -1);
  auto spatial = taken<QvDb3dPolyline>();
  ASSERT_TRUE(spatial.at(0));

  // Points that are not finite make nothing: left out and counted.
  const double nan = std::nan("");
  const QvGePoint3d broken[] = {{0, 0, 0}, {nan, 1, 0}, {1, HUGE_VAL, 0}, {2, 2, nan}};
  sink_.drawPolyline(4, broken, nullptr, -1);
  sink_.drawPolyline(2, broken + 1, nullptr, -1);
  sink_.drawPolygon(3, broken);
  sink_.drawCircle(broken[1], 1, {0, 0, 1});
  sink_.drawArc({0, 0, 0}, nan, {0, 0, 1}, {1, 0, 0}, 1, 0);
  EXPECT_EQ(sink_.droppedCount(), 5);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());

  const QvGePoint3d one[] = {{1, 1, 1}};
  sink_.drawPolyline(1, one, nullptr, -1);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());
}

TEST_F(ExplodeSinkTest, SmallPolygonsBecomeSolidsWithCrossedCorners) {
  const QvGePoint3d quad[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  struct Case {
    int count;
    std::vector<QvGePoint3d> corners;
  } cases[] = {
      {3, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 0}}},
      {4, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}}},
  };
  for (const Case& c : cases) {
    sink_.drawPolygon(c.count, quad);
    auto solids = taken<QvDbSolid>();
    ASSERT_TRUE(solids.at(0)) << c.count;
    std::vector<QvGePoint3d> corners;
    for (unsigned i = 0; i < 4; ++i) corners.push_back(solids[0]->pointAt(i));
    expectSame(corners, c.corners);
    EXPECT_TRUE(solids[0]->normal().equalsWithin({0, 0, 1}));
  }
}

TEST_F(ExplodeSinkTest, ArcsRunCounterClockwiseWhateverTheSweep) {
  struct Case {
    QvGeVector3d start;
    double sweep, from, to;
  } cases[] = {
      {{1, 0, 0}, 90 * kDegree, 0, 90 * kDegree},
      {{1, 0, 0}, -90 * kDegree, 270 * kDegree, 0},
      {{0, 1, 0}, 180 * kDegree, 90 * kDegree, 270 * kDegree},
  };
  for (const Case& c : cases) {
    sink_.drawArc({1, 1, 0}, 2, {0, 0, 1}, c.start, c.sweep, 0);
    auto arcs = taken<QvDbArc>();
    ASSERT_TRUE(arcs.at(0));
    EXPECT_NEAR(arcs[0]->startAngle(), c.from, 1e-9) << c.sweep;
    EXPECT_NEAR(arcs[0]->endAngle(), c.to, 1e-9) << c.sweep;
    EXPECT_NEAR(arcs[0]->radius(), 2, 1e-12);
  }
  // Through three points: the arc keeps its end points.
  sink_.drawArc3Points({2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, 0);
  auto through = taken<QvDbArc>();
  ASSERT_TRUE(through.at(0));
  EXPECT_NEAR(through[0]->startAngle(), 0, 1e-9);
  EXPECT_NEAR(through[0]->endAngle(), 180 * kDegree, 1e-9);
}

TEST_F(ExplodeSinkTest, PiecesTakeTheTraitsAndTransformsInForce) {
  QvSmartPtr<QvDbLine> placed = QvDbLine::newInstance();
  database_->addObject(placed.get());
  placed->applyDatabaseDefaults(database_.get());
  const QvDbObjectId layer = placed->layerId();
  ASSERT_FALSE(layer.isNull());
  sink_.setLayer(layer.stub());
  sink_.setColorIndex(3);
  sink_.setThickness(0.5);
  sink_.pushModelTransform(QvGeTransform3d::translation({10, 0, 0}));
  sink_.drawCircle({1, 0, 0}, 2, {0, 0, 1});
  sink_.popModelTransform();
  sink_.drawCircle({1, 0, 0}, 2, {0, 0, 1});
  auto circles = taken<QvDbCircle>();
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_TRUE(circles[0]->center().equalsWithin({11, 0, 0}));
  EXPECT_TRUE(circles[1]->center().equalsWithin({1, 0, 0}));
  for (const auto& circle : circles) {
    EXPECT_EQ(circle->colorIndex(), 3);
    EXPECT_EQ(circle->layerId(), layer);
    EXPECT_EQ(circle->thickness(), 0.5);
  }
}

TEST_F(ExplodeSinkTest, MeshesBecomePolygonMeshesUpToTheirSixteenBitSize) {
  const QvGePoint3d grid[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {0, 1, 0}, {1, 1, 2}, {2, 1, 0}};
  sink_.pushModelTransform(QvGeTransform3d::translation({0, 0, 5}));
  sink_.drawMesh(2, 3, grid, nullptr, nullptr, nullptr);
  auto meshes = taken<QvDbPolygonMesh>();
  ASSERT_TRUE(meshes.at(0));
  EXPECT_EQ(meshes[0]->rowCount(), 2);
  EXPECT_EQ(meshes[0]->columnCount(), 3);
  std::vector<QvGePoint3d> at;
  for (QvDbObjectIteratorPtr it = meshes[0]->iterateVertices(); !it->done(); it->step())
    at.push_back(QvSmartPtr<QvDbPolygonMeshVertex>::cast(it->entity(kQvDbForRead).get())->position());
  std::vector<QvGePoint3d> want(grid, grid + 6);
  for (QvGePoint3d& point : want) point.z += 5;
  expectSame(at, want);

  // Sizes a mesh cannot hold leave nothing behind, counted.
  sink_.drawMesh(0x7fff, 1, grid, nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 1);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());
}

// Faces of three or four vertices become face records; what a face record cannot hold, and a
// face list running past its end, are left out and counted.
TEST_F(ExplodeSinkTest, ShellsBecomePolyfaceMeshesOfTheirSmallFaces) {
  const QvGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  const std::int32_t faces[] = {4, 0, 1, 2, 3, 3, 1, 4, 2, 5, 0, 1, 4, 2, 3, 3, 0, 1, 9, -3, 0, 1, 2, 3, 0, 1};
  sink_.drawShell(5, corners, std::int32_t(std::size(faces)), faces, nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 4);
  auto meshes = taken<QvDbPolyFaceMesh>();
  ASSERT_TRUE(meshes.at(0));
  std::vector<std::vector<int>> records;
  int vertexCount = 0;
  for (QvDbObjectIteratorPtr it = meshes[0]->iterateVertices(); !it->done(); it->step()) {
    auto face = QvSmartPtr<QvDbFaceRecord>::cast(it->entity(kQvDbForRead).get());
    if (!face) {
      ++vertexCount;
      continue;
    }
    records.push_back({});
    for (int place = 0; place < 4; ++place) records.back().push_back(face->vertexAt(place));
  }
  EXPECT_EQ(vertexCount, 5);
  EXPECT_EQ(records, (std::vector<std::vector<int>>{{1, 2, 3, 4}, {2, 5, 3, 0}}));

  const std::int32_t hostile[] = {2147483647, 0, 1, 2};
  sink_.drawShell(3, corners, 4, hostile, nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 1);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());
}

// A circle under a non-uniform scale has no circle to become: it is left out, and the explode
// says so once, however many were lost.
TEST_F(ExplodeSinkTest, PiecesThatCannotBeCarriedAreLeftOutAndReportedOnce) {
  QvSmartPtr<QvDbLine> source = QvDbLine::newInstance();
  database_->addObject(source.get());
  sink_.pushModelTransform(QvGeTransform3d::scaling(2, 1, 1));
  sink_.drawCircle({0, 0, 0}, 1, {0, 0, 1});
  sink_.drawCircle({5, 0, 0}, 1, {0, 0, 1});
  const QvGePoint3d two[] = {{0, 0, 0}, {1, 1, 0}};
  sink_.drawPolyline(2, two, nullptr, -1);
  EXPECT_EQ(sink_.droppedCount(), 2);
  QvArray<QvRxObjectPtr> pieces;
  EXPECT_EQ(sink_.takePieces(pieces, source.get()), eQvOk);
  ASSERT_EQ(pieces.length(), 1);
  EXPECT_TRUE(QvSmartPtr<QvDbLine>::cast(pieces[0].get())->endPoint().equalsWithin({2, 1, 0}));
  EXPECT_EQ(services_.warnings.size(), 1u);
}

// Entities without an explode of their own come apart into what they draw.
TEST_F(ExplodeSinkTest, EntitiesExplodeIntoWhatTheyDraw) {
  QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
  database_->addObject(ellipse.get());
  ellipse->applyDatabaseDefaults(database_.get());
  ellipse->set({1, 2, 0}, {0, 0, 1}, {4, 0, 0}, 0.5);
  ellipse->assignColorIndex(5);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(ellipse->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 1);
  auto outline = QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get());
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->colorIndex(), 5);
  for (const QvGePoint3d& at : vertices2d(*outline)) {
    const double u = (at.x - 1) / 4, v = (at.y - 2) / 2;
    EXPECT_NEAR(u * u + v * v, 1.0, 1e-6);
  }
}

}  // namespace
