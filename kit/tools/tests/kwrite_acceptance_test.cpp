// A database built through the API (tables, lines in model space, in a block "B" and in paper
// space), written as an R2000 DWG: read back and written again it keeps every group of every
// record, and kitresave saves it again as a sound file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/host_app_services.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

class KwriteAcceptance : public KwriteTest {
 protected:
  // kwriteBuild's database with, besides, a view, the active viewport, a linetype of a dash,
  // a gap holding a text and a dot, and lines: two in model space (one red), one in block "B",
  // one in paper space.
  void SetUp() override {
    KwriteTest::SetUp();
    kwriteBuild();
    addViews();
    addPatternLinetype();
    addLines();
  }
  void addLine(QvDbObjectId blockId, QvGePoint3d start, QvGePoint3d end, std::int16_t color = 256) {
    QvDbBlockTableRecordPtr block(blockId.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignStartPoint(start);
    line->assignEndPoint(end);
    block->appendEntity(line.get());
    line->assignColorIndex(color);
  }
  void addLines() {
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    addLine(impl.modelSpaceIdCache, {0, 0, 0}, {10, 0, 0});
    addLine(impl.modelSpaceIdCache, {1, 2, 3}, {4, 5, 6}, 1);
    const QvDbObjectId block = kwriteRecord(impl.blockTableId, QvDbBlockTableRecord::newInstance().get(), u"B");
    addLine(block, {0, 0, 0}, {1, 1, 0});
    addLine(impl.fileValues.paperSpaceId, {0, 0, 0}, {5, 5, 0});
  }
  void addViews() {
    const QvDbDatabaseImpl& impl = *database_->databaseImpl();
    QvDbViewTableRecordPtr view = QvDbViewTableRecord::newInstance();
    view->setCenterPoint(QvGePoint2d(4, 3));
    view->setHeight(6);
    view->setWidth(8);
    view->setViewDirection(QvGeVector3d(1, 1, 1));
    kwriteRecord(impl.viewTableId, view.get(), u"Corner");
    QvDbViewportTableRecordPtr active = QvDbViewportTableRecord::newInstance();
    active->setUpperRightCorner(QvGePoint2d(0.5, 1));
    active->setCircleSides(500);
    kwriteRecord(impl.viewportTableId, active.get(), u"*Active");
  }
  void addPatternLinetype() {
    const QvDbDatabaseImpl& impl = *database_->databaseImpl();
    QvDbLinetypeTableRecordPtr pattern = QvDbLinetypeTableRecord::newInstance();
    pattern->setDescription(u"Dash, text, dot");
    QvLinetypeDash text;
    text.dashLength = -0.25;
    text.elementType = QvLinetypeDash::kText;
    text.text = u"GAS";
    text.shapeScale = 0.1;
    text.styleId = QvDbSymbolTablePtr(impl.textStyleTableId.openObject(kQvDbForRead))->lookupRecordId(u"Standard");
    QvLinetypeDash dash;
    dash.dashLength = 0.5;
    pattern->linetypeImpl()->dashes = {dash, text, QvLinetypeDash()};
    pattern->linetypeImpl()->invalidatePatternLength();
    kwriteRecord(impl.linetypeTableId, pattern.get(), u"Gas");
  }

  // kitdump --all of the file at path (the test fails when kitdump does).
  static std::string dumpAll(const std::string& path) {
    const KittoolRun run = kittoolRun("kitdump", path + " --all", false);
    EXPECT_EQ(run.status, 0) << path;
    return run.out;
  }
};

// The file's dump is the dump of the built database itself.
TEST_F(KwriteAcceptance, ReadBackAndWrittenAgainEveryRecordKeepsEveryGroup) {
  std::vector<std::uint8_t> first = kwriteBytes(*database_);
  const std::string firstDump = dumpAll(kwriteSaved(first, "kwrite_acceptance_1.dwg"));
  std::size_t lines = 0;
  for (std::size_t at = firstDump.find("\nENTITY LINE "); at != std::string::npos; at = firstDump.find("\nENTITY LINE ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 4u) << firstDump;
  QvDbDatabasePtr read = loaderRead(first, false);
  EXPECT_EQ(firstDump, dumpAll(kwriteSaved(kwriteBytes(*read), "kwrite_acceptance_2.dwg")));
  std::ostringstream built;
  QvDumpSectionOptions all;
  all.all = true;
  qvDumpTables(*database_, all, built);
  qvDumpBlocks(*database_, all, built);
  qvDumpObjects(*database_, all, built);
  const size_t tables = firstDump.find("SECTION TABLE ");
  ASSERT_NE(tables, std::string::npos) << firstDump;
  EXPECT_EQ(firstDump.substr(tables), built.str());
}

// The front end's name for the save is the save, arguments and all, with the round-trip
// records an R14 file gets on every save: each save takes its own back, so the second writes
// what the first did.
TEST_F(KwriteAcceptance, WriteToStreamIsWriteFile) {
  if (database_->impl()->nestingCount() > 0) database_->adjustNestingCount(false);  // recording on, as for a drawing read
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeToStream(stream.get(), 0, 21, false);
  std::vector<std::uint8_t> first(stream->length());
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(first.data(), std::uint32_t(first.size()));
  EXPECT_TRUE(first == kwriteBytes(*database_, 21));
}

TEST_F(KwriteAcceptance, KitresaveWritesASoundFileAndNothingElse) {
  const fs::path folder = fs::path(testScratchDir()) / "kwrite_resave";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string input = kwriteSaved(kwriteBytes(*database_), "kwrite_resave/built.dwg");
  const std::string output = (folder / "resaved.dwg").string();
  const KittoolRun resave = kittoolRun("kitresave", input + " " + output);
  EXPECT_EQ(resave.status, 0) << resave.out;
  ASSERT_TRUE(fs::exists(output));
  std::string check;
  EXPECT_EQ(kwriteRunHctdump("--check " + output, &check), 0) << check;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"built.dwg", "resaved.dwg"}));
  fs::remove_all(folder);
}

}  // namespace
