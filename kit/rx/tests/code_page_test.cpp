#include "kit/rx/code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "kit/rx/code_page_table.h"
#include "kit/rx/iconv_converter.h"
#include "kit/rx/rx_messages.h"

namespace {

std::u16string wideOf(const QvArray<char16_t>& units) {
  return std::u16string(units.begin(), units.end());
}

std::string bytesOf(const QvArray<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The text bytes[0..count) reads as in the id, without the final 0 unit.
std::u16string toWide(QvCodePageId id, const std::string& bytes) {
  QvArray<char16_t> units;
  qvMultiByteToWide(id, bytes.data(), int(bytes.size()), units);
  EXPECT_EQ(units[units.length() - 1], 0);
  return std::u16string(units.begin(), units.end() - 1);
}

std::string toBytes(QvCodePageId id, const std::u16string& text) {
  QvArray<char> bytes;
  qvWideToMultiByte(id, text.data(), int(text.size()), bytes);
  return std::string(bytes.begin(), bytes.end() - 1);
}

// Sets an environment variable for its life, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadValue_ = old != nullptr;
    if (hadValue_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (hadValue_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool hadValue_;
  std::string old_;
};

TEST(CodePages, NarrowTextReadsEscapesLeadBytesAndBadInputToDefinedText) {
  struct Case {
    QvCodePageId id;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {30, "\\U+4E2D\xe9", u"\u4e2d\u00e9"},
      {30, "\\u+4e2d", u"\u4e2d"},
      {30, "\\U+12", u"\\U+12"},                  // cut escape: plain text
      {30, "\\U+12G4", u"\\U+12G4"},              // not four hexadecimal digits
      {30, "\\M+182A0", u"\u3042"},               // another code page's character, any id
      {0, "\\m+182a0", u"\u3042"},
      {2, "\\M+5D6D0", u"\u4e2d"},
      {30, "\\M+9\xe2\x80\xa6", u"\\M+9\u00e2\u20ac\u00a6"},  // no such digit
      {30, "\\M+18540", u"\\M+18540"},            // a code the code page lacks: kept
      {30, "\\M+42939", u"\\M+42939"},            // high byte no lead byte: no character, kept
      {30, "\\U+0000\\M+10081", u"\\U+0000\\M+10081"},  // escapes of 0 would end the text
      {38, "\x82\xa0\xb1", u"\u3042\uff71"},      // double and single byte
      {38, "a\x82", u"a\u0082"},                  // a lead byte at the end: one byte
      {38, std::string("\x82\0\xa0", 3), u"\u0082"},
      {38, "\x85\x40", u"\\M+18540"},              // unassigned double-byte code
      {22, "\x82\xa0", u"\u3042"},                // alias of 38
      {39, "\xd6\xd0", u"\u4e2d"},
      {40, "\xc7\xd1", u"\ud55c"},
      {41, "\xa4\xa4", u"\u4e2d"},
      {42, "\xd0\x65", u"\ud55c"},
      {30, "\x80\x81", u"\u20ac\u0081"},           // 0x81 has no character in 1252
      {29, "\xc0", u"\u0410"},
      {99, std::string("\xff" "b\0c", 4), u"\u00ffb"},  // ids past the table: as id 0
  };
  ScopedEnvironment locale("LC_ALL", "C");
  for (const Case& c : cases) EXPECT_EQ(toWide(c.id, c.bytes), c.text) << c.id << " " << c.bytes;
}

// Texts said to read as ASCII give their own bytes as units in every code page and as UTF-8;
// the others are those with a byte of 128 or more, a 0 byte or an escape.
TEST(CodePages, TextsThatReadAsAsciiGiveTheirOwnBytesInEveryCodePage) {
  const struct {
    std::string bytes;
    bool ascii;
  } cases[] = {
      {"LAYER_1 ^J {}~", true},
      {"\\PLine\\P\\fArial|b0;x", true},  // text codes: no escapes
      {"\\U+12", true},                   // cut escape
      {"\\U+12G4", true},                 // not four hexadecimal digits
      {"\\U+0000", true},                 // an escape of 0 is none
      {"\\M+9\\M+6ABCD\\M+1ABC", true},   // no such digit; too short
      {"tail\\", true},
      {std::string("\x01\x1f\x7f", 3), true},
      {"\\U+4E2D", false},
      {"a\\u+4e2d", false},
      {"\\M+182A0", false},
      {"\\m+10000", false},
      {"caf\xe9", false},
      {std::string("a\0b", 3), false},
  };
  ScopedEnvironment locale("LC_ALL", "C");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(qvReadsAsAscii(c.bytes.data(), int(c.bytes.size())), c.ascii);
    if (!c.ascii) continue;
    const std::u16string own(c.bytes.begin(), c.bytes.end());
    for (QvCodePageId id = 0; id <= kQvCodePageCount; ++id) EXPECT_EQ(toWide(id, c.bytes), own) << id;
    QvArray<char16_t> units;
    qvUtf8ToWide(c.bytes.data(), int(c.bytes.size()), units);
    EXPECT_EQ(std::u16string(units.begin(), units.end() - 1), own);
  }
}

// ASCII texts (read as ASCII or not: backslashes, cut and whole escapes) convert both ways as
// the same text with one more character converts: that character's byte or unit takes every
// text off the plain ASCII route.
TEST(CodePages, AsciiTextsConvertAsTheGeneralRouteConvertsThem) {
  ScopedEnvironment locale("LC_ALL", "C");
  std::mt19937 random(20261231);
  const std::string pieces[] = {"a", "Z", "0", " ", "~", "\\", "\\U+", "\\U+4E2D", "\\u+00e9", "\\M+182A0",
                                "\\U+0000", "\\M+9", "F", "+", std::string(1, '\x7f'), std::string(1, '\x01')};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int count = int(random() % 12);
    for (int k = 0; k < count; ++k) bytes += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(bytes);
    for (const QvCodePageId id : {QvCodePageId(0), QvCodePageId(30), QvCodePageId(38)}) {
      const std::u16string slow = toWide(id, bytes + "\xe9");
      ASSERT_FALSE(slow.empty());
      EXPECT_EQ(toWide(id, bytes), slow.substr(0, slow.size() - 1)) << id;
      const std::u16string text(bytes.begin(), bytes.end());
      const std::string back = toBytes(id, text + u"\u00e9");
      const std::size_t added = toBytes(id, u"\u00e9").size();
      ASSERT_GE(back.size(), added);
      EXPECT_EQ(toBytes(id, text), back.substr(0, back.size() - added)) << id;
    }
  }
}

TEST(CodePages, CharactersACodePageLacksAreWrittenAsEscapesAndComeBack) {
  ScopedEnvironment locale("LC_ALL", "C");
  EXPECT_EQ(toBytes(30, u"\u4e2d\u00e9a"), "\\U+4E2D\xe9" "a");
  EXPECT_EQ(toBytes(38, u"\u3042\uff71\u00e9"), "\x82\xa0\xb1\\U+00E9");
  // 1252 text with Greek and CJK letters survives the round trip through escapes.
  const std::u16string mixed = u"Stra\u00dfe \u03b1\u03b2\u03b3 \u4e2d\u6587 \u20ac \\U+";
  EXPECT_EQ(toWide(30, toBytes(30, mixed)), mixed);
  // A unit no byte of the code page reads back as (C1 controls under the locale's 1252 for
  // id 0) is an escape, not a byte that would read as another letter.
  const std::u16string control = u"\\\u009e";
  EXPECT_EQ(toWide(0, toBytes(0, control)), control);
  // Plain text that looks like an escape once written stays plain text.
  for (const std::u16string& plain : {std::u16string(u"\\M+2f666"), std::u16string(u"\\U+4E2D")})
    EXPECT_EQ(toWide(32, toBytes(32, plain)), plain);

  std::uint32_t code = 0;
  EXPECT_EQ(qvWideToChar(u'A', 30, code), eQvOk);
  EXPECT_EQ(code, 0x41u);
  EXPECT_EQ(qvWideToChar(0x4e2d, 30, code), eQvCodepageNotFound);
  EXPECT_EQ(qvWideToChar(0x4e2d, 39, code), eQvOk);
  EXPECT_EQ(code, 0xD6D0u);
}

TEST(CodePages, DoubleByteCodePagesRoundTripSampledCharacters) {
  struct Case {
    QvCodePageId id;
    std::u16string text;
  } cases[] = {
      {38, u"\u3042\u4e2d\u30ab\u6f22\uff71"}, {39, u"\u4e2d\u56fd\u6c49\u5b57"},
      {40, u"\ud55c\uae00\u4e2d"},             {41, u"\u4e2d\u570b\u6f22\u5b57"},
      {42, u"\ud55c\uae00\uac00"},
  };
  for (const Case& c : cases) {
    std::string bytes = toBytes(c.id, c.text);
    EXPECT_EQ(bytes.find('\\'), std::string::npos) << c.id;  // no escapes: all are known
    EXPECT_EQ(toWide(c.id, bytes), c.text) << c.id;
  }
}

TEST(CodePages, HighBytesConvertAsIconvDoesForEveryIdWithAWindowsCodePage) {
  ScopedEnvironment locale("LC_ALL", "C");
  for (QvCodePageId id = 0; id < kQvCodePageCount; ++id) {
    const char* name = qvIconvName(qvWindowsCodePage(id));
    ASSERT_NE(name, nullptr) << id;
    QvIconv oracle("UTF-16LE", name);
    ASSERT_TRUE(oracle.isOpen()) << name;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      if (qvIsLeadByte(std::uint8_t(byte), id)) continue;
      char in = char(byte);
      unsigned char out[8];
      if (oracle.convert(&in, 1, reinterpret_cast<char*>(out), sizeof out) != 2) continue;
      const char16_t expected = char16_t(out[0] | out[1] << 8);
      if (expected == 0 || expected == u'?') continue;
      EXPECT_EQ(toWide(id, std::string(1, in)), std::u16string(1, expected))
          << "id " << id << " byte " << byte;
    }
  }
}

