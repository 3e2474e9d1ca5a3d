// A database built through the API, written as an R2000 DWG: read back and written again it
// keeps every group of every record, and kitresave saves it again as a sound file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/tools/record_dump.h"
#include "kit/tools/tests/kittool_run.h"

namespace {

namespace fs = std::filesystem;

class KwriteAcceptance : public KwriteTest {
 protected:
  // kwriteBuild's database with, besides, a view, the active viewport and a linetype of a
  // dash, a gap holding a text and a dot.
  void SetUp() override {
    KwriteTest::SetUp();
    kwriteBuild();
    addViews();
    addPatternLinetype();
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

  // Erases the two stand-in spaces and forgets them: kitresave cannot load them (block records
  // are not built), so the database it re-saves has none.
  void dropSpaces() {
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    QvDbSymbolTablePtr table(impl.blockTableId.openObject(kQvDbForWrite));
    auto* blocks = static_cast<QvDbBlockTableImpl*>(table->tableImpl());
    for (QvDbObjectId* space : {&blocks->modelSpaceId, &blocks->paperSpaceId}) {
      QvDbObjectPtr(space->openObject(kQvDbForWrite))->erase();
      *space = QvDbObjectId();
    }
    impl.modelSpaceIdCache = impl.fileValues.paperSpaceId = QvDbObjectId();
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
  QvDbDatabasePtr read = loaderRead(first, false);
  EXPECT_EQ(firstDump, dumpAll(kwriteSaved(kwriteBytes(*read), "kwrite_acceptance_2.dwg")));
  std::ostringstream built;
  QvDumpSectionOptions all;
  all.all = true;
  qvDumpTables(*database_, all, built);
  qvDumpObjects(*database_, all, built);
  const size_t tables = firstDump.find("SECTION TABLE ");
  ASSERT_NE(tables, std::string::npos) << firstDump;
  EXPECT_EQ(firstDump.substr(tables), built.str());
}

// The front end's name for the save is the save, arguments and all (an R14 file is shorter).
TEST_F(KwriteAcceptance, WriteToStreamIsWriteFile) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database_->writeToStream(stream.get(), 0, 21, false);
  EXPECT_EQ(stream->length(), kwriteBytes(*database_, 21).size());
}

TEST_F(KwriteAcceptance, KitresaveWritesASoundFileAndNothingElse) {
  const fs::path folder = fs::path(::testing::TempDir()) / "kwrite_resave";
  fs::remove_all(folder);
  fs::create_directories(folder);
  dropSpaces();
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
