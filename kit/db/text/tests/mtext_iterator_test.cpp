// MText contents read into runs: word splitting, codes on the style, fonts, stacks, paragraph
// settings, colours, fields, hard spaces, and contents cut off or nested without end.
#include "kit/db/text/mtext_iterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/gi/font.h"
#include "kit/gi/font_services.h"
#include "kit/rx/runtime.h"

namespace {

std::string narrow(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) {
    const char16_t c = text.charAt(i);
    out += c < 128 ? std::string(1, char(c)) : "<" + std::to_string(int(c)) + ">";
  }
  return out;
}

struct Reading {
  std::u16string contents;
  std::vector<TextProps> runs;
  std::vector<QvMTextParagraphProps> paragraphs;
  bool metEmpty = false;

  // The runs' texts with their marks: "|" line break, "¶" paragraph, "→" tab, "!" style break,
  // "f" field text, "~" hard space, "S" stacked.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const TextProps& run : runs) {
      std::string text = run.stacked ? "S" + narrow(run.upperText()) + narrow(QvString(run.stack.separator, 1)) +
                                           narrow(run.lowerText())
                                     : narrow(run.text());
      if (run.paragraphBreak) text += "[P]";
      else if (run.lineBreak) text += "[|]";
      if (run.tab) text += "[T]";
      if (run.fieldText) text += "[f]";
      if (run.hardSpace) text += "[~]";
      out.push_back(text);
    }
    return out;
  }
};

