// Loading shape files, unifonts and big fonts made with make_shx, selecting glyphs, and
// loading damaged files.
#include "toolkit/core/stream.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

using mireval::shx::ShxVersion;
using text_test::ToolkitTest;

// Shape 0 is the font info, above 21 and below 7. In the glyphs, 1 puts the pen down, 2 lifts it,
// and 024 is a stroke of length 2 in direction 4, straight up; 0 ends the glyph.
const char* const kShapeFont =
    "*0,4,plain\n21,7,0,0\n"
    "*32,3,space\n2,060,0\n"
    "*63,3,q\n1,014,0\n"
    "*65,3,A\n1,024,0\n";

// The smile's number, 0x263A, does not fit in one byte, so finding it shows that codes are handled
// in full width.
const char* const kUnifont =
    "*UNIFONT,6,uni\n18,5,0,0,0,0\n"
    "*00041,3,A\n1,014,0\n"
    "*0263A,4,smile\n1,10,(1,000),0\n";

// Escape range 0x81..0x82; height 0 in the font info (stands for 8).
const char* const kBigFont =
    "*BIGFONT 3,1,081,082\n"
    "*0,5,big\n0,0,0,0,0\n"
    "*08140,3,wide\n1,040,0\n"
    "*08241,3,other\n1,04C,0\n"
    "*00041,3,A\n1,030,0\n";

class FontLoading : public ToolkitTest {};

TEST_F(FontLoading, ShapeFilesGetTheirVersionKindAndMetrics) {
  for (const auto& [version, kind] :
       {std::pair{ShxVersion::V10, kHctFontShx10}, std::pair{ShxVersion::V11, kHctFontShx11}}) {
    HctFont* font = text_test::readFontAt(addFont("plain.shx", kShapeFont, version));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontKind, kind);
    EXPECT_EQ(font->above, 21);
    EXPECT_EQ(font->below, 7);
    // Shape 0 is indexed along with the space, "?" and "A".
    EXPECT_EQ(font->indexCount, 4);
    // Selecting leaves the read position at the glyph's name, so the reads below give "A", its
    // closing 0, then the glyph's own bytes 1 and 0x24.
    EXPECT_EQ(hctSelectGlyph(drawing_, font, nullptr, 'A', 0), font);
    EXPECT_EQ(hctFontNextByte(font), 'A');  // the name
    EXPECT_EQ(hctFontNextByte(font), 0);
    EXPECT_EQ(hctFontNextByte(font), 1);
    EXPECT_EQ(hctFontNextByte(font), 0x24);
    hctFreeFont(font);
  }
}

TEST_F(FontLoading, BothShapes127And248MakeKindOne) {
  const std::string both = std::string(kShapeFont) + "*127,2,d\n010,0\n*248,2,o\n010,0\n";
  // With 127 but not 248 the file keeps the kind its version gives it, which shows that one of the
  // two is not enough.
  const std::string one = std::string(kShapeFont) + "*127,2,d\n010,0\n";
  HctFont* regular = text_test::readFontAt(addFont("both.shx", both, ShxVersion::V11));
  HctFont* single = text_test::readFontAt(addFont("one.shx", one, ShxVersion::V11));
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(regular->fontKind, kHctFontRegularShx);
  EXPECT_EQ(single->fontKind, kHctFontShx11);
  hctFreeFont(regular);
  hctFreeFont(single);
}

TEST_F(FontLoading, MissingCharactersFallBackToQuestionMarkThenSpace) {
  HctFont* font = text_test::readFontAt(addFont("plain.shx", kShapeFont));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(hctSelectGlyph(drawing_, font, nullptr, 'Z', 0), font);
  // The returned font alone cannot tell "Z" from its replacement, so the read position is compared
  // with where shape 63 lies.
  const HctShapeIndexEntry* question = hctFindShapeEntry(font, 63);
  // A position is the page number times 8192 plus the offset within the page: page 1, offset 6 is
  // 8198.
  EXPECT_EQ((uint32_t{font->readPage} << 13) | font->readOffset, question->position);
  // This font has neither "?" nor a space to fall back to, so the selection gives null.
  HctFont* bare = text_test::readFontAt(addFont("bare.shx", "*65,3,A\n1,024,0\n"));
  EXPECT_EQ(hctSelectGlyph(drawing_, bare, nullptr, 'Z', 0), nullptr);
  hctFreeFont(font);
  hctFreeFont(bare);
}

