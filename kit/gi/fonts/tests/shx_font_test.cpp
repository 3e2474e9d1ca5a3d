// Shape, unifont and big-font files read into fonts: header kinds, the index and its font
// information, names of shapes, lead-byte ranges, and damaged files refused with code 28.
#include <cstring>

#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/fonts/shx_header.h"
#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_messages.h"

namespace {

using mireval::shx::ShxVersion;

class ShxFontTest : public FontTest {};

std::vector<std::string> drawnGeometry(QvFont& font, std::uint32_t code) {
  RecordingSink sink;
  QvGePoint2d advance;
  EXPECT_EQ(font.drawCharacter(code, advance, &sink, {}), 0u) << code;
  return sink.drawn;
}

TEST(ShxHeader, TheHeaderTextNamesTheKind) {
  const struct {
    std::string header;
    std::uint32_t kind;
    std::size_t body;
  } cases[] = {
      {"AutoCAD-86 unifont 1.0\r\n\x1a", 0x02, 25},
      {"AutoCAD-86 bigfont 1.1\r\n\x1a", 0x01, 25},
      {"AutoCAD-86 shapes 1.1\r\n\x1a", 0x108, 24},
      {"AutoCAD-86 shapes 1.0\r\n\x1a", 0x04, 24},
      {"AutoCAD-86 1.1 of some kind\x1a", 0x08, 28},
      {"AutoCAD-86 drawing 2.0\r\n\x1a", 0, 25},
      // No end mark in the first 41 bytes: the first 40 are judged, the body starts at 41.
      {"shapes 1.0 " + std::string(29, 'x') + "1.1" + std::string(10, 'y'), 0x04, 41},
      {std::string(38, 'x') + "1.1" + std::string(10, 'y'), 0, 41},
      // Too short to hold a header.
      {"1.0\x1a", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.header.data());
    const QvShxHeader header = qvShxHeaderOf(bytes, c.header.size());
    EXPECT_EQ(header.kind, c.kind);
    EXPECT_EQ(header.bodyStart, c.body);
  }
}

TEST_F(ShxFontTest, AShapeFileLoadsItsShapesNamesAndFontInformation) {
  QvSmartPtr<QvShxFont> font =
      shxFont("*0,4,demo\n12,3,2,0\n*65,3,LETTER_A\n1,014,0\n*66,3,B\n1,010,0\n");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->kindFlags(), 0x04u);
  EXPECT_DOUBLE_EQ(font->ascent(), 12.0);
  EXPECT_DOUBLE_EQ(font->descent(), 3.0);
  EXPECT_TRUE(font->hasDualOrientation());
  EXPECT_EQ(font->availableCharacters(), (std::vector<std::uint16_t>{0, 65, 66}));
  EXPECT_TRUE(font->hasShape(66));
  EXPECT_FALSE(font->hasShape(67));
  EXPECT_EQ(font->shapeName(65), QvString(u"LETTER_A"));
  EXPECT_EQ(font->shapeName(67), QvString());
  EXPECT_EQ(font->shapeCodeByName(QvString(u"B")), 66);
  EXPECT_EQ(font->shapeCodeByName(QvString(u"demo")), 0);  // the font information's name
  EXPECT_EQ(font->shapeCodeByName(QvString(u"none")), 0);
}

TEST_F(ShxFontTest, FontInformationAndSymbolLayoutFollowTheIndex) {
  const struct {
    const char* what;
    std::string shp;
    ShxVersion version;
    std::uint32_t kind;
    double ascent, descent;
  } cases[] = {
      {"no font information", "*65,3,A\n1,014,0\n", ShxVersion::V10, 0x04, 1.0, 0.0},
      {"above 0 falls back", "*0,4,z\n0,7,0,0\n*65,3,A\n1,014,0\n", ShxVersion::V10, 0x04, 1.0, 0.0},
      {"127 and 248 in a version 1.0 file", "*127,2,a\n014,0\n*248,2,b\n014,0\n", ShxVersion::V10,
       0x14, 1.0, 0.0},
      {"127 and 248 in a shapes 1.1 file", "*127,2,a\n014,0\n*248,2,b\n014,0\n", ShxVersion::V11,
       0x108, 1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvShxFont> font = shxFont(c.shp, c.version);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->kindFlags(), c.kind);
    EXPECT_DOUBLE_EQ(font->ascent(), c.ascent);
    EXPECT_DOUBLE_EQ(font->descent(), c.descent);
  }
}

TEST_F(ShxFontTest, ACodeListedTwiceDrawsItsFirstDefinition) {
  // Hand-made index: 65 twice (lengths 5 and 4), then 66; the offsets after the duplicate
  // still count its bytes.
  std::vector<std::uint8_t> bytes = shxBytes("*65,3,A\n1,014,0\n*66,3,B\n1,8,(3,0),0\n");
  const std::size_t index = 24 + 6;
  // Make the second entry 65 as well; the writer placed 66's definition after 65's.
  bytes[index + 4] = 65;
  QvSmartPtr<QvFont> font = fontFromBytes(bytes);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->availableCharacters(), (std::vector<std::uint16_t>{65}));
  EXPECT_EQ(drawnGeometry(*font, 65), (std::vector<std::string>{"L 0,0 0,1"}));
}