Reading read(const std::u16string& contents, bool wordMode = false, bool fields = false,
             bool raw = true, double height = 1.0) {
  Reading reading;
  reading.contents = contents;
  QvMTextIterator it(reading.contents.c_str(), raw, 30, nullptr, nullptr);
  it.setConversionMode(true);
  it.setFieldsEnabled(fields);
  QvMTextStyleStack styles(1);
  styles.back().style.setTextSize(height);
  reading.metEmpty = it.readRuns(reading.runs, styles, reading.paragraphs, wordMode);
  return reading;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(MTextRuns, WordsCodesAndBracesSplitRuns) {
  struct Case {
    std::u16string contents;
    bool wordMode;
    Texts texts;
  } cases[] = {
      {u"ab cd", false, {"ab ", "cd"}},
      {u"ab  cd", false, {"ab  ", "cd"}},
      {u"ab  cd", true, {"ab ", " ", "cd"}},
      {u"a\\Pb", false, {"a", "[P]", "b"}},
      {u"a\tb", false, {"a", "[T]", "b"}},
      {u"a\nb", false, {"a", "[|]", "b"}},
      {u"a{\\H2;b}c", false, {"a", "b", "c"}},
      {u"%%c12", false, {"<216>12"}},
      {u"%%u12", false, {"%%u12"}},
      {u"\\K\\Nx", false, {"\\K", "\\Nx"}},
      {u"a\\\\b\\{c", false, {"a", "\\", "b", "{", "c"}},
      {u"x\\~y z", false, {"x y [~]", "z"}},
      {u"", false, {""}},
      {u"a}}b", false, {"a", "b"}},
  };
  for (const Case& c : cases) {
    Reading reading = read(c.contents, c.wordMode);
    EXPECT_EQ(reading.texts(), c.texts) << narrow(QvString(c.contents.c_str()));
  }
}

TEST(MTextRuns, HeightWidthAndTrackingCodes) {
  struct Case {
    std::u16string contents;
    double height, width, tracking;
  } cases[] = {
      {u"{\\H2x;a}", 3.0, 1.0, 1.0},   // times the current height 1.5
      {u"{\\H2;a}", 2.0, 1.0, 1.0},
      {u"{\\h0.5X;a}", 0.75, 1.0, 1.0},
      {u"{\\W20;a}", 1.5, 1.0, 1.0},   // outside 0.1-10
      {u"{\\W2;a}", 1.5, 2.0, 1.0},
      {u"{\\W0.5x;a}", 1.5, 0.5, 1.0},
      {u"{\\T2;a}", 1.5, 1.0, 2.0},
      {u"{\\T5;a}", 1.5, 1.0, 1.0},
      {u"\\H2a", 2.0, 1.0, 1.0},       // a letter ends the number and is text
  };
  for (const Case& c : cases) {
    Reading reading = read(c.contents, false, false, true, 1.5);
    const TextProps* withText = nullptr;
    for (const TextProps& run : reading.runs)
      if (run.textLength > 0) withText = &run;
    ASSERT_NE(withText, nullptr) << narrow(QvString(c.contents.c_str()));
    EXPECT_EQ(narrow(withText->text()), "a");
    EXPECT_DOUBLE_EQ(withText->style.textSize(), c.height) << narrow(QvString(c.contents.c_str()));
    EXPECT_DOUBLE_EQ(withText->style.xScale(), c.width) << narrow(QvString(c.contents.c_str()));
    EXPECT_DOUBLE_EQ(withText->style.trackingFactor(), c.tracking);
  }
}

TEST(MTextRuns, FontCodesChooseByDescriptionOrByFile) {
  struct Case {
    std::u16string contents;
    const char* fileName;
    const char* typeface;
    const char* bigFont;
    std::uint32_t descriptor;
    std::int32_t codePage;
  } cases[] = {
      {u"{\\Farial|b1|i0|c0|p34;x}y", "", "arial", "", 1u << 25 | 34, 30},
      {u"{\\Ftxt.shx|b1;x}y", "txt.shx", "", "", 1u << 25, 0},
      {u"{\\Fsimsun|c134;x}y", "simsun", "", "", 134u << 8, 39},
      {u"{\\Fromans,gbcbig.shx;x}y", "romans", "", "gbcbig.shx", 0, 0},
      {u"{\\fArial Bold|b1|i1;x}y", "", "Arial Bold", "", 3u << 24, 0},
  };
  for (const Case& c : cases) {
    Reading reading = read(c.contents);
    ASSERT_EQ(reading.texts(), (Texts{"x", "y"})) << narrow(QvString(c.contents.c_str()));
    const QvGiTextStyle& x = reading.runs[0].style;
    EXPECT_EQ(narrow(x.fileName()), c.fileName);
    EXPECT_EQ(narrow(x.typeface()), c.typeface);
    EXPECT_EQ(narrow(x.bigFontFileName()), c.bigFont);
    EXPECT_EQ(x.fontDescriptor(), c.descriptor);
    EXPECT_EQ(x.codePage(), c.codePage);
    const QvGiTextStyle& y = reading.runs[1].style;
    EXPECT_TRUE(y.fileName().isEmpty() && y.typeface().isEmpty() && y.codePage() == 0);
  }
}

TEST(MTextRuns, StacksSplitAtTheLastSeparator) {
  struct Case {
    std::u16string contents;
    Texts texts;
  } cases[] = {
      {u"\\S1/2;", {"S1/2", ""}},
      {u"\\S1#2^3;", {"S12^3", ""}},
      {u"\\S1\\/2;", {"S1/2/", ""}},   // no separator: all upper, "/" named
      {u"\\S%%d;", {"S<176>/", ""}},
      {u"\\S1~,2;", {"S1^2", ""}},
      {u"\\S1~/2;", {"S1/2", ""}},
      {u"\\S1/2", {"S1/2", ""}},       // cut off
      {u"a\\S1/2;b", {"a", "S1/2", "b"}},
  };
  for (const Case& c : cases) {
    Reading reading = read(c.contents);
    EXPECT_EQ(reading.texts(), c.texts) << narrow(QvString(c.contents.c_str()));
  }
}

TEST(MTextRuns, ParagraphCodesSetTheirParagraphOnly) {
  Reading extended = read(u"\\pxi1,l2,qc;a", false, false, true, 0.5);
  ASSERT_EQ(extended.paragraphs.size(), 1u);
  EXPECT_DOUBLE_EQ(extended.paragraphs[0].firstLineIndent, 0.5);
  EXPECT_DOUBLE_EQ(extended.paragraphs[0].leftIndent, 1.0);
  EXPECT_EQ(extended.paragraphs[0].alignment, 2);
  EXPECT_TRUE(extended.paragraphs[0].alignmentGiven);
  EXPECT_DOUBLE_EQ(extended.paragraphs[0].defaultTabWidth, 2.0);

  Reading plain = read(u"\\pi1,l2;a\\Pb\\pi3;c", false, false, true, 0.5);
  ASSERT_EQ(plain.paragraphs.size(), 2u);
  EXPECT_DOUBLE_EQ(plain.paragraphs[0].firstLineIndent, 1.0);
  EXPECT_DOUBLE_EQ(plain.paragraphs[0].leftIndent, 2.0);
  EXPECT_DOUBLE_EQ(plain.paragraphs[1].firstLineIndent, 3.0);
  EXPECT_DOUBLE_EQ(plain.paragraphs[1].leftIndent, 2.0);  // taken over from the first

  Reading tabs = read(u"\\pxsm1.5,t1,2.5,4;a", false, false, true, 2.0);
  EXPECT_EQ(std::vector<double>(tabs.paragraphs[0].tabStops.begin(), tabs.paragraphs[0].tabStops.end()),
            (std::vector<double>{2.0, 5.0, 8.0}));
  EXPECT_EQ(tabs.paragraphs[0].lineSpacingStyle, 3);
  EXPECT_DOUBLE_EQ(tabs.paragraphs[0].lineSpacingFactor, 1.5);
  // In conversion mode the code stays in a run of its own source span.
  Reading spans = read(u"\\pi1;a");
  ASSERT_FALSE(spans.runs.empty());
  EXPECT_EQ(narrow(spans.runs[0].sourceText()), "\\pi1;");
}

TEST(MTextRuns, ColoursByCodeAndStyleBreaks) {
  struct Case {
    std::u16string contents;
    bool secondBreaks;
  } cases[] = {{u"\\C1;a\\C1;b", false}, {u"\\C1;a\\C2;b", true}, {u"\\c255;a\\c255;b", false}};
  for (const Case& c : cases) {
    Reading reading = read(c.contents);
    ASSERT_EQ(reading.texts(), (Texts{"a", "b"}));
    EXPECT_TRUE(reading.runs[0].styleBreak);
    EXPECT_EQ(reading.runs[1].styleBreak, c.secondBreaks) << narrow(QvString(c.contents.c_str()));
  }
  Reading refused = read(u"\\C300;a");
  EXPECT_EQ(refused.runs[0].color.word, QvCmColorWord().word);
  Reading red = read(u"\\C1;a");
  EXPECT_EQ(QvCmColorWord::colorIndexOf(red.runs[0].color.word), 1);
}

TEST(MTextRuns, FieldsAndEmptyCharacters) {
  EXPECT_EQ(read(u"a%<\\expr>%b", false, true).texts(), (Texts{"a", "expr[f]", "b"}));
  EXPECT_EQ(read(u"a%<\\expr>%b", true, true).texts(), (Texts{"a", "expr[f]", "b"}));
  EXPECT_EQ(read(u"a%<x y>%", false, true).texts(), (Texts{"a", "x [f]", "y[f]", ""}));
  // Without its closing, a field is text (the backslash starting a code of its own).
  EXPECT_EQ(read(u"a%<\\exprb", false, true).texts(), (Texts{"a%<", "\\exprb"}));
  EXPECT_EQ(read(u"a%<b>%", false, false).texts(), (Texts{"a%<b>%"}));

  std::u16string contents = u"a%%vb";
  QvMTextIterator it(contents.c_str(), false, 30, nullptr, nullptr);
  it.setConversionMode(true);
  it.setAcceptEmptyChar(true);
  std::vector<TextProps> runs;
  QvMTextStyleStack styles(1);
  std::vector<QvMTextParagraphProps> paragraphs;
  EXPECT_TRUE(it.readRuns(runs, styles, paragraphs, false));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[1].endMarker);
}