TEST(CodePages, IdsAboveTheTableAndTheThreadCodePageFollowTheLocale) {
  const std::string high = [] {
    std::string bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte) bytes += char(byte);
    return bytes;
  }();
  {
    ScopedEnvironment locale("LC_ALL", "C");
    EXPECT_EQ(qvWindowsCodePage(0), 1252u);
    for (QvCodePageId id : {45u, 46u, 1000u}) EXPECT_EQ(toWide(id, high), toWide(0, high)) << id;
    EXPECT_EQ(toWide(0, "\x80"), u"\u20ac");
  }
  ScopedEnvironment russian("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(qvWindowsCodePage(45), 1251u);
  EXPECT_EQ(toWide(45, "\xc0"), u"\u0410");
  ScopedEnvironment japanese("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(qvWindowsCodePage(1), 932u);
  EXPECT_EQ(qvWindowsCodePage(43), 932u);
  EXPECT_EQ(qvWindowsCodePage(30), 1252u);
}

// The thread's code page is kept between questions, so each change of the locale settings
// must show at the next question: a value set over another, the first name unset or emptied so
// a later one counts, a variable added, and a putenv text edited in place.
TEST(CodePages, TheThreadCodePageFollowsEveryChangeOfTheLocaleSettings) {
  ScopedEnvironment all("LC_ALL", "C"), type("LC_CTYPE", "C"), lang("LANG", "C");
  static char edited[] = "LC_ALL=ja_JP.UTF-8";
  const struct {
    const char* step;
    std::function<void()> change;
    std::uint32_t codePage;
  } steps[] = {
      {"C", [] {}, 1252},
      {"LC_ALL over it", [] { setenv("LC_ALL", "ru_RU.UTF-8", 1); }, 1251},
      {"LC_ALL again", [] { setenv("LC_ALL", "ko_KR.UTF-8", 1); }, 949},
      {"LC_ALL back", [] { setenv("LC_ALL", "ru_RU.UTF-8", 1); }, 1251},
      {"LC_ALL unset", [] { unsetenv("LC_ALL"); }, 1252},
      {"LC_CTYPE set", [] { setenv("LC_CTYPE", "zh_CN.GB2312", 1); }, 936},
      {"LC_CTYPE empty", [] { setenv("LC_CTYPE", "", 1); }, 1252},
      {"LANG set", [] { setenv("LANG", "zh_TW.Big5", 1); }, 950},
      {"putenv", [] {
         std::memcpy(edited + 7, "ja", 2);
         putenv(edited);
       }, 932},
      {"edited in place", [] { std::memcpy(edited + 7, "ru", 2); }, 1251},
      {"LC_ALL set after putenv", [] { setenv("LC_ALL", "C", 1); }, 1252},
      {"a longer language", [] { setenv("LC_ALL", "kok_IN", 1); }, 1252},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.change();
    for (int round = 0; round < 3; ++round) EXPECT_EQ(qvThreadAnsiCodePage(), step.codePage);
    EXPECT_EQ(qvWindowsCodePage(1), step.codePage);
  }
}

// An environment emptied whole (no list at all) and filled again from nothing is followed too,
// and so is a locale variable set over in place at each place of the list; the process's
// variables are put back afterwards.
TEST(CodePages, TheThreadCodePageFollowsAnEnvironmentEmptiedAndFilledAgain) {
  std::vector<std::pair<std::string, std::string>> saved;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) saved.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(qvThreadAnsiCodePage(), 949u);
  clearenv();
  EXPECT_EQ(qvThreadAnsiCodePage(), 1252u) << "no list";
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(qvThreadAnsiCodePage(), 1251u) << "one variable";
  setenv("LC_ALL", "zh_TW.Big5", 1);
  EXPECT_EQ(qvThreadAnsiCodePage(), 950u) << "two variables";
  for (int before = 0; before < 9; ++before) {
    SCOPED_TRACE(std::to_string(before) + " variables before LC_ALL");
    clearenv();
    for (int i = 0; i < before; ++i) setenv(("FILLER" + std::to_string(i)).c_str(), "x", 1);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    for (int i = 0; i < 3; ++i) setenv(("AFTER" + std::to_string(i)).c_str(), "x", 1);
    EXPECT_EQ(qvThreadAnsiCodePage(), 1251u);
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(qvThreadAnsiCodePage(), 949u) << "set over in place";
  }
  clearenv();
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST(CodePages, OneCharacterAnswersHoldWhenAskedAgainAndFollowTheLocale) {
  constexpr std::uint32_t kUntouched = 0xDEAD;
  const struct {
    const char* locale;
    QvCodePageId id;
    char16_t unit;
    QvResultCode result;
    std::uint32_t code;
  } cases[] = {
      {"C", 30, u'A', eQvOk, 0x41},
      {"C", 30, u'\u20ac', eQvOk, 0x80},
      {"C", 30, u'\u0410', eQvCodepageNotFound, kUntouched},
      {"C", 45, u'\u0410', eQvCodepageNotFound, kUntouched},
      {"ru_RU.UTF-8", 45, u'\u0410', eQvOk, 0xC0},
      {"C", 45, u'\u0410', eQvCodepageNotFound, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << ", id " << c.id << ", unit " << int(c.unit));
    ScopedEnvironment locale("LC_ALL", c.locale);
    for (int round = 0; round < 2; ++round) {
      std::uint32_t code = kUntouched;
      EXPECT_EQ(qvWideToChar(c.unit, c.id, code), c.result);
      EXPECT_EQ(code, c.code);
      if (c.result != eQvOk) continue;
      char16_t back = 0;
      EXPECT_EQ(qvCharToWide(code, c.id, back), eQvOk);
      EXPECT_EQ(back, c.unit);
    }
  }
}

TEST(CodePages, FallbackTablesAndAvailability) {
  // Generated tables: euro sign left out, unmapped bytes own value (ISO) or 0 (others).
  EXPECT_EQ(qvKitCodeTable(30)[0], 0);
  EXPECT_EQ(qvKitCodeTable(30)[0x9F - 0x80], 0x178);
  EXPECT_EQ(qvKitCodeTable(29)[0xC0 - 0x80], 0x410);
  EXPECT_EQ(qvKitCodeTable(2)[0], 0x80);
  EXPECT_EQ(qvKitCodeTable(8)[0xA4 - 0x80], 0xA4);  // ISO 8859-7 without its later euro
  EXPECT_EQ(qvKitCodeTable(38)[0xB1 - 0x80], 0xFF71);
  EXPECT_EQ(qvKitCodeTable(0)[0x7F], 0xFF);
  EXPECT_EQ(qvKitCodeTable(39), nullptr);
  for (QvCodePageId id = 0; id < kQvCodePageCount; ++id) EXPECT_TRUE(qvIsCodePageAvailable(id));
  EXPECT_STREQ(qvCodePageTableName(30), "ansi_1252");
  EXPECT_STREQ(qvCodePageTableName(45), "cnt");
  EXPECT_STREQ(qvCodePageTableName(46), "");
}

TEST(CodePages, FontFilesAndCharacterSetsNameTheirCodePages) {
  struct FontCase {
    const char16_t* file;
    QvCodePageId id;
  } fonts[] = {{u"C:\\fonts\\BIGFONT", 38}, {u"txt.shx", 0},       {u"/usr/x/GbcBig.SHX", 39},
               {u"chineset", 41},           {u"whgtxt.shx.bak", 0}, {u"", 0},
               {u"@extfont2.shx", 38}};
  for (const FontCase& c : fonts) EXPECT_EQ(qvFontFileCodePage(c.file), c.id);
  EXPECT_EQ(qvFontFileCodePage(nullptr), 0u);
  struct CharsetCase {
    int charset;
    QvCodePageId id;
  } charsets[] = {{0, 30}, {128, 38}, {129, 40}, {134, 39}, {136, 41}, {204, 29},
                  {238, 28}, {222, 37}, {2, 0}, {255, 0}};
  for (const CharsetCase& c : charsets) EXPECT_EQ(qvCharsetCodePage(c.charset), c.id);
  for (QvCodePageId id : {22u, 38u}) EXPECT_EQ(qvCodePageEscapeDigit(id), 1);
  EXPECT_EQ(qvCodePageEscapeDigit(31), 5);
  EXPECT_EQ(qvCodePageEscapeDigit(30), 0);
}

TEST(CodePages, Utf8DecodesMalformedInputToDefinedCharacters) {
  struct Case {
    std::string bytes;
    int count;
    std::u16string text;
  } cases[] = {
      {"\xe4\xb8\xad", 0, u"\u4e2d"},
      {"\xc3\x28", 2, u"\u00c3("},
      {"\xc3\xa9", 0, u"\u00e9"},
      {"\x80z", 0, u"\u0080z"},                           // lone continuation byte
      {"\xe4\xb8", 0, u"\u00e4\u00b8"},                   // truncated at the end
      {"\xe4\xb8\xad", 2, u"\u00e4\u00b8"},               // the count cuts the sequence
      {"\xc0\x80z", 0, u"\u00c0\u0080z"},                 // overlong 0: never ends the text
      {"\xe0\x80\xaf", 0, u"\u00e0\u0080\u00af"},         // overlong '/'
      {"\xf0\x9f\x98\x80", 0, u"\U0001F600"},             // four bytes: a surrogate pair
      {"\xf4\x90\x80\x80", 0, u"\u00f4\u0090\u0080\u0080"},  // beyond U+10FFFF
      {"\xff\xfe", 0, u"\u00ff\u00fe"},
  };
  for (const Case& c : cases) {
    QvArray<char16_t> units;
    qvUtf8ToWide(c.bytes.c_str(), c.count, units);
    EXPECT_EQ(wideOf(units), c.text + u'\0') << c.bytes;
  }
  QvArray<char> bytes;
  bytes.append('>');
  qvWideToUtf8(u"a\u00e9\u4e2d", 0, bytes);
  EXPECT_EQ(bytesOf(bytes), std::string(">a\xc3\xa9\xe4\xb8\xad") + '\0');
}

// A surrogate pair becomes the four bytes of the character it stands for (three bytes each
// would not be UTF-8 to other readers); a surrogate without its partner keeps its three bytes.
// Either way the units read back as they were.
TEST(CodePages, Utf8WritesASurrogatePairAsItsCharacter) {
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"a\U0001F600b", "a\xf0\x9f\x98\x80" "b"},
      {u"\U00010000\U0010FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {std::u16string{u'x', char16_t(0xD83D)}, "x\xed\xa0\xbd"},
      {std::u16string{char16_t(0xDE00), u'y'}, "\xed\xb8\x80y"},
      {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "\xed\xa0\xbd\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    QvArray<char> bytes;
    qvWideToUtf8(c.units.c_str(), int(c.units.size()), bytes);
    EXPECT_EQ(bytesOf(bytes), c.bytes + '\0') << c.bytes;
    QvArray<char16_t> units;
    qvUtf8ToWide(c.bytes.c_str(), int(c.bytes.size()), units);
    EXPECT_EQ(wideOf(units), c.units + u'\0') << c.bytes;
  }
}

}  // namespace