TEST_F(FontLoading, UnifontsIndexEveryEntryWithTheFontInfoFirst) {
  HctFont* font = text_test::readFontAt(addFont("uni.shx", kUnifont));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->fontKind, kHctFontUnifont);
  // The font info and the two glyphs; the info comes first with number 0.
  EXPECT_EQ(font->indexCount, 3);
  EXPECT_EQ(font->shapeIndex[0].number, 0);
  EXPECT_EQ(font->above, 18);
  EXPECT_EQ(font->below, 5);
  EXPECT_EQ(hctSelectGlyph(drawing_, font, nullptr, 0x263A, 0), font);
  // As with shape files, reading starts at the name, and the glyph's bytes follow its closing 0.
  for (const char c : std::string("smile")) EXPECT_EQ(hctFontNextByte(font), static_cast<uint8_t>(c));
  EXPECT_EQ(hctFontNextByte(font), 0);
  EXPECT_EQ(hctFontNextByte(font), 1);
  EXPECT_EQ(hctFontNextByte(font), 10);
  hctFreeFont(font);
}

TEST_F(FontLoading, BigFontsKeepRangesHeightAndFindCodesByTheirHash) {
  HctFont* big = text_test::readFontAt(addFont("big.shx", kBigFont));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->fontKind, kHctFontBig);
  // An assertion, since the next lines read the first range.
  ASSERT_EQ(big->bigRangeCount, 1);
  EXPECT_EQ(big->bigRanges[0].first, 0x81);
  EXPECT_EQ(big->bigRanges[0].last, 0x82);
  EXPECT_EQ(big->bigHeight, 8);  // 0 in the font info
  HctFont* main = text_test::readFontAt(addFont("plain.shx", kShapeFont));
  // The first letters of the names, "w" for wide and "o" for other, tell which of the two entries
  // was reached.
  for (const uint16_t code : {0x8140, 0x8241}) {
    ASSERT_EQ(hctSelectGlyph(drawing_, main, big, code, 0), big) << code;
    // Going back to a told position must give the same byte again, so tell and seek are checked
    // against each other on a big font.
    const uint64_t at = hctFontTell(big);
    EXPECT_EQ(hctFontNextByte(big), code == 0x8140 ? 'w' : 'o');
    ASSERT_EQ(hctFontSeek(big, at), 1);
    EXPECT_EQ(hctFontNextByte(big), code == 0x8140 ? 'w' : 'o');
  }
  // Below 222 the range test passes when the font has ranges: "A" comes from the big font.
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 'A', 0), big);
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 'A', kHctSelectIgnoreBig), main);
  hctFreeFont(big);
  hctFreeFont(main);
}

// A big font's subshape number takes a second byte after a byte of an escape range only:
// 082 041 calls 0x8241 (4 down), 041 calls "A" (3 across).
TEST_F(FontLoading, BigFontSubshapeNumbersTakeASecondByteAfterAnEscapeByte) {
  const std::string shp = std::string(kBigFont) + "*08242,3,calls\n7,082,041,7,041,0\n";
  HctFont* big = text_test::readFontAt(addFont("big.shx", shp));
  ASSERT_NE(big, nullptr);
  // The two calls add up: (0, -4) from 0x8241, then (3, 0) from "A". If 041 took a second byte as
  // well, it would swallow the 0 that ends the glyph.
  const HctPoint3d end = text_test::strokeShape(big, 0x8242);
  EXPECT_EQ(end.x, 3);
  EXPECT_EQ(end.y, -4);
  hctFreeFont(big);
}

