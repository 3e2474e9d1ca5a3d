// The .shp reader and the font writer of make_shx, and the memory-shortage roads of the
// font search.
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

using mireval::shx::parseShp;
using mireval::shx::ShpError;

TEST(ShpText, OctantsAreSignAndMagnitudeAndOtherBytesTwosComplement) {
  const auto font = parseShp("*65,9,A ; comment\n10,(2,-043),8,(-1,\n-2),11,(0,0,0,1,-012),0\n");
  ASSERT_EQ(font.shapes.size(), 1u);
  EXPECT_EQ(font.shapes[0].name, "A");
  EXPECT_EQ(font.shapes[0].bytes, (std::vector<uint8_t>{10, 2, 0xC3, 8, 0xFF, 0xFE, 11, 0, 0, 0, 1, 0x92, 0}));
}

TEST(ShpText, MalformedTextIsRefusedWithItsLine) {
  const char* cases[] = {
      "1,2,0\n",                           // bytes before any record
      "*65,2,A\n010,0\n*65,2,B\n010,0\n",  // duplicate number
      "*65,2,A\n0400,0\n",                 // byte out of range
      "*65,2,A\n1,x2,0\n",                 // not a number
      "*BIGFONT 3,2,081,082\n",            // range list shorter than its count
  };
  for (const char* text : cases) EXPECT_THROW(parseShp(text), ShpError) << text;
}

TEST(BigFontWriter, EveryCodeIsFoundThroughTheHashedIndex) {
  std::string shp = "*BIGFONT 600,2,081,09F,0E0,0EF\n*0,5,many\n8,0,0,0,0\n";
  std::vector<uint16_t> codes;
  for (int lead : {0x81, 0x88, 0x9F, 0xE0, 0xEF})
    for (int low = 0x40; low < 0x40 + 120; ++low) codes.push_back(static_cast<uint16_t>(lead << 8 | low));
  for (const uint16_t code : codes) {
    char line[64];
    std::snprintf(line, sizeof line, "*0%04X,3,c\n1,010,0\n", code);
    shp += line;
  }
  TempFolder folder;
  const std::string path = folder.path() + "/many.shx";
  mireval::shx::compileShpFile(shp, path);
  HctFont* big = text_test::readFontAt(path);
  ASSERT_NE(big, nullptr);
  for (const uint16_t code : codes) EXPECT_EQ(hctLocateBigFontCode(big, code), 1) << code;
  EXPECT_EQ(hctLocateBigFontCode(big, 0x8120), 0);
  hctFreeFont(big);
}

class FontShortage : public text_test::ToolkitTest {
 protected:
  void TearDown() override {
    hctSysFailAllocationAfter(-1);
    ToolkitTest::TearDown();
  }
};

// Each allocation of a load fails in turn: the search gives the loaded font, the fallback
// (record), the built-in simplex font (index, pages) or, for a big font, null, and leaks
// nothing.
TEST_F(FontShortage, EveryFailedAllocationEndsCleanly) {
  addFont("shape.shx", "*0,4,f\n21,7,0,0\n*65,3,A\n1,024,0\n");
  addFont("big.shx", "*BIGFONT 1,1,081,082\n*0,5,b\n8,0,0,0,0\n*08140,3,w\n1,040,0\n");
  HctFont fallback{};
  for (int32_t successes = 0; successes < 40; ++successes) {
    SCOPED_TRACE(successes);
    hctSetLastError(0);
    hctSysFailAllocationAfter(successes);
    HctFont* shape = hctFindFontFileInternal(drawing_, "shape", kHctFontKindsShape, &fallback, nullptr, -1);
    HctFont* big = hctFindFontFileInternal(drawing_, "big", kHctFontKindsBig, nullptr, nullptr, -1);
    hctSysFailAllocationAfter(-1);
    if (shape == &fallback || shape == hctBuiltinSimplexFont()) {
      EXPECT_TRUE(hctGetLastError() == kHctErrDefaultFonts || hctGetLastError() == kHctErrShapeIndex);
    } else {
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->fontKind, kHctFontShx10);
    }
    if (big != nullptr) {
      EXPECT_EQ(big->fontKind, kHctFontBig);
    }
    hctFreeDrawingFonts(drawing_);
  }
}

}  // namespace
