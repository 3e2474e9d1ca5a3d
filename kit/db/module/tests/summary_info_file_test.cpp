// Summary information through an R2000 file: the "DWGPROPS" xrecord the toolkit reads, holding
// the first ten custom properties, and the pairs a load gives back; a drawing without summary
// information gets no such xrecord. Through the 2004, 2007 and 2010 files: their own summary
// section, written by the kit's writers and read from the corpus drawings.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/summary_info.h"

namespace {

TEST_F(KwriteTest, TwelveCustomPropertiesSavedAsR2000ReadBackAsTen) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*database, 23), "o01b-no-summary.dwg"), &dump), 0) << dump;
  EXPECT_EQ(dump.find("DWGPROPS"), std::string::npos);

  QvDbDatabaseSummaryInfoPtr summary = qvDatabaseSummaryInfo(database.get());
  summary->setTitle(u"Ground floor");
  for (int i = 0; i < 12; ++i) {
    QvString name;
    name.appendNarrowText(("Sheet" + std::to_string(i)).c_str());
    summary->addCustomProperty(name, u"A1");
  }
  qvPutSummaryInfo(summary.get());
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
  std::string out;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "o01b-summary.dwg", &out), 0) << out;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "o01b-summary-dump.dwg"), &dump), 0) << dump;
  for (const char* expected : {" 3 \"DWGPROPS\"", " 1 \"DWGPROPS COOKIE\"", " 2 \"Ground floor\"",
                               " 300 \"Sheet0=A1\"", " 309 \"Sheet9=A1\"", " 90 10"})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected;
  EXPECT_EQ(dump.find("Sheet10"), std::string::npos);

  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbDatabaseSummaryInfoPtr back = qvDatabaseSummaryInfo(read.get());
  EXPECT_EQ(back->title(), QvString(u"Ground floor"));
  ASSERT_EQ(back->customPropertyCount(), 10);
  QvString name, value;
  back->customPropertyAt(9, name, value);
  EXPECT_EQ(name, QvString(u"Sheet9"));
  EXPECT_EQ(value, QvString(u"A1"));
}

// A summary information with a text outside ASCII and twelve custom properties (files of 2004
// and later keep them all), one value holding an equals sign.
void fillSummary(QvDbDatabase* database) {
  QvDbDatabaseSummaryInfoPtr summary = qvDatabaseSummaryInfo(database);
  summary->setTitle(u"Ground floor");
  summary->setAuthor(u"R\u00e9my");
  summary->setHyperlinkBase(u"http://plans/");
  for (int i = 0; i < 12; ++i) {
    QvString name;
    name.appendNarrowText(("Sheet" + std::to_string(i)).c_str());
    summary->addCustomProperty(name, i == 11 ? u"x=1" : u"A1");
  }
  qvPutSummaryInfo(summary.get());
}

// Written as 2004, 2007 and 2010 files and read back, the summary information is what was put
// in; a database without any reads back without any.
TEST_F(KwriteTest, SummaryInfoTravelsThroughTheLaterFiles) {
  for (int version : {25, 27, 29}) {
    SCOPED_TRACE(version);
    for (bool filled : {true, false}) {
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
      if (filled) fillSummary(database.get());
      std::vector<std::uint8_t> bytes = kwriteBytes(*database, version);
      QvDbDatabasePtr read = loaderRead(bytes, false);
      ASSERT_EQ(read->databaseImpl()->summaryInfo.get() != nullptr, filled);
      if (!filled) continue;
      QvDbDatabaseSummaryInfoPtr back = qvDatabaseSummaryInfo(read.get());
      EXPECT_EQ(back->title(), QvString(u"Ground floor"));
      EXPECT_EQ(back->author(), QvString(u"R\u00e9my"));
      EXPECT_EQ(back->hyperlinkBase(), QvString(u"http://plans/"));
      EXPECT_EQ(back->subject(), QvString());
      ASSERT_EQ(back->customPropertyCount(), 12);
      QvString name, value;
      back->customPropertyAt(11, name, value);
      EXPECT_EQ(name, QvString(u"Sheet11"));
      EXPECT_EQ(value, QvString(u"x=1"));
    }
  }
}

// The corpus drawings of 2004 to 2010 name who saved them last in their summary section (texts
// of the drawing's code page in 2004, of 16-bit units later) and hold no other summary text
// and no custom property; their R2000 copies carry it in "DWGPROPS", as the toolkit reads it.
TEST_F(KwriteTest, LaterCorpusDrawingsReadTheirSummarySection) {
  const std::pair<const char*, const char16_t*> drawings[] = {
      {"r2004-line.dwg", u"THEAI"},   {"r2004-sample.dwg", u"alber"}, {"r2007-arc.dwg", u"THEAI"},
      {"r2007-sample.dwg", u"alber"}, {"r2010-text.dwg", u"THEAI"},   {"r2010-sample.dwg", u"alber"}};
  for (const auto& [name, savedBy] : drawings) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> original = loaderCorpusBytes(name);
    QvDbDatabasePtr read = loaderRead(original, false);
    QvDbDatabaseSummaryInfoPtr summary = qvDatabaseSummaryInfo(read.get());
    EXPECT_EQ(summary->lastSavedBy(), QvString(savedBy));
    EXPECT_EQ(summary->title(), QvString());
    EXPECT_EQ(summary->hyperlinkBase(), QvString());
    EXPECT_EQ(summary->customPropertyCount(), 0);
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*read, 23), std::string("summary-") + name), &dump), 0) << dump;
    std::string line = " 8 \"";
    for (const char16_t* unit = savedBy; *unit != 0; ++unit) line += char(*unit);
    EXPECT_NE(dump.find(" 1 \"DWGPROPS COOKIE\"\n 2 \"\"\n 3 \"\"\n 4 \"\"\n 6 \"\"\n 7 \"\"\n" + line + "\"\n"),
              std::string::npos);
  }
}

}  // namespace
