// The common properties a new entity starts with and the colour indexes it takes; the block
// table's fixed spaces and the names it gives anonymous and duplicate records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/color_word.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class EntityAndBlockNames : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
  }
  void TearDown() override {
    database_ = nullptr;
    StartedDwgModule::TearDown();
  }
  QvDbDatabaseImpl& impl() { return *database_->databaseImpl(); }

  // A line appended to model space.
  QvDbObjectId addLine() {
    QvDbBlockTableRecordPtr model(impl().modelSpaceIdCache.openObject(kQvDbForWrite));
    return model->appendEntity(QvDbLine::newInstance().get());
  }

  // A new block record of name added to the block table; its id.
  QvDbObjectId addBlock(const QvString& name) {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForWrite));
    QvDbBlockTableRecordPtr record = QvDbBlockTableRecord::newInstance();
    record->setRecordName(name);
    return table->addRecord(record.get());
  }

  // The full (table) name and the base name of the block record id.
  std::pair<std::u16string, std::u16string> namesOf(QvDbObjectId id) {
    QvDbBlockTableRecordPtr record(id.openObject(kQvDbForRead));
    const QvDbBlockTableRecordImpl& block = *record->blockImpl();
    return {qvText(block.indexName), qvText(block.QvDbSymbolTableRecordImpl::name())};
  }

  QvDbDatabasePtr database_;
};

TEST_F(EntityAndBlockNames, ANewEntityReadsTheCommonDefaults) {
  QvSmartPtr<QvDbLine> line(addLine().openObject(kQvDbForRead));
  EXPECT_EQ(qvText(line->layerName()), u"0");
  EXPECT_EQ(qvText(line->linetypeName()), u"ByLayer");
  EXPECT_EQ(line->colorIndex(), 256);
  EXPECT_EQ(QvCmColorWord::methodOf(line->packedColor()), kQvColorByLayer);
  EXPECT_EQ(line->lineWeight(), -1);
  EXPECT_EQ(line->linetypeScale(), 1.0);
  EXPECT_EQ(line->plotStyleKind(), 0);
  EXPECT_EQ(line->visibility(), 0);
  EXPECT_TRUE(line->castsShadows());
  EXPECT_TRUE(line->receivesShadows());
}

// Indexes 0, 256 and 257 are the methods by block, by layer and none; 1-255 an index colour;
// others throw 5 and leave the colour as it was (index 3).
TEST_F(EntityAndBlockNames, ColourIndexesGiveTheirMethodsAndOthersAreRefused) {
  struct Case {
    int index;
    QvResultCode thrown;
    int method;
    int indexAfter;
  };
  const Case cases[] = {{0, 0, kQvColorByBlock, 0},     {256, 0, kQvColorByLayer, 256}, {257, 0, kQvColorNone, 257},
                        {1, 0, kQvColorByAci, 1},       {255, 0, kQvColorByAci, 255},   {258, 5, kQvColorByAci, 3},
                        {-1, 5, kQvColorByAci, 3}};
  const QvDbObjectId id = addLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    QvSmartPtr<QvDbLine> line(id.openObject(kQvDbForWrite));
    line->assignColorIndex(3);
    EXPECT_EQ(qvCodeThrownBy([&] { line->assignColorIndex(c.index); }), c.thrown);
    EXPECT_EQ(QvCmColorWord::methodOf(line->packedColor()), c.method);
    EXPECT_EQ(line->colorIndex(), c.indexAfter);
  }
}

// The spaces are found under their names in any letter case though the name index does not
// hold them.
TEST_F(EntityAndBlockNames, TheSpacesAnswerUnderTheirNamesInAnyCase) {
  QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
  for (const char16_t* name : {u"*Model_Space", u"*MODEL_SPACE", u"*model_space"}) {
    EXPECT_TRUE(table->hasRecordName(name));
    EXPECT_EQ(table->lookupRecordId(name), impl().modelSpaceIdCache);
  }
  EXPECT_EQ(table->lookupRecordId(u"*PAPER_SPACE"), database_->paperSpaceId());
}

