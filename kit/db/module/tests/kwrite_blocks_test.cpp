// Lines and blocks end to end: a database built through the API with lines in model space, in a
// block "B" and in paper space, written as R2000, checked and dumped by the toolkit, read back
// by the kit and written again.
#include <algorithm>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

// The number of "ENTITY LINE" records hctdump lists under the block of name.
int kwriteLinesInBlock(const std::string& dump, const std::string& name) {
  const std::string header = "BLOCK \"" + name + "\"\n";
  std::size_t at = dump.find(header);
  if (at == std::string::npos) return -1;
  at += header.size();
  const std::size_t end = std::min(dump.find("\nBLOCK ", at), dump.find("\nENDSEC", at));
  int lines = 0;
  for (std::size_t found = dump.find("ENTITY LINE ", at); found < end; found = dump.find("ENTITY LINE ", found + 1))
    ++lines;
  return lines;
}

}  // namespace

class KwriteBlocksTest : public KwriteTest {
 protected:
  QvDbObjectId addLine(QvDbObjectId blockId, QvGePoint3d start, QvGePoint3d end) {
    QvDbBlockTableRecordPtr block(blockId.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(start);
    line->assignEndPoint(end);
    return block->appendEntity(line.get());
  }

  // Model space: three lines (one red, one on layer "Walls"); block "B": two lines; paper
  // space: one line.
  void buildLinesAndBlocks() {
    kwriteBuild();
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    const QvDbObjectId model = impl.modelSpaceIdCache;
    addLine(model, {0, 0, 0}, {10, 0, 0});
    const QvDbObjectId red = addLine(model, {0, 0, 0}, {0, 10, 0});
    const QvDbObjectId walls = addLine(model, {1, 2, 3}, {4, 5, 6});
    {
      QvSmartPtr<QvDbLine> line(red.openObject(kQvDbForWrite));
      line->assignColorIndex(1);
      QvSmartPtr<QvDbLine> other(walls.openObject(kQvDbForWrite));
      other->assignLayerByName(u"Walls");
    }
    const QvDbObjectId block = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"B");
    addLine(block, {0, 0, 0}, {1, 1, 0});
    addLine(block, {1, 1, 0}, {2, 0, 0});
    addLine(impl.fileValues.paperSpaceId, {0, 0, 0}, {5, 5, 0});
  }
};

TEST_F(KwriteBlocksTest, LinesAndBlocksReachTheToolkitAndReadBackAsWritten) {
  buildLinesAndBlocks();
  const std::vector<std::uint8_t> first = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(first, "kwrite_blocks.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(::testing::TempDir() + "/kwrite_blocks.dwg", &dump), 0) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "*Model_Space"), 3) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "B"), 2) << dump;
  EXPECT_EQ(kwriteLinesInBlock(dump, "*Paper_Space"), 1) << dump;
  EXPECT_NE(dump.find(" 62 1\n"), std::string::npos);
  EXPECT_NE(dump.find(" 8 \"Walls\"\n"), std::string::npos);
  EXPECT_NE(dump.find(" 11 4.000000000 5.000000000 6.000000000\n"), std::string::npos);

  // Written again, the same bytes.
  EXPECT_EQ(kwriteBytes(*database_, 23), first);

  // Read back, the copy's dump is the original's.
  std::vector<std::uint8_t> bytes = first;
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  const std::vector<std::uint8_t> again = kwriteBytes(*copy, 23);
  ASSERT_EQ(kwriteToolkitCheck(again, "kwrite_blocks_again.dwg", &check), 0) << check;
  std::string copyDump;
  ASSERT_EQ(kwriteRunHctdump(::testing::TempDir() + "/kwrite_blocks_again.dwg", &copyDump), 0);
  EXPECT_EQ(copyDump, dump);
}

TEST_F(KwriteBlocksTest, EntitiesOfABlockOutsideTheDatabaseBecomeResidentInOrder) {
  kwriteBuild();
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  qvAssignRecordName(block.get(), u"Outside");
  QvSmartPtr<QvDbLine> first = QvDbLine::newInstance();
  QvSmartPtr<QvDbLine> second = QvDbLine::newInstance();
  EXPECT_TRUE(block->appendEntity(first.get()).isNull());
  EXPECT_TRUE(block->appendEntity(second.get()).isNull());
  const QvDbObjectId id = kwriteRecord(database_->databaseImpl()->blockTableId, block.get(), u"Outside");
  const std::vector<QvDbObjectId>& ids = block->blockImpl()->entities.ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], first->objectId());
  EXPECT_EQ(ids[1], second->objectId());
  EXPECT_EQ(first->ownerId(), id);
  // An entity of another owner is refused.
  QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
  EXPECT_THROW(model->appendEntity(first.get()), QvError);
}

