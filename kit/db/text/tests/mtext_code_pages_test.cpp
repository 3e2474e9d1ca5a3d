// MText contents written as narrow strings of older files and read back: codes in the
// drawing's code page, runs of text in the code page of their big font or font code.
#include "kit/db/text/mtext_code_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_iterator.h"

namespace {

std::string bytesOf(const QvAnsiString& text) { return std::string(text.c_str(), std::size_t(text.length())); }

std::u16string wide(const QvString& text) { return std::u16string(text.c_str()); }

// Plain contents and their neighbours that hold a code, a group, a special character, a tab
// or a character outside ASCII, with every text of up to three characters of an alphabet of
// blanks, breaks, tabs, carets and punctuation.
std::vector<std::u16string> plainAndNearContents() {
  std::vector<std::u16string> contents = {
      u"Hello this is a single line text",
      u"this is a Mtext\nwith multiple lines in it",
      u"  leading and trailing  ",
      u"This table will be imported as an           Insert entity",
      u"a\tb\n\nc ~ # / ; | \" ' ` @ $ & * ( ) [ ] < > = + - _ , . ? !",
      u"tab\t\tend\n", u"4'-0\"", u"a^Ib", u"^J^M^",
      u"a%%d", u"a{b}", u"a\\Pb", u"a\\~b", u"a\\pi1;b", u"\u00e9t\u00e9", u"a\rb", u"a\u0001b",
      u"{\\Fx|c128;\u3042}b", u"{\\Fx|c128;ab}\u3042", u"a\\U+3042",
  };
  const std::u16string alphabet = u" a1\t\n^I#~-";
  for (char16_t x : alphabet) {
    contents.push_back(std::u16string(1, x));
    for (char16_t y : alphabet) {
      contents.push_back({x, y});
      for (char16_t z : alphabet) contents.push_back({x, y, z});
    }
  }
  return contents;
}

}  // namespace

TEST(MTextCodePages, CodesStayInTheDrawingCodePageAndTextTakesItsFonts) {
  struct Case {
    std::u16string contents;
    QvCodePageId codePage;
    const char16_t* bigFont;
    std::string bytes;
  } cases[] = {
      {u"ab\\Pcd", 30, u"", "ab\\Pcd"},
      {u"\u4e2d\\P\u6587", 30, u"gbcbig.shx", "\\M+5D6D0\\P\\M+5CEC4"},
      {u"\u4e2d\\P\u6587", 39, u"gbcbig", "\xd6\xd0\\P\xce\xc4"},
      {u"{\\Fx|c128;\u3042}b", 30, u"", "{\\Fx|c128;\\M+182A0}b"},
      {u"{\\Fx|c128;\u3042}\u3042", 30, u"", "{\\Fx|c128;\\M+182A0}\\U+3042"},
      {u"\u4e2d", 30, u"", "\\U+4E2D"},
      {u"\u00e9\u0416", 30, u"", "\xe9\\U+0416"},
      {u"", 30, u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(qvMTextToAnsi(QvString(c.contents.c_str()), c.codePage, QvString(c.bigFont))), c.bytes)
        << std::string(c.bytes);
  }
}

TEST(MTextCodePages, ContentsOfTheDrawingCodePageComeBackAsTyped) {
  // Every code, break, stack, field mark and hard space stays where it was.
  const std::u16string contents[] = {
      u"x\\~y z",
      u"a%%u",
      u"b%%",
      u"%%o\\P%%%%%d",
      u"a%%0b%%00c",
      u"a\\S1/2;",
      u"a{\\H2x;b}\\Pc\\~d %%d\\S1#2;e\tf\ng\\pi1,t2;h\\K{{}}}\\",
      u"{\\C1;a}\\c255;\\A1;\\L\\l\\O\\o\\Q15;\\T2;\\W0.5;\\\\ \\{\\} %<\\f>%",
      u"{\\Fromans,bigfont.shx|b1;x} \\~ \\~y",
  };
  for (const std::u16string& text : contents) {
    std::string expected;
    for (char16_t c : text) expected.push_back(char(c));
    EXPECT_EQ(bytesOf(qvMTextToAnsi(QvString(text.c_str()), 30, QvString())), expected) << expected;
  }
}

