// Entities of a database drawn through the vectorizer with the database's drawing context: the
// layer they are on decides what is drawn and in which colour, the extents calculator
// measures each entity as its own extents do, and the flat entities (solids, traces, 3D faces,
// points) hand over the shells, meshes and symbols their drawing variables choose.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/rx/host_app_services.h"
#include "kit/gi/vectorize/ext_calc.h"

namespace {

// Counts the polylines that leave the vectorizer, with the resolved colour of the last one.
class Counting : public QvGiEmptyGeometry {
 public:
  explicit Counting(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    ++polylines;
    color = from_.resolvedTraits().color;
    lineweight = from_.resolvedTraits().lineweight;
  }
  int polylines = 0;
  std::uint32_t color = 0;
  std::int32_t lineweight = 0;

 private:
  QvGiBaseVectorizer& from_;
};

class EntityDrawingTest : public EntityTest {
 protected:
  QvDbObjectId addLayer(const char16_t* name, bool frozen) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    layer->setIsFrozen(frozen);
    QvCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
    QvSmartPtr<QvDbLayerTable> table(database_->layerTableId().openObject(kQvDbForWrite));
    return table->addRecord(layer.get());
  }
  QvSmartPtr<QvDbLine> line() {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->assignStartPoint({0, 0, 0});
    made->assignEndPoint({3, 4, 0});
    return made;
  }
};

TEST_F(EntityDrawingTest, TheLayerDecidesWhatIsDrawnAndItsColour) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvGiBaseVectorizer vectorizer;
  vectorizer.setContext(&context);
  Counting sink(vectorizer);
  QvSmartPtr<QvDbLine> onFrozen = line(), onThawed = line();
  onFrozen->assignLayerId(addLayer(u"FROZEN", true));
  onThawed->assignLayerId(addLayer(u"THAWED", false));
  vectorizer.draw(*onFrozen);
  EXPECT_EQ(sink.polylines, 0);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.polylines, 1);
  EXPECT_EQ(sink.color, 0xC3000001u) << "by layer: the layer's red";
  onThawed->assignColorIndex(3);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.color, 0xC3000003u);
}

// The context answers the host's LWDEFAULT and TEXTFILL: a line of the default lineweight
// draws at LWDEFAULT.
TEST_F(EntityDrawingTest, DefaultLineweightAndTextFillComeFromTheHost) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  EXPECT_EQ(context.defaultLineweight(), 0) << "without host services: the context's default";
  QvStaticRxObject<QvDbHostAppServices> host;
  host.writeLWDEFAULT(50);
  host.writeTEXTFILL(false);
  database_->setAppServices(&host);
  EXPECT_EQ(context.defaultLineweight(), 50);
  EXPECT_FALSE(context.isTextFilled());
  QvGiBaseVectorizer vectorizer;
  vectorizer.setContext(&context);
  Counting sink(vectorizer);
  QvSmartPtr<QvDbLine> thin = line();
  thin->assignLineWeight(std::int16_t(kQvGiLineweightDefault));
  vectorizer.draw(*thin);
  EXPECT_EQ(sink.lineweight, 50);
  database_->setAppServices(nullptr);
}

// The context follows the database it is given and forgets one that goes.
TEST_F(EntityDrawingTest, ContextLetsGoOfADatabaseThatGoes) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvDbDatabasePtr other = qvCreateDatabase(nullptr, true, 0);
  context.attachDatabase(other.get());
  EXPECT_EQ(context.database(), other.get());
  other.release();
  EXPECT_EQ(context.database(), nullptr);
  EXPECT_EQ(context.linetypeScale(), 1.0) << "the defaults, without a database";
  context.attachDatabase(database_.get());
  EXPECT_EQ(context.database(), database_.get());
}

TEST_F(EntityDrawingTest, CircleZoomPercentOfViewportEntitiesAndRecords) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvSmartPtr<QvDbViewport> viewport = make<QvDbViewport>();
  viewport->setCircleZoomPercent(250);
  QvDbViewportTableRecordPtr record = QvDbViewportTableRecord::newInstance();
  record->setRecordName(u"SIDES");
  record->setCircleSides(1000);
  {
    QvSmartPtr<QvDbViewportTable> table(database_->viewportTableId().openObject(kQvDbForWrite));
    table->addRecord(record.get());
  }
  QvSmartPtr<QvDbLine> other = line();
  const QvDbObjectId viewportId = viewport->objectId(), recordId = record->objectId();
  viewport.release();
  record.release();
  EXPECT_EQ(context.viewportCircleZoomPercent(viewportId.stub()), 250);
  EXPECT_EQ(context.viewportCircleZoomPercent(recordId.stub()), 1000);
  EXPECT_EQ(context.viewportCircleZoomPercent(nullptr), 100) << "nothing opens";
  try {
    context.viewportCircleZoomPercent(other->objectId().stub());
    ADD_FAILURE() << "a line has no circle zoom";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotThatKindOfClass);
  }
}

