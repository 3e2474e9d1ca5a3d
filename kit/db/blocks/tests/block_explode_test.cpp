// Exploding block references: the plain explode gives the block's entities as they are, moved
// by the block transform; the geometry explode resolves their layer "0" and by-block values
// against the reference, leaves attribute definitions out and turns attributes into texts.
// Exploding an entity for an older file puts its pieces in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline_2d.h"
#include "kit/db/entities/vertex_2d.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/text/attribute.h"
#include "kit/rx/rx_messages.h"

namespace {

// A layer record is given a colour object where entities take the bare index, so addLayer wraps
// its index here.
QvCmColor indexColor(int index) {
  QvCmColor color;
  color.setColorIndex(index);
  return color;
}

// Starts each test with an empty block UNIT whose origin is (1, 0), away from zero so that a
// transform ignoring the origin gives wrong points. The tests fill the block themselves and then
// explode references to it.
class BlockExplodeTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"UNIT");
    block->setOrigin({1, 0, 0});
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    blockId_ = table->addRecord(block.get());
  }
  // Opens the block anew on each call. Used as a temporary, the pointer goes at the end of the
  // statement, so no test holds the block open for write while a reference to it is exploded.
  QvDbBlockTableRecordPtr block() { return QvDbBlockTableRecordPtr(blockId_.safeOpenObject(kQvDbForWrite)); }
  // A line of the block from (x, 0) to (x + 1, 0).
  QvSmartPtr<QvDbLine> addLine(double x) {
    // The line comes back still open so that a test can change it further; callers release it
    // before they explode the block.
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database_.get());
    line->assignStartPoint({x, 0, 0});
    line->assignEndPoint({x + 1, 0, 0});
    block()->appendEntity(line.get());
    return line;
  }
  // A reference at (10, 10) scaled by 2.
  QvDbBlockReferencePtr reference() {
    // With this placement a block point (x, y) goes to (10 + 2(x - 1), 10 + 2y): the line made by
    // addLine(0) comes out from (8, 10) to (10, 10).
    QvDbBlockReferencePtr made = make<QvDbBlockReference>();
    made->setBlockTableRecord(blockId_);
    made->setPosition({10, 10, 0});
    EXPECT_EQ(made->setScaleFactors({2, 2, 2}), 0u);
    return made;
  }
  QvDbObjectId addLayer(const char16_t* name, int color, QvDbObjectId linetype, std::int16_t lineWeight) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    layer->setColor(indexColor(color));
    // A null linetype leaves the new record's own default in place.
    if (!linetype.isNull()) layer->setLinetypeObjectId(linetype);
    layer->setLineWeight(lineWeight);
    QvSmartPtr<QvDbLayerTable> table(database_->layerTableId().openObject(kQvDbForWrite));
    return table->addRecord(layer.get());
  }
  QvDbObjectId addLinetype(const char16_t* name) {
    QvSmartPtr<QvDbLinetypeTableRecord> linetype = QvDbLinetypeTableRecord::newInstance();
    linetype->setRecordName(name);
    QvSmartPtr<QvDbLinetypeTable> table(database_->linetypeTableId().openObject(kQvDbForWrite));
    return table->addRecord(linetype.get());
  }
  // Keeps one slot per piece, in order, so the sizes the tests check count all pieces. A piece
  // that is no entity becomes a null pointer, which className reports as "none" instead of failing
  // on it.
  static std::vector<QvDbEntityPtr> entities(const QvArray<QvRxObjectPtr>& pieces) {
    std::vector<QvDbEntityPtr> out;
    for (const QvRxObjectPtr& piece : pieces) out.push_back(QvDbEntityPtr::cast(piece.get()));
    return out;
  }
  static std::string className(const QvDbEntityPtr& entity) {
    return entity ? entityNarrow(entity->runtimeClass()->className()) : "none";
  }

  QvDbObjectId blockId_;
};

