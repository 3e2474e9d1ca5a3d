// A multi-line text of two static columns, an escaped character, a run in a font of the GB2312
// character set and a text style whose big font is for code page 936, saved as R2000: the
// toolkit reads the drawing's code page, the contents with the run encoded for 936 and two MText
// entities with the column data; the kit reads the file back as the one MText it was.
#include "kit/db/entities/object_iterator.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/mtext.h"
#include "tests/support/test_scratch.h"

namespace {

const char16_t kFirstColumn[] = u"\\U+4E2D\u5b57 one{\\Fsimsun|c134;\u6587}";
const char16_t kSecondColumn[] = u" two";
// The contents read back: the columns joined, each escape read as the character it stands for.
const char16_t kReadBack[] = u"\u4e2d\u5b57 one{\\Fsimsun|c134;\u6587} two";

struct MTextCodePageCase {
  QvCodePageId drawingCodePage;
  const char* codePageName;
  // Group 1 of the two MTEXT records as hctdump spells their bytes.
  const char* firstColumn;
  const char* secondColumn;
};

const MTextCodePageCase kMTextCodePageCases[] = {
    {30, "ansi_1252", "\"\\x5CU+4E2D\\x5CM+5D7D6 one{\\x5CFsimsun|c134;\\x5CM+5CEC4}\"", "\" two\""},
    {39, "ansi_936", "\"\\x5CU+4E2D\\xD7\\xD6 one{\\x5CFsimsun|c134;\\xCE\\xC4}\"", "\" two\""},
};

class KwriteMTextTest : public KwriteTest, public ::testing::WithParamInterface<MTextCodePageCase> {};

}  // namespace

TEST_P(KwriteMTextTest, ColumnsInEastAsianFontsTravelThroughR2000) {
  const MTextCodePageCase& c = GetParam();
  kwriteBuild();
  database_->databaseImpl()->header.dwgcodepage = std::int32_t(c.drawingCodePage);
  QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
  style->setBigFontFileName(u"gbcbig.shx");
  const QvDbObjectId styleId = kwriteRecord(database_->textStyleTableId(), style.get(), u"Hanzi");
  style.release();

  const QvString column0(kFirstColumn), column1(kSecondColumn);
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignTextStyleId(styleId);
  QvString whole = column0;
  whole.append(column1);
  made->assignContents(whole);
  made->assignColumnType(1);
  made->assignColumnCount(2);
  made->assignColumnWidth(10.0);
  made->assignColumnGutter(2.0);
  QvArray<QvString> texts;
  texts.append(column0);
  texts.append(column1);
  made->assignColumnTexts(texts);
  {
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(made.get());
  }
  made.release();

  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  const std::string name = std::string("kwrite_mtext_") + c.codePageName + ".dwg";
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, name, &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath(name), &dump), 0) << dump;
  EXPECT_NE(dump.find("$DWGCODEPAGE 3 " + std::string(c.codePageName) + "\n"), std::string::npos);
  const std::vector<std::string> mtexts = kwriteRecords(dump, "ENTITY MTEXT ");
  ASSERT_EQ(mtexts.size(), 2u) << dump;
  EXPECT_NE(mtexts[0].find(" 1 " + std::string(c.firstColumn) + "\n"), std::string::npos) << mtexts[0];
  EXPECT_NE(mtexts[1].find(" 1 " + std::string(c.secondColumn) + "\n"), std::string::npos) << mtexts[1];
  EXPECT_NE(mtexts[0].find(" 7 \"Hanzi\"\n"), std::string::npos) << mtexts[0];
  // The second column stands a column width and a gutter to the right of the first.
  EXPECT_NE(mtexts[1].find(" 10 12.000000000 0.000000000 0.000000000\n"), std::string::npos) << mtexts[1];
  // The first holds the column settings and names the second as its further column.
  for (const char* part : {" 1000 \"ACAD_MTEXT_COLUMN_INFO_BEGIN\"\n 1070 75\n 1070 1\n",
                           " 1070 76\n 1070 2\n", " 1070 48\n 1040 10.000000000\n 1070 49\n 1040 2.000000000\n",
                           " 1000 \"ACAD_MTEXT_COLUMNS_BEGIN\"\n 1070 47\n 1070 2\n 1005 "})
    EXPECT_NE(mtexts[0].find(part), std::string::npos) << part << "\n" << mtexts[0];

  QvDbDatabasePtr back = loaderRead(bytes, false);
  QvDbBlockTableRecordPtr model(back->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  int read = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    QvDbMTextPtr mtext = QvDbMTextPtr::cast(it->entity(kQvDbForRead).get());
    if (mtext.isNull()) continue;
    ++read;
    EXPECT_EQ(std::u16string(mtext->contents().c_str()), std::u16string(kReadBack));
    EXPECT_EQ(mtext->columnType(), 1);
    EXPECT_EQ(mtext->columnCount(), 2);
    EXPECT_EQ(mtext->columnTexts().length(), 2);
  }
  EXPECT_EQ(read, 1);
}