TEST_F(EntityDrawingTest, MeasuredExtentsEqualTheEntitiesOwn) {
  QvSmartPtr<QvDbCircle> circle = make<QvDbCircle>();
  circle->assignCenter({1, 2, 3});
  circle->assignRadius(2);
  QvSmartPtr<QvDbArc> arc = make<QvDbArc>();
  arc->assignCenter({-1, 0, 0});
  arc->assignRadius(3);
  arc->assignNormal(QvGeVector3d(0, 1, 1).unitCopy());
  arc->assignStartAngle(5.5);
  arc->assignEndAngle(1.0);  // across the zero angle
  QvSmartPtr<QvDbLine> thick = line();
  thick->assignThickness(2);
  const QvDbEntity* entities[] = {circle.get(), arc.get(), thick.get()};
  for (const QvDbEntity* entity : entities) {
    QvGiExtCalc calc;
    calc.drawDrawable(entity);
    QvGeExtents3d measured, own;
    ASSERT_TRUE(calc.extents(measured));
    ASSERT_EQ(entity->computeExtents(own), 0u);
    EXPECT_LE(measured.minPoint().distance(own.minPoint()), 1e-9);
    EXPECT_LE(measured.maxPoint().distance(own.maxPoint()), 1e-9);
  }
}

// Keeps what the flat entities hand over: shells with their face lists and the resolved fill,
// meshes with their edge visibility, polylines and circles.
class Recording : public QvGiEmptyGeometry {
 public:
  explicit Recording(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onShell(std::int32_t vertexCount, const QvGePoint3d*, std::int32_t length,
               const std::int32_t* faceList, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {
    vertices = vertexCount;
    faces.assign(faceList, faceList + length);
    fillType = from_.resolvedTraits().fillType;
  }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d*,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes*,
              const QvGiVertexAttributes*) override {
    meshEdges.clear();
    for (int e = 0; e < 2 * rows * columns - rows - columns; ++e)
      meshEdges.push_back(edges == nullptr || edges->isVisible(e));
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                  const QvGeVector3d*, std::int32_t) override {
    polylines.emplace_back(points, points + count);
  }
  void onCircle(const QvGePoint3d&, double radius, const QvGeVector3d&,
                const QvGeVector3d*) override {
    circles.push_back(radius);
  }
  std::int32_t vertices = 0;
  std::vector<std::int32_t> faces;
  std::uint32_t fillType = 0;
  std::vector<bool> meshEdges;
  std::vector<std::vector<QvGePoint3d>> polylines;
  std::vector<double> circles;

 private:
  QvGiBaseVectorizer& from_;
};

// A vectorizer that answers the regeneration kind it is given and draws viewport parts.
class KindVectorizer : public QvGiBaseVectorizer {
 public:
  std::uint32_t regenerationKind() const override { return kind; }
  std::uint32_t kind = kQvGiRegenStandard;
};

class FlatEntityDrawingTest : public EntityDrawingTest {
 protected:
  void SetUp() override {
    EntityDrawingTest::SetUp();
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
    vectorizer_.setContext(context_.get());
    vectorizer_.setFlags(0);  // viewport drawing follows an incomplete world drawing
  }
  QvSmartPtr<QvDbSolid> solid(std::array<QvGePoint3d, 4> corners, double thickness = 0) {
    QvSmartPtr<QvDbSolid> made = make<QvDbSolid>();
    for (unsigned i = 0; i < 4; ++i) made->assignPointAt(i, corners[i]);
    made->assignThickness(thickness);
    return made;
  }
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  KindVectorizer vectorizer_;
  Recording sink_{vectorizer_};
};

TEST_F(FlatEntityDrawingTest, SolidOutlinesBecomeTheFaceListsTheirShapeCalls) {
  struct Case {
    const char* name;
    std::array<QvGePoint3d, 4> corners;
    double thickness;
    std::int32_t vertices;
    std::vector<std::int32_t> faces;
  };
  const Case cases[] = {
      {"fourth corner repeats the first", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}}}, 0, 3,
       {3, 0, 1, 2}},
      {"square, outline 0 1 3 2", {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}}}, 0, 4,
       {4, 0, 1, 2, 3}},
      {"bow tie: side 0-3 crosses side 1-2", {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, 0, 5,
       {3, 0, 1, 4, 3, 4, 2, 3}},
      {"bow tie: end 0-1 crosses end 3-2", {{{0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}}}, 0, 5,
       {3, 0, 4, 3, 3, 4, 1, 2}},
      {"two outline points coincide", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {4, 0, 0}}}, 0, 4,
       {4, 0, 1, 2, 3}},
      {"triangle prism", {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}}}, 2, 8,
       {3, 0, 1, 2, 4, 0, 1, 5, 4, 4, 0, 2, 6, 4, 4, 1, 2, 6, 5, 3, 4, 5, 6}},
      {"bow tie prism", {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}}, 2, 10,
       {3, 0, 1, 8, 3, 4, 5, 9, 4, 0, 8, 9, 4, 4, 0, 1, 5, 4, 4, 1, 8, 9, 5, 4,
        8, 2, 6, 9, 4, 2, 3, 7, 6, 4, 3, 8, 9, 7, 3, 8, 2, 3, 3, 6, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.faces.clear();
    vectorizer_.draw(*solid(c.corners, c.thickness));
    EXPECT_EQ(sink_.vertices, c.vertices);
    EXPECT_EQ(sink_.faces, c.faces);
    EXPECT_EQ(sink_.fillType, kQvGiFillAlways);
  }
}

