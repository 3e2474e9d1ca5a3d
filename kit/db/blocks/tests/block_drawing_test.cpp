// Block references drawn through the vectorizer: the block's contents placed by the block
// transform (the block's origin at the position), by-block colours taken from the reference,
// a multiple insert's cells spaced in the reference's own units, a block that holds a reference
// to itself drawn once, and the clip of an enabled spatial filter around contents and
// attributes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/minsert_block.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/filter.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/vectorize/base_vectorizer.h"

namespace {

// Keeps the polylines leaving the vectorizer, in world coordinates, with their resolved colour.
class Lines : public QvGiEmptyGeometry {
 public:
  // Hooks itself up as the vectorizer's output sink, so the vectorizer must already be constructed
  // when this runs and must not draw once the sink is gone.
  explicit Lines(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    std::string line;
    for (std::int32_t i = 0; i < count; ++i) line += (i ? " " : "") + text(points[i]);
    lines.push_back(line);
    // The colour is read while the polyline is being delivered, because the vectorizer's resolved
    // traits are those of the moment. Both vectors grow together, so index i in one belongs to
    // index i in the other.
    colors.push_back(from_.resolvedTraits().color);
  }
  std::vector<std::string> lines;
  std::vector<std::uint32_t> colors;

 private:
  QvGiBaseVectorizer& from_;
};

// Gives the tests one block, UNIT, holding a single by-block line from (0, 0) to (1, 0), and a
// vectorizer whose output lands in sink_. The line's end coincides with the block's origin, so
// that end lands on the reference's position whatever the scale or rotation.
class BlockDrawingTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
    vectorizer_.setContext(context_.get());
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"UNIT");
    block->setOrigin({1, 0, 0});
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    blockId_ = table->addRecord(block.get());
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database_.get());
    line->assignStartPoint({0, 0, 0});
    line->assignEndPoint({1, 0, 0});
    line->assignColorIndex(0);  // by block
    block->appendEntity(line.get());
  }
  // Works for single and multiple inserts alike. At scale 2 and position (10, 10), block x goes to
  // 10 + 2(x - 1), so the line runs from (8, 10) to (10, 10) before a test turns or repeats it.
  template <class T>
  QvSmartPtr<T> reference() {
    QvSmartPtr<T> made = make<T>();
    made->setBlockTableRecord(blockId_);
    made->setPosition({10, 10, 0});
    EXPECT_EQ(made->setScaleFactors({2, 2, 2}), 0u);
    return made;
  }
  // The order of these members matters: the sink's constructor uses the vectorizer, and the
  // vectorizer is handed a raw pointer to the context. Destruction runs the other way, so the
  // context outlives the vectorizer that points to it.
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  QvGiBaseVectorizer vectorizer_;
  Lines sink_{vectorizer_};
  QvDbObjectId blockId_;
};

TEST_F(BlockDrawingTest, TheBlockIsPlacedByTheBlockTransformInTheReferencesColour) {
  QvDbBlockReferencePtr turned = reference<QvDbBlockReference>();
  // The start goes from (-1, 0) to (-2, 0) by the scale and to (0, -2) by the turn, which puts it
  // at (10, 8). The end sits on the origin and stays at (10, 10).
  turned->setRotation(kPi / 2);
  turned->assignColorIndex(1);
  vectorizer_.draw(*turned);
  // (0, 0) and (1, 0) less the origin (1, 0), doubled, turned a quarter, moved to (10, 10).
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"10,8,0 10,10,0"}));
  EXPECT_EQ(sink_.colors, (std::vector<std::uint32_t>{0xC3000001u})) << "by block: the reference's red";
}

TEST_F(BlockDrawingTest, MultipleInsertsDrawEveryCellSpacedInTheirOwnUnits) {
  QvDbMInsertBlockPtr array = reference<QvDbMInsertBlock>();
  // The reference's scale of 2 must not stretch the spacing: line starts are expected at x = 8, 13
  // and 18 and rows at y = 10 and 17, not 10 and 14 units apart. The columns of one row come
  // before the next row.
  array->setRowCount(2);
  array->setColumnCount(3);
  array->setColumnSpacing(5);
  array->setRowSpacing(7);
  vectorizer_.draw(*array);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"8,10,0 10,10,0", "13,10,0 15,10,0", "18,10,0 20,10,0",
                                                   "8,17,0 10,17,0", "13,17,0 15,17,0", "18,17,0 20,17,0"}));
  // Counts a file left below 1 draw one cell.
  sink_.lines.clear();
  array->setRowCount(0);
  array->setColumnCount(-4);
  vectorizer_.draw(*array);
  EXPECT_EQ(sink_.lines, (std::vector<std::string>{"8,10,0 10,10,0"}));
}

TEST_F(BlockDrawingTest, ABlockHoldingAReferenceToItselfDrawsOnce) {
  // The nested reference goes into the very block it inserts. Were it followed, the drawing would
  // recurse without end; the single expected line is the outer reference's own.
  QvDbBlockTableRecordPtr block(blockId_.safeOpenObject(kQvDbForWrite));
  QvDbBlockReferencePtr inner = QvDbBlockReference::newInstance();
  inner->applyDatabaseDefaults(database_.get());
  inner->setBlockTableRecord(blockId_);
  block->appendEntity(inner.get());
  block.release();
  vectorizer_.draw(*reference<QvDbBlockReference>());
  EXPECT_EQ(sink_.lines.size(), 1u);
}

TEST_F(BlockDrawingTest, AnEnabledSpatialFilterClipsContentsAndAttributes) {
  QvDbBlockReferencePtr clipped = reference<QvDbBlockReference>();
  // The filter is found by its place: the reference's extension dictionary, then the entry
  // ACAD_FILTER, then SPATIAL in that dictionary.
  clipped->createExtensionDictionary();
  QvDbDictionaryPtr extension(clipped->extensionDictionary().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr filters = QvDbDictionary::newInstance();
  extension->putEntry(u"ACAD_FILTER", filters.get());
  QvSmartPtr<QvDbSpatialFilter> filter = QvDbSpatialFilter::newInstance();
  filter->spatialFilterImpl()->boundary = {{0, 0}, {4, 0}, {4, 4}};
  filters->putEntry(u"SPATIAL", filter.get());
  RecordingDraw draw;
  clipped->drawWorld(&draw);
  // The clip opens after the push but closes after the pop, so it stays in force between pop and
  // unclip, where attributes are drawn. This reference has none, hence nothing stands between the
  // two.
  ASSERT_EQ(draw.lines.size(), 4u);
  EXPECT_EQ(draw.lines[0], "push 8");
  EXPECT_EQ(draw.lines[1].rfind("clip ", 0), 0u) << "inside the block's transform";
  EXPECT_EQ(draw.lines[2], "pop");
  EXPECT_EQ(draw.lines[3], "unclip") << "after the attributes";
  // The filter stays attached and is merely switched off, so the second drawing shows that the
  // flag alone decides on the clip and its matching unclip.
  filter->spatialFilterImpl()->enabled = false;
  draw.lines.clear();
  clipped->drawWorld(&draw);
  EXPECT_EQ(draw.lines, (std::vector<std::string>{"push 8", "pop"}));
}

}  // namespace
