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
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/gi/drawable_overrule.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/rx_messages.h"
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
  QvGiDrawObjectForExplode sink_;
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

// A thick arc stays an arc of that thickness (its extrusion is the thickness along its normal);
// an arc reaching the sink with another extrusion is broken down into the walls it sweeps.
TEST_F(ExplodeSinkTest, AThickArcKeepsItsThicknessAndAnotherExtrusionSweepsWalls) {
  sink_.setThickness(0.5);
  sink_.drawArc({0, 0, 0}, 2, {0, 0, 1}, {1, 0, 0}, kPi, 0);
  auto thick = taken<QvDbArc>();
  ASSERT_TRUE(thick.at(0));
  EXPECT_EQ(thick.size(), 1u);
  EXPECT_EQ(thick[0]->thickness(), 0.5);
  const QvGeVector3d slanted(1, 0, 1);
  sink_.onArc({0, 0, 0}, 2, {0, 0, 1}, {1, 0, 0}, kPi, 0, &slanted);
  auto walls = taken<QvDbPolygonMesh>();
  ASSERT_TRUE(walls.at(0));
  EXPECT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0]->columnCount(), 2);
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
  const std::vector<QvGePoint3d> column(0x7fff);
  sink_.drawMesh(0x7fff, 1, column.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 1);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());
}

// Faces of three or four vertices become face records; a larger face its convex pieces, the
// edges of the cut invisible (negative); a face naming a vertex the shell has not (with its
// hole), and a face list running past its end, are left out and counted.
TEST_F(ExplodeSinkTest, ShellsBecomePolyfaceMeshesOfTheirFaces) {
  const QvGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  const std::int32_t faces[] = {4, 0, 1, 2, 3, 3, 1, 4, 2, 5, 0, 1, 4, 2, 3, 3, 0, 1, 9, -3, 0, 1, 2, 3, 0, 1};
  sink_.drawShell(5, corners, std::int32_t(std::size(faces)), faces, nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 2);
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
  // The five-cornered face 0 1 4 2 3 is cut at its straight corner 1 along 1-2.
  EXPECT_EQ(records,
            (std::vector<std::vector<int>>{{1, 2, 3, 4}, {2, 5, 3, 0}, {-2, 3, 4, 1}, {-3, 2, 5, 0}}));

  const std::int32_t hostile[] = {2147483647, 0, 1, 2};
  sink_.drawShell(3, corners, 4, hostile, nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 1);
  EXPECT_TRUE(taken<QvDbEntity>(eQvCannotExplode).empty());
}

