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
