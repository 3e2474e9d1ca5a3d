// Arrowhead blocks found by either spelling of their names and built when the drawing lacks
// them, and the questions asked of arrowhead names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/dims/arrowhead_blocks.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"

namespace {

class ArrowheadBlocks : public EntityTest {
 protected:
  QvSmartPtr<QvDbSymbolTable> blocks() {
    return QvSmartPtr<QvDbSymbolTable>::cast(database_->blockTableId().safeOpenObject(kQvDbForRead).get());
  }
  int blockCount() {
    int count = 0;
    for (auto it = blocks()->createIterator(); !it->done(); it->step()) ++count;
    return count;
  }
  // The DXF names of the block's entities in order.
  std::vector<std::string> kinds(QvDbObjectId block) {
    std::vector<std::string> names;
    QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = record->newEntityIterator(); !it->done(); it->step())
      names.push_back(entityNarrow(it->entity(kQvDbForRead)->runtimeClass()->dxfRecordName()));
    return names;
  }
  // The first entity of the block, as T.
  template <class T>
  QvSmartPtr<T> first(QvDbObjectId block) {
    QvSmartPtr<QvDbBlockTableRecord> record(block.safeOpenObject(kQvDbForRead));
    return QvSmartPtr<T>::cast(record->newEntityIterator()->entity(kQvDbForRead).get());
  }
  // A block of name holding one circle, as a drawing may have made it.
  QvDbObjectId userBlock(const char16_t* name) {
    QvSmartPtr<QvDbBlockTableRecord> record = QvDbBlockTableRecord::newInstance();
    record->setRecordName(name);
    QvSmartPtr<QvDbSymbolTable> table(database_->blockTableId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectId id = table->addRecord(record.get());
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignRadius(3.0);
    record->appendEntity(circle.get());
    return id;
  }
};

}  // namespace

// Every spelling of a name gives the one block under the name with the underscore; its entities
// are by block in colour, linetype and (lines, circles, arcs) lineweight.
TEST_F(ArrowheadBlocks, EverySpellingFindsOrBuildsTheOneBlock) {
  const QvDbObjectId built = qvArrowheadBlockId(u"Closed", database_.get());
  ASSERT_FALSE(built.isNull());
  EXPECT_EQ(entityNarrow(qvRecordNameOfId(built)), "_Closed");
  for (const char16_t* name : {u"closed", u"_CLOSED", u"_Closed"})
    EXPECT_EQ(qvArrowheadBlockId(name, database_.get()), built) << entityNarrow(name);
  EXPECT_EQ(kinds(built), (std::vector<std::string>{"LINE", "LINE", "LINE", "LINE"}));
  QvSmartPtr<QvDbEntity> line = first<QvDbEntity>(built);
  EXPECT_EQ(line->colorIndex(), 0);
  EXPECT_EQ(entityNarrow(qvRecordNameOfId(line->linetypeId())), "ByBlock");
  EXPECT_EQ(line->lineWeight(), -2);
}

// The contents by kind for a few entries; the filled ones keep the shape the table gives.
TEST_F(ArrowheadBlocks, BlocksHoldTheirEntitiesInTableOrder) {
  struct Case {
    const char16_t* name;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {u"None", {}},
      {u"Dot", {"LWPOLYLINE", "LINE"}},
      {u"Origin2", {"CIRCLE", "CIRCLE", "LINE"}},
      {u"BoxFilled", {"SOLID", "LINE"}},
      {u"Integral", {"ARC", "ARC"}},
      {u"DatumFilled", {"SOLID"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(entityNarrow(c.name));
    const QvDbObjectId id = qvArrowheadBlockId(c.name, database_.get());
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(kinds(id), c.kinds);
  }
  QvSmartPtr<QvDbPolyline> dot = first<QvDbPolyline>(qvFindArrowheadBlock(u"Dot", database_.get()));
  EXPECT_TRUE(dot->isClosedCurve());
  EXPECT_EQ(dot->constantWidth(), 0.5);
  EXPECT_EQ(dot->bulgeOfVertex(0), 1.0);
  EXPECT_EQ(dot->bulgeOfVertex(1), 1.0);
  QvSmartPtr<QvDbSolid> datum = first<QvDbSolid>(qvFindArrowheadBlock(u"DatumFilled", database_.get()));
  EXPECT_EQ(datum->pointAt(2), datum->pointAt(3)) << "a triangle repeats its third corner";
  EXPECT_EQ(datum->pointAt(1), QvGePoint3d(-1, 0, 0));
}

// A block of an arrowhead's name that the drawing has keeps its contents: it is answered, never
// refilled, whether asked by the name or straight from the builder.
TEST_F(ArrowheadBlocks, AnExistingBlockIsAnsweredAndKeepsItsContents) {
  const QvDbObjectId dot = userBlock(u"_Dot");
  EXPECT_EQ(qvArrowheadBlockId(u"Dot", database_.get()), dot);
  QvArrowheadBlockBuilder builder(*database_);
  EXPECT_EQ(builder.buildByName(u"dot"), dot);
  EXPECT_EQ(kinds(dot), (std::vector<std::string>{"CIRCLE"}));
  EXPECT_EQ(first<QvDbCircle>(dot)->radius(), 3.0);
}

// Names that are no arrowhead, the empty name and "." build nothing.
TEST_F(ArrowheadBlocks, NamesOfNoArrowheadLeaveTheTableAsItIs) {
  const int before = blockCount();
  for (const char16_t* name : {u"Fancy", u"", u".", u"__Closed"})
    EXPECT_TRUE(qvArrowheadBlockId(name, database_.get()).isNull()) << entityNarrow(name);
  EXPECT_EQ(blockCount(), before);
  EXPECT_THROW(qvFindArrowheadBlock(u"Closed", nullptr), QvError);
}

TEST_F(ArrowheadBlocks, NamesOfBlocksAndTheArrowheadsLinesRunTo) {
  EXPECT_EQ(entityNarrow(qvArrowheadNameOfId(qvArrowheadBlockId(u"Open30", database_.get()))), "Open30");
  EXPECT_EQ(entityNarrow(qvArrowheadNameOfId(userBlock(u"MyArrow"))), "MyArrow");
  EXPECT_EQ(entityNarrow(qvArrowheadNameOfId(QvDbObjectId())), "");

  const std::pair<const char16_t*, bool> cases[] = {
      {u"oblique", true}, {u"_small", true}, {u"_None", true},   {u"ArchTick", true},
      {u"_DOTSMALL", true}, {u"integral", true}, {u"_Closed", false}, {u"_Dot", false}, {u"", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(qvIsNonTrimmingArrowhead(name), expected) << entityNarrow(name);
}

// A block built while the database stands for an R12 file (a save preparing it) takes that
// file's form at once: its name as R12 spells it. Built for R14 or the current version it keeps
// its name; either way it is found again by its name.
TEST_F(ArrowheadBlocks, ABlockBuiltForAnOlderFileIsPreparedForIt) {
  const struct {
    int version;
    const char* name;
  } cases[] = {{16, "_OPEN30"}, {21, "_Open30"}, {29, "_Open30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    database_ = qvCreateDatabase(nullptr, true, 0);
    database_->setFileVersionPair(c.version, 0);
    const QvDbObjectId built = qvArrowheadBlockId(u"Open30", database_.get());
    database_->setFileVersionPair(29, 6);
    ASSERT_FALSE(built.isNull());
    EXPECT_EQ(entityNarrow(qvRecordNameOfId(built)), c.name);
    EXPECT_EQ(qvArrowheadBlockId(u"Open30", database_.get()), built);
  }
}