TEST_F(BlockExplodeTest, PlainExplodeMovesTheBlocksEntitiesAndKeepsTheirOwnValues) {
  QvSmartPtr<QvDbLine> line = addLine(0);
  line->assignColorIndex(0);
  line.release();
  QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
  definition->applyDatabaseDefaults(database_.get());
  definition->assignTag(u"TAG");
  block()->appendEntity(definition.get());
  definition.release();
  QvDbBlockReferencePtr inserted = reference();
  // The reference is red while the line is by block, so a piece with colour 1 would show that
  // by-block values had been resolved. The plain explode must leave 0.
  inserted->assignColorIndex(1);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(inserted->explode(pieces), eQvOk);
  std::vector<QvDbEntityPtr> made = entities(pieces);
  // Two pieces, in the block's order: unlike the geometry explode, the plain one hands out the
  // attribute definition too.
  ASSERT_EQ(made.size(), 2u);
  auto moved = QvSmartPtr<QvDbLine>::cast(made[0].get());
  ASSERT_TRUE(moved);
  // (0, 0) and (1, 0) less the origin (1, 0), doubled, moved to (10, 10).
  EXPECT_TRUE(moved->startPoint().equalsWithin({8, 10, 0}));
  EXPECT_TRUE(moved->endPoint().equalsWithin({10, 10, 0}));
  EXPECT_EQ(moved->colorIndex(), 0) << "still by block";
  EXPECT_EQ(className(made[1]), "AcDbAttributeDefinition");

  // The flag belongs to the block, so it stops a reference made before it was changed. Both
  // refused calls below share one array, which must still be empty after them.
  block()->blockImpl()->explodable = false;
  QvArray<QvRxObjectPtr> none;
  EXPECT_EQ(inserted->explode(none), eQvCannotExplode);
  EXPECT_EQ(make<QvDbBlockReference>()->explode(none), eQvCannotExplode) << "no block";
  EXPECT_TRUE(none.isEmpty());
}

// A heavy polyline of the block comes out with copies of its vertices, moved with it.
TEST_F(BlockExplodeTest, APolylineOfTheBlockComesOutWithItsVertices) {
  // The polyline joins the block first and receives its vertices afterwards, so they are appended
  // to an owner already in the database. It is released before the explode reads it.
  QvDb2dPolylinePtr polyline = QvDb2dPolyline::newInstance();
  polyline->applyDatabaseDefaults(database_.get());
  block()->appendEntity(polyline.get());
  for (double x : {1.0, 2.0}) {
    QvDb2dVertexPtr vertex = QvDb2dVertex::newInstance();
    vertex->assignPosition({x, 0, 0});
    polyline->appendVertexEntity(vertex.get());
  }
  polyline.release();
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(reference()->explode(pieces), eQvOk);
  std::vector<QvDbEntityPtr> made = entities(pieces);
  ASSERT_EQ(made.size(), 1u);
  const auto moved = QvDb2dPolylinePtr::cast(made[0].get());
  ASSERT_TRUE(moved);
  std::vector<QvGePoint3d> points;
  for (QvDbObjectIteratorPtr it = moved->iterateVertices(); !it->done(); it->step()) {
    QvDbObjectPtr vertex = it->entity(kQvDbForRead);
    // A 2D polyline stores vertex positions in its own coordinate system, so the check converts
    // them to world points before comparing.
    points.push_back(moved->worldPointOfVertex(*static_cast<QvDb2dVertex*>(vertex.get())));
  }
  ASSERT_EQ(points.size(), 2u);
  // Less the origin (1, 0), doubled, moved to (10, 10).
  EXPECT_TRUE(points[0].equalsWithin({10, 10, 0}));
  EXPECT_TRUE(points[1].equalsWithin({12, 10, 0}));
}

