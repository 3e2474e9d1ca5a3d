// A text style's fonts found through the search order: the font map, the file on the ACAD
// path, substitutes, the built-in fonts, big fonts with their companion, and the font table
// that shares what was loaded.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "kit/gi/fonts/builtin_fonts.h"
#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/fonts/style_font_services.h"
#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/font_map.h"
#include "kit/rx/host_app_services.h"
#include "tests/support/test_scratch.h"

namespace {

QvDbHostAppServices* testHost(QvDbDatabase*, QvString&) {
  static QvStaticRxObject<QvDbHostAppServices> host;
  return &host;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Fonts on the ACAD path: each draws its own mark for "A", so a test sees which one it got.
class FontServicesTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    const std::string folder = testScratchPath("acad");
    std::system(("mkdir -p " + folder).c_str());
    setenv("ACAD", folder.c_str(), 1);
    writeFile(folder + "/named.shx", shxBytes("*65,3,A\n1,8,(1,0),0\n"));
    writeFile(folder + "/mapped.shx", shxBytes("*65,3,A\n1,8,(2,0),0\n"));
    writeFile(folder + "/alt.shx", shxBytes("*65,3,A\n1,8,(3,0),0\n"));
    writeFile(folder + "/notfont.shx", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    writeFile(folder + "/big.shx",
              shxBytes("*BIGFONT 1,1,081,082\n*0,5,b\n12,2,0\n*08140,3,w\n1,7,65,0\n"));
    QvStyleFontServices::setHostLookup(testHost);
    testHost(nullptr, scratch_)->writeFONTALT(QvString(u"simplex.shx"));
    qvCreateFontTable();
    services_ = QvRxObjectImpl<QvStyleFontServices>::createObject();
  }
  void TearDown() override {
    qvReleaseFontTable();
    qvReleaseFontMapper();
    QvStyleFontServices::setHostLookup(nullptr);
    services_ = nullptr;
    FontTest::TearDown();
  }

  QvGiTextStyle loaded(const char16_t* file, const char16_t* bigFont = u"") {
    QvGiTextStyle style;
    style.setFileName(QvString(file));
    if (*bigFont != 0) style.setBigFontFileName(QvString(bigFont));
    services_->loadStyleFonts(style, nullptr);
    return style;
  }
  static QvFont* fontOf(const QvGiTextStyle& style) {
    return QvSmartPtr<QvFont>::cast(style.font().get()).get();
  }
  // What the style's font draws for "A".
  static std::vector<std::string> markOf(const QvGiTextStyle& style) {
    RecordingSink sink;
    QvGePoint2d advance;
    fontOf(style)->drawCharacter(65, advance, &sink, {});
    return sink.drawn;
  }

  QvSmartPtr<QvStyleFontServices> services_;
  QvString scratch_;
};

TEST_F(FontServicesTest, TheSearchOrderFindsTheFontOfEachStyle) {
  const char* map = "missing.shx;mapped.shx\nempty;\n;no font\n\n# comment\n";
  std::string longLine(200000, 'x');
  std::string text = std::string(map) + longLine + ";named.shx\n";
  QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(text.data(), text.size());
  qvLoadFontMap(stream.get());
  const std::vector<std::string> named{"L 0,0 1,0"}, mapped{"L 0,0 2,0"}, alternate{"L 0,0 3,0"};
  const struct {
    const char* what;
    const char16_t* file;
    std::vector<std::string> mark;
  } cases[] = {
      {"a file on the ACAD path", u"named.shx", named},
      {"a name without extension", u"named", named},
      {"a .shp name is searched as .shx", u"named.shp", named},
      {"a missing file named by the font map", u"missing.shx", mapped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvGiTextStyle style = loaded(c.file);
    ASSERT_NE(fontOf(style), nullptr);
    EXPECT_EQ(markOf(style), c.mark);
    EXPECT_FALSE(style.resolvedFontPath().isEmpty());
  }
  // Missing everywhere, with FONTALT naming a file that is there.
  testHost(nullptr, scratch_)->writeFONTALT(QvString(u"alt.shx"));
  EXPECT_EQ(markOf(loaded(u"nowhere.shx")), alternate);
}

// A style naming a TrueType file that is nowhere and a typeface the catalogue lacks ("Arial",
// as r2000-text.dwg's styles do): the host knows no file for the typeface, so the engine opens
// the face by its description, and the catalogue's stand-in for "Arial" is DejaVu Sans. A file
// that is found but holds no face passes the search on the same way. Without a typeface, a
// TrueType file that is nowhere names the face of its family, its folders and extension
// dropped ("DejaVu Serif" for "DejaVu Serif.ttf"; the stand-in for "arial"), not the
// alternate shape font.
TEST_F(FontServicesTest, ATypefaceWithoutAFileOpensTheFaceTheCatalogueOffers) {
  writeFile(testScratchPath("acad") + "/notaface.ttf", {'n', 'o', ' ', 'f', 'a', 'c', 'e'});
  QvStaticRxObject<QvFreeTypeEngine> engine;
  qvSystemRegistry()->setItem(kQvTrueTypeEngineName, &engine);
  const struct {
    std::uint32_t word;
    const char16_t* file;
    const char16_t* typeface;
    const char* family;
  } cases[] = {
      {34, u"arial.ttf", u"Arial", "DejaVu Sans"},
      {(1u << 25) | 34, u"arialbd.ttf", u"Arial", "DejaVu Sans"},
      {0, u"", u"DejaVu Serif", "DejaVu Serif"},
      {2, u"notaface.ttf", u"Arial", "DejaVu Sans"},  // another key: not the first row's font
      {0, u"arial.ttf", u"", "DejaVu Sans"},
      {1u << 25, u"C:\\Fonts\\DejaVu Serif.ttf", u"", "DejaVu Serif"},
      {0, u"/fonts/DejaVu Serif.TTC", u"", "DejaVu Serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    QvGiTextStyle style;
    style.setFontDescriptor(c.word);
    style.setFileName(QvString(c.file));
    style.setTypeface(QvString(c.typeface));
    services_->loadStyleFonts(style, nullptr);
    const auto* face = dynamic_cast<QvTrueTypeFont*>(fontOf(style));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->faceMetrics().family, c.family);
    EXPECT_EQ(face->faceMetrics().bold, (c.word >> 25) != 0);
  }
  // Loading through the style takes the shape-font flag the file name set from the font.
  qvSystemRegistry()->setItem(kQvFontServicesName, services_.get());
  QvGiTextStyle byFile;
  byFile.setFontDescriptor(34);
  byFile.setFileName(QvString(u"arial.ttf"));
  byFile.setTypeface(QvString(u"Arial"));
  EXPECT_TRUE(byFile.isShxFont());
  byFile.loadFonts(nullptr);
  EXPECT_FALSE(byFile.isShxFont());
  qvSystemRegistry()->removeByName(kQvFontServicesName);
  qvSystemRegistry()->removeByName(kQvTrueTypeEngineName);
}

TEST_F(FontServicesTest, WithNothingFoundTheBuiltInFontsStandIn) {
  QvFontTable& table = *qvCurrentFontTable();
  const struct {
    const char16_t* file;
    QvSmartPtr<QvFont> font;
  } cases[] = {
      {u"nowhere.shx", table.defaultFont()},  {u"gdt", table.gdtFont()},
      {u"GDT.SHX", table.gdtFont()},          {u"notfont.shx", table.defaultFont()},
      {u"", table.defaultFont()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QvAnsiString(QvString(c.file), kQvCodePageAnsi1252).c_str());
    EXPECT_EQ(fontOf(loaded(c.file)), c.font.get());
  }
  // The built-in text font draws letters, digits and the symbol codes.
  const QvSmartPtr<QvFont> builtIn = table.defaultFont();
  for (std::uint32_t code : {65u, 97u, 48u, 256u, 257u, 258u}) {
    RecordingSink sink;
    QvGePoint2d advance;
    EXPECT_EQ(builtIn->drawCharacter(code, advance, &sink, {}), 0u) << code;
    EXPECT_FALSE(sink.drawn.empty()) << code;
    EXPECT_GT(advance.x, 0.0) << code;
  }
  EXPECT_DOUBLE_EQ(builtIn->ascent(), 21.0);
  // It is the proportional simplex font, with its own small letters; the tolerance font draws
  // its letters alike.
  const auto advanceOf = [](QvFont& font, std::uint32_t code) {
    RecordingSink sink;
    QvGePoint2d advance;
    font.drawCharacter(code, advance, &sink, {});
    return std::pair(advance.x, sink.drawn);
  };
  EXPECT_LT(advanceOf(*builtIn, 'i').first * 2, advanceOf(*builtIn, 'W').first);
  EXPECT_NE(advanceOf(*builtIn, 'a').second, advanceOf(*builtIn, 'A').second);
  EXPECT_EQ(table.gdtFont()->kindFlags() & QvFont::kSymbolsLow, QvFont::kSymbolsLow);
}

// The tolerance font is made when first asked for, once a table, whoever asks first: a style
// naming it or the table itself; it draws as the built-in tolerance font made at once.
TEST_F(FontServicesTest, TheGdtFontIsMadeOnceWhoeverAsksFirst) {
  const std::function<QvFont*()> askers[] = {
      [&] { return fontOf(loaded(u"gdt.shx")); },
      [&] { return qvCurrentFontTable()->gdtFont().get(); },
  };
  const QvSmartPtr<QvShxFont> madeAtOnce = qvBuiltInGdtFont();
  for (const auto& first : askers) {
    qvReleaseFontTable();
    qvCreateFontTable();
    QvFont* font = first();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, qvCurrentFontTable()->gdtFont().get());
    EXPECT_EQ(font, fontOf(loaded(u"GDT")));
    EXPECT_EQ(font->kindFlags(), madeAtOnce->kindFlags());
    EXPECT_EQ(font->ascent(), madeAtOnce->ascent());
    for (std::uint32_t code = 32; code < 128; ++code) {
      RecordingSink sink, direct;
      QvGePoint2d advance, directAdvance;
      EXPECT_EQ(font->drawCharacter(code, advance, &sink, {}), madeAtOnce->drawCharacter(code, directAdvance, &direct, {}));
      EXPECT_EQ(advance.x, directAdvance.x) << code;
      EXPECT_EQ(sink.drawn, direct.drawn) << code;
    }
  }
}

// The tolerance font holds the toolkit's GDT shapes: the symbols on the lower-case letters,
// its own stroke letters, each with the toolkit's advance.
TEST_F(FontServicesTest, TheBuiltInGdtFontDrawsTheToolkitsSymbols) {
  QvFont& gdt = *qvCurrentFontTable()->gdtFont();
  const struct {
    std::uint32_t code;
    double advance;
    std::vector<std::string> drawn;
  } cases[] = {
      // position: a circle (two half arcs) and a cross
      {'j', 20, {"L 1,10 19,10", "L 10,1 10,19", "A 17,10 10,17 3,10", "A 3,10 10,3 17,10"}},
      {'a', 20, {"L 18,0 2,0 16,8"}},  // angularity
      {'n', 20, {"L 4,1 16,19", "A 17,10 10,17 3,10", "A 3,10 10,3 17,10"}},  // diameter
      {'r', 20, {"A 18,10 10,18 2,10", "A 2,10 10,2 18,10", "A 14,10 10,14 6,10", "A 6,10 10,6 14,10"}},
      {'o', 20, {"L 3,2 17,2 17,16 3,16 3,2"}},  // square
      {'W', 16, {"L 1,21 4,0 8,14 12,0 15,21"}},
      {'5', 16, {"L 14,21 3,21 2,12 11,13 14,10 14,3 11,0 5,0 2,3"}},
      {' ', 16, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.code));
    RecordingSink sink;
    QvGePoint2d advance;
    EXPECT_EQ(gdt.drawCharacter(c.code, advance, &sink, {}), 0u);
    EXPECT_EQ(advance.x, c.advance);
    EXPECT_EQ(sink.drawn, c.drawn);
  }
  EXPECT_DOUBLE_EQ(gdt.ascent(), 21.0);
  EXPECT_FALSE(gdt.hasShape(131));
}

