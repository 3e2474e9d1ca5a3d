// Lightweight polylines made from heavy 2D polylines and the reverse: what each conversion
// takes over (widths constant or per vertex, bulges, identifiers, elevation, normal, closed and
// plinegen flags, the id when handed over), the sources it refuses, and the identifier chunks
// that carry identifiers through older files.
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/polyline_3d.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

struct VertexWidths {
  double start, end;
};

class PolylineConversionTest : public EntityTest {
 protected:
  // A closed heavy polyline at elevation 3, thickness 2, normal (0, 0, -1) and default widths
  // 1 and 2, with vertices (1, 2) bulge 0.5 identifier 7 and (3, 4), then a spline-frame control
  // point; the vertices take widths in turn, the first extended data when marked.
  QvDb2dPolylinePtr heavy(const std::vector<VertexWidths>& widths, bool marked = false) {
    QvDb2dPolylinePtr polyline = make<QvDb2dPolyline>();
    polyline->markClosed();
    polyline->assignPlinegen(true);
    polyline->assignElevation(3);
    polyline->assignThickness(2);
    polyline->assignNormal({0, 0, -1});
    polyline->assignDefaultWidths(1, 2);
    polyline->assignColorIndex(5);
    const QvGePoint3d positions[] = {{1, 2, 0}, {3, 4, 0}, {9, 9, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
      QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
      vertex->assignPosition(positions[i]);
      vertex->assignWidths(widths[i].start, widths[i].end);
      if (i == 0) {
        vertex->assignBulge(0.5);
        vertex->assignIdentifier(7);
        if (marked) {
          QvResBufPtr app = QvResBuf::create(1001);
          app->setString(u"ACAD");
          app->setNext(qvNewResBufInt16(1070, 1).get());
          vertex->setXData(app.get());
        }
      }
      if (i == 2) vertex->assignFlags(QvDb2dVertexImpl::kControlPoint);
      polyline->appendVertexEntity(vertex.get());
    }
    return polyline;
  }
  static std::vector<QvDb2dVertexPtr> verticesOf(const QvDb2dPolyline& polyline) {
    std::vector<QvDb2dVertexPtr> vertices;
    for (QvDbObjectIteratorPtr it = polyline.iterateVertices(); !it->done(); it->step())
      vertices.push_back(QvDb2dVertexPtr::cast(it->entity(kQvDbForRead).get()));
    return vertices;
  }
};

TEST_F(PolylineConversionTest, HeavyPolylinesBecomeLightweightWithTheirWidthsBulgesAndIdentifiers) {
  struct Case {
    const char* name;
    std::vector<VertexWidths> widths;  // of the three vertices, the control point last
    double constantWidth;
    std::vector<VertexWidths> expected;  // of the two vertices taken
  } cases[] = {
      {"one width", {{0.5, 0.5}, {0.5, 0.5}, {4, 4}}, 0.5, {{0.5, 0.5}, {0.5, 0.5}}},
      {"tapering", {{0.5, 0.5}, {1, 2}, {4, 4}}, 0, {{0.5, 0.5}, {1, 2}}},
      {"all zero", {{0, 0}, {0, 0}, {4, 4}}, 0, {{0, 0}, {0, 0}}},
      {"the defaults", {{-1, -1}, {-1, -1}, {4, 4}}, 0, {{1, 2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDb2dPolylinePtr source = heavy(c.widths);
    QvDbPolylinePtr light = QvDbPolyline::newInstance();
    ASSERT_EQ(light->makeFrom2dPolyline(source.get(), false), 0u);
    ASSERT_EQ(light->vertexCount(), 2u);
    EXPECT_DOUBLE_EQ(light->constantWidth(), c.constantWidth);
    for (unsigned i = 0; i < 2; ++i) {
      double start = 0, end = 0;
      light->widthsOfVertex(i, start, end);
      EXPECT_EQ(start, c.expected[i].start) << i;
      EXPECT_EQ(end, c.expected[i].end) << i;
    }
    QvGePoint2d second;
    light->pointOfVertex(1, second);
    EXPECT_EQ(second.x, 3);
    EXPECT_EQ(second.y, 4);
    EXPECT_EQ(light->bulgeOfVertex(0), 0.5);
    EXPECT_EQ(light->bulgeOfVertex(1), 0.0);
    EXPECT_EQ(light->vertexIdentifierOf(0), 7);
    EXPECT_TRUE(light->isClosedCurve());
    EXPECT_TRUE(light->plinegen());
    EXPECT_EQ(light->elevation(), 3);
    EXPECT_EQ(light->thickness(), 2);
    EXPECT_TRUE(light->normal().equalsWithin({0, 0, -1}));
    EXPECT_EQ(light->colorIndex(), 5);
    EXPECT_FALSE(source->objectId().isNull());  // not handed over
  }
}

TEST_F(PolylineConversionTest, OnlyPlainAndCurveFitHeavyPolylinesConvert) {
  const std::vector<VertexWidths> widths = {{0, 0}, {0, 0}, {0, 0}};
  QvDbPolylinePtr light = QvDbPolyline::newInstance();
  QvDb2dPolylinePtr fitted = heavy(widths);
  fitted->assignCurveKind(1);
  EXPECT_EQ(light->makeFrom2dPolyline(fitted.get(), false), 0u);
  for (const int splineKind : {2, 3}) {
    QvDb2dPolylinePtr spline = heavy(widths);
    spline->assignCurveKind(splineKind);
    EXPECT_EQ(light->makeFrom2dPolyline(spline.get(), false), 4u) << splineKind;
  }
  QvSmartPtr<QvDb3dPolyline> threeD = make<QvDb3dPolyline>();
  EXPECT_EQ(light->makeFrom2dPolyline(threeD.get(), false), 25u);
  // A vertex carrying extended data stops the conversion; nothing is taken over.
  QvDb2dPolylinePtr marked = heavy(widths, true);
  QvDbPolylinePtr untouched = QvDbPolyline::newInstance();
  EXPECT_EQ(untouched->makeFrom2dPolyline(marked.get(), true), 4u);
  EXPECT_EQ(untouched->vertexCount(), 0u);
  EXPECT_TRUE(untouched->objectId().isNull());
  // A resident polyline cannot take another one's id.
  QvDbPolylinePtr resident = make<QvDbPolyline>();
  EXPECT_EQ(resident->makeFrom2dPolyline(heavy(widths).get(), true), 31u);
}

TEST_F(PolylineConversionTest, HandingTheIdOverLeavesTheHeavyPolylineOutsideTheDatabase) {
  QvDb2dPolylinePtr source = heavy({{0, 0}, {0, 0}, {0, 0}});
  const QvDbObjectId id = source->objectId();
  QvDbPolylinePtr light = QvDbPolyline::newInstance();
  ASSERT_EQ(light->makeFrom2dPolyline(source.get(), true), 0u);
  EXPECT_EQ(light->objectId(), id);
  EXPECT_TRUE(source->objectId().isNull());
}

// The heavy polyline made again by undoing the hand-over owns its vertices and its sequence
// end again: the list is no part of its undo state and travels beside it.
TEST_F(PolylineConversionTest, UndoingAHandOverGivesTheHeavyPolylineItsVertices) {
  if (database_->impl()->nestingCount() > 0) database_->adjustNestingCount(false);  // recording on
  QvDb2dPolylinePtr source = heavy({{0, 0}, {0, 0}, {0, 0}});
  const QvDbObjectId id = source->objectId();
  std::vector<QvDbObjectId> owned;
  for (const QvDb2dVertexPtr& vertex : verticesOf(*source)) owned.push_back(vertex->objectId());
  ASSERT_TRUE(source->polylineImpl()->vertices.ensureSequenceEnd(*source));
  const QvDbObjectId sequenceEnd = source->polylineImpl()->vertices.sequenceEndId;
  owned.push_back(sequenceEnd);
  source.release();
  database_->startUndoMark();
  {
    QvDb2dPolylinePtr opened(id.openObject(kQvDbForWrite));
    ASSERT_EQ(QvDbPolyline::newInstance()->makeFrom2dPolyline(opened.get(), true), 0u);
  }
  EXPECT_TRUE(QvDbObjectId(owned.front()).openObject(kQvDbForRead)->ownerId().isNull());
  database_->undo();
  QvDb2dPolylinePtr back(id.openObject(kQvDbForRead));
  ASSERT_TRUE(back);
  std::vector<QvDbObjectId> after;
  for (const QvDb2dVertexPtr& vertex : verticesOf(*back)) after.push_back(vertex->objectId());
  after.push_back(back->polylineImpl()->vertices.sequenceEndId);
  EXPECT_EQ(after, owned);
  for (QvDbObjectId part : owned) EXPECT_EQ(part.openObject(kQvDbForRead)->ownerId(), id);
}

TEST_F(PolylineConversionTest, LightweightPolylinesBecomeHeavyWithOneVertexEach) {
  struct Case {
    const char* name;
    double constantWidth;
    bool perVertexWidths;
    VertexWidths defaults;  // of the heavy polyline
    VertexWidths second;    // widths of its second vertex
  } cases[] = {
      {"constant width", 0.5, false, {0.5, 0.5}, {0.5, 0.5}},
      {"tapering", 0, true, {0, 0}, {1, 2}},
      {"no width", 0, false, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbPolylinePtr light = make<QvDbPolyline>();
    light->insertVertex(0, {1, 2}, 0.5, -1, -1, 7);
    light->insertVertex(1, {3, 4});
    light->assignConstantWidth(c.constantWidth);
    if (c.perVertexWidths) light->assignWidthsOfVertex(1, 1, 2);
    light->assignClosed(true);
    light->assignElevation(3);
    light->assignThickness(2);
    light->assignNormal({0, 0, -1});
    light->assignColorIndex(5);
    QvDb2dPolylinePtr target = QvDb2dPolyline::newInstance();
    ASSERT_EQ(light->makeInto2dPolyline(target.get(), false), 0u);
    EXPECT_EQ(target->curveKind(), 0);
    EXPECT_TRUE(target->isClosedCurve());
    EXPECT_EQ(target->elevation(), 3);
    EXPECT_EQ(target->thickness(), 2);
    EXPECT_TRUE(target->normal().equalsWithin({0, 0, -1}));
    EXPECT_EQ(target->defaultStartWidth(), c.defaults.start);
    EXPECT_EQ(target->defaultEndWidth(), c.defaults.end);
    const std::vector<QvDb2dVertexPtr> vertices = verticesOf(*target);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_TRUE(vertices[1]->position().equalsWithin({3, 4, 0}));
    EXPECT_EQ(vertices[1]->startWidth(), c.second.start);
    EXPECT_EQ(vertices[1]->endWidth(), c.second.end);
    EXPECT_EQ(vertices[0]->bulge(), 0.5);
    EXPECT_EQ(vertices[0]->identifier(), 7);
    EXPECT_EQ(vertices[1]->identifier(), 0);
    EXPECT_EQ(vertices[0]->colorIndex(), 5);
  }
  // With the id handed over the lightweight polyline is to be dropped; one without an id has
  // none to hand over.
  QvDbPolylinePtr light = make<QvDbPolyline>();
  light->insertVertex(0, {1, 2});
  light->insertVertex(1, {3, 4});
  const QvDbObjectId id = light->objectId();
  QvDb2dPolylinePtr target = QvDb2dPolyline::newInstance();
  EXPECT_EQ(light->makeInto2dPolyline(target.get(), true), 41u);
  EXPECT_EQ(target->objectId(), id);
  EXPECT_EQ(verticesOf(*target).size(), 2u);
  QvDbPolylinePtr loose = QvDbPolyline::newInstance();
  EXPECT_EQ(loose->makeInto2dPolyline(QvDb2dPolyline::newInstance().get(), true), 44u);
}

TEST_F(PolylineConversionTest, IdentifierChunksHold127BytesAndTheRest) {
  struct Case {
    std::size_t identifiers;
    std::vector<std::uint32_t> chunkSizes;
  } cases[] = {{3, {16}}, {31, {127, 1}}, {32, {127, 5}}, {126, {127, 127, 127, 127, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifiers);
    std::vector<std::int32_t> identifiers(c.identifiers);
    for (std::size_t i = 0; i < identifiers.size(); ++i) identifiers[i] = std::int32_t(i) + 5;
    const QvResBufPtr chain = qvVertexIdentifierChunks(identifiers);
    ASSERT_EQ(chain->typeCode(), 102);
    EXPECT_EQ(entityNarrow(chain->getString()), "VERTEXIDENTIFIER");
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint8_t> bytes;
    for (QvResBufPtr item = chain->next(); item; item = item->next()) {
      EXPECT_EQ(item->typeCode(), 310);
      const QvBinaryData chunk = item->getBinaryChunk();
      sizes.push_back(chunk.length());
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(sizes, c.chunkSizes);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], c.identifiers + 1);  // the word count, little-endian
    EXPECT_EQ(bytes[4], 5);                  // the first identifier
    // Read back into as many vertices, one fewer and one more.
    for (const std::size_t vertices : {c.identifiers, c.identifiers - 1, c.identifiers + 1}) {
      std::vector<std::int32_t> read(vertices, -1);
      ASSERT_TRUE(qvReadVertexIdentifierChunks(chain.get(), read));
      for (std::size_t i = 0; i < vertices; ++i)
        EXPECT_EQ(read[i], i < c.identifiers ? std::int32_t(i) + 5 : 0) << vertices << "/" << i;
    }
  }
  // A first word that is not the word count leaves the identifiers alone.
  std::vector<std::int32_t> one = {9};
  QvResBufPtr chain = qvVertexIdentifierChunks({5, 6, 7});
  QvBinaryData bytes = chain->next()->getBinaryChunk();
  bytes.mutableData()[0] = 3;
  chain->next()->setBinaryChunk(bytes);
  EXPECT_FALSE(qvReadVertexIdentifierChunks(chain.get(), one));
  EXPECT_EQ(one[0], 9);
}

}  // namespace