// The block's line on layer "0" or on B, by block or red, inserted on A (colour 5, linetype
// DASHED, lineweight 30) by layer or with explicit values.
TEST_F(BlockExplodeTest, GeometryExplodeResolvesLayerZeroAndByBlockValues) {
  const QvDbObjectId dashed = addLinetype(u"DASHED");
  const QvDbObjectId hidden = addLinetype(u"HIDDEN");
  const QvDbObjectId layerA = addLayer(u"A", 5, dashed, 30);
  // B's colour 6 and lineweight 50 differ from all expected values below. A piece on B that
  // wrongly took its look from its own layer instead of the reference's would therefore be
  // noticed.
  const QvDbObjectId layerB = addLayer(u"B", 6, QvDbObjectId(), 50);
  // The three flags describe the line and the reference; the fields from layer onwards are what
  // the exploded piece must have.
  struct Case {
    const char* name;
    bool onLayerZero;
    bool entityByBlock;
    bool referenceByLayer;
    QvDbObjectId layer;
    int color;
    QvDbObjectId linetype;
    std::int16_t lineWeight;
  };
  const QvDbObjectId byLayer = database_->byLayerLinetypeId();
  // A line on 0 moves to A, so by layer (256, -1) still gives A's look. A line on B stays there,
  // where by layer would mean B's values, so A's own 5, DASHED and 30 are written into it. An
  // explicit reference passes on 3, HIDDEN and 13 in both cases, and the red line keeps what it
  // had.
  const Case cases[] = {
      {"on 0, by block, into by layer", true, true, true, layerA, 256, byLayer, -1},
      {"on B, by block, into by layer", false, true, true, layerB, 5, dashed, 30},
      {"on 0, by block, into explicit", true, true, false, layerA, 3, hidden, 13},
      {"on B, by block, into explicit", false, true, false, layerB, 3, hidden, 13},
      {"on B, red, into explicit", false, false, false, layerB, 1, byLayer, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLine> line = addLine(0);
    line->assignLayerId(c.onLayerZero ? database_->layerZeroId() : layerB);
    // Colour, linetype and lineweight are resolved separately, so all three are set to by block.
    // The other branch sets the colour alone and leaves linetype and lineweight by layer, as its
    // row expects.
    if (c.entityByBlock) {
      line->assignColorIndex(0);
      line->assignLinetypeId(database_->byBlockLinetypeId());
      line->assignLineWeight(-2);
    } else {
      line->assignColorIndex(1);
    }
    // The id is taken while the line is open, since the loop needs it to erase the line after the
    // pointer has been released.
    const QvDbObjectId lineId = line->objectId();
    line.release();
    QvDbBlockReferencePtr inserted = reference();
    inserted->assignLayerId(layerA);
    if (!c.referenceByLayer) {
      inserted->assignColorIndex(3);
      inserted->assignLinetypeId(hidden);
      inserted->assignLineWeight(13);
    }
    QvArray<QvRxObjectPtr> pieces;
    ASSERT_EQ(inserted->explodeGeometry(pieces), eQvOk);
    std::vector<QvDbEntityPtr> made = entities(pieces);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->layerId(), c.layer);
    EXPECT_EQ(made[0]->colorIndex(), c.color);
    EXPECT_EQ(made[0]->linetypeId(), c.linetype);
    EXPECT_EQ(made[0]->lineWeight(), c.lineWeight);
    // All cases share one block. Without this erase the next explode would also return this line
    // and fail the check for exactly one piece.
    QvDbEntityPtr(lineId.safeOpenObject(kQvDbForWrite))->erase();
  }
}

