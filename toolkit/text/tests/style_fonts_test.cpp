// The fonts of a text style: the TrueType face from its extended data, the main and big
// fonts and the scale between them.
#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/text/style_fonts.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

// Checks what a text style record resolves to: a TrueType face and style word out of its extended
// data, or a main font, a big font and the ratio between them. The first test writes items into a
// blob through a stream and hangs it on the record; the second adds font files and names them in
// the record. The fixture owns just the latest blob, so a record's xdata pointer is good only
// until the next xdata() call or the teardown.
class StyleFonts : public text_test::ToolkitTest {
 protected:
  void TearDown() override {
    hctBlobFree(xdata_);
    ToolkitTest::TearDown();
  }

  // Extended data made of the items, cut to keep bytes when keep is not negative.
  HctBlob* xdata(std::vector<HctXdataItem> items, int32_t keep = -1) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = hctStreamOpenWrite(blob);
    for (HctXdataItem& item : items) EXPECT_EQ(hctWriteXdataItem(stream, &item), 1);
    hctStreamClose(stream);
    if (keep >= 0) {
      // The cut is made by copying the first keep bytes into a fresh blob. The read has to succeed
      // in full, so keep may not exceed what the items wrote.
      std::vector<uint8_t> bytes(static_cast<size_t>(keep));
      HctStream* reader = hctStreamOpenRead(blob);
      EXPECT_EQ(hctStreamRead(reader, bytes.data(), bytes.size()), 1);
      hctStreamFree(reader);
      hctBlobFree(blob);
      blob = hctBlobNew(kHctDefaultChunkSize);
      HctStream* writer = hctStreamOpenWrite(blob);
      hctStreamWrite(writer, bytes.data(), bytes.size());
      hctStreamClose(writer);
    }
    // Frees the blob of the previous call, so a record still pointing at it must not be read
    // again.
    hctBlobFree(xdata_);
    return xdata_ = blob;
  }

  static HctXdataItem text(int16_t code, const char* value) {
    HctXdataItem item{};
    item.code = code;
    // The copy is unbounded: value and its terminator must fit the item's text buffer.
    std::strcpy(item.value.text, value);
    return item;
  }
  static HctXdataItem word(int32_t value) {
    HctXdataItem item{};
    item.code = kHctStyleWordGroup;
    item.value.int32 = value;
    return item;
  }

  HctBlob* xdata_ = nullptr;
};

TEST_F(StyleFonts, TrueTypeFaceAndStyleWordFromExtendedData) {
  HctXdataItem app{};
  app.code = 1001;
  // In the last case 8 + 5 + 3 keeps the whole face item, 5 of its bytes being "Arial", and 3
  // bytes of the word's item. The word then counts as absent and reads -1.
  const struct {
    const char* name;
    std::vector<HctXdataItem> items;
    int32_t keep;
    const char* face;
    int32_t styleWord;
  } cases[] = {
      {"face and word", {app, text(1000, "Arial"), word(0x2000022)}, -1, "Arial", 0x2000022},
      {"the first of each counts", {text(1000, "One"), word(5), text(1000, "Two"), word(6)}, -1, "One", 5},
      {"no face", {app, word(7)}, -1, "", 7},
      {"cut inside the word: the face stays", {text(1000, "Arial"), word(7)}, 8 + 5 + 3, "Arial", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HctTextStyleRecord style{};
    style.xdata = xdata(c.items, c.keep);
    // Both results start with values no case expects, so one left unwritten shows up.
    char face[16] = "x";
    int32_t styleWord = 0;
    hctStyleTrueTypeFace(style, face, sizeof face, &styleWord);
    EXPECT_STREQ(face, c.face);
    EXPECT_EQ(styleWord, c.styleWord);
  }
  HctTextStyleRecord none{};
  char face[4] = "x";
  int32_t styleWord = 0;
  hctStyleTrueTypeFace(none, face, sizeof face, &styleWord);
  EXPECT_STREQ(face, "");
  EXPECT_EQ(styleWord, -1);
  // A long face is cut to the buffer.
  none.xdata = xdata({text(1000, "Palatino Linotype")});
  // The buffer still holds 4 bytes, which leaves room for three letters and the terminator.
  hctStyleTrueTypeFace(none, face, sizeof face, &styleWord);
  EXPECT_STREQ(face, "Pal");
}

TEST_F(StyleFonts, MainFontBigFontAndTheirRatio) {
  addFont("main.shx", "*0,4,main\n21,7,0,0\n*65,3,A\n1,024,0\n");
  // Has no shape 0, the record that gives main.shx its height of 21, so there is nothing to divide
  // by.
  addFont("flat.shx", "*65,3,A\n1,024,0\n");
  addFont("big.shx", "*BIGFONT 1,1,081,082\n*0,5,big\n0,0,0,0,0\n*08140,3,w\n1,040,0\n");
  const struct {
    const char* name;
    const char* font;
    const char* bigFont;
    bool simplex, big;
    double ratio;
  } cases[] = {
      {"main font only", "main", "", false, false, 0},
      {"big font of height 0 counts as 8", "main", "big", false, true, 8.0 / 21},
      {"main font without a height: no ratio", "flat", "big", false, true, 0},
      {"missing main font: the built-in one", "nowhere", "", true, false, 0},
      {"missing big font", "main", "nowhere", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HctTextStyleRecord style{};
    hctInitRecordDefaults(&style);
    std::strcpy(style.fontFile, c.font);
    std::strcpy(style.bigFontFile, c.bigFont);
    HctStyleFonts fonts{};
    // Missing files do not fail the call: a missing main font becomes the built-in one and a
    // missing big font stays null.
    ASSERT_EQ(hctResolveStyleFonts(drawing_, style, &fonts), 1);
    EXPECT_EQ(fonts.font == hctBuiltinSimplexFont(), c.simplex);
    EXPECT_EQ(fonts.bigFont != nullptr, c.big);
    // A ratio of 0 stands both for no big font and for a main font without a height, so it must
    // not be used as a scale unchecked.
    EXPECT_DOUBLE_EQ(fonts.bigFontRatio, c.ratio);
    EXPECT_FALSE(fonts.type1);
  }
}

}  // namespace