TEST_F(FlatEntityDrawingTest, TraceKeepsItsCornersAndFillModeOffOutlines) {
  QvSmartPtr<QvDbTrace> trace = make<QvDbTrace>();
  const QvGePoint3d corners[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};  // crossed
  for (unsigned i = 0; i < 4; ++i) trace->assignPointAt(i, corners[i]);
  vectorizer_.draw(*trace);
  EXPECT_EQ(sink_.faces, (std::vector<std::int32_t>{4, 0, 1, 3, 2}));
  EXPECT_EQ(sink_.fillType, kQvGiFillAlways);
  database_->assignFILLMODE(false);
  vectorizer_.draw(*trace);
  EXPECT_EQ(sink_.fillType, kQvGiFillNever);
  QvGiExtCalc calc;
  calc.drawDrawable(trace.get());
  QvGeExtents3d box;
  ASSERT_TRUE(calc.extents(box));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(4, 4, 0));
}

TEST_F(FlatEntityDrawingTest, FaceHidesItsInvisibleEdgesUnlessSplframeIsOn) {
  QvSmartPtr<QvDbFace> face = make<QvDbFace>();
  face->makeEdgeInvisibleAt(0);
  face->makeEdgeInvisibleAt(2);
  vectorizer_.draw(*face);
  // Mesh edge order: the face's edges 0, 2, 3, 1.
  EXPECT_EQ(sink_.meshEdges, (std::vector<bool>{false, false, true, true}));
  database_->assignSPLFRAME(true);
  vectorizer_.draw(*face);
  EXPECT_EQ(sink_.meshEdges, (std::vector<bool>(4, true)));
}

TEST_F(FlatEntityDrawingTest, PointModesByRegenerationKind) {
  struct Case {
    std::int16_t mode;
    double size;
    std::uint32_t kind;
    std::size_t polylines;
    std::size_t circles;
  };
  const Case cases[] = {
      {0, 0, kQvGiRegenStandard, 1, 0},      // a dot
      {1, 0, kQvGiRegenStandard, 0, 0},      // nothing
      {35, 2, kQvGiRegenStandard, 2, 1},     // the viewport part: circle and cross
      {66, 2, kQvGiRegenStandard, 3, 0},     // square and plus
      {97, 2, kQvGiRegenStandard, 1, 1},     // square and circle, no centre mark
      {3, 0, kQvGiRegenStandard, 0, 0},      // a size relative to the view: not drawn yet
      {0, 2, kQvGiRegenExplode, 0, 0},
      {66, 2, kQvGiRegenProxyGraphics, 3, 0},
      {66, 0, kQvGiRegenProxyGraphics, 1, 0},  // no size: a dot
  };
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
    database_->assignPDMODE(c.mode);
    database_->assignPDSIZE(c.size);
    vectorizer_.kind = c.kind;
    sink_.polylines.clear();
    sink_.circles.clear();
    vectorizer_.draw(*point);
    EXPECT_EQ(sink_.polylines.size(), c.polylines);
    EXPECT_EQ(sink_.circles.size(), c.circles);
  }
}

TEST_F(FlatEntityDrawingTest, PointSymbolIsPlacedInThePointsFrame) {
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  point->assignPosition({10, 20, 0});
  database_->assignPDMODE(4);  // a tick of half the size
  database_->assignPDSIZE(2);
  vectorizer_.draw(*point);
  ASSERT_EQ(sink_.polylines.size(), 1u);
  EXPECT_EQ(sink_.polylines[0][0], QvGePoint3d(10, 20, 0));
  EXPECT_EQ(sink_.polylines[0][1], QvGePoint3d(10, 21, 0));
}

TEST_F(FlatEntityDrawingTest, PointOnDefpointsIsADotWhateverTheMode) {
  QvSmartPtr<QvDbPoint> point = make<QvDbPoint>();
  point->assignLayerId(addLayer(u"Defpoints", false));
  database_->assignPDMODE(3);
  database_->assignPDSIZE(2);
  vectorizer_.draw(*point);
  ASSERT_EQ(sink_.polylines.size(), 1u);
  EXPECT_EQ(sink_.polylines[0][0], sink_.polylines[0][1]);
}

}  // namespace