TEST(MTextRuns, CutOffAndDeeplyNestedContentsEndAtTheirEnd) {
  // Every prefix of contents full of codes reads to its end without reading past it.
  const std::u16string full =
      u"{\\Farial,big.shx|b1|c134;\\H2x;\\S1#2;\\pxi1,qc,t1,2;\\C3;\\c65280;\\~x %<\\f>%\\Q15;\\A1;}";
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    Reading reading = read(full.substr(0, cut), false, true);
    EXPECT_FALSE(reading.runs.empty()) << cut;
  }
  const std::u16string deep = std::u16string(100000, u'{') + u"\\H2;a" + std::u16string(100000, u'}') + u"b";
  Reading nested = read(deep);
  ASSERT_GE(nested.runs.size(), 2u);
  EXPECT_EQ(narrow(nested.runs[nested.runs.size() - 2].text()), "a");
  EXPECT_EQ(narrow(nested.runs.back().text()), "b");
  EXPECT_DOUBLE_EQ(nested.runs.back().style.textSize(), 1.0);
}

TEST(MTextRuns, ScanForTabsAndParagraphCodes) {
  struct Case {
    std::u16string contents;
    bool free;
  } cases[] = {{u"abc", true},        {u"a\tb", false},    {u"\\pi1;a", false},
               {u"\\p;a", true},      {u"a\\pi1", false},  {u"\\p\\Pa", true},
               {u"\\p{x", true},      {u"\\P\\H2;", true}, {u"", true}};
  for (const Case& c : cases) {
    QvMTextIterator it(c.contents.c_str(), true, 30, nullptr, nullptr);
    EXPECT_EQ(it.isFreeOfTabsAndParagraphCodes(), c.free) << narrow(QvString(c.contents.c_str()));
  }
}