INSTANTIATE_TEST_SUITE_P(DrawingCodePages, KwriteMTextTest, ::testing::ValuesIn(kMTextCodePageCases),
                         [](const ::testing::TestParamInfo<MTextCodePageCase>& info) {
                           return std::string(info.param.codePageName);
                         });

namespace {

class KwriteMTextContentsTest : public KwriteTest {
 protected:
  // The contents of the MTexts of database's model space, in their order.
  static std::vector<std::u16string> contentsOf(QvDbDatabase& database) {
    std::vector<std::u16string> contents;
    QvDbBlockTableRecordPtr model(database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step())
      if (QvDbMTextPtr mtext = QvDbMTextPtr::cast(it->entity(kQvDbForRead).get()); !mtext.isNull())
        contents.emplace_back(mtext->contents().c_str());
    return contents;
  }
};

}  // namespace

// Paragraph formatting R2000 cannot hold is flattened in the record, the contents as they were
// kept in the "ACAD_MTEXT_RT" xrecord; the kit reads them back whole from the copy, and from
// the copy's copy, which files the same record.
TEST_F(KwriteMTextContentsTest, ParagraphFormattingIsFlattenedForR2000AndComesBackWhole) {
  const std::u16string original = u"\\pxqc;centred\\P\\pxi2,t6;right\tend";
  kwriteBuild();
  QvDbMTextPtr made = QvDbMText::newInstance();
  made->applyDatabaseDefaults(database_.get());
  made->assignContents(QvString(original.c_str()));
  {
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(made.get());
  }
  made.release();

  std::vector<std::uint8_t> copy = kwriteBytes(*database_, 23);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(copy, "kwrite_mtext_flattened.dwg"), &dump), 0) << dump;
  const std::vector<std::string> mtexts = kwriteRecords(dump, "ENTITY MTEXT ");
  ASSERT_EQ(mtexts.size(), 1u) << dump;
  EXPECT_EQ(mtexts[0].find("\\x5Cp"), std::string::npos) << mtexts[0];
  EXPECT_NE(mtexts[0].find("centred\\x5CP"), std::string::npos) << mtexts[0];
  EXPECT_NE(dump.find(" 1 \"\\x5Cpxqc;centred\\x5CP\\x5Cpxi2,t6;right\\x09end\"\n"), std::string::npos) << dump;

  QvDbDatabasePtr back = loaderRead(copy, false);
  EXPECT_EQ(contentsOf(*back), std::vector<std::u16string>{original});
  std::vector<std::uint8_t> again = kwriteBytes(*back, 23);
  back.release();
  std::string againDump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(again, "kwrite_mtext_flattened_again.dwg"), &againDump), 0) << againDump;
  EXPECT_EQ(kwriteRecords(againDump, "ENTITY MTEXT "), mtexts);
  EXPECT_EQ(contentsOf(*loaderRead(again, false)), std::vector<std::u16string>{original});
}

// The records real R2000 files hold give their MTexts the contents the newer program had: the
// sample's three model-space MTexts read with a line feed where the file has a paragraph break
// (KwriteCorpusTest checks that the copy files them as the original did).
TEST_F(KwriteMTextContentsTest, AnR2000DrawingsRecordsGiveBackTheNewerContents) {
  keeperClasses_ = kwriteInstallRawKeeper();
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  QvDbDatabasePtr database = loaderRead(original, false);
  const std::vector<std::u16string> contents = contentsOf(*database);
  database.release();
  kwriteForgetFileClasses(kept);
  std::string listed;
  for (const std::u16string& text : contents) listed += std::string(text.begin(), text.end()) + "|";
  EXPECT_EQ(std::count(contents.begin(), contents.end(), u"this is a Mtext\nwith multiple lines in it"), 3) << listed;
}