TEST_F(FontServicesTest, ShapeFileStylesGetTheirFileOrTheOneShapeFont) {
  QvGiTextStyle missing;
  missing.setShapeFile(true);
  missing.setFileName(QvString(u"noshapes.shx"));
  services_->loadStyleFonts(missing, nullptr);
  EXPECT_EQ(fontOf(missing), qvCurrentFontTable()->shapeFallbackFont().get());
  EXPECT_FALSE(missing.isShapeFileFound());
  QvGiTextStyle found;
  found.setShapeFile(true);
  found.setFileName(QvString(u"named"));
  services_->loadStyleFonts(found, nullptr);
  EXPECT_TRUE(found.isShapeFileFound());
  EXPECT_EQ(markOf(found), (std::vector<std::string>{"L 0,0 1,0"}));
}

TEST_F(FontServicesTest, BigFontsDrawTheirMissingSubShapesFromTheMainFont) {
  // A big-font name without a dot is searched with ".shx".
  const QvGiTextStyle style = loaded(u"named.shx", u"big");
  QvSmartPtr<QvShxBigFont> big = QvSmartPtr<QvShxBigFont>::cast(style.bigFont().get());
  ASSERT_TRUE(big);
  EXPECT_EQ(big->name(), QvString(u"big.shx"));
  RecordingSink sink;
  QvGePoint2d advance;
  big->drawCharacter(0x8140, advance, &sink, {});
  // The main font's "A", scaled by the ascents 12 / 1.
  EXPECT_EQ(sink.drawn, (std::vector<std::string>{"L 0,0 12,0"}));
  // A big font named as the main font: the built-in font draws, the file is the big font (in
  // a fresh table: the big font's own entry has the key of a style naming big.shx).
  qvReleaseFontTable();
  qvCreateFontTable();
  const QvGiTextStyle asMain = loaded(u"big.shx");
  EXPECT_EQ(fontOf(asMain), qvCurrentFontTable()->defaultFont().get());
  EXPECT_TRUE(QvSmartPtr<QvShxBigFont>::cast(asMain.bigFont().get()));
}

