// A drawing made new through the kit, imperial and metric, written as R2000: the toolkit checks
// it and lists its standard objects, the header values naming them, the measurement's text
// heights, and the "Model" and "Layout1" layouts on their space blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"

namespace {

TEST_F(KwriteTest, NewDrawingsOpenInTheToolkit) {
  struct Case {
    int measurement;
    // What differs between imperial and metric: the dimension style and its text height, the
    // "Standard" text style's last height, the header's text heights.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0,
       {"$DIMSTYLE 2 \"Standard\"", "DIMSTYLE \"Standard\"", "$DIMTXT 40 0.180000000", "$TEXTSIZE 40 0.200000000",
        "STYLE \"Standard\"\n 5 11\n 3 \"txt\"\n 4 \"\"\n 40 0.000000000\n 41 1.000000000\n 42 0.200000000\n",
        "$MEASUREMENT 70 0"}},
      {1,
       {"$DIMSTYLE 2 \"ISO-25\"", "DIMSTYLE \"ISO-25\"", "$DIMTXT 40 2.500000000", "$TEXTSIZE 40 2.500000000",
        "STYLE \"Standard\"\n 5 11\n 3 \"txt\"\n 4 \"\"\n 40 0.000000000\n 41 1.000000000\n 42 2.500000000\n",
        "$MEASUREMENT 70 1"}},
  };
  // What both hold: the standard records and dictionaries, the header naming them, both space
  // blocks and the "Model" and "Layout1" layouts.
  const std::vector<std::string> common = {
      "LAYER \"0\"", "LTYPE \"ByBlock\"", "LTYPE \"ByLayer\"", "LTYPE \"Continuous\"", "VPORT \"*Active\"",
      " 3 \"ACAD_PLOTSTYLENAME\"", "OBJECT ACDBPLACEHOLDER F", " 3 \"ACAD_GROUP\"", " 3 \"ACAD_MLINESTYLE\"",
      " 3 \"ACAD_LAYOUT\"", "$CLAYER 8 \"0\"", "$CELTYPE 6 \"ByLayer\"", "$TEXTSTYLE 7 \"Standard\"",
      "$CMLSTYLE 2 \"Standard\"", "BLOCK_RECORD \"*Model_Space\"", "BLOCK_RECORD \"*Paper_Space\""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measurement);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, c.measurement);
    const std::vector<std::uint8_t> bytes = kwriteBytes(*database, 23);
    std::string out;
    EXPECT_EQ(kwriteToolkitCheck(bytes, "l01b-new-" + std::to_string(c.measurement) + ".dwg", &out), 0) << out;
    // A plain dump opens the drawing, which a header without its paper space block fails.
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "l01b-new-dump.dwg"), &dump), 0) << dump;
    for (const std::vector<std::string>* list : {&common, &c.expected})
      for (const std::string& expected : *list) EXPECT_NE(dump.find(expected), std::string::npos) << expected;
    // Each layout names its space block.
    for (const auto& [layout, block] : {std::pair{"Model", "*Model_Space"}, std::pair{"Layout1", "*Paper_Space"}})
      EXPECT_EQ(kwriteLayoutsOnBlock(dump, layout, block), 1) << layout;
  }
}

}  // namespace
