// The layouts of a drawing saved as R12 DWG and R12 DXF: the file holds model space and one paper
// space, so each other layout is told to the host as it becomes a plain block holding its
// entities, and a second R12 save of that file keeps those blocks as they are, viewports and all
// with the status and number they were read with, while a viewport in a block of no layout is
// left out and told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

class KwriteR12LayoutsTest : public KwriteTest {
 protected:
  // A new drawing (Model, Layout1 on the paper space, Layout2 on "*Paper_Space0") whose
  // Layout2 and block "PLAIN" each hold a viewport and a line.
  QvDbDatabasePtr drawingWithSecondLayout() {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    const QvDbDictionaryPtr layouts(database->layoutDictionaryId(false).safeOpenObject(kQvDbForRead));
    const QvDbLayoutPtr layout(layouts->lookupId(u"Layout2").safeOpenObject(kQvDbForRead));
    QvDbBlockTableRecordPtr sheet(layout->blockTableRecordId().safeOpenObject(kQvDbForWrite));
    EXPECT_EQ(sheet->recordName(), u"*Paper_Space0");
    appendViewportAndLine(*database, *sheet);
    QvDbBlockTableRecordPtr plain = QvDbBlockTableRecord::newInstance();
    plain->setRecordName(u"PLAIN");
    QvSmartPtr<QvDbBlockTable>(database->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(plain.get());
    plainViewport_ = appendViewportAndLine(*database, *plain);
    return database;
  }

  // The viewport's handle.
  static std::u16string appendViewportAndLine(QvDbDatabase& database, QvDbBlockTableRecord& block) {
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    viewport->applyDatabaseDefaults(&database);
    block.appendEntity(viewport.get());
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(&database);
    line->assignEndPoint({4, 3, 0});
    block.appendEntity(line.get());
    return qvText(qvHandleHexText(viewport->objectId().handle()));
  }

  // The status and number (groups 68 and 69) each viewport of the block named name was read
  // with, in order: "68/69 ".
  static std::string viewportGroupsOfBlock(QvDbDatabase& database, const char16_t* name) {
    const QvDbBlockTableRecordPtr block = kwriteBlockNamed(database, name);
    std::string groups;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
      if (const QvDbViewportPtr viewport = QvDbViewportPtr::cast(it->entity(kQvDbForRead).get())) {
        const QvDbViewportImpl& impl = *viewport->viewportImpl();
        groups += std::to_string(impl.loadedStatus) + "/" + std::to_string(impl.loadedNumber) + " ";
      }
    return groups;
  }

  // database written as an R12 file of fileType (0 DWG, 1 DXF) and read back.
  QvDbDatabasePtr savedAsR12(QvDbDatabase& database, int fileType) {
    std::vector<std::uint8_t> bytes = kwriteFileBytes(database, kQvDwgVersionR12, fileType);
    QvDbDatabasePtr back = loaderRead(bytes, false);
    back->setAppServices(&services_);
    return back;
  }

  QvStaticRxObject<RecordingServices> services_;
  std::u16string plainViewport_;  // the handle of the viewport of block "PLAIN"
};

TEST_F(KwriteR12LayoutsTest, EachFurtherLayoutIsToldAndKeptAsItsBlockThroughEverySave) {
  const std::u16string kept = u"AcDbViewport AcDbLine ";
  for (const int fileType : {0, 1}) {
    SCOPED_TRACE(fileType);
    services_.warnings.clear();
    QvDbDatabasePtr drawing = drawingWithSecondLayout();
    QvDbDatabasePtr once = savedAsR12(*drawing, fileType);
    const auto told = [&](const char16_t* what) {
      return std::count_if(services_.warnings.begin(), services_.warnings.end(), [&](const std::u16string& warning) {
        return warning.find(what) != std::u16string::npos;
      });
    };
    EXPECT_EQ(told(u"Layout \"Layout2\" kept as block \"*PAPER_SPACE0\": an R12 file holds one paper layout"), 1);
    EXPECT_EQ(told(u"Layout1"), 0) << "the current paper space is the file's paper space";
    EXPECT_EQ(kwriteEntitiesOfBlock(*once, u"*PAPER_SPACE0"), kept);
    EXPECT_EQ(kwriteEntitiesOfBlock(*once, u"PLAIN"), u"AcDbLine ") << "a viewport in no layout's block is left out";
    const std::u16string viewportLeftOut = u"VIEWPORT " + plainViewport_ +
                                           u" left out: a file of this version holds viewports only in a layout or "
                                           u"a layout's block, not in model space or another block";
    EXPECT_EQ(told(viewportLeftOut.c_str()), 1);

    services_.warnings.clear();
    QvDbDatabasePtr twice = savedAsR12(*once, fileType);
    EXPECT_EQ(kwriteEntitiesOfBlock(*twice, u"*PAPER_SPACE0"), kept);
    const std::string firstGroups = viewportGroupsOfBlock(*once, u"*PAPER_SPACE0");
    EXPECT_NE(firstGroups.find_first_of("123456789"), std::string::npos) << firstGroups;
    EXPECT_EQ(viewportGroupsOfBlock(*twice, u"*PAPER_SPACE0"), firstGroups) << "the viewports keep their status and number";
    EXPECT_TRUE(services_.warnings.empty()) << "a block is no layout to tell of";
  }
}

}  // namespace