TEST(MTextRuns, TrueColoursTakeRedFromTheLowBits) {
  Reading reading = read(u"\\c255;a");
  EXPECT_EQ(QvCmColorWord::methodOf(reading.runs[0].color.word), kQvColorByColor);
  EXPECT_EQ(qvRgbOfColorWord(reading.runs[0].color.word), (QvRgb{255, 0, 0}));
}

namespace {

// A font of a kind (shape, big or TrueType) that draws nothing.
class KindFont : public QvFont {
 public:
  KindFont(bool shape, bool big) : shape_(shape), big_(big) {}
  std::uint32_t kindFlags() const override { return shape_ ? kShapesVersion11 : kTrueType; }
  bool hasShape(std::uint32_t) const override { return false; }
  bool isBigFont() const override { return big_; }
  bool isShapeFont() const override { return shape_; }

 private:
  bool shape_;
  bool big_;
};

// Font services that load a style's fonts by their names: the shape fonts "base.shx" and
// "romans" (a typeface that is a shape font), the TrueType "sans", the big fonts
// "basebig.shx" and "big.shx"; other names load none.
class NamedFontServices : public QvDbFontServices {
 public:
  void loadStyleFonts(QvGiTextStyle& style, QvDbDatabase*) override {
    const QvString& name = style.fileName().isEmpty() ? style.typeface() : style.fileName();
    style.setLoadedFont(QvSmartPtr<QvRxObject>(byName(name)));
    style.setLoadedBigFont(QvSmartPtr<QvRxObject>(byName(style.bigFontFileName())));
  }
  QvString fontFilePath(const QvGiTextStyle&, QvDbDatabase*) override { return QvString(); }
  QvString bigFontFilePath(const QvGiTextStyle&, QvDbDatabase*) override { return QvString(); }
  QvSmartPtr<QvFont> defaultFont() override { return QvSmartPtr<QvFont>(&base); }
  QvFont* byName(const QvString& name) {
    const std::string text = narrow(name);
    if (text == "base.shx") return &base;
    if (text == "romans") return &romans;
    if (text == "sans") return &sans;
    if (text == "basebig.shx") return &baseBig;
    if (text == "big.shx") return &big;
    return nullptr;
  }
  QvStaticRxObject<KindFont> base{true, false}, romans{true, false}, sans{false, false};
  QvStaticRxObject<KindFont> baseBig{true, true}, big{true, true};
};

// The iterator telling the fonts its base decodes with.
class FontProbe : public QvMTextIterator {
 public:
  using QvMTextIterator::QvMTextIterator;
  std::pair<const QvFont*, const QvFont*> fonts() const { return {font(), bigFont()}; }
};

class MTextFonts : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    QvDbFontServices::registerClass();
    qvSystemRegistry()->setItem(kQvFontServicesName, &services_);
  }
  void TearDown() override {
    qvSystemRegistry()->removeByName(kQvFontServicesName);
    QvDbFontServices::unregisterClass();
    StartedDwgModule::TearDown();
  }
  // The base's fonts after the walk and the runs, the walk starting from a style of
  // "base.shx" with the big font "basebig.shx", loaded, and the base given its fonts.
  std::pair<const QvFont*, const QvFont*> walk(const std::u16string& contents, std::vector<TextProps>& runs,
                                               bool conversion = false) {
    QvMTextStyleStack styles(1);
    QvGiTextStyle& base = styles.back().style;
    base.setFileName(QvString(u"base.shx"));
    base.setBigFontFileName(QvString(u"basebig.shx"));
    base.loadFonts(nullptr);
    FontProbe probe(contents.c_str(), true, 30, &services_.base, &services_.baseBig);
    probe.setConversionMode(conversion);
    std::vector<QvMTextParagraphProps> paragraphs;
    probe.readRuns(runs, styles, paragraphs, false);
    return probe.fonts();
  }
  QvStaticRxObject<NamedFontServices> services_;
};