TEST_F(BlockExplodeTest, GeometryExplodeTurnsAttributesIntoTextsAndLeavesDefinitionsOut) {
  addLine(0).release();
  QvDbAttributeDefinitionPtr definition = QvDbAttributeDefinition::newInstance();
  definition->applyDatabaseDefaults(database_.get());
  definition->assignTag(u"TAG");
  block()->appendEntity(definition.get());
  definition.release();
  QvDbBlockReferencePtr inserted = reference();
  inserted->assignLayerId(addLayer(u"A", 5, QvDbObjectId(), -3));
  for (const char16_t* value : {u"shown", u"hidden"}) {
    QvDbAttributePtr attribute = QvDbAttribute::newInstance();
    attribute->applyDatabaseDefaults(database_.get());
    attribute->assignTextString(value);
    attribute->assignPosition({12, 11, 0});
    attribute->assignHeight(3);
    attribute->assignColorIndex(0);
    // The first letter of the text picks the invisible attribute: "hidden" starts with h, "shown"
    // does not.
    attribute->assignInvisible(value[0] == u'h');
    inserted->appendAttribute(attribute.get());
  }
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(inserted->explodeGeometry(pieces), eQvOk);
  std::vector<QvDbEntityPtr> made = entities(pieces);
  // The block's line comes first, then one text per attribute in the order they were appended. The
  // definition would have made a fourth piece.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(className(made[0]), "AcDbLine");
  for (int i : {1, 2}) {
    auto text = QvDbTextPtr::cast(made[i].get());
    ASSERT_EQ(className(made[i]), "AcDbText");
    EXPECT_EQ(entityNarrow(text->textString()), i == 1 ? "shown" : "hidden");
    // Attributes are placed in the drawing's coordinates, not the block's, so the block transform
    // must not touch them. Applied by mistake, it would double the height to 6 and move the
    // position to (32, 32).
    EXPECT_TRUE(text->position().equalsWithin({12, 11, 0}));
    EXPECT_EQ(text->height(), 3.0);
    EXPECT_EQ(text->layerId(), inserted->layerId()) << "on layer 0: the reference's layer";
    EXPECT_EQ(text->colorIndex(), 256) << "by block: the reference's by layer";
    // An invisible attribute is not dropped: it gives a text that is itself invisible.
    EXPECT_EQ(text->visibility(), i == 1 ? 0 : 1);
  }
}

// A reference nested in the block comes out as a moved reference; one the outer scale would
// shear (turned inside a block stretched in x) cannot be, and gives the lines it shows.
TEST_F(BlockExplodeTest, NestedReferencesComeOutMovedOrAsWhatTheyShow) {
  QvDbBlockTableRecordPtr inner = QvDbBlockTableRecord::newInstance();
  inner->setRecordName(u"INNER");
  QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
  const QvDbObjectId innerId = table->addRecord(inner.get());
  table.release();
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->applyDatabaseDefaults(database_.get());
  line->assignEndPoint({1, 0, 0});
  inner->appendEntity(line.get());
  inner.release();
  QvDbBlockReferencePtr nested = QvDbBlockReference::newInstance();
  nested->applyDatabaseDefaults(database_.get());
  nested->setBlockTableRecord(innerId);
  // The eighth of a turn decides this test. Under an even scale it is still a plain rotation, but
  // under an uneven one the nested axes no longer stay at right angles.
  nested->setRotation(kPi / 4);
  nested->assignColorIndex(0);
  block()->appendEntity(nested.get());
  nested.release();

  QvDbBlockReferencePtr inserted = reference();
  inserted->assignColorIndex(2);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(inserted->explodeGeometry(pieces), eQvOk);
  std::vector<QvDbEntityPtr> made = entities(pieces);
  ASSERT_EQ(made.size(), 1u);
  auto moved = QvDbBlockReferencePtr::cast(made[0].get());
  ASSERT_TRUE(moved);
  // The nested reference sits at the block's (0, 0), which is one unit left of the origin and so
  // lands at 10 - 2 = 8.
  EXPECT_TRUE(moved->position().equalsWithin({8, 10, 0}));
  EXPECT_EQ(moved->colorIndex(), 2) << "by block: the reference's yellow";

  // Stretching x alone turns the nested axes (h, h) and (-h, h), with h the root of one half, into
  // (2h, h) and (-2h, h). Their dot product is -1.5 instead of 0, and a reference's rotation and
  // scales cannot express that.
  ASSERT_EQ(inserted->setScaleFactors({2, 1, 1}), 0u);
  QvArray<QvRxObjectPtr> stretched;
  ASSERT_EQ(inserted->explodeGeometry(stretched), eQvOk);
  made = entities(stretched);
  ASSERT_EQ(made.size(), 1u);
  auto shown = QvSmartPtr<QvDbLine>::cast(made[0].get());
  ASSERT_TRUE(shown) << className(made[0]);
  const double half = std::sqrt(0.5);
  EXPECT_TRUE(shown->startPoint().equalsWithin({8, 10, 0}));
  // The inner line ends at (h, h) in the block. Less the origin and with x doubled, that is 10 +
  // 2(h - 1) = 8 + 2h across and 10 + h up.
  EXPECT_TRUE(shown->endPoint().equalsWithin({8 + 2 * half, 10 + half, 0}));
}