// Anonymous and space names added to a table whose spaces are filled: numbered by the length
// of the table's list, the base name kept; "*" with more than one letter after it (64), an
// empty name and a name another record holds are refused.
TEST_F(EntityAndBlockNames, AnonymousAndFurtherSpaceNamesAreNumberedByTheirPosition) {
  struct Case {
    const char16_t* name;
    QvResultCode thrown;
    std::u16string full;  // the base name is name
  };
  const Case cases[] = {{u"*U", 0, u"*U"},
                        {u"*D", 0, u"*D"},
                        {u"*Model_Space", 0, u"*Model_Space"},
                        {u"*Paper_Space", 0, u"*Paper_Space"},
                        {u"*ABC", 64, u""},
                        {u"*U12", 64, u""},
                        {u"", 106, u""},
                        {u"B", 104, u""}};
  addBlock(u"B");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    std::size_t listed;
    {
      QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
      listed = table->tableImpl()->items().size();
    }
    QvDbObjectId id;
    EXPECT_EQ(qvCodeThrownBy([&] { id = addBlock(c.name); }), c.thrown);
    if (c.thrown != 0 || id.isNull()) continue;
    EXPECT_EQ(namesOf(id), std::make_pair(c.full + qvText(QvString().format(u"%d", int(listed))), std::u16string(c.name)));
  }
}

// A block read from a file may hold the name the table's length would give a new anonymous
// block ("*X3" among three records): the new block takes the first free number after it.
TEST_F(EntityAndBlockNames, ANewAnonymousBlockPassesOverTheNamesFileBlocksHold) {
  std::size_t listed;
  {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
    listed = table->tableImpl()->items().size();
  }
  const auto numbered = [](std::size_t n) { return qvText(QvString().format(u"*X%d", int(n))); };
  for (std::size_t n : {listed + 1, listed + 2}) {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForWrite));
    QvDbBlockTableRecordPtr record = QvDbBlockTableRecord::newInstance();
    record->blockImpl()->storeLoadedName(QvString().format(u"*X%d", int(n)), 23);
    table->addRecord(record.get());
  }
  // The table holds listed + 2 records, and "*X(listed + 2)" is taken: the next is free.
  QvDbObjectId id;
  EXPECT_EQ(qvCodeThrownBy([&] { id = addBlock(u"*X"); }), 0u);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(namesOf(id).first, numbered(listed + 3));
  EXPECT_EQ(qvCodeThrownBy([&] { id = addBlock(u"*X"); }), 0u);
  EXPECT_EQ(namesOf(id).first, numbered(listed + 4));
}

// The table's walk visits model space, then paper space, then its list in the order records
// were added (all reversed backwards); a walk seeking a space steps on from there, and a table
// without a paper space passes over its place.
TEST_F(EntityAndBlockNames, TheWalkVisitsTheSpacesBeforeTheListedRecords) {
  const QvDbObjectId a = addBlock(u"A"), u = addBlock(u"*U"), b = addBlock(u"B");
  const QvDbObjectId model = impl().modelSpaceIdCache, paper = database_->paperSpaceId();
  const auto walk = [&](bool forward) {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
    std::vector<QvDbObjectId> ids;
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(forward); !it->done(); it->step())
      ids.push_back(it->getRecordId());
    return ids;
  };
  std::vector<QvDbObjectId> listed;
  {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
    listed = table->tableImpl()->items();
  }
  std::vector<QvDbObjectId> expected{model, paper};
  expected.insert(expected.end(), listed.begin(), listed.end());
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(std::vector<QvDbObjectId>(listed.end() - 3, listed.end()), (std::vector<QvDbObjectId>{a, u, b}));
  EXPECT_EQ(walk(true), expected);
  EXPECT_EQ(walk(false), std::vector<QvDbObjectId>(expected.rbegin(), expected.rend()));
  {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
    QvDbSymbolTableIteratorPtr it = table->createIterator();
    it->seekId(paper);
    it->step();
    EXPECT_EQ(it->getRecordId(), expected[2]);
  }
  {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForWrite));
    static_cast<QvDbBlockTableImpl*>(table->tableImpl())->paperSpaceId = QvDbObjectId();
  }
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(walk(true), expected);
}

// Renaming a record to the name of another fails with 104 and leaves both names.
TEST_F(EntityAndBlockNames, RenamingToAnotherRecordsNameIsRefused) {
  const QvDbObjectId a = addBlock(u"A"), b = addBlock(u"B");
  {
    QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForWrite));
    QvDbBlockTableRecordPtr record(b.openObject(kQvDbForWrite));
    EXPECT_EQ(qvCodeThrownBy([&] { record->setRecordName(u"A"); }), 104);
  }
  EXPECT_EQ(namesOf(a).first, u"A");
  EXPECT_EQ(namesOf(b).first, u"B");
  QvSmartPtr<QvDbBlockTable> table(impl().blockTableId.openObject(kQvDbForRead));
  EXPECT_EQ(table->lookupRecordId(u"B"), b);
  EXPECT_EQ(table->lookupRecordId(u"A"), a);
}

}  // namespace