// Under a non-uniform scale a circle has no circle to become, nor a lightweight polyline a
// copy: they run down the conveyor and come out as what it makes of them (the ellipse's
// samples, the polyline's runs and arcs); a polyline keeps its carried points. What is left out
// (meshes too large) the explode reports once, however many were lost.
TEST_F(ExplodeSinkTest, PiecesUnderANonUniformScaleComeOutAndLossesAreReportedOnce) {
  QvSmartPtr<QvDbLine> source = QvDbLine::newInstance();
  database_->addObject(source.get());
  sink_.pushModelTransform(QvGeTransform3d::scaling(2, 1, 1));
  sink_.drawCircle({0, 0, 0}, 1, {0, 0, 1});
  const QvGePoint3d square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  sink_.drawPolyline(4, square, nullptr, -1);
  QvSmartPtr<QvDbPolyline> outline = QvDbPolyline::newInstance();
  outline->insertVertex(0u, QvGePoint2d(0, 0));
  outline->insertVertex(1u, QvGePoint2d(1, 0), 1.0);
  outline->insertVertex(2u, QvGePoint2d(1, 2));
  QvGiDrawable::dispatchDrawWorld(*outline, &sink_);
  sink_.popModelTransform();
  const std::vector<QvGePoint3d> column(0x7fff);
  sink_.drawMesh(0x7fff, 1, column.data(), nullptr, nullptr, nullptr);
  sink_.drawMesh(1, 0x7fff, column.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(sink_.droppedCount(), 2);
  QvArray<QvRxObjectPtr> pieces;
  EXPECT_EQ(sink_.takePieces(pieces, source.get()), eQvOk);
  EXPECT_EQ(services_.warnings.size(), 1u);
  ASSERT_GE(pieces.length(), 3);
  // The circle: a closed polyline through (2, 0) and (0, 1), within the deviation of the ellipse.
  auto ellipse = QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get());
  ASSERT_TRUE(ellipse);
  EXPECT_TRUE(ellipse->isClosedCurve());
  double widest = 0, highest = 0;
  for (const QvGePoint3d& p : vertices2d(*ellipse)) {
    widest = std::max(widest, std::abs(p.x));
    highest = std::max(highest, std::abs(p.y));
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 2e-3);
  }
  EXPECT_NEAR(widest, 2.0, 1e-3);
  EXPECT_NEAR(highest, 1.0, 1e-3);
  auto square2d = QvSmartPtr<QvDb2dPolyline>::cast(pieces[1].get());
  ASSERT_TRUE(square2d);
  expectSame(vertices2d(*square2d), {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  // The lightweight polyline: its line and its arc (now elliptical), the arc's end on the
  // scaled last vertex (2, 2).
  bool reachesTop = false;
  for (int i = 2; i < pieces.length(); ++i) {
    EXPECT_FALSE(QvSmartPtr<QvDbPolyline>::cast(pieces[i].get())) << "a copy the scale cannot carry";
    std::vector<QvGePoint3d> points;
    if (auto line = QvSmartPtr<QvDbLine>::cast(pieces[i].get())) points = {line->startPoint(), line->endPoint()};
    if (auto run = QvSmartPtr<QvDb2dPolyline>::cast(pieces[i].get())) points = vertices2d(*run);
    ASSERT_FALSE(points.empty()) << i;
    for (const QvGePoint3d& p : points) reachesTop = reachesTop || p.equalsWithin({2, 2, 0});
  }
  EXPECT_TRUE(reachesTop);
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

// An explode keeps what lies on a layer that is off and frozen, and tells drawables it draws
// them for an explode.
TEST_F(ExplodeSinkTest, GeometryOnLayersThatAreOffOrFrozenIsExploded) {
  QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
  database_->addObject(ellipse.get());
  ellipse->applyDatabaseDefaults(database_.get());
  ellipse->set({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
  {
    QvSmartPtr<QvDbLayerTableRecord> layer(ellipse->layerId().openObject(kQvDbForWrite));
    ASSERT_TRUE(layer);
    layer->setIsFrozen(true);
    layer->setIsOff(true);
  }
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(sink_.explodeEntity(*ellipse, pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 1);
  EXPECT_TRUE(QvSmartPtr<QvDb2dPolyline>::cast(pieces[0].get()));
  EXPECT_EQ(sink_.regenerationKind(), kQvGiRegenExplode);
}

// A finished object is kept as it is; a drawable that is no database object is refused.
class LooseDrawable : public QvGiDrawable {
 public:
  void addReference() override {}
  void releaseReference() override {}
  bool isResident() const override { return false; }
  QvDbStub* drawableId() const override { return nullptr; }
  void setGraphicsCache(QvGsNode*) override {}
  QvGsNode* graphicsCache() const override { return nullptr; }
  std::uint32_t setDrawTraits(QvGiDrawableTraits*) const override { return 0; }
  bool drawWorld(QvGiWorldDraw*) const override { return true; }
  void drawViewport(QvGiViewportDraw*) const override {}
};

TEST_F(ExplodeSinkTest, AddedObjectsAreKeptAsTheyAreAndOthersRefused) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignColorIndex(6);
  sink_.setColorIndex(2);
  sink_.addObject(line.get());
  auto lines = taken<QvDbLine>();
  ASSERT_TRUE(lines.at(0));
  EXPECT_EQ(lines[0]->colorIndex(), 6);
  const LooseDrawable loose;
  EXPECT_EQ(qvCodeThrownBy([&] { sink_.addObject(&loose); }), eQvNotThatKindOfClass);
}

// While overruling is on, a drawing overrule of the entity's class draws in its place: a line
// overruled to draw a circle explodes into that circle.
class CircleInstead : public QvStaticRxObject<QvGiDrawableOverrule> {
 public:
  bool drawWorld(const QvGiDrawable&, QvGiWorldDraw* draw) override {
    draw->geometry().drawCircle({1, 1, 0}, 2, {0, 0, 1});
    return true;
  }
};

TEST_F(ExplodeSinkTest, ADrawingOverruleDrawsInTheEntitysPlace) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  database_->addObject(line.get());
  line->applyDatabaseDefaults(database_.get());
  line->assignStartPoint({0, 0, 0});
  line->assignEndPoint({5, 0, 0});
  CircleInstead overrule;
  qvGiAddDrawableOverrule(QvDbLine::staticClass(), &overrule);
  const auto explode = [&] {
    QvArray<QvRxObjectPtr> pieces;
    EXPECT_EQ(sink_.explodeEntity(*line, pieces), eQvOk);
    return pieces.length() == 1 ? pieces[0] : QvRxObjectPtr();
  };
  EXPECT_TRUE(QvSmartPtr<QvDbLine>::cast(explode().get())) << "overruling off: the line itself";
  qvGiSetOverruling(true);
  const QvRxObjectPtr piece = explode();
  qvGiSetOverruling(false);
  qvGiRemoveDrawableOverrule(QvDbLine::staticClass(), &overrule);
  auto circle = QvSmartPtr<QvDbCircle>::cast(piece.get());
  ASSERT_TRUE(circle);
  EXPECT_DOUBLE_EQ(circle->radius(), 2.0);
}

// The face records of the first polyface mesh drawn, each as its four signed places.
std::vector<std::vector<int>> faceRecordsOf(const QvDbPolyFaceMesh& mesh, std::vector<QvSmartPtr<QvDbFaceRecord>>* out = nullptr) {
  std::vector<std::vector<int>> records;
  for (QvDbObjectIteratorPtr it = mesh.iterateVertices(); !it->done(); it->step()) {
    auto face = QvSmartPtr<QvDbFaceRecord>::cast(it->entity(kQvDbForRead).get());
    if (!face) continue;
    if (out != nullptr) out->push_back(face);
    records.push_back({});
    for (int place = 0; place < 4; ++place) records.back().push_back(face->vertexAt(place));
  }
  return records;
}

// A polygon of six points becomes a polyface mesh whose records cover it exactly: its own
// edges visible, the cuts invisible.
TEST_F(ExplodeSinkTest, LargePolygonsBecomePolyfaceMeshes) {
  const QvGePoint3d hexagon[] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}};
  sink_.drawPolygon(6, hexagon);
  auto meshes = taken<QvDbPolyFaceMesh>();
  ASSERT_TRUE(meshes.at(0));
  double area = 0;
  int visible = 0;
  for (const auto& record : faceRecordsOf(*meshes[0])) {
    std::vector<QvGePoint3d> at;
    for (int place = 0; place < 4 && record[std::size_t(place)] != 0; ++place) {
      at.push_back(hexagon[std::abs(record[std::size_t(place)]) - 1]);
      visible += record[std::size_t(place)] > 0;
    }
    for (std::size_t k = 1; k + 1 < at.size(); ++k) area += (at[k] - at[0]).cross(at[k + 1] - at[0]).z / 2;
  }
  EXPECT_NEAR(area, 4.0, 1e-12) << "the notched hexagon's area, every record turning its way";
  EXPECT_EQ(visible, 6) << "each edge of the polygon once";
}

// The shell's edge and face data reach the records: an invisible edge stays invisible, a face
// takes its colour; a mesh with face data becomes a polyface mesh of its quads.
TEST_F(ExplodeSinkTest, FaceAndEdgeDataReachTheFaceRecords) {
  const QvGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  const std::int32_t faces[] = {4, 0, 1, 2, 3, 3, 1, 4, 2};
  const std::uint8_t edgeVisibility[] = {1, 0, 1, 1, 1, 1, 1};
  const std::uint16_t colors[] = {3, 5};
  QvGiEdgeAttributes edges;
  edges.visibility = edgeVisibility;
  QvGiFaceAttributes faceData;
  faceData.colors = colors;
  sink_.drawShell(5, corners, 9, faces, &edges, &faceData, nullptr);
  auto meshes = taken<QvDbPolyFaceMesh>();
  ASSERT_TRUE(meshes.at(0));
  std::vector<QvSmartPtr<QvDbFaceRecord>> records;
  EXPECT_EQ(faceRecordsOf(*meshes[0], &records), (std::vector<std::vector<int>>{{1, -2, 3, 4}, {2, 5, 3, 0}}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->colorIndex(), 3);
  EXPECT_EQ(records[1]->colorIndex(), 5);

  const std::uint8_t shown[] = {1, 0};
  QvGiFaceAttributes meshData;
  meshData.colors = colors;
  meshData.visibility = shown;
  const QvGePoint3d grid[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  sink_.drawMesh(2, 3, grid, nullptr, &meshData, nullptr);
  auto faced = taken<QvDbPolyFaceMesh>();
  ASSERT_TRUE(faced.at(0));
  records.clear();
  EXPECT_EQ(faceRecordsOf(*faced[0], &records), (std::vector<std::vector<int>>{{1, 2, 5, 4}, {2, 3, 6, 5}}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->colorIndex(), 5);
  EXPECT_EQ(records[0]->visibility(), 0);
  EXPECT_EQ(records[1]->visibility(), 1) << "a visibility other than 1 hides the face";
}

// Curves without an entity of their own are sampled within the deviation in force.
TEST_F(ExplodeSinkTest, CurvesAreSampledWithinTheDeviationInForce) {
  const QvGeEllipArc3d ellipse(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0), 10.0, 5.0);
  auto vertexCount = [&](double deviation) {
    sink_.setDeviation(deviation);
    sink_.drawEllipArc(ellipse, nullptr, 0);
    auto polylines = taken<QvDb2dPolyline>();
    EXPECT_TRUE(polylines.at(0));
    return polylines.at(0) ? vertices2d(*polylines[0]).size() : 0u;
  };
  const std::size_t coarse = vertexCount(0.5), fine = vertexCount(1e-4), unset = vertexCount(0.0);
  EXPECT_LT(coarse, fine);
  EXPECT_LT(coarse, unset);
  EXPECT_LT(unset, fine) << "1e-3 without a deviation";
}

// A sector arc fills its region with a solid hatch closed through the centre; a chord arc
// with one closed by the chord; an open arc makes none.
TEST_F(ExplodeSinkTest, SectorAndChordArcsAlsoGiveASolidHatch) {
  struct Case {
    std::int32_t kind;
    std::vector<QvGePoint2d> ends;  // the end of each edge of the loop
  } cases[] = {
      {1, {{1, 4}, {1, 2}, {3, 2}}},
      {2, {{1, 4}, {3, 2}}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A quarter about (1, 2) of radius 2 from +x to +y.
    sink_.drawArc({1, 2, 0}, 2.0, {0, 0, 1}, {1, 0, 0}, M_PI / 2, c.kind);
    auto pieces = taken<QvDbEntity>();
    ASSERT_EQ(pieces.size(), c.ends.empty() ? 1u : 2u);
    EXPECT_TRUE(QvSmartPtr<QvDbArc>::cast(pieces[0].get()));
    if (c.ends.empty()) continue;
    auto hatch = QvSmartPtr<QvDbHatch>::cast(pieces[1].get());
    ASSERT_TRUE(hatch);
    EXPECT_TRUE(hatch->isSolidFill());
    EXPECT_EQ(hatch->patternKind(), 1);
    ASSERT_EQ(hatch->loopCount(), 1);
    const QvDbHatchImpl::Loop loop = hatch->loopAt(0);
    EXPECT_NE(loop.loopFlags & QvDbHatchImpl::kOutermost, 0);
    ASSERT_NE(loop.edges, nullptr);
    ASSERT_EQ(loop.edges->length(), c.ends.size());
    EXPECT_TRUE((*loop.edges)[0]->isOfKind(kCircArc2d));
    for (std::size_t k = 0; k < c.ends.size(); ++k) {
      QvGePoint2d end;
      ASSERT_TRUE((*loop.edges)[unsigned(k)]->hasEndPoint(end));
      EXPECT_TRUE(end.isWithinTolerance(c.ends[k], {1e-9, 1e-9})) << k << ": " << end.x << "," << end.y;
    }
  }
}

}  // namespace