TEST_F(FontLoading, DoubleByteCodesOutsideTheEscapeRangesSkipTheBigFont) {
  // The font holds 0x9041, but the lead byte 0x90 lies outside 0x81..0x82, so only the range test
  // can keep the code from being found.
  const std::string shp = std::string(kBigFont) + "*09041,3,outside\n1,040,0\n";
  HctFont* big = text_test::readFontAt(addFont("big.shx", shp));
  HctFont* main = text_test::readFontAt(addFont("plain.shx", kShapeFont));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 0x9041, 0), main);  // main font's "?"
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 0x9041, kHctSelectBigAlways), big);
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 0x9041, kHctSelectBigNoRangeTest), big);
  hctFreeFont(big);
  hctFreeFont(main);
}

TEST_F(FontLoading, ABigFontWithoutEntriesHoldsNothing) {
  std::vector<uint8_t> bytes;
  // The file is put together by hand: the signature, then 16-bit words with the low byte first, so
  // 0x81, 0 is the start of the range.
  const std::string signature = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  bytes.assign(signature.begin(), signature.end());
  bytes.insert(bytes.end(), {1, 0, 0, 0, 1, 0, 0x81, 0, 0x82, 0});  // 0 entries, 1 range
  HctFont* big = text_test::readFontAt(addFile("empty.shx", bytes));
  HctFont* main = text_test::readFontAt(addFont("plain.shx", kShapeFont));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->bigIndexCount, 0);
  EXPECT_EQ(hctLocateBigFontCode(big, 0x8140), 0);
  // Even with the range test out of play there is no entry to find, so the main font answers with
  // its "?".
  EXPECT_EQ(hctSelectGlyph(drawing_, main, big, 0x8140, kHctSelectBigAlways), main);
  hctFreeFont(big);
  hctFreeFont(main);
}

// Kind 0 stands for a text that is not recognised as a font.
struct SignatureCase {
  std::string text;
  uint8_t kind;
};