// The base decodes with the fonts a font code loads and, after a closing brace, with those of
// the style the brace restores; a shape font chosen without a big font keeps the style's big
// font, a TrueType one has none; a code cut off by the end changes nothing, and conversion
// loads nothing.
TEST_F(MTextFonts, TheBaseDecodesWithTheFontsOfTheCurrentStyle) {
  NamedFontServices& s = services_;
  const QvFont* none = nullptr;
  struct Case {
    std::u16string contents;
    bool conversion;
    std::pair<const QvFont*, const QvFont*> fonts;
  } cases[] = {
      {u"\\Fsans|b1;x", false, {&s.sans, none}},
      {u"\\Fromans|b1;x", false, {&s.romans, &s.baseBig}},  // a shape font keeps the big font
      {u"\\Fbase.shx,big.shx;x", false, {&s.base, &s.big}},
      {u"{\\Fsans|b1;x}y", false, {&s.base, &s.baseBig}},
      {u"\\Fbase.shx,big.shx;x{\\Fsans|b1;y}z", false, {&s.base, &s.big}},
      {u"{\\Fbase.shx,big.shx;x{\\Fsans|b1;y}}z", false, {&s.base, &s.baseBig}},
      {u"\\Fbase.shx,big.shx;x\\Fsans", false, {&s.base, &s.big}},  // cut off
      {u"\\Fsans|b1;x", true, {&s.base, &s.baseBig}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(QvString(c.contents.c_str())));
    std::vector<TextProps> runs;
    const std::pair<const QvFont*, const QvFont*> fonts = walk(c.contents, runs, c.conversion);
    EXPECT_EQ(fonts.first, c.fonts.first);
    EXPECT_EQ(fonts.second, c.fonts.second);
  }
  // The style a shape typeface loads keeps the big font's name and font, and no style name.
  std::vector<TextProps> runs;
  walk(u"{\\Fromans|b1;x}", runs);
  const auto x = std::find_if(runs.begin(), runs.end(), [](const TextProps& run) { return run.textLength > 0; });
  ASSERT_NE(x, runs.end());
  EXPECT_EQ(narrow(x->style.bigFontFileName()), "basebig.shx");
  EXPECT_EQ(x->style.bigFont().get(), &s.baseBig);
  EXPECT_TRUE(x->style.isFontLoaded());
}

}  // namespace
