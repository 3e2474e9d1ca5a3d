// Texts walked character by character: "%%" codes by font kind, escapes, big fonts, the
// length bound, chunks, and the encoding into a code page.
#include "kit/gi/text_iterator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// A font whose answers are fixed by its constructor: the kind bits, the codes it has shapes for,
// whether it is a big font, and the bytes that lead a two-byte code. With the defaults it has no
// shapes and no lead bytes.
class FakeFontBase : public QvFont {
 public:
  // The file name is kept as a pointer, not copied, so it must outlive the font; a literal does.
  explicit FakeFontBase(std::uint32_t kind, std::set<std::uint32_t> shapes = {}, bool big = false,
                    std::set<std::uint32_t> leads = {}, const char16_t* file = u"")
      : kind_(kind), shapes_(std::move(shapes)), big_(big), leads_(std::move(leads)), file_(file) {}
  std::uint32_t kindFlags() const override { return kind_; }
  bool hasShape(std::uint32_t code) const override { return shapes_.count(code) != 0; }
  bool isBigFont() const override { return big_; }
  // Asked about the first of two bytes: with 0x81 as a lead, the units 0x81 0x40 can join into the
  // code 0x8140.
  bool isEscapeCode(std::uint32_t byte) const override { return leads_.count(byte) != 0; }
  QvString fileName() const override { return QvString(file_); }

 private:
  std::uint32_t kind_;
  std::set<std::uint32_t> shapes_;
  bool big_;
  std::set<std::uint32_t> leads_;
  const char16_t* file_;
};
using FakeFont = QvStaticRxObject<FakeFontBase>;

// Every character the iterator hands out, as "code" or "code/flags" (u underline, o overline,
// b from big font, w double-byte, e empty).
std::vector<std::string> walk(QvTextIterator& it) {
  std::vector<std::string> out;
  // The bound ends the walk if the iterator stops advancing; the check for the end after the loop
  // then reports it.
  for (int guard = 0; guard < 100; ++guard) {
    const char16_t c = it.nextChar();
    // Zero means the end unless the iterator marks it as an empty character, so a walk can contain
    // "0/e" and go on.
    if (c == 0 && !it.isEmptyChar()) break;
    std::string flags;
    // The flags describe the character just returned, so they are read before the next call. Their
    // fixed order gives strings such as "66/uo" and "33088/bw".
    if (it.isUnderlined()) flags += 'u';
    if (it.isOverlined()) flags += 'o';
    if (it.isFromBigFont()) flags += 'b';
    if (it.isDoubleByte()) flags += 'w';
    if (it.isEmptyChar()) flags += 'e';
    out.push_back(std::to_string(int(c)) + (flags.empty() ? "" : "/" + flags));
  }
  EXPECT_TRUE(it.isAtEnd());
  return out;
}

// The expected walk for a text in which no code or escape is recognised: each unit as its own
// number, without flags.
std::vector<std::string> codesOf(const std::u16string& units) {
  std::vector<std::string> out;
  for (char16_t c : units) out.push_back(std::to_string(int(c)));
  return out;
}

}  // namespace

TEST(TextIterator, SymbolCodesFollowTheFontKind) {
  const FakeFont version1(0x04), shapes11(0), trueType(0x20), kind48(0x48), kind80(0x80),
      unifont(0x02), kind10(0x10);
  // The same three symbols get different numbers by font kind; a null font is treated like kind 0
  // and gives 256, 257 and 258.
  struct Case {
    const QvFont* font;
    int degree, plusMinus, diameter;
  } cases[] = {{&version1, 127, 128, 129}, {&shapes11, 256, 257, 258}, {&trueType, 176, 177, 216},
               {&kind48, 126, 96, 110},    {&kind80, 256, 177, 258},   {&unifont, 176, 177, 8709},
               {&kind10, 248, 241, 237},   {nullptr, 256, 257, 258}};
  for (const Case& c : cases) {
    // Each symbol appears as a "%%" code and as its Unicode character, and both must give the
    // font's own number. The capital P shows that case does not matter, and two different
    // characters stand for the diameter.
    const std::u16string text = u"%%d%%P%%c\u00b0\u00b1\u00d8\u2205";
    QvTextIterator it(text.c_str(), -1, false, 30, c.font, nullptr);
    const std::vector<std::string> want = {
        std::to_string(c.degree),  std::to_string(c.plusMinus), std::to_string(c.diameter),
        std::to_string(c.degree),  std::to_string(c.plusMinus), std::to_string(c.diameter),
        std::to_string(c.diameter)};
    EXPECT_EQ(walk(it), want) << (c.font ? c.font->kindFlags() : 0);
  }
  // The numeric form is mapped as well: "%%256" gives 127 in the font of kind 0x04 but stays 256
  // in the font of kind 0.
  const FakeFont* fonts[] = {&version1, &shapes11};
  const std::vector<std::string> numbered[] = {{"127", "128", "129"}, {"256", "257", "258"}};
  for (int i = 0; i < 2; ++i) {
    QvTextIterator it(u"%%256%%257%%258", -1, false, 30, fonts[i], nullptr);
    EXPECT_EQ(walk(it), numbered[i]);
  }
}