// A drawing whose block table holds no model space is refused when read.
TEST_F(KwriteBlocksTest, ADrawingWithoutModelSpaceIsRefused) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  {
    QvDbSymbolTablePtr table(impl.blockTableId.openObject(kQvDbForWrite));
    auto* blocks = static_cast<QvDbBlockTableImpl*>(table->tableImpl());
    QvDbObjectPtr(blocks->modelSpaceId.openObject(kQvDbForWrite))->erase();
    blocks->modelSpaceId = QvDbObjectId();
  }
  impl.modelSpaceIdCache = QvDbObjectId();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr read = qvCreateDatabase(nullptr, false, 0);
  EXPECT_EQ(loaderCodeOf([&] { read->readFile(loaderStream(bytes).get(), false); }), eQvNullObjectId);
}

// Versions up to 2004 have no field for a block's insert units: an R2000 file carries them in
// the record's "ACAD" extended data ("DesignCenter Data"), which the load takes back; a block
// without units gets no such items.
TEST_F(KwriteBlocksTest, InsertUnitsTravelThroughAnR2000FileInTheDesignCenterData) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbObjectId metres = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"M");
  kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"None");
  {
    QvDbBlockTableRecordPtr block(metres.openObject(kQvDbForWrite));
    block->blockImpl()->insertUnits = 6;
  }
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  QvDbDatabasePtr copy = loaderRead(bytes, false);
  QvSmartPtr<QvDbSymbolTable> blocks(copy->blockTableId().safeOpenObject(kQvDbForRead));
  for (const auto& [name, units] : {std::pair{u"M", 6}, std::pair{u"None", 0}}) {
    QvDbBlockTableRecordPtr block(blocks->lookupRecordId(QvString(name)).safeOpenObject(kQvDbForRead));
    EXPECT_EQ(block->blockImpl()->insertUnits, units);
    QvResBufPtr data = block->xData(u"ACAD");
    std::vector<int> codes;
    for (QvResBufPtr item = data; item; item = item->next()) codes.push_back(item->typeCode());
    EXPECT_EQ(codes, units == 0 ? std::vector<int>{} : (std::vector<int>{1001, 1000, 1002, 1070, 1070, 1002}));
  }
}

// What the version written has no field for travels in a line's "ACAD" extended data (a true
// colour up to R2000, a lineweight up to R14) and comes back when the file is read, the items
// taken out again.
TEST_F(KwriteBlocksTest, TrueColourAndLineweightComeBackFromOlderVersions) {
  struct Line {
    bool trueColor;
    std::int16_t lineWeight;
    QvDbObjectId id;
  };
  constexpr std::uint32_t kTrueColor = 0xC2000000u | 0x123456u;
  std::vector<Line> lines = {{true, 30, {}}, {false, 211, {}}, {true, -1, {}}, {false, 0, {}}};
  kwriteBuild();
  for (Line& l : lines) {
    l.id = addLine(database_->databaseImpl()->modelSpaceIdCache, {0, 0, 0}, {1, 0, 0});
    QvSmartPtr<QvDbLine> line(l.id.openObject(kQvDbForWrite));
    if (l.trueColor) line->entityImpl()->colorWord = kTrueColor;
    line->assignLineWeight(l.lineWeight);
  }
  for (const int version : {23, 21, 19}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
    QvDbDatabasePtr copy = loaderRead(bytes, false);
    for (const Line& l : lines) {
      QvSmartPtr<QvDbLine> line(copy->idFromHandle(l.id.handle()).safeOpenObject(kQvDbForRead));
      EXPECT_EQ(line->entityImpl()->colorWord == kTrueColor, l.trueColor);
      EXPECT_EQ(line->entityImpl()->lineWeight, l.lineWeight);
      EXPECT_FALSE(line->xData(u"ACAD")) << "the items are taken out";
    }
  }
}