// An index need not list its codes in order: each code still finds its own definition (told by
// its name), the codes come back in order, and a code listed again keeps its first definition.
TEST_F(ShxFontTest, AnIndexOutOfOrderFindsEachCodesOwnDefinition) {
  const struct {
    std::uint16_t codes[3];  // the index's codes for the definitions named A, B and C
    std::vector<std::uint16_t> available;
    std::vector<const char16_t*> names;  // of the available codes
  } cases[] = {
      {{67, 65, 66}, {65, 66, 67}, {u"B", u"C", u"A"}},
      {{66, 65, 66}, {65, 66}, {u"B", u"A"}},
      {{65, 65, 64}, {64, 65}, {u"C", u"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes[0]);
    std::vector<std::uint8_t> bytes = shxBytes("*65,3,A\n1,014,0\n*66,3,B\n1,010,0\n*67,3,C\n1,020,0\n");
    const std::size_t index = 24 + 6;
    for (std::size_t i = 0; i < 3; ++i) {
      bytes[index + 4 * i] = std::uint8_t(c.codes[i] & 0xFF);
      bytes[index + 4 * i + 1] = std::uint8_t(c.codes[i] >> 8);
    }
    QvSmartPtr<QvShxFont> font(fontFromBytes(bytes));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->availableCharacters(), c.available);
    for (std::size_t k = 0; k < c.available.size(); ++k) {
      EXPECT_EQ(font->shapeName(c.available[k]), QvString(c.names[k])) << c.available[k];
      EXPECT_EQ(font->shapeCodeByName(QvString(c.names[k])), c.available[k]);
    }
    EXPECT_FALSE(font->hasShape(68));
  }
}

TEST_F(ShxFontTest, AUnifontDrawsCodesAbove255AndTwoByteSubShapes) {
  QvSmartPtr<QvShxFont> font = shxFont(
      "*UNIFONT,6,uni\n9,3,0,0,0,0\n*041,3,A\n1,014,0\n*04E2D,3,zhong\n1,8,(4,-2),7,0,041,0\n");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->kindFlags(), 0x02u);
  EXPECT_DOUBLE_EQ(font->ascent(), 9.0);
  EXPECT_EQ(font->availableCharacters(), (std::vector<std::uint16_t>{0, 0x41, 0x4E2D}));
  EXPECT_EQ(drawnGeometry(*font, 0x4E2D), (std::vector<std::string>{"L 0,0 4,-2", "L 4,-2 4,-1"}));
}

TEST_F(ShxFontTest, ABigFontReadsItsLeadRangesAndDrawsDoubleByteCodes) {
  QvSmartPtr<QvFont> loaded = fontFromBytes(shxBytes(
      "*BIGFONT 3,2,081,09F,0E0,0FC\n*0,5,big\n12,0,2,12,0\n*08140,3,w\n1,8,(6,0),0\n"
      "*08141,3,v\n1,7,0,081,040,(2,1),(6,6),0\n"));
  ASSERT_TRUE(loaded);
  QvSmartPtr<QvShxBigFont> font(loaded);
  EXPECT_TRUE(font->isBigFont());
  EXPECT_EQ(font->kindFlags(), 0x01u);
  for (std::uint32_t code : {0x81u, 0x9Fu, 0xE0u, 0xFCu}) EXPECT_TRUE(font->isEscapeCode(code)) << code;
  for (std::uint32_t code : {0x80u, 0xA0u, 0xFDu}) EXPECT_FALSE(font->isEscapeCode(code)) << code;
  // The extended font information: height 12, modes 2, width 12.
  EXPECT_DOUBLE_EQ(font->ascent(), 12.0);
  EXPECT_EQ(font->subShapeHeight(), 12);
  EXPECT_EQ(font->widthByte(), 12);
  EXPECT_EQ(font->modes(), 2);
  EXPECT_EQ(drawnGeometry(*font, 0x8140), (std::vector<std::string>{"L 0,0 6,0"}));
  // The extended sub-shape: moved by (2, 1), scaled by 6/12, and the position restored after.
  EXPECT_EQ(drawnGeometry(*font, 0x8141), (std::vector<std::string>{"L 2,1 5,1"}));
}

