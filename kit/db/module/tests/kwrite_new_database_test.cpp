// A drawing made new through the kit, written as R2000: the toolkit checks it and lists its
// standard objects (the header names every table, the named-object dictionary and both space
// blocks).
#include <gtest/gtest.h>

#include <string>

#include "kit/db/module/tests/kwrite_support.h"

namespace {

TEST_F(KwriteTest, NewDrawingsOpenInTheToolkit) {
  struct Case {
    int measurement;
    const char* dimStyle;
  };
  for (const Case& c : {Case{0, "DIMSTYLE \"Standard\""}, Case{1, "DIMSTYLE \"ISO-25\""}}) {
    SCOPED_TRACE(c.measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, c.measurement);
    const std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
    std::string out;
    EXPECT_EQ(kwriteToolkitCheck(bytes, "l01b-new-" + std::to_string(c.measurement) + ".dwg", &out), 0) << out;
    // A plain dump opens the drawing, which a header without its paper space block fails.
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "l01b-new-dump.dwg"), &dump), 0) << dump;
    for (const char* expected : {"LAYER \"0\"", "STYLE \"Standard\"", "LTYPE \"ByBlock\"", "LTYPE \"ByLayer\"",
                                 "LTYPE \"Continuous\"", c.dimStyle, " 3 \"ACAD_PLOTSTYLENAME\"",
                                 "OBJECT ACDBPLACEHOLDER F"})
      EXPECT_NE(dump.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
