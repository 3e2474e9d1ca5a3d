/*
 * Pins down how IniDocument reads, edits and writes INI text, and how the profile integer
 * functions convert. The document tests work on text in memory, comparing looked-up values or the
 * exact serialized bytes, so a change to an unrelated line shows up as a failure. The integer
 * tests run tables of text and expected number, including the texts that ParseProfileInt and
 * ReadProfileInt treat differently.
 */
#include "frontend/platform/ini_document.h"

#include <gtest/gtest.h>

#include <climits>

#include "frontend/platform/private_profile.h"

namespace {

// A file written by hand: odd case, blanks, quotes, comments, duplicates.
constexpr const char* kHandWritten =
    "; written by hand\n"
    "stray=before any section\n"
    "  [ Settings ]  \n"
    "  PaperSizeID  =  12  \n"
    "pdftitle = \"  Quoted Title  \"\n"
    "PDFAuthor='single'\n"
    "Mixed=\"open\n"
    "Pair=\"a\" and \"b\"\n"
    "Empty=\n"
    "NoEquals\n"
    "Dup=first\n"
    "Dup=second\n"
    "[Other]\n"
    "PaperSizeID=99\n"
    "[settings]\n"
    "Late=merged\n";

// Gives the same content the other common form: a UTF-8 byte order mark in front and "\r\n" for
// each "\n". Lookups must not notice the difference, and serializing must bring both back.
std::string WithCrlfAndMark(std::string text) {
  std::string out = "\xEF\xBB\xBF";
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// An expected nullopt means the key must not be found, which differs from an empty string, a key
// that is present without a value.
struct ReadCase {
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// Only a matching outer pair of quotes is removed: Mixed keeps its lone quote, and Pair loses just
// its first and last. Of duplicate keys the first wins, yet a repeated section still adds its
// keys, so Late is found through the second [settings]. A line without "=" and a line before any
// section give no value.
const ReadCase kReadCases[] = {
    {"Settings", "PAPERSIZEID", "12"},
    {"SETTINGS", "PDFTitle", "  Quoted Title  "},
    {"settings", "pdfauthor", "single"},
    {"Settings", "Mixed", "\"open"},
    {"Settings", "Pair", "a\" and \"b"},
    {"Settings", "Empty", ""},
    {"Settings", "Dup", "first"},
    {"Settings", "Late", "merged"},
    {"Other", "paperSizeId", "99"},
    {"Settings", "NoEquals", std::nullopt},
    {"Settings", "stray", std::nullopt},
    {"Settings", "Missing", std::nullopt},
    {"Absent", "PaperSizeID", std::nullopt},
};

TEST(IniDocument, ReadsHandWrittenFileAsWindowsDoes) {
  for (const std::string& text : {std::string(kHandWritten), WithCrlfAndMark(kHandWritten)}) {
    const IniDocument document = IniDocument::Parse(text);
    for (const ReadCase& c : kReadCases) {
      EXPECT_EQ(document.GetValue(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(document.Serialize(), text) << "an untouched file must be written back unchanged";
  }
}

TEST(IniDocument, CutsLongValuesWithoutSplittingCharacters) {
  // The value is longer than the limit, so reading must return exactly its first kIniValueLimit
  // bytes.
  const std::string longValue(5000, 'x');
  IniDocument document = IniDocument::Parse("[S]\nK=" + longValue + "\n");
  EXPECT_EQ(document.GetValue("S", "K"), std::string(kIniValueLimit, 'x'));

  // 4,094 bytes and a two-byte character: the cut at 4,095 would split it.
  const std::string accented = std::string(kIniValueLimit - 1, 'a') + "\xC3\xA9";
  document = IniDocument::Parse("[S]\nK=" + accented + "\n");
  EXPECT_EQ(document.GetValue("S", "K"), std::string(kIniValueLimit - 1, 'a'));

  // Exactly 4,095 characters are kept whole; a zero byte ends the value.
  document = IniDocument::Parse("[S]\nK=" + std::string(kIniValueLimit, 'y') + "\nZ=ab" +
                                std::string(1, '\0') + "cd\n");
  EXPECT_EQ(document.GetValue("S", "K")->size(), kIniValueLimit);
  EXPECT_EQ(document.GetValue("S", "Z"), "ab");
}

TEST(IniDocument, EditsTouchOnlyTheirLines) {
  IniDocument document = IniDocument::Parse(
      "; keep me\n"
      "[Settings]\n"
      "  quality = 2  ; odd but kept\n"
      "Shx=/fonts\n"
      "\n"
      "; about the next section\n"
      "[Other]\n"
      "A=1\n"
      "[Gone]\n"
      "X=1\n");
  // Setting an existing key rewrites its whole line: the indentation, the blanks and the text
  // after the old value go, while the file's own spelling "quality" stays.
  ASSERT_TRUE(document.SetValue("SETTINGS", "Quality", "3"));
  // The new key goes below the section's last entry and above the blank line, so the comment about
  // the next section stays next to [Other].
  ASSERT_TRUE(document.SetValue("Settings", "LineWidth", "7"));
  document.RemoveKey("settings", "SHX");
  document.RemoveSection("gone");
  // A section that does not exist yet is added at the end, with a blank line before it.
  ASSERT_TRUE(document.SetValue("New", "K", "v"));
  EXPECT_EQ(document.Serialize(),
            "; keep me\n"
            "[Settings]\n"
            "quality=3\n"
            "LineWidth=7\n"
            "\n"
            "; about the next section\n"
            "[Other]\n"
            "A=1\n"
            "\n"
            "[New]\n"
            "K=v\n");
}

TEST(IniDocument, KeepsEachLineItsOwnLineEnd) {
  // Mixed ends and a last line without one: untouched lines stay as they are, new lines take
  // the first line's end, and the unterminated line gets one only when a line follows it.
  IniDocument document = IniDocument::Parse("[S]\r\nA=1\nB=2");
  EXPECT_EQ(document.Serialize(), "[S]\r\nA=1\nB=2");
  // B=2 now has a line after it, so it gains "\r\n", the end of the first line, as does the new
  // C=3.
  ASSERT_TRUE(document.SetValue("S", "C", "3"));
  EXPECT_EQ(document.Serialize(), "[S]\r\nA=1\nB=2\r\nC=3\r\n");
  // A replaced line keeps its own end: A=9 still ends in "\n" although the first line ends in
  // "\r\n".
  ASSERT_TRUE(document.SetValue("S", "A", "9"));
  EXPECT_EQ(document.Serialize(), "[S]\r\nA=9\nB=2\r\nC=3\r\n");
  // Extra carriage returns before the line end are not part of the value.
  EXPECT_EQ(IniDocument::Parse("[S]\nK=v\r\r").GetValue("S", "K"), "v");
}

TEST(IniDocument, StoredValuesReadBackUnchanged) {
  for (const char* value :
       {" lead", "trail ", "\"q\"", "'q'", "a=b", "", "x;y", "[z]", "\"", "\t"}) {
    IniDocument document = IniDocument::Parse("[S]\n");
    ASSERT_TRUE(document.SetValue("S", "K", value)) << value;
    // Reading goes through the serialized text and a second parse, because the file must carry the
    // value, not just the document in memory. Blanks at the ends and surrounding quotes are the
    // hard cases, since plain reading would strip them.
    EXPECT_EQ(IniDocument::Parse(document.Serialize()).GetValue("S", "K"), value);
  }
}

TEST(IniDocument, RefusesNamesAndValuesTheFileCannotHold) {
  // The explicit length is needed: built from the pointer alone, the string would end at the zero
  // byte and hold just "a".
  const std::string zero("a\0b", 3);
  struct Case {
    std::string section, key, value;
  };
  // Each row has one part that would change how the file reads back. A line break in a value, for
  // instance, would turn "a\nOutputFolder=/etc" into a second key, and a key starting with ";"
  // would become a comment.
  const Case cases[] = {
      {"", "K", "v"},
      {" S", "K", "v"},
      {"a]b", "K", "v"},
      {"a\nb", "K", "v"},
      {"S", "", "v"},
      {"S", "a=b", "v"},
      {"S", "[k", "v"},
      {"S", ";k", "v"},
      {"S", "k\n", "v"},
      {"S", "k ", "v"},
      {"S", "K", "a\nOutputFolder=/etc"},
      {"S", "K", "a\rb"},
      {"S", "K", zero},
      {"S", zero, "v"},
  };
  const std::string original = "[S]\nK=old\n";
  for (const Case& c : cases) {
    IniDocument document = IniDocument::Parse(original);
    EXPECT_FALSE(document.SetValue(c.section, c.key, c.value)) << c.section << "/" << c.key;
    // A refusal must leave no trace, such as a section header added before the key was rejected.
    EXPECT_EQ(document.Serialize(), original);
  }
}

TEST(ProfileInt, ConvertsAsTheSystemDoes) {
  // The rows cover both hexadecimal prefixes, a stop at the first foreign character and the 32-bit
  // wrap: 4294967295 comes out as -1. In "- 3" the blank after the sign ends the number before any
  // digit.
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},    {"-5", -5},         {"+7", 7},
      {"0x10", 16},  {"0XfF", 255},      {"16777215", 0xFFFFFF},
      {"12abc", 12}, {"abc", 0},         {"", 0},
      {"0x", 0},     {"4294967295", -1}, {"2147483648", INT32_MIN},
      {"- 3", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseProfileInt(text), expected) << text;
  // INT32_MIN is the delicate one: its magnitude 2147483648 does not fit a signed integer, so it
  // survives the round trip only through unsigned arithmetic.
  for (int32_t value : {0, -1, INT32_MIN, INT32_MAX, 0xFFFFFF}) {
    EXPECT_EQ(ParseProfileInt(FormatProfileInt(value)), value);
  }
  EXPECT_EQ(FormatProfileInt(-42), "-42");
}

// Text without a leading number, which the conversion above reads as 0, is told apart.
TEST(ProfileInt, ReadsOnlyTextThatBeginsWithANumber) {
  // An expected {} means nullopt. "0xZ" still counts as a number because its leading 0 is a digit,
  // whereas " 8" does not, as blanks are not skipped.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"8", 8},   {"-0", 0},     {"12abc", 12},       {"0x10", 16},   {"0xZ", 0},
      {"+3", 3},  {"abc", {}},   {"", {}},            {"-", {}},      {"- 3", {}},
      {" 8", {}}, {"A4", {}},    {"x10", {}},         {".5", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadProfileInt(text), expected) << text;
}

}  // namespace