TEST_F(ShxFontTest, BigFontInformationLayouts) {
  const struct {
    const char* info;
    int height, width, modes;
  } cases[] = {{"12,0,2,12,0", 12, 12, 2}, {"12,2,0", 12, 2, 0}, {"0,3,0", 8, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    QvSmartPtr<QvShxBigFont> font(fontFromBytes(shxBytes(
        std::string("*BIGFONT 1,1,081,082\n*0,5,b\n") + c.info + "\n*08140,3,w\n1,040,0\n")));
    EXPECT_EQ(font->subShapeHeight(), c.height);
    EXPECT_EQ(font->widthByte(), c.width);
    EXPECT_EQ(font->modes(), c.modes);
    EXPECT_DOUBLE_EQ(font->ascent(), c.height);
  }
}

TEST_F(ShxFontTest, ABigFontDrawsAMissingSubShapeFromItsCompanion) {
  QvSmartPtr<QvShxFont> main = shxFont("*0,4,m\n6,2,0,0\n*65,3,A\n1,8,(2,0),0\n");
  const std::string bigFont = "*BIGFONT 1,1,081,082\n*0,5,b\n12,2,0\n*08140,3,w\n1,7,65,0\n";
  QvSmartPtr<QvShxFont> alone(fontFromBytes(shxBytes(bigFont)));
  EXPECT_TRUE(drawnGeometry(*alone, 0x8140).empty());
  QvSmartPtr<QvShxFont> big(fontFromBytes(shxBytes(bigFont)));
  big->setCompanion(main.get());
  // Scaled by the ratio of the ascents, 12 / 6.
  EXPECT_EQ(drawnGeometry(*big, 0x8140), (std::vector<std::string>{"L 0,0 4,0"}));
}

TEST_F(ShxFontTest, NoShapeFileIsRefused) {
  const std::string text = "This is no font file at all, just some words\x1a and more";
  QvSmartPtr<QvShxFont> font = QvShxFont::createShxFont();
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  EXPECT_EQ(font->load(stream.get()), eQvFileInternalError);
  EXPECT_FALSE(fontFromBytes(bytes));
}

// Every prefix of each kind of file loads or is refused with code 28, and every code of what
// loads draws or fails with 28: never a crash or a read past the bytes.
TEST_F(ShxFontTest, TruncatedFilesAreRefusedCleanly) {
  const std::vector<std::uint8_t> files[] = {
      shxBytes("*0,4,f\n10,2,0,0\n*65,3,A\n1,9,(1,1),(2,-1),(0,0),12,(4,0,60),0\n"
               "*66,3,B\n7,65,10,(2,-043),11,(10,20,0,3,012),0\n"),
      shxBytes("*UNIFONT,6,u\n9,3,0,0,0,0\n*04E2D,3,z\n1,13,(3,3,20),(0,0),7,0,065,0\n"
               "*065,3,A\n1,014,0\n"),
      shxBytes("*BIGFONT 2,1,081,082\n*0,5,b\n12,0,2,12,0\n*08140,3,w\n1,7,0,081,041,(1,1),(6,6),0\n"
               "*08141,3,v\n1,044,0\n"),
  };
  QvGiEmptyGeometry sink;
  for (const auto& file : files) {
    for (std::size_t length = 0; length <= file.size(); ++length) {
      SCOPED_TRACE(length);
      std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
      try {
        QvSmartPtr<QvFont> font = fontFromBytes(prefix);
        if (!font) continue;
        for (const std::uint16_t code : font->availableCharacters()) {
          QvGePoint2d advance;
          try {
            font->drawCharacter(code, advance, &sink, {});
          } catch (const QvError& error) {
            EXPECT_EQ(error.code(), eQvInvalidIndex);
          }
        }
      } catch (const QvError& error) {
        EXPECT_EQ(error.code(), eQvInvalidIndex);
      }
    }
  }
}

// Counts that the file cannot hold are refused before anything is sized by them.
TEST_F(ShxFontTest, CountsBeyondTheFileAreRefused) {
  std::vector<std::uint8_t> shapes = shxBytes("*65,3,A\n1,014,0\n");
  shapes[24 + 4] = 0xFF;  // the index count
  shapes[24 + 5] = 0xFF;
  std::vector<std::uint8_t> big =
      shxBytes("*BIGFONT 1,1,081,082\n*0,5,b\n12,2,0\n*08140,3,w\n1,040,0\n");
  big[25 + 4] = 0xFF;  // the range count
  big[25 + 5] = 0xFF;
  for (const auto& bytes : {shapes, big}) {
    try {
      fontFromBytes(bytes);
      ADD_FAILURE() << "loaded";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvInvalidIndex);
    }
  }
}

TEST_F(ShxFontTest, FontsAreMadeOnlyThroughRegisteredClasses) {
  qvUnregisterFontClasses();
  try {
    QvShxFont::createShxFont();
    ADD_FAILURE() << "made";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvNotInitializedYet);
  }
  qvRegisterFontClasses();
  try {
    qvRegisterFontClasses();
    ADD_FAILURE() << "registered twice";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvExtendedError);
  }
}

}  // namespace