TEST_F(FontLoading, SignaturesAreSniffedInOrder) {
  const SignatureCase cases[] = {
      {"AutoCAD-86 bigfont 1.0\r\n\x1a", kHctFontBig},
      {"AutoCAD-86 unifont 1.0\r\n\x1a", kHctFontUnifont},
      {"AutoCAD-86 shapes 1.0\r\n\x1a", kHctFontShx10},
      {"AutoCAD-86 shapes 1.1\r\n\x1a", kHctFontShx11},
      {"A much longer signature text of version 1.1\r\n\x1a", 0},  // "1.1" lies past byte 40
      {"not a font at all, just some text\r\n", 0},
      {"AutoCAD-86 shapes 1.0", kHctFontShx10},  // shorter than 24 bytes: what was read counts
  };
  for (const SignatureCase& c : cases) {
    // The bytes are those of the text alone, without a closing 0, so the last case really is a
    // file of 21 bytes.
    const std::string path = addFile("sig.shx", std::vector<uint8_t>(c.text.begin(), c.text.end()));
    HctFile* file = hctSysFopen(path.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(hctReadFontSignature(file), c.kind) << c.text;
    hctSysFclose(file);
  }
}

// Every prefix of a valid file loads without reading out of bounds, and every glyph it
// still indexes strokes to an end.
TEST_F(FontLoading, EveryTruncationOfEachLayoutLoadsSafely) {
  // What it collects is not checked here; the test asks only that each load and each stroke comes
  // to an end.
  text_test::StrokeRecorder recorder;
  for (const std::string& shp : {std::string(kShapeFont), std::string(kUnifont), std::string(kBigFont)}) {
    const std::string full = addFont("full.shx", shp);
    std::vector<uint8_t> bytes;
    {
      std::ifstream in(full, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Runs from the empty file up to and including the whole one.
    for (size_t size = 0; size <= bytes.size(); ++size) {
      SCOPED_TRACE(size);
      HctFont* font =
          text_test::readFontAt(addFile("cut.shx", std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)));
      // Refusing a cut file is a valid outcome; only fonts that do load are stroked.
      if (font == nullptr) continue;
      // Both index tables are walked for each font, so the loop need not know which layout it was
      // given.
      for (uint16_t i = 0; i < font->indexCount; ++i) text_test::strokeShape(font, font->shapeIndex[i].number);
      for (uint16_t i = 0; i < font->bigIndexCount; ++i)
        if (hctLocateBigFontCode(font, font->bigIndex[i].code) == 1) {
          // Zeroed first, which puts the pen at the origin; the scales must then be set to 1, or
          // every stroke would shrink to a point.
          HctStrokeState state{};
          state.font = font;
          state.drawFlag = 1;
          state.scaleX = state.scaleY = 1;
          hctStrokeGlyph(drawing_, font->bigIndex[i].code, font, &state, 0, nullptr, nullptr);
        }
      hctFreeFont(font);
    }
  }
}

TEST_F(FontLoading, BigFontExtendedSubshapesScaleByTheCharacterHeight) {
  // Height 8; glyph 0x8140 calls 0x8241 in the extended form at offset (1, 2), size 16 x 8.
  const std::string shp =
      "*BIGFONT 3,1,081,082\n*0,5,big\n8,0,0,0,0\n"
      "*08140,9,call\n7,0,082,041,1,2,16,8,0\n"
      "*08241,3,other\n1,010,0\n";
  HctFont* big = text_test::readFontAt(addFont("big.shx", shp));
  ASSERT_NE(big, nullptr);
  text_test::StrokeRecorder recorder;
  // An assertion, because the stroking below is meant for this glyph and would show nothing if it
  // were not found.
  ASSERT_EQ(hctLocateBigFontCode(big, 0x8140), 1);
  HctStrokeState state{};
  state.font = big;
  state.drawFlag = 1;
  state.scaleX = state.scaleY = 1;
  hctStrokeGlyph(drawing_, 0x8140, big, &state, 0, nullptr, nullptr);
  // The subshape's stroke 010 runs 1 across. At offset (1, 2) with x scale 16 / 8 = 2 and y scale
  // 8 / 8 = 1 it goes from (1, 2) to (3, 2).
  ASSERT_EQ(recorder.segments.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.segments[0].a.x, 1);
  EXPECT_DOUBLE_EQ(recorder.segments[0].a.y, 2);
  EXPECT_DOUBLE_EQ(recorder.segments[0].b.x, 3);  // x scale 16 / 8
  // The pen stays where it was and the scales come back.
  EXPECT_DOUBLE_EQ(state.penX, 0);
  // A scale left at 2 would stretch whatever the calling glyph draws after the subshape.
  EXPECT_DOUBLE_EQ(state.scaleX, 1);
  hctFreeFont(big);
}

}  // namespace

namespace {

// A font of two pages read byte by byte from read positions within a page, at its last byte,
// across into the next page, at the end of the data and from offsets a seek left beyond a
// page: each byte and the position after it are those of hctFontByteAt at the position the
// page and offset make, the position not moving once the data ends.
TEST(FontBytes, ReadingByteByByteFollowsTheBytesAtEachPosition) {
  // Each page gets its own pattern, 1, 8, 15 and so on against 5, 18, 31, so a byte taken from the
  // wrong page or a neighbouring offset shows up.
  std::vector<uint8_t> first(kHctFontPageSize), second(kHctFontPageSize);
  for (size_t i = 0; i < first.size(); ++i) {
    first[i] = static_cast<uint8_t>(i * 7 + 1);
    second[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  // The second page counts only 6 bytes although its buffer is full: reading too far would give
  // second[6], which is 83, and not 0.
  HctFontPage pages[2] = {{0, static_cast<uint16_t>(kHctFontPageSize), first.data()}, {kHctFontPageSize, 6, second.data()}};
  // Three bytes before the end of page 0, for instance, 9 bytes remain: 3 there and 6 in page 1.
  // The last 3 of the 12 steps then find no data.
  const struct {
    uint16_t page, offset;
  } starts[] = {{0, 0}, {0, 100}, {0, kHctFontPageSize - 3}, {1, 2}, {1, 6}, {0, kHctFontPageSize + 4},
                {0, 65535}, {2, 0}};
  for (const auto& start : starts) {
    // The pages belong to the vectors above, so this font is not passed to hctFreeFont.
    HctFont font{};
    font.pages = pages;
    font.pageCount = 2;
    font.readPage = start.page;
    font.readOffset = start.offset;
    // The "or" equals a sum here because offsets beyond a page occur only with page 0: offset 8196
    // is the same position as page 1, offset 4.
    uint32_t position = (uint32_t{start.page} << 13) | start.offset;
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(std::to_string(start.page) + ":" + std::to_string(start.offset) + " step " + std::to_string(step));
      const int32_t expected = hctFontByteAt(&font, position);
      // Past the end hctFontByteAt gives a negative value while hctFontNextByte gives 0, so a 0
      // alone does not tell the end from a zero byte.
      EXPECT_EQ(hctFontNextByte(&font), expected < 0 ? 0 : expected);
      if (expected >= 0) ++position;
      // Page and offset are compared as one position, so either way of writing the same place is
      // accepted.
      EXPECT_EQ((uint32_t{font.readPage} << 13) | font.readOffset, position);
      EXPECT_EQ(font.readStreamPosition, 0u);
    }
  }
}

}  // namespace

namespace {

// A code looked for in the plain font and (when withBig) the big font.
struct HoldingCase {
  uint16_t code;
  int32_t options;
  bool withBig;
  const char* holder;  // "big", "main" or null: neither holds the code itself
};

class HoldingFonts : public ToolkitTest {};

// Unlike hctSelectGlyph, hctFontHoldingGlyph has no fallback: for "Z" the selection would settle
// for "?", while this gives null. Where a font does hold the code, both must leave it at the same
// read position.
TEST_F(HoldingFonts, StandOnTheCodeAsTheGlyphSelectionDoes) {
  static constexpr HoldingCase kCases[] = {
      {'A', 0, true, "big"},
      {'A', kHctSelectIgnoreBig, true, "main"},
      {'B', kHctSelectIgnoreBig, true, nullptr},
      {0x8140, 0, true, "big"},
      {0x8150, 0, true, nullptr},
      {'A', 0, false, "main"},
      {' ', 0, false, "main"},
      {'Z', 0, false, nullptr},
  };
  HctFont* big = text_test::readFontAt(addFont("big.shx", kBigFont));
  HctFont* main = text_test::readFontAt(addFont("plain.shx", kShapeFont));
  ASSERT_NE(big, nullptr);
  ASSERT_NE(main, nullptr);
  for (const HoldingCase& c : kCases) {
    SCOPED_TRACE(c.code);
    HctFont* bigFont = c.withBig ? big : nullptr;
    // Puts the main font at its font info, a known place away from the glyphs looked for, so a
    // move or the lack of one can be seen.
    hctLocateShape(main, 0);
    const uint64_t mainBefore = hctFontTell(main), bigBefore = hctFontTell(big);
    HctFont* held = hctFontHoldingGlyph(drawing_, main, bigFont, c.code, c.options);
    HctFont* expected = c.holder == nullptr ? nullptr : std::string(c.holder) == "big" ? big : main;
    ASSERT_EQ(held, expected);
    if (held == nullptr) {
      // A search that finds nothing must leave both fonts where they stood.
      EXPECT_EQ(hctFontTell(main), mainBefore);
      EXPECT_EQ(hctFontTell(big), bigBefore);
      continue;
    }
    const uint64_t at = hctFontTell(held);
    // Moves the main font away again; otherwise the position left by the first call could pass for
    // the selection's own.
    hctLocateShape(main, 0);
    ASSERT_EQ(hctSelectGlyph(drawing_, main, bigFont, c.code, c.options), held);
    EXPECT_EQ(hctFontTell(held), at);
  }
  hctFreeFont(big);
  hctFreeFont(main);
}

}  // namespace