TEST_F(FontServicesTest, TheTableSharesFontsByTheirExactDescription) {
  EXPECT_EQ(fontOf(loaded(u"named.shx")), fontOf(loaded(u"named.shx")));
  // Another case is another key: the same file read again.
  EXPECT_NE(fontOf(loaded(u"named.shx")), fontOf(loaded(u"NAMED.SHX")));
  EXPECT_EQ(QvFontTable::makeKey({0, QvString(u"txt.shx"), QvString()}), QvString(u"txt.shx00000000"));
  EXPECT_EQ(QvFontTable::makeKey({(1u << 25) | 34, QvString(u"arial.ttf"), QvString(u"Arial")}),
            QvString(u"Arial10000034"));
  EXPECT_EQ(QvFontTable::makeKey({(1u << 24) | (123u << 8) | 105, QvString(u"x.ttf"), QvString()}),
            QvString(u"x.ttf01123105"));
}

TEST_F(FontServicesTest, ATextStyleLoadsThroughTheRegisteredServices) {
  QvGiTextStyle style;
  style.setFileName(QvString(u"named.shx"));
  style.loadFonts(nullptr);  // no services registered: loaded with no font
  EXPECT_TRUE(style.isFontLoaded());
  EXPECT_FALSE(style.font());
  qvSystemRegistry()->setItem(kQvFontServicesName, services_.get());
  QvGiTextStyle registered;
  registered.setFileName(QvString(u"named.shx"));
  EXPECT_FALSE(registered.fontFilePath(nullptr).isEmpty());
  registered.loadFonts(nullptr);
  EXPECT_EQ(markOf(registered), (std::vector<std::string>{"L 0,0 1,0"}));
  qvSystemRegistry()->removeByName(kQvFontServicesName);
}

}  // namespace
