// Summary information through an R2000 file: the "DWGPROPS" xrecord the toolkit reads, holding
// the first ten custom properties, and the pairs a load gives back; a drawing without summary
// information gets no such xrecord.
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

}  // namespace