// Exploding for an older file: nothing erases the entity, one piece takes its place, more
// go into an anonymous block shown in its place.
TEST_F(BlockExplodeTest, ExplodeForAFileReplacesTheEntityByItsPieces) {
  // The block has no entities yet, so there are no pieces and the reference itself goes. The
  // result is null with replace set, in this case and in those below.
  QvDbBlockReferencePtr empty = reference();
  const QvDbObjectId emptyId = empty->objectId();
  EXPECT_FALSE(qvExplodeEntity(*empty, kR2000, true));
  EXPECT_TRUE(emptyId.isErased());
  empty.release();

  addLine(0).release();
  QvDbBlockReferencePtr one = reference();
  const QvDbObjectId oneId = one->objectId();
  EXPECT_FALSE(qvExplodeEntity(*one, kR2000, true));
  one.release();
  // The old id now opens as a line: the piece takes over the reference's identity, so whatever
  // refers to that id finds the replacement.
  QvSmartPtr<QvDbLine> placed(oneId.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(placed);
  EXPECT_TRUE(placed->startPoint().equalsWithin({8, 10, 0}));
  placed.release();

  // The line from the step before is still in the block, so this second one makes two pieces,
  // which can no longer share one id.
  addLine(5).release();
  QvDbBlockReferencePtr two = reference();
  two->assignColorIndex(4);
  const QvDbObjectId twoId = two->objectId();
  // Called without replace first, because that leaves the reference in the drawing for the
  // replacing call to use afterwards.
  QvDbEntityPtr kept = qvExplodeEntity(*two, kR2000, false);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->isResidentId()) << "without replace the new reference is the answer";
  EXPECT_TRUE(two->isResidentId());
  EXPECT_FALSE(qvExplodeEntity(*two, kR2000, true));
  two.release();
  QvDbBlockReferencePtr shown(twoId.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(shown);
  // The new reference takes over the old one's colour, so by-block pieces in the anonymous block
  // would still find it.
  EXPECT_EQ(shown->colorIndex(), 4);
  QvDbBlockTableRecordPtr anonymous(shown->blockTableRecord().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(entityNarrow(anonymous->recordName()).rfind("*X", 0), 0u);
  int count = 0;
  for (QvDbObjectIteratorPtr it = anonymous->newEntityIterator(); !it->done(); it->step()) ++count;
  EXPECT_EQ(count, 2);
}

// For an R12 file an ellipse becomes a polyline of the R12 save accuracy's points (8 per quarter
// turn) in its place, its vertices in the drawing with it.
TEST_F(BlockExplodeTest, ExplodeForAnR12FileTurnsAnEllipseIntoAPolyline) {
  QvSmartPtr<QvDbEllipse> ellipse = make<QvDbEllipse>();
  // Centre (1, 2), major axis 4 along x and a minor axis half as long.
  ellipse->set({1, 2, 0}, {0, 0, 1}, {4, 0, 0}, 0.5);
  const QvDbObjectId id = ellipse->objectId();
  EXPECT_FALSE(qvExplodeEntity(*ellipse, kR12Dxf, true));
  ellipse.release();
  QvSmartPtr<QvDb2dPolyline> outline(id.safeOpenObject(kQvDbForRead));
  ASSERT_TRUE(outline);
  EXPECT_TRUE(outline->isClosedCurve());
  int count = 0;
  for (QvDbObjectIteratorPtr it = outline->iterateVertices(); !it->done(); it->step()) {
    // The polyline slips in under the ellipse's id, but its vertices are objects of their own and
    // must enter the database as well.
    EXPECT_TRUE(it->entity(kQvDbForRead, false)->isResidentId()) << "vertex " << count;
    ++count;
  }
  // Four quarters of 8 points make 32. The outline is flagged as closed, so the first point is not
  // repeated as a 33rd vertex.
  EXPECT_EQ(count, 32);
}

}  // namespace