TEST(MTextCodePages, OlderTextsAreDecodedAgainByTheirFonts) {
  const QvString gbText(u"{\\Fsimsun|c134;\u00d6\u00d0}x\u00d6");  // bytes D6 D0 read in 1252
  EXPECT_EQ(wide(qvTextFromAnsi(gbText, 30, QvString())), u"{\\Fsimsun|c134;\u4e2d}x\u00d6");
  EXPECT_EQ(wide(qvTextFromAnsi(QvString(u"\u00d6\u00d0"), 30, QvString(u"gbcbig.shx"))), u"\u4e2d");
  EXPECT_EQ(wide(qvTextFromAnsi(QvString(u"\u00d6\u00d0"), 30, QvString())), u"\u00d6\u00d0");
  EXPECT_EQ(wide(qvTextFromAnsi(QvString(u"\\U+4E2D\u00d6"), 30, QvString(u"gbcbig.shx"))),
            u"\\U+4E2D\u00d6");
  // Written and read back: the same contents.
  const QvString contents(u"a{\\Fsimsun|c134;\u4e2d\u6587}b");
  const QvAnsiString narrow = qvMTextToAnsi(contents, 30, QvString());
  EXPECT_EQ(wide(QvString(narrow.c_str(), narrow.length(), 30)), u"a{\\Fsimsun|c134;\u4e2d\u6587}b");
}

// Contents are plain as each of their units is: a unit alone is plain when it is printable
// ASCII but "\\", "{", "}", "%" and "^", or the line end. Every unit up to 0x200 and some
// from 0x7FFF on, at every place of plain contents of the lengths around the eight units
// looked at together, makes the contents plain as it is.
TEST(MTextCodePages, ContentsArePlainAsEachOfTheirUnits) {
  std::vector<char16_t> units;
  for (char16_t unit = 1; unit < 0x200; ++unit) units.push_back(unit);
  for (const char16_t unit : {0x7FFF, 0x8000, 0x801F, 0x807E, 0xFF20, 0xFFFF}) units.push_back(unit);
  const std::u16string_view openings = u"\\{}%^";
  const auto plainAlone = [&](char16_t unit) {
    return unit == u'\n' || (unit >= 0x20 && unit < 0x7F && openings.find(unit) == std::u16string_view::npos);
  };
  std::vector<std::string> wrong;
  for (const std::size_t length : {1, 2, 7, 8, 9, 15, 16, 17, 24, 31, 33}) {
    for (std::size_t place = 0; place < length; ++place) {
      for (const char16_t unit : units) {
        std::u16string text(length, u'a');
        text[place] = unit;
        const QvString contents(text.c_str(), int(length));
        if (qvIsPlainMTextContents(contents) != plainAlone(unit))
          wrong.push_back(std::to_string(int(unit)) + " at " + std::to_string(place) + " of " + std::to_string(length));
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << wrong.front();
  EXPECT_TRUE(qvIsPlainMTextContents(QvString())) << "empty contents hold nothing";
}

TEST(MTextCodePages, PlainContentsInOnePieceAreWhatTheirRunsGive) {
  for (const QvCodePageId codePage : {QvCodePageId(30), QvCodePageId(39), QvCodePageId(0)}) {
    for (const std::u16string& text : plainAndNearContents()) {
      const QvString typed(text.c_str(), int(text.size()));
      const std::string whole = bytesOf(qvMTextToAnsi(typed, codePage, QvString()));
      const std::string byRuns = bytesOf(qvMTextRunsToAnsi(typed, codePage, QvString()));
      EXPECT_EQ(whole, byRuns) << codePage << " " << std::string(text.begin(), text.end());
    }
  }
}

TEST(MTextCodePages, PlainContentsHoldNoParagraphFormattingTheScanFinds) {
  for (const std::u16string& text : plainAndNearContents()) {
    const QvString typed(text.c_str(), int(text.size()));
    QvMTextIterator scan(typed.c_str(), true, QvCodePageId(0), nullptr, nullptr);
    EXPECT_EQ(qvHasParagraphFormatting(typed), !scan.isFreeOfTabsAndParagraphCodes())
        << std::string(text.begin(), text.end());
  }
}