TEST(TextIterator, CodesAndEscapes) {
  const FakeFont version1(0x04), unifont(0x02);
  // The codes are in the notation of walk. "%%1234" takes at most three digits, giving 123 and
  // then the digit 4 as 52. "%%000" names no character, so its zeros come out as text. "\M+18140"
  // gives 0x8140, which is 33088, as a double byte, while the selector 6 is not accepted and
  // leaves the escape as plain text.
  struct Case {
    const char16_t* text;
    bool raw;
    bool acceptEmpty;
    const QvFont* font;
    std::vector<std::string> codes;
  } cases[] = {
      {u"%%uAB%%u", false, false, &unifont, {"65/u", "66/u"}},
      {u"%%oA%%uB%%o%%uC", false, false, &unifont, {"65/o", "66/uo", "67"}},
      {u"AB%%", false, false, &unifont, {"65", "66"}},
      {u"%%%", false, false, &unifont, {"37"}},
      {u"%%123", false, false, &unifont, {"123"}},
      {u"%%1234", false, false, &unifont, {"123", "52"}},
      {u"%%065x", false, false, &unifont, {"65", "120"}},
      {u"%%000A", false, false, &unifont, {"48", "48", "48", "65"}},
      {u"%%x", false, false, &unifont, {"120"}},
      {u"%%d", true, false, &unifont, {"37", "37", "100"}},
      {u"%%vA", false, true, &unifont, {"0/e", "65"}},
      {u"%%vA", false, false, &unifont, {"118", "65"}},
      {u"\\U+00B0", false, false, &version1, {"127"}},
      {u"\\u+4e2d", false, false, &unifont, {"20013"}},
      {u"\\U+41", false, false, &unifont, codesOf(u"\\U+41")},
      {u"\\U+0000", false, false, &unifont, codesOf(u"\\U+0000")},
      {u"\\M+18140", false, false, &unifont, {"33088/w"}},
      {u"\\M+08140", false, false, &unifont, {"33088"}},
      {u"\\M+68140", false, false, &unifont, codesOf(u"\\M+68140")},
      {u"\\M+1814", false, false, &unifont, codesOf(u"\\M+1814")},
      {u"", false, false, &unifont, {}},
  };
  for (const Case& c : cases) {
    QvTextIterator it(c.text, -1, c.raw, 30, c.font, nullptr);
    // Set before the walk, because it decides what an unknown code such as "%%v" gives: an empty
    // character, or the letter v as 118.
    it.setAcceptEmptyChar(c.acceptEmpty);
    // The message narrows each unit to a char, which is good enough for these ASCII texts.
    EXPECT_EQ(walk(it), c.codes) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// The walk converts a text's characters with its code page looked up once per text: every
// character must come out as the one-character conversion looked up on its own gives it, in
// every code page and with the thread's code page following the locale between texts.
TEST(TextIterator, CharactersConvertAsTheOneCharacterConversionInEveryCodePage) {
  struct Unit {
    char16_t unit;
    bool converted;  // false: an escape or code that hands out its value as it is
  };
  // In the third text "%%d" gives 256, "%%%" a percent sign, "%%u" only toggles the underline, 5
  // is an ordinary character and "%%065" gives 65. Only the 5 goes through the code page.
  struct Case {
    const char16_t* text;
    std::vector<Unit> units;
  } cases[] = {
      {u"Ab\u0416\u00e9\u4e2d\u20ac\u00ff", {{u'A', true}, {u'b', true}, {0x0416, true},
                                          {0xe9, true}, {0x4e2d, true}, {0x20ac, true}, {0xff, true}}},
      {u"\\U+0416\\M+18140x", {{0x0416, false}, {0x8140, false}, {u'x', true}}},
      {u"%%d%%%%%u5%%065", {{256, false}, {u'%', false}, {u'5', true}, {65, false}}},
      {u"\xd83d\xde00\xdc00" u"a", {{0xd83d, true}, {0xde00, true}, {0xdc00, true}, {u'a', true}}},
      {u"\\U+12G4\\M+9ABCD%%", {{u'\\', true}, {u'U', true}, {u'+', true}, {u'1', true},
                               {u'2', true}, {u'G', true}, {u'4', true}, {u'\\', true},
                               {u'M', true}, {u'+', true}, {u'9', true}, {u'A', true},
                               {u'B', true}, {u'C', true}, {u'D', true}}},
  };
  const auto check = [&](QvCodePageId id) {
    for (const Case& c : cases) {
      std::vector<int> want;
      for (const Unit& u : c.units) {
        std::uint32_t code = 0;
        // The conversion is tried only for ordinary characters. Where the code page lacks one, the
        // unit itself is expected.
        const bool holds = u.converted && qvWideToChar(u.unit, id, code) == eQvOk;
        want.push_back(holds ? int(code) : int(u.unit));
      }
      // No fonts are given, so the font kind and big font rules cannot change the numbers and only
      // the code page matters.
      QvTextIterator it(c.text, -1, false, id, nullptr, nullptr);
      std::vector<int> got;
      // A zero can serve as the end here, since these texts contain none and empty characters are
      // not accepted.
      for (char16_t ch = it.nextChar(); ch != 0; ch = it.nextChar()) got.push_back(ch);
      EXPECT_EQ(got, want) << "code page " << id << ", case " << (&c - cases);
    }
  };
  // Runs one past kQvCodePageThreadAnsi, so an id beyond that constant is compared too.
  for (QvCodePageId id = 0; id <= kQvCodePageThreadAnsi + 1; ++id) check(id);
  const char* old = std::getenv("LC_ALL");
  // Copied into a string because the setenv calls below may invalidate the pointer getenv
  // returned.
  const std::string kept = old != nullptr ? old : "";
  for (const char* locale : {"ru_RU.UTF-8", "ja_JP.UTF-8", "C"}) {
    // The environment changes between walks, so a code page remembered from an earlier text would
    // give wrong numbers here.
    setenv("LC_ALL", locale, 1);
    check(0);
    check(kQvCodePageThreadAnsi);
  }
  // The environment belongs to the whole process. An unset variable is unset again and not left
  // empty, so later tests see what they would have seen.
  if (old != nullptr) setenv("LC_ALL", kept.c_str(), 1); else unsetenv("LC_ALL");
}

TEST(TextIterator, NothingIsReadPastTheGivenLength) {
  const FakeFont unifont(0x02);
  // No terminator: the sanitizer sees any read past the units.
  struct Case {
    // Cases that end in the middle of a code: an escape short of a digit is handed out as plain
    // text, while a bare "%%" at the end gives nothing.
    std::u16string units;
    std::vector<std::string> codes;
  } cases[] = {
      {u"A\\U+00B", codesOf(u"A\\U+00B")},
      {u"\\M+1814", codesOf(u"\\M+1814")},
      {u"%%", {}},
      {u"x%%1", {"120", "1"}},
      {u"%%u", {}},
      {u"A%%c", {"65", "8709"}},
  };
  for (const Case& c : cases) {
    // The vector holds exactly the units and no terminator, unlike the string they come from, so
    // only the length passed in can stop the iterator.
    std::vector<char16_t> buffer(c.units.begin(), c.units.end());
    QvTextIterator it(buffer.data(), int(buffer.size()), false, 30, &unifont, nullptr);
    EXPECT_EQ(walk(it), c.codes);
  }
  // A bound inside a terminated text: the escape beyond it is not recognised.
  QvTextIterator cut(u"A\\U+00B0", 5, false, 30, &unifont, nullptr);
  // The first 5 units are A, backslash, U, + and 0, so the escape lacks digits within the bound
  // and comes out as text.
  EXPECT_EQ(walk(cut), codesOf(u"A\\U+0"));
}

TEST(TextIterator, BigFontsAndFontKindsConvertCharacters) {
  const FakeFont shapes(0), unifont(0x02), trueType(0x20);
  const FakeFont big(0, {0x8140, 0xD6D0}, true, {0x81});
  // Has the same lead byte and shape as the font above but says it is not a big font, so its lead
  // byte is ignored and 0x81 and 0x40 stay two characters.
  const FakeFont notBig(0, {0x8140}, false, {0x81});
  // With a big font, a character is first turned into its code in the code page. U+4E2D becomes
  // 0xD6D0, or 54992, which the big font has, hence the b flag. U+6587 becomes 0xCEC4, or 52932,
  // which it lacks, so the shape font takes the code while the font of kind 0x02 keeps the Unicode
  // value 25991.
  struct Case {
    std::u16string text;
    QvCodePageId codePage;
    const QvFont* font;
    const QvFont* bigFont;
    std::vector<std::string> codes;
  } cases[] = {
      {u"\u0081\u0040", 30, &shapes, &big, {"33088/bw"}},
      {u"\u0081\u0040", 30, &shapes, &notBig, {"129", "64"}},
      {u"\u4e2d", 39, &shapes, &big, {"54992/bw"}},         // into 936, drawn by the big font
      {u"\u6587", 39, &unifont, &big, {"25991"}},           // 936 lacks no code, big font does
      {u"\u6587", 39, &shapes, &big, {"52932"}},            // the shape font takes the code
      {u"%%xA", 30, &shapes, &big, {"65"}},                 // the unit after %% dropped
      {u"\u00e9\u4e2d", 30, &unifont, nullptr, {"233", "20013"}},
      {u"\u00e9\u4e2d", 30, &trueType, nullptr, {"233", "20013/w"}},
      {u"\u00e9\u0416", 30, &shapes, nullptr, {"233", "1046"}},
      {u"\u0416", 29, &shapes, nullptr, {"198"}},           // Ж is 0xC6 in 1251
  };
  for (const Case& c : cases) {
    // A length of -1 reads up to the terminator, which c_str supplies.
    QvTextIterator it(c.text.c_str(), -1, false, c.codePage, c.font, c.bigFont);
    EXPECT_EQ(walk(it), c.codes) << int(c.codePage);
  }
}

TEST(TextIterator, ChunksNeverCutACode) {
  const std::u16string long251(251, u'x');
  // n counts decoded characters, not units: three of them fill "AB\U+00B0", nine units long. A
  // toggle does not count, so "%%uA" is a piece of one character. The number in a piece is the
  // result of nextChunk: 3 while more text follows, 1 for the last piece.
  struct Case {
    std::u16string text;
    int n;
    std::vector<std::pair<std::u16string, int>> pieces;
  } cases[] = {
      {long251, 250, {{std::u16string(250, u'x'), 3}, {u"x", 1}}},
      {u"AB\\U+00B0C", 3, {{u"AB\\U+00B0", 3}, {u"C", 1}}},
      {u"%%uA%%u", 1, {{u"%%uA", 3}, {u"%%u", 1}}},
      {u"", 5, {}},
  };
  const FakeFont unifont(0x02);
  for (const Case& c : cases) {
    QvTextIterator it(c.text.c_str(), -1, false, 30, &unifont, nullptr);
    // One string serves all calls, so nextChunk must replace its content and not append to it.
    QvString piece;
    for (const auto& [text, result] : c.pieces) {
      EXPECT_EQ(it.nextChunk(c.n, piece), result);
      EXPECT_EQ(std::u16string(piece.c_str()), text);
    }
    // Once the text is used up, each further call would have nothing to give: the result is 0 and
    // the piece is emptied. An empty text answers this on the first call.
    EXPECT_EQ(it.nextChunk(c.n, piece), 0);
    EXPECT_TRUE(piece.isEmpty());
  }
  // Without a font, the degree code comes out as 256.
  QvTextIterator all(u"A%%dB", -1, false, 30, nullptr, nullptr);
  QvArray<std::uint16_t> codes;
  all.appendAllChars(codes);
  EXPECT_EQ(std::vector<std::uint16_t>(codes.begin(), codes.end()),
            (std::vector<std::uint16_t>{65, 256, 66}));
  // Collected: the decoded characters only, the toggles and escapes consumed, each with the
  // decorations left on.
  QvTextIterator decoded(u"%%uA\\U+05D0%%u%%oB", -1, false, 30, nullptr, nullptr);
  std::vector<char16_t> characters;
  // Runs parallel to characters, one byte for each. Underline is on for A and U+05D0 and is
  // switched off before overline starts for B.
  std::vector<std::uint8_t> decorations;
  decoded.collectCharacters(characters, &decorations);
  EXPECT_EQ(std::u16string(characters.begin(), characters.end()), u"A\u05D0B");
  EXPECT_EQ(decorations, (std::vector<std::uint8_t>{QvFontDrawOptions::kUnderline, QvFontDrawOptions::kUnderline,
                                                    QvFontDrawOptions::kOverline}));
}

TEST(TextIterator, EncodesIntoACodePageWithEscapesForWhatItLacks) {
  // own is the code page of the text and target that of the bytes. U+4E2D becomes the bare bytes
  // D6 D0 if its own code page is 39 or 31, but from code page 30 it is written as "\M+5D6D0", and
  // a target without it gets "\U+4E2D".
  struct Case {
    std::u16string text;
    QvCodePageId own, target;
    std::string bytes;
  } cases[] = {
      {u"A\u00b0", 30, 30, "A\xb0"},
      {u"A\u00b0", 30, 29, "A\\U+00B0"},
      {u"%%d\\P", 30, 29, "%%d\\P"},
      {u"\u4e2d", 39, 39, "\xd6\xd0"},
      {u"\u4e2d", 30, 39, "\\M+5D6D0"},
      {u"\u4e2d", 31, 39, "\xd6\xd0"},           // gb2312 is 936 itself
      {u"\u0639", 35, 39, "\\U+0639"},           // Arabic: not in 936, never 1256 bytes there
      {u"\u4e2d", 39, 30, "\\U+4E2D"},
  };
  for (const Case& c : cases) {
    QvTextIterator it(c.text.c_str(), -1, false, c.own, nullptr, nullptr);
    // Codes in the text are passed through and not decoded, so "%%d\P" comes out unchanged.
    const QvAnsiString bytes = it.encodeForCodePage(c.target);
    // Built with the length, so the comparison covers all the bytes returned.
    EXPECT_EQ(std::string(bytes.c_str(), std::size_t(bytes.length())), c.bytes)
        << int(c.own) << "->" << int(c.target);
  }
}

TEST(AnsiTextIterator, ReadsDoubleBytesAndEscapesAndCutsBetweenCharacters) {
  // In code page 38 the bytes 82 A0 join into 0x82A0. A single byte from 0x80 up comes out
  // sign-extended, so a lone 0x82 gives 0xFF82 and 0xE9 gives 0xFFE9.
  struct Read {
    std::string bytes;
    QvCodePageId codePage;
    std::vector<int> codes;
  } reads[] = {
      {"\x82\xa0" "A", 38, {0x82A0, 'A'}},
      {"\x82", 38, {0xFF82}},
      {"\\U+00B0\\M+18140\\M+68140", 30, {0xB0, 0x8140, '\\', 'M', '+', '6', '8', '1', '4', '0'}},
      {"\\U+00B", 30, {'\\', 'U', '+', '0', '0', 'B'}},
      {"\xe9", 30, {0xFFE9}},
  };
  for (const Read& r : reads) {
    const QvAnsiString text(r.bytes.data(), int(r.bytes.size()), r.codePage);
    QvAnsiTextIterator it(text, r.codePage);
    std::vector<int> codes;
    // A zero ends the loop, so codes holds just the characters before the end.
    for (std::uint16_t c; (c = it.nextChar()) != 0;) codes.push_back(c);
    EXPECT_EQ(codes, r.codes) << r.bytes;
  }
  // Here n limits bytes, and a piece stays below it: with 3, "abcde" gives "ab", "cd" and "e". A
  // two-byte character is not split, and an escape goes out whole even if it is longer than n, as
  // the seven bytes of "\U+00B0" show.
  struct Cut {
    std::string bytes;
    QvCodePageId codePage;
    int n;
    std::vector<std::pair<std::string, int>> pieces;
  } cuts[] = {
      {"\x82\xa0\x82\xa0\x82\xa0", 38, 3, {{"\x82\xa0", 3}, {"\x82\xa0", 3}, {"\x82\xa0", 1}}},
      {"abcde", 30, 3, {{"ab", 3}, {"cd", 3}, {"e", 1}}},
      {"\\U+00B0a", 30, 3, {{"\\U+00B0", 3}, {"a", 1}}},
  };
  for (const Cut& c : cuts) {
    const QvAnsiString text(c.bytes.data(), int(c.bytes.size()), c.codePage);
    QvAnsiTextIterator it(text, c.codePage);
    QvAnsiString piece;
    for (const auto& [bytes, result] : c.pieces) {
      EXPECT_EQ(it.nextChunk(c.n, piece), result);
      // The piece is compared by its length, so stray bytes after the cut would be noticed.
      EXPECT_EQ(std::string(piece.c_str(), std::size_t(piece.length())), bytes);
    }
    EXPECT_EQ(it.nextChunk(c.n, piece), 0);
  }
  // Text may be cut at any byte only if it has no backslash, which could start an escape, and the
  // code page has no double bytes. In code page 38 even plain ASCII answers false, as the code
  // page alone decides there.
  EXPECT_TRUE(qvNarrowTextNeedsNoSplitCare(QvAnsiString("plain"), 30));
  EXPECT_FALSE(qvNarrowTextNeedsNoSplitCare(QvAnsiString("a\\b"), 30));
  EXPECT_FALSE(qvNarrowTextNeedsNoSplitCare(QvAnsiString("plain"), 38));
}
