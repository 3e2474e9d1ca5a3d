// The text DXF filer: line ends, group-code syntax, value lines of any length (and one cut off
// by the end of the file), comments, the texts' caret escapes, the coordinate items a point or
// scale reads ahead, angles of old files, and the exact line formats it writes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "kit/db/core/filers/dxf_real_precision.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/real_digits.h"
#include "kit/rx/text_escapes.h"
#include "kit/rx/tests/kit_temp_folder.h"

#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "tests/support/caret_pairs.h"

namespace {

using TextFiler = FilerOver<QvDbAsciiDxfFiler>;

class DxfTextFilerTest : public KitRunTime {};

// The code of one to five digits: their places summed in 16-bit arithmetic, the ten-thousands
// place counting only 0 to 3.
int codeOfDigits(const std::string& digits) {
  std::uint16_t sum = 0;
  std::uint16_t power = 1;
  for (std::size_t place = 0; place < digits.size(); ++place) {
    const int digit = digits[digits.size() - 1 - place] - '0';
    if (place < 4 || digit <= 3) sum = std::uint16_t(sum + digit * power);
    power = std::uint16_t(power * 10);
  }
  return int(std::int16_t(sum));
}

TEST_F(DxfTextFilerTest, LinesEndInEitherOrderAndCodesParseAsTheFileHasThem) {
  struct Case {
    std::string bytes;
    int code;     // 0 and an empty value: code 67 expected instead
    const char* value;
  };
  const Case cases[] = {
      {"  0\r\nSECTION\r\n", 0, "SECTION"},
      {"  0\nSECTION\n", 0, "SECTION"},
      {"  0\n\rSECTION\n\r", 0, "SECTION"},
      {"0\r\r2\n", 0, ""},             // CR CR ends two lines: an empty value
      {" 10 \t\n1.5\n", 10, "1.5"},     // blanks around the digits
      {"32767\nv\n", 32767, "v"},
      {"45000\nv\n", 5000, "v"},       // a ten-thousands digit above 3 adds nothing
      {"999\nnote\n  0\nEOF\n", 0, "EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TextFiler in(c.bytes);
    EXPECT_EQ(in.filer->nextGroupCode(), c.code);
    EXPECT_EQ(in.filer->valueText(), c.value);
  }
  for (const char* bad : {"-1\nv\n", "123456\nv\n", "\nv\n", "abc\nv\n", " 1O\nv\n", "10x\n1.5\n"}) {
    TextFiler in(bad);
    EXPECT_EQ(errorCodeOf([&] { in.filer->nextGroupCode(); }), 67) << bad;
  }
}

// Every code line of one to five digits, with and without leading zeros and blanks, reads as the
// sum of its places in 16-bit arithmetic, the ten-thousands place counting only 0 to 3 (a code
// of 999 is a comment the reader passes over).
TEST_F(DxfTextFilerTest, EveryCodeOfUpToFiveDigitsReadsAsTheSumOfItsPlaces) {
  std::string bytes;
  std::vector<int> expected;
  for (int n = 0; n < 100000; ++n) {
    for (const std::string& digits : {std::to_string(n), std::string(5 - std::to_string(n).size(), '0') + std::to_string(n)}) {
      bytes += (n % 3 == 0 ? " " : "") + digits + (n % 7 == 0 ? "\t" : "") + "\nv\n";
      if (codeOfDigits(digits) != 999) expected.push_back(codeOfDigits(digits));  // 999: a comment, passed over
    }
  }
  TextFiler in(bytes);
  for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(in.filer->nextGroupCode(), expected[k]) << k;
}

// Integers beyond their type wrap around instead of overflowing; a flag of any such number holds.
TEST_F(DxfTextFilerTest, IntegersBeyondTheirRangeWrapAround) {
  const struct {
    const char* value;
    std::int32_t int32;
    bool flag;
  } cases[] = {
      {"-2147483648", INT32_MIN, true},
      {"2147483648", INT32_MIN, true},
      {"4294967296", 0, false},
      {"99999999999", 1215752191, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TextFiler integer(std::string(" 90\n") + c.value + "\n");
    integer.filer->nextGroupCode();
    EXPECT_EQ(integer.filer->readInt32(), c.int32);
    TextFiler flag(std::string("290\n") + c.value + "\n");
    flag.filer->nextGroupCode();
    EXPECT_EQ(flag.filer->readBool(), c.flag);
  }
  // Blanks of every kind before the sign or the digits, in any order; the digits end at the
  // first other character.
  const std::pair<const char*, std::int16_t> blanks[] = {
      {"     7", 7}, {"\t7", 7}, {" \t -7", -7}, {"\v\f+7", 7}, {"\t  \t 12x", 12}, {"  - 7", 0}, {"      ", 0}, {"", 0},
  };
  for (const auto& [value, expected] : blanks) {
    TextFiler in(std::string(" 70\n") + value + "\n");
    in.filer->nextGroupCode();
    EXPECT_EQ(in.filer->readInt16(), expected) << value;
  }
}

TEST_F(DxfTextFilerTest, ValueLinesHaveNoLimitButMustEndBeforeTheFileDoes) {
  const std::string longValue(3000, 'x');
  TextFiler whole("1\n" + longValue + "\n");
  EXPECT_EQ(whole.filer->nextGroupCode(), 1);
  EXPECT_EQ(whole.filer->valueText(), longValue);
  // A code line is cut after 256 bytes; its rest is the value line.
  TextFiler cut(std::string(255, ' ') + "12345\nnext\n");
  EXPECT_EQ(cut.filer->nextGroupCode(), 1);
  EXPECT_EQ(cut.filer->valueText(), "2345");
  // A final short line without its line end reads; a long one is a file cut short.
  TextFiler lastLine("  0\nEOF");
  EXPECT_EQ(lastLine.filer->nextGroupCode(), 0);
  EXPECT_EQ(lastLine.filer->valueText(), "EOF");
  TextFiler runaway("  1\n" + std::string(5000, 'y'));
  EXPECT_EQ(errorCodeOf([&] { runaway.filer->nextGroupCode(); }), 46);
  TextFiler empty("");
  EXPECT_EQ(errorCodeOf([&] { empty.filer->nextGroupCode(); }), 46);
}

// Every line end, a blank value, control bytes, a line longer than two blocks and a last line
// without its end read alike wherever the filer's block boundaries fall in them; tell gives
// the start of the next item, and seeking there reads that item again.
TEST_F(DxfTextFilerTest, ItemsReadAlikeWhereverTheBlocksOfTheStreamEnd) {
  const std::pair<int, std::string> items[] = {
      {0, "SECTION"},
      {1, ""},
      {1, std::string("a\x01\x1f\x7f\0z", 6)},
      {1, std::string(9000, 'v')},
      {10, "1.5"},
  };
  for (const std::string end : {"\r\n", "\n", "\n\r", "\r"}) {
    for (std::size_t shift = 4080; shift < 4098; ++shift) {
      SCOPED_TRACE(testing::Message() << "line end " << int(end[0]) << ", first item at " << shift);
      std::string bytes = "999\n" + std::string(shift - 5, 'c') + "\n";  // a comment as padding
      std::vector<std::uint64_t> starts;
      for (const auto& [code, value] : items) {
        starts.push_back(bytes.size());
        bytes += std::to_string(code) + end + value + end;
      }
      starts.push_back(bytes.size());
      bytes += "0" + end + "EOF";
      TextFiler in(bytes);
      for (std::size_t k = 0; k < std::size(items); ++k) {
        EXPECT_EQ(in.filer->nextGroupCode(), items[k].first) << k;
        EXPECT_EQ(in.filer->valueText(), items[k].second) << k;
        EXPECT_EQ(in.filer->tell(), starts[k + 1]) << k;
      }
      EXPECT_TRUE(in.filer->atObjectEnd());
      EXPECT_EQ(in.filer->tell(), starts.back());
      EXPECT_EQ(in.filer->valueText(), "EOF");
      in.filer->seek(std::int64_t(starts[3]), kQvSeekFromStart);
      EXPECT_EQ(in.stream->position(), starts[3]);
      EXPECT_EQ(in.filer->nextGroupCode(), 1);
      EXPECT_EQ(in.filer->valueText(), items[3].second);
      in.filer->seek(-std::int64_t(end.size()) - 1, kQvSeekFromCurrent);  // back into the long line
      EXPECT_EQ(errorCodeOf([&] { in.filer->nextGroupCode(); }), 67);
    }
  }
}

// A seek from the current position while an item waits after a look counts from the item's
// start, where tell() stands: by nothing it reads the item again, by the item's length the next.
TEST_F(DxfTextFilerTest, ASeekFromHereCountsFromTheItemLookedAt) {
  const std::string bytes = "  1\r\nabc\r\n 40\r\n2.5\r\n  0\r\nEOF\r\n";
  for (const bool pushedBack : {false, true}) {
    SCOPED_TRACE(pushedBack ? "read and pushed back" : "looked at");
    TextFiler in(bytes);
    const auto look = [&] {
      if (pushedBack) {
        in.filer->nextGroupCode();
        in.filer->pushBackItem();
      } else {
        in.filer->atObjectEnd();
      }
    };
    look();
    EXPECT_EQ(in.filer->tell(), 0u);
    in.filer->seek(0, kQvSeekFromCurrent);
    EXPECT_EQ(in.filer->tell(), 0u);
    EXPECT_EQ(in.filer->nextGroupCode(), 1);
    look();
    EXPECT_EQ(in.filer->tell(), 10u);
    in.filer->seek(11, kQvSeekFromCurrent);
    EXPECT_EQ(in.filer->nextGroupCode(), 0);
    in.filer->pushBackItem();
    EXPECT_EQ(in.filer->tell(), 21u);
    in.filer->seek(-21, kQvSeekFromCurrent);
    EXPECT_EQ(in.filer->nextGroupCode(), 1);
    EXPECT_EQ(in.filer->valueText(), "abc");
  }
}

// Values of every length up to 40 end at their line ends wherever those fall in the read blocks,
// and a last line without its end reads as itself whatever the bytes past the end of the last
// block (left there by the block before it) hold.
TEST_F(DxfTextFilerTest, ValuesOfEveryLengthEndAtTheirLineEnds) {
  for (std::size_t shift = 0; shift < 48; ++shift) {
    SCOPED_TRACE(shift);
    std::vector<std::string> values;
    std::string bytes = "999\r\n" + std::string(shift, 'c') + "\r\n";  // a comment as padding
    for (int length = 0; bytes.size() < 2 * 4096 + 200; length = (length + 1) % 41) {
      std::string value;
      for (int i = 0; i < length; ++i) value += char('a' + (i + length) % 26);
      values.push_back(value);
      bytes += "1\r\n" + value + (length % 3 == 0 ? "\n" : "\r\n");
    }
    bytes += "  0\r\nEOF";
    TextFiler in(bytes);
    for (const std::string& value : values) {
      ASSERT_EQ(in.filer->nextGroupCode(), 1);
      ASSERT_EQ(in.filer->valueText(), value);
    }
    EXPECT_EQ(in.filer->nextGroupCode(), 0);
    EXPECT_EQ(in.filer->valueText(), "EOF");
  }
}

// A file cut short after it was opened: every item before the cut reads, the item the cut goes
// through fails with code 46.
TEST_F(DxfTextFilerTest, AFileCutShortSinceItWasOpenedReadsUpToTheCut) {
  QvTestFolder folder;
  std::string items;
  while (items.size() < 20000) items += "  0\nSECTION\n";
  const std::string path = folder.write("cut.dxf", items);
  auto file = QvRxObjectImpl<QvRdFileBuf>::createObject();
  file->open(qvPathFromUtf8(path), kQvShareDenyWrite, kQvAccessRead, kQvOpenExisting);
  std::filesystem::resize_file(path, 10000);
  auto filer = QvSmartPtr<QvDbAsciiDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(file.get()));
  int read = 0;
  const int code = errorCodeOf([&] {
    for (;; ++read) filer->nextGroupCode();
  });
  EXPECT_EQ(code, 46);
  EXPECT_EQ(read, 10000 / 12);  // the item ending at byte 9996 reads; the next one is cut
}

// Integers right-aligned by any count of spaces, with blanks, a sign or other bytes after the
// spaces, read as the bytes after the spaces give them.
TEST_F(DxfTextFilerTest, IntegersReadPastAnyCountOfLeadingSpaces) {
  const std::pair<const char*, std::int32_t> tails[] = {{"7", 7}, {"-1234", -1234}, {"\t+56", 56}, {"x9", 0}, {"", 0}};
  for (std::size_t spaces = 0; spaces <= 20; ++spaces) {
    for (const auto& [tail, expected] : tails) {
      const std::string value = std::string(spaces, ' ') + tail;
      TextFiler in(" 90\n" + value + "\n");
      in.filer->nextGroupCode();
      EXPECT_EQ(in.filer->readInt32(), expected) << '"' << value << '"';
    }
  }
}

// A value's bytes are plain when each is plain ASCII (1 to 127, no backslash) and none is a
// caret: values of every length up to forty, and each byte that is not plain in each place.
TEST_F(DxfTextFilerTest, PlainBytesAreThoseOfValuesOfPlainAsciiWithoutCarets) {
  const char plain[] = "\x01\x7f\tAZaz09 ~";
  const char notPlain[] = {'\0', '\x80', '\xff', '\\', '^'};
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string value(length, 'a');
    for (std::size_t i = 0; i < length; ++i) value[i] = plain[i % (sizeof plain - 1)];
    TextFiler in("  1\n" + value + "\n");
    in.filer->nextGroupCode();
    EXPECT_EQ(in.filer->plainTextBytes(), std::optional<std::string_view>(value)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (const char odd : notPlain) {
        std::string other = value;
        other[at] = odd;
        TextFiler read("  1\n" + other + "\n");
        read.filer->nextGroupCode();
        EXPECT_FALSE(read.filer->plainTextBytes()) << length << " at " << at << " byte " << int(std::uint8_t(odd));
      }
    }
  }
}

TEST_F(DxfTextFilerTest, TextsDecodeCaretsAndMarkersMatchExactly) {
  TextFiler in("  1\nA^JB^ C^\n100\nAcDbText\n100\nAcDbEntity\n");
  in.filer->nextGroupCode();
  QvString text;
  in.filer->readString(text);
  EXPECT_EQ(narrowOf(text), "A\nB^C^");
  EXPECT_FALSE(in.filer->atSubclassMarker(u"AcDbEntity"));
  EXPECT_TRUE(in.filer->atSubclassMarker(u"AcDbText"));
  EXPECT_TRUE(in.filer->atSubclassMarker(u"AcDbEntity"));
}

// A name is read as written, carets and all, as writeName writes it: write then read gives back
// every name and text, and a text "^@" (a zero would end it) goes out and comes back as it was.
TEST_F(DxfTextFilerTest, NamesKeepTheirCaretsAndTextsRoundTrip) {
  struct Case {
    const char* value;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"A^B", "A^B", "A\x02"}, {"A^ B", "A^ B", "A^B"}, {"x^Jy", "x^Jy", "x\ny"}, {"^@", "^@", "^@"},
      {"a^@^Jb", "a^@^Jb", "a^@\nb"}, {"^", "^", "^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TextFiler in(std::string("  8\n") + c.value + "\n  1\n" + c.value + "\n");
    in.filer->nextGroupCode();
    QvString read;
    in.filer->readName(read);
    EXPECT_EQ(narrowOf(read), c.name);
    in.filer->nextGroupCode();
    in.filer->readString(read);
    EXPECT_EQ(narrowOf(read), c.text);

    TextFiler written(23);
    const QvString name(c.name, kQvCodePageUndefined), text(c.text, kQvCodePageUndefined);
    written.filer->writeName(8, name);
    written.filer->writeString(1, text);
    TextFiler back(written.output());
    back.filer->nextGroupCode();
    EXPECT_TRUE(back.filer->readNameValue() == name);
    back.filer->nextGroupCode();
    EXPECT_TRUE(back.filer->readStringValue() == text);
  }
  TextFiler out(23);
  out.filer->writeString(1, u"^@");
  EXPECT_EQ(out.output(), "  1\r\n^@\r\n");
}

// A caret before each printable character, as other writers leave it: "^ " reads as a caret,
// "^A" to "^_" as the control character 64 below, any other pair ("^@" among them) stays as
// written. Written by this filer and read back, every such text comes back the same.
TEST_F(DxfTextFilerTest, CaretPairsReadByTheirSecondCharacterAndRoundTrip) {
  for (char second = 0x20; second <= 0x7E; ++second) {
    SCOPED_TRACE(testing::Message() << "caret and " << second);
    TextFiler raw("  1\na^" + std::string(1, second) + "z\n");
    raw.filer->nextGroupCode();
    QvString read;
    raw.filer->readString(read);
    EXPECT_EQ(narrowOf(read), "a" + caretPairRead(second) + "z");

    const std::u16string text = u"a^" + std::u16string(1, char16_t(second)) + u"z";
    TextFiler written(23);
    written.filer->writeString(1, QvString(text.c_str(), int(text.size())));
    TextFiler back(written.output());
    back.filer->nextGroupCode();
    QvString again;
    back.filer->readString(again);
    EXPECT_EQ(std::u16string(again.c_str(), std::size_t(again.length())), text);
  }
  // A caret before a character outside ASCII stays.
  TextFiler wide("  1\n^\xc3\xa9^\n", 27);
  wide.filer->nextGroupCode();
  QvString read;
  wide.filer->readString(read);
  EXPECT_EQ(std::u16string(read.c_str(), std::size_t(read.length())), u"^\u00e9^");
}

// A marker matches the text its value reads as, whether plain ASCII, escaped or of the code
// page, and whether it is given as a text or by its units; a marker that does not match stays
// to be read.
TEST_F(DxfTextFilerTest, MarkersMatchTheTextTheirValueReadsAs) {
  const struct {
    const char* value;
    std::u16string name;
    bool matches;
  } cases[] = {
      {"AcDbText", u"AcDbText", true},   {"AcDbText", u"AcDbTex", false}, {"AcDbTex", u"AcDbText", false},
      {"AcDbText", u"acdbtext", false},  {"", u"", true},                 {"", u"A", false},
      {"A^ B", u"A^B", true},            {"A^ B", u"A^ B", false},        {"Caf\xe9", u"Caf\u00e9", true},
      {"Caf\xe9", u"Caf", false},       {"A\\B", u"A\\B", true},       {"AcDbText ", u"AcDbText", false},
  };
  for (const auto& c : cases) {
    for (const bool byUnits : {false, true}) {
      SCOPED_TRACE(std::string(c.value) + (byUnits ? " by units" : " as a text"));
      TextFiler in(std::string("100\n") + c.value + "\n  0\nEOF\n");
      const bool matched = byUnits ? in.filer->atSubclassMarkerNamed(c.name)
                                   : in.filer->atSubclassMarker(QvString(c.name.c_str(), int(c.name.size())));
      EXPECT_EQ(matched, c.matches);
      EXPECT_EQ(in.filer->nextGroupCode(), c.matches ? 0 : 100);
    }
  }
}

// Texts of plain ASCII and the others read alike: in the drawing's code page with its escapes up
// to version 25, as UTF-8 after; caret escapes decoded in both.
TEST_F(DxfTextFilerTest, TextsReadInTheCodePageOfTheirVersion) {
  const struct {
    int version;
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {23, "Layer 1", u"Layer 1"},
      {23, "\\Pa\\fArial|b0;", u"\\Pa\\fArial|b0;"},
      {23, "caf\xe9", u"caf\u00e9"},
      {23, "caf\xc3\xa9", u"caf\u00c3\u00a9"},
      {23, "\\U+00E9t\\U+00e9", u"\u00e9t\u00e9"},
      {23, "A^JB^ ", u"A\nB^"},
      {23, "\\U+00E9^J", u"\u00e9\n"},
      {23, "\\U+005EJ", u"\n"},  // a caret from an escape is decoded as one
      {23, "", u""},
      {23, "a^", u"a^"},
      {27, "Layer 1", u"Layer 1"},
      {27, "caf\xc3\xa9", u"caf\u00e9"},
      {27, "\\U+00E9", u"\\U+00E9"},
      {27, "\xe9^J", u"\u00e9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.bytes);
    TextFiler in(std::string("  1\n") + c.bytes + "\n", c.version);
    in.filer->nextGroupCode();
    QvString text;
    in.filer->readString(text);
    EXPECT_EQ(std::u16string(text.c_str(), std::size_t(text.length())), c.text);
  }
}

// A text or name whose line would pass 2,049 bytes is written as its longest prefix of whole
// characters that fits (no caret escape, code-page escape, UTF-8 sequence or surrogate pair
// split) and counted as cut; one that fits is written whole.
TEST_F(DxfTextFilerTest, LinesPastTheLongestAreCutAtAWholeCharacter) {
  const auto repeated = [](std::u16string piece, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  expectTextsCut<QvDbAsciiDxfFiler>(
      {
          {"fits exactly", 23, false, repeated(u"a", 2049), 2049},
          {"one byte over", 23, false, repeated(u"a", 2050), 2049},
          {"name", 23, true, repeated(u"b", 3000), 2049},
          {"caret escapes", 23, false, repeated(u"\n", 1100), 1024},
          {"code-page escapes", 23, false, u"ab" + repeated(u"\u4E2D", 400), 2 + 292},
          {"UTF-8", 27, false, u"a" + repeated(u"\u00e9", 1100), 1 + 1024},
          {"surrogate pairs", 27, false, u"ab" + repeated(u"\U0001F600", 600), 2 + 2 * 511},
      },
      5 + 2);
}

// Texts of up to 40 bytes with a byte beyond ASCII (one the code page maps elsewhere among them),
// an escape, a backslash of no escape or none
// at every place read as the same text of plain bytes around the piece.
TEST_F(DxfTextFilerTest, TextsOfEveryLengthReadTheirPiecesWhereverTheyStand) {
  const struct {
    std::string bytes;
    std::u16string text;
  } pieces[] = {{"", u""}, {"\xe9", u"\u00e9"}, {"\x80", u"\u20ac"}, {"\\U+00E9", u"\u00e9"}, {"\\P", u"\\P"}, {"\x7f", u"\x7f"}};
  for (const auto& piece : pieces) {
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t place = 0; place <= length; ++place) {
        std::string bytes;
        std::u16string expected;
        for (std::size_t i = 0; i < length; ++i) {
          if (i == place) bytes += piece.bytes, expected += piece.text;
          bytes += char('a' + i % 26);
          expected += char16_t(u'a' + i % 26);
        }
        if (place == length) bytes += piece.bytes, expected += piece.text;
        SCOPED_TRACE(testing::Message() << bytes);
        TextFiler in("  1\n" + bytes + "\n", 23);
        in.filer->nextGroupCode();
        QvString text;
        in.filer->readString(text);
        ASSERT_EQ(std::u16string(text.c_str(), std::size_t(text.length())), expected);
      }
    }
  }
}

TEST_F(DxfTextFilerTest, PointsReadTheirCoordinatesAndLeaveTheNextItem) {
  TextFiler full(" 10\n1\n 20\n2\n 30\n3\n 11\n4\n");
  full.filer->nextGroupCode();
  const QvGePoint3d point = full.filer->readPoint3d();
  EXPECT_EQ(point, QvGePoint3d(1, 2, 3));
  EXPECT_EQ(full.filer->nextGroupCode(), 11);

  TextFiler flat(" 10\n1\n 20\n2\n 40\n5\n");
  flat.filer->nextGroupCode();
  EXPECT_EQ(flat.filer->readPoint3d(), QvGePoint3d(1, 2, 0));
  EXPECT_EQ(flat.filer->nextGroupCode(), 40);

  // Extended-data points of old files repeat their y and z.
  TextFiler repeated("1010\n1\n1020\n2\n1030\n3\n1020\n7\n1030\n8\n  0\nEOF\n", 16);
  repeated.filer->nextGroupCode();
  EXPECT_EQ(repeated.filer->readPoint3d(), QvGePoint3d(1, 7, 8));
  EXPECT_EQ(repeated.filer->nextGroupCode(), 0);

  TextFiler scale(" 41\n2\n  0\nEOF\n");
  scale.filer->nextGroupCode();
  const QvGeScale3d factors = scale.filer->readScale3d();
  EXPECT_EQ(factors, QvGeScale3d(2, 1, 1));
}

// Every real value line reads as the general parser reads it, to the bit: the short decimals the
// filer reads directly (at most 2^53 in their digits, 22 places) and those at and past each
// limit, with exponents, blanks, signs, zeros and trailing text.
TEST_F(DxfTextFilerTest, RealsReadToTheBitAsTheGeneralParserReadsThem) {
  std::vector<std::string> texts = {
      "1.5", "-0.0", "0", "+3", "  12.25", "\t7", ".5", "5.", "-.125", "0.1", "0.30000000000000004",
      "9007199254740991", "9007199254740992", "9007199254740993", "900719925474099.3", "90071992547409.93",
      "123456789012345678", "0.0000000000000000000001", "0.00000000000000000000001", "1.0000000000000000000001",
      "1.00000000000000000000001", "0000000000000000000000000001.5", "1e5", "1E-3", "2.5e", "2.5e+", "-7.5E+2",
      "1.5abc", "1..2", "12 34", "abc", ".", "-", "+", "", "1.7976931348623157e308", "4.9e-324", "1e400",
      "-123456.789012345", "3.141592653589793", "2.718281828459045235360287"};
  std::mt19937_64 random(20261231);
  for (int i = 0; i < 2000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    for (std::uint64_t digits = random() % 18; digits-- > 0;) text += char('0' + random() % 10);
    text += '.';
    for (std::uint64_t digits = random() % 25; digits-- > 0;) text += char('0' + random() % 10);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TextFiler in(" 40\n" + text + "\n  0\nEOF\n");
    in.filer->nextGroupCode();
    const double read = in.filer->readDouble();
    const double general = qvTextToReal(text.c_str());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(general)) << read << " " << general;
  }
}

// A value line ends at its own line end: an empty, blank or sign-only real is not read on into
// the next line, whether the value lies within the read block or is taken across its end.
TEST_F(DxfTextFilerTest, RealsReadOnlyTheirOwnLine) {
  const char* const longest = "3.1415926535897932384626433832795028841971693993751058209749445923078164062862";
  for (const char* text : {"", " ", "\t", "-", "+", ".", "- ", "1.", "2.5", " 3", "1e", "4E", "5.5e+", "6e2",
                           "0.70710678118654752", longest}) {
    for (const std::size_t shift : {std::size_t(0), std::size_t(4096 - 9), std::size_t(4096 - 8)}) {
      SCOPED_TRACE(testing::Message() << "\"" << text << "\" at " << shift);
      // A comment as padding puts the value's line end at the block's end for the later shifts.
      const std::string padding = shift == 0 ? "" : "999\n" + std::string(shift - 5, 'c') + "\n";
      TextFiler in(padding + " 40\n" + text + "\n 20\n7\n 30\n8\n");
      EXPECT_EQ(in.filer->nextGroupCode(), 40);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(in.filer->readDouble()), std::bit_cast<std::uint64_t>(qvTextToReal(text)));
      EXPECT_EQ(in.filer->nextGroupCode(), 20);
      EXPECT_EQ(in.filer->readDouble(), 7.0);
    }
  }
}

// Items of every kind of code line (padded, by many spaces too, with tabs, five digits, comments)
// and value (empty, control bytes, longer than a block), with any line end, read as the lines a
// plain split of the whole file gives, wherever the read blocks end; tell stands at the next item
// each time.
TEST_F(DxfTextFilerTest, ItemsReadAsAPlainSplitOfTheFileGivesThem) {
  const char* const codeLines[] = {"0", "  0", "  8", " 10", "100", "330", "1001", "1071", "  999", "01", "00010",
                                   " 10 \t", "\t62", "62\t", "32767", "45000", "5", "    5",
                                   "           1071", "            10", "        999"};
  const char* const ends[] = {"\r\n", "\n", "\n\r", "\r"};
  // The lines of bytes with the offset of each: a line ends at CR or LF, a CR LF or LF CR pair
  // ending one line.
  const auto plainLines = [](const std::string& bytes) {
    std::vector<std::pair<std::size_t, std::string>> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = bytes.find_first_of("\r\n", at);
      lines.emplace_back(at, bytes.substr(at, end - at));
      at = end + 1;
      if (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n') && bytes[at] != bytes[end]) ++at;
    }
    return lines;
  };
  // A code line's code: the code of the digits between its blanks.
  const auto codeOf = [](const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    return codeOfDigits(line.substr(first, last - first + 1));
  };
  std::mt19937 random(156);
  for (std::size_t shift = 0; shift < 40; ++shift) {
    std::string bytes = "999\n" + std::string(shift, 'c') + "\n";
    while (bytes.size() < 3 * 4096) {
      bytes += codeLines[random() % std::size(codeLines)];
      const char* const codeEnd = ends[random() % std::size(ends)];
      bytes += codeEnd;
      std::string value;
      switch (random() % 5) {
        case 0: break;
        case 1: value = std::string(random() % 5000, 'h'); break;
        case 2: value = std::string("a\x01\x1f\x7f\0z", 6); break;
        default:
          for (std::size_t n = random() % 20; n-- > 0;) value += char('0' + random() % 40);
      }
      // An empty value ends as its code line does, so that the two ends never make one pair.
      bytes += value + (value.empty() ? codeEnd : ends[random() % std::size(ends)]);
    }
    bytes += "0\nEOF\n";
    const auto lines = plainLines(bytes);
    TextFiler in(bytes);
    for (std::size_t k = 2; k + 1 < lines.size(); k += 2) {
      if (codeOf(lines[k].second) == 999) continue;
      SCOPED_TRACE(testing::Message() << "shift " << shift << ", line " << k);
      ASSERT_EQ(in.filer->nextGroupCode(), codeOf(lines[k].second));
      ASSERT_EQ(in.filer->valueText(), lines[k + 1].second);
      const std::size_t next = k + 2 < lines.size() ? lines[k + 2].first : bytes.size();
      ASSERT_EQ(in.filer->tell(), next);
    }
  }
}

TEST_F(DxfTextFilerTest, OldFilesReduceAnglesIntoOneTurn) {
  for (const auto& [version, expected] : {std::pair{16, std::numbers::pi / 2}, std::pair{23, 5 * std::numbers::pi / 2}}) {
    TextFiler in(" 50\n450\n", version);
    in.filer->nextGroupCode();
    EXPECT_NEAR(in.filer->readAngle(), expected, 1e-12) << version;
  }
}

TEST_F(DxfTextFilerTest, WritesTheExactLineFormats) {
  struct Case {
    const char* what;
    void (*write)(QvDbDxfFiler&);
    const char* expected;
    int version = 23;
  };
  const Case cases[] = {
      {"real", [](QvDbDxfFiler& f) { f.writeDouble(40, 1.0); }, " 40\r\n1.0\r\n"},
      {"tenth", [](QvDbDxfFiler& f) { f.writeDouble(40, 0.1); }, " 40\r\n0.1\r\n"},
      {"below the step", [](QvDbDxfFiler& f) { f.writeDouble(40, 1e-17); }, " 40\r\n0.0\r\n"},
      {"precision 3", [](QvDbDxfFiler& f) { f.writeDouble(40, 123.456, 3); }, " 40\r\n123.456\r\n"},
      {"large", [](QvDbDxfFiler& f) { f.writeDouble(40, 2.5e16); }, " 40\r\n2.500000000000000E+16\r\n"},
      {"huge", [](QvDbDxfFiler& f) { f.writeDouble(40, 1e300, 6); }, " 40\r\n1.000000E+300\r\n"},
      {"exponent 99", [](QvDbDxfFiler& f) { f.writeDouble(40, -1.5e99, 3); }, " 40\r\n-1.500E+99\r\n"},
      {"exponent 100", [](QvDbDxfFiler& f) { f.writeDouble(40, 1e100, 2); }, " 40\r\n1.00E+100\r\n"},
      {"infinite", [](QvDbDxfFiler& f) { f.writeDouble(40, -std::numeric_limits<double>::infinity(), 6); },
       " 40\r\n-1.797693E+308\r\n"},
      {"largest", [](QvDbDxfFiler& f) { f.writeDouble(40, std::numeric_limits<double>::max()); },
       " 40\r\n1.797693134862315E+308\r\n"},
      {"infinite at full precision",
       [](QvDbDxfFiler& f) { f.writeDouble(40, -std::numeric_limits<double>::infinity()); },
       " 40\r\n-1.797693134862315E+308\r\n"},
      {"rounded past the largest", [](QvDbDxfFiler& f) { f.writeDouble(40, 1.7976e308, 1); },
       " 40\r\n1.7E+308\r\n"},
      {"sixteen digits", [](QvDbDxfFiler& f) { f.writeDouble(40, 12345678901234.5678); }, " 40\r\n12345678901234.57\r\n"},
      {"sixteen digits just below a power of ten", [](QvDbDxfFiler& f) { f.writeDouble(40, 999.9999999999999); },
       " 40\r\n999.9999999999999\r\n"},
      {"vector of sixteen digits before the point", [](QvDbDxfFiler& f) { f.writeVector3d(210, {9007199254740992.0, 0, 1}); },
       "210\r\n9007199254740992.0\r\n220\r\n0.0\r\n230\r\n1.0\r\n"},
      {"angle group", [](QvDbDxfFiler& f) { f.writeDouble(50, std::numbers::pi / 2); }, " 50\r\n90.0\r\n"},
      {"angle", [](QvDbDxfFiler& f) { f.writeAngle(40, std::numbers::pi); }, " 40\r\n180.0\r\n"},
      {"int16", [](QvDbDxfFiler& f) { f.writeInt16(70, -1); }, " 70\r\n    -1\r\n"},
      {"uint16", [](QvDbDxfFiler& f) { f.writeUInt16(70, 65535); }, " 70\r\n 65535\r\n"},
      {"int32", [](QvDbDxfFiler& f) { f.writeInt32(90, 7); }, " 90\r\n        7\r\n"},
      {"int32 of ten digits", [](QvDbDxfFiler& f) { f.writeInt32(90, -1234567890); }, " 90\r\n-1234567890\r\n"},
      {"least int32", [](QvDbDxfFiler& f) { f.writeInt32(90, INT32_MIN); }, " 90\r\n-2147483648\r\n"},
      {"uint32 of 2^31", [](QvDbDxfFiler& f) { f.writeUInt32(90, 0x80000000u); }, " 90\r\n-2147483648\r\n"},
      {"largest uint32", [](QvDbDxfFiler& f) { f.writeUInt32(90, 0xFFFFFFFFu); }, " 90\r\n       -1\r\n"},
      {"int64", [](QvDbDxfFiler& f) { f.writeInt64(160, 1234567); }, "160\r\n           1234567\r\n"},
      {"least int64", [](QvDbDxfFiler& f) { f.writeInt64(160, INT64_MIN); }, "160\r\n-9223372036854775808\r\n"},
      {"four-digit code", [](QvDbDxfFiler& f) { f.writeInt16(1070, -5); }, "1070\r\n    -5\r\n"},
      {"four-digit code of an int32", [](QvDbDxfFiler& f) { f.writeInt32(1071, 100000); }, "1071\r\n   100000\r\n"},
      {"text with no byte to escape", [](QvDbDxfFiler& f) { f.writeString(1, u"Plain text, 100% ~{}"); },
       "  1\r\nPlain text, 100% ~{}\r\n"},
      {"handle", [](QvDbDxfFiler& f) { f.writeHandle(5, 0x1A2B); }, "  5\r\n1A2B\r\n"},
      {"null id", [](QvDbDxfFiler& f) { f.writeObjectId(330, QvDbObjectId()); }, "330\r\n0\r\n"},
      {"escapes", [](QvDbDxfFiler& f) { f.writeString(1, u"a\nb^"); }, "  1\r\na^Jb^ \r\n"},
      {"plain text", [](QvDbDxfFiler& f) { f.writeString(1, u"Plain {text} 12"); }, "  1\r\nPlain {text} 12\r\n"},
      {"caret past sixteen bytes", [](QvDbDxfFiler& f) { f.writeString(1, u"0123456789abcdef0123^x"); },
       "  1\r\n0123456789abcdef0123^ x\r\n"},
      {"control byte among sixteen", [](QvDbDxfFiler& f) { f.writeString(1, u"0123456789abc\u001fef0123456789"); },
       "  1\r\n0123456789abc^_ef0123456789\r\n"},
      {"empty text", [](QvDbDxfFiler& f) { f.writeString(1, u""); }, "  1\r\n\r\n"},
      {"backslash", [](QvDbDxfFiler& f) { f.writeString(1, u"C:\\a"); }, "  1\r\nC:\\a\r\n"},
      {"code-page byte", [](QvDbDxfFiler& f) { f.writeString(1, u"caf\u00e9"); }, "  1\r\ncaf\xe9\r\n"},
      {"UTF-8", [](QvDbDxfFiler& f) { f.writeString(1, u"caf\u00e9"); }, "  1\r\ncaf\xc3\xa9\r\n", 27},
      {"name keeps its carets", [](QvDbDxfFiler& f) { f.writeName(2, u"a^b"); }, "  2\r\na^b\r\n"},
      {"name of a control character", [](QvDbDxfFiler& f) { f.writeName(2, u"a\tb"); }, "  2\r\na\tb\r\n"},
      {"handle of sixteen digits", [](QvDbDxfFiler& f) { f.writeHandle(5, 0xABCDEF0123456789ull); },
       "  5\r\nABCDEF0123456789\r\n"},
      {"int64", [](QvDbDxfFiler& f) { f.writeInt64(160, -5); }, "160\r\n                -5\r\n"},
      {"widest int64", [](QvDbDxfFiler& f) { f.writeInt64(160, std::numeric_limits<std::int64_t>::min()); },
       "160\r\n-9223372036854775808\r\n"},
      {"vector", [](QvDbDxfFiler& f) { f.writeVector3d(210, {0, 1e-5, 1}); },
       "210\r\n0.0\r\n220\r\n1.000000000000000E-5\r\n230\r\n1.0\r\n"},
      {"empty chunk", [](QvDbDxfFiler& f) { f.writeBinaryChunk(310, nullptr, 0); }, "310\r\n\r\n"},
      {"extended-data point of an R12 file", [](QvDbDxfFiler& f) { f.writePoint3d(1010, {1, 2, 3}); },
       "1010\r\n1.0\r\n1020\r\n2.0\r\n1030\r\n3.0\r\n", 16},
  };
  for (const Case& c : cases) {
    TextFiler out(c.version);
    c.write(*out.filer);
    EXPECT_EQ(out.output(), c.expected) << c.what;
  }
  TextFiler chunks(23);
  const std::vector<std::uint8_t> data(300, 0xAB);
  chunks.filer->writeBinaryChunk(310, data.data(), 300);
  std::string expected;
  for (int count : {127, 127, 46}) {
    expected += "310\r\n";
    for (int i = 0; i < count; ++i) expected += "AB";
    expected += "\r\n";
  }
  EXPECT_EQ(chunks.output(), expected);
  // Every byte value, two digits each, upper case: 127 bytes a line.
  TextFiler every(23);
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[std::size_t(i)] = std::uint8_t(i);
  every.filer->writeBinaryChunk(310, bytes.data(), 256);
  std::string digits;
  for (int i = 0; i < 256; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", i);
    digits += pair;
  }
  EXPECT_EQ(every.output(), "310\r\n" + digits.substr(0, 254) + "\r\n310\r\n" + digits.substr(254, 254) +
                                "\r\n310\r\n" + digits.substr(508) + "\r\n");
}

// Huge reals and vector components come back finite and the same to sixteen significant
// digits: none that rounds up past the largest double reads back as an infinity; an infinity
// comes back as the largest double and not a number as 0.
TEST_F(DxfTextFilerTest, HugeRealsReadBackFinite) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double value, back;
  } cases[] = {{2.5e16, 2.5e16}, {1e300, 1e300}, {1.7976931348623155e308, 1.7976931348623155e308},
               {kLargest, kLargest}, {-kLargest, -kLargest}, {kInfinity, kLargest}, {-kInfinity, -kLargest},
               {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const auto& c : cases) {
    TextFiler out(23);
    out.filer->writeDouble(40, c.value);
    out.filer->writeVector3d(210, {c.value, 0.0, 0.0});
    TextFiler in(out.output());
    in.filer->nextGroupCode();
    const double real = in.filer->readDouble();
    in.filer->nextGroupCode();
    const double component = in.filer->readVector3d().x;
    for (double back : {real, component}) {
      EXPECT_TRUE(std::isfinite(back)) << c.value << "\n" << out.output();
      EXPECT_LE(std::fabs(back - c.back), 5e-16 * std::fabs(c.back)) << c.value << "\n" << out.output();
    }
  }
}

TEST_F(DxfTextFilerTest, ChunksAndHandlesReadDigitsOfEitherCase) {
  TextFiler in("310\nabC\n  5\n1a2B\n");
  in.filer->nextGroupCode();
  QvBinaryData bytes;
  in.filer->readBinaryChunk(bytes);
  ASSERT_EQ(bytes.length(), 2);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xBC);
  in.filer->nextGroupCode();
  EXPECT_EQ(in.filer->readHandle(), 0x1A2Bu);
}

// Chunk texts of every length, of digits in either case and of the characters next to them
// ("/:@G`g", bytes of 128 and more, which read as 0): each byte as its two digits give it, a
// text of odd length starting with one digit alone.
TEST_F(DxfTextFilerTest, ChunksReadAsEachPairOfTheirDigitsGives) {
  const std::string alphabet = std::string("0123456789abcdefABCDEF") + "0123456789abcdefABCDEF" + "/:@G`g\x80\xff\x7f ";
  std::mt19937 random(31);
  for (int i = 0; i < 3000; ++i) {
    std::string digits;
    const bool plain = i % 2 == 0;
    for (std::size_t n = std::size_t(i % 61); n > 0; --n)
      digits += alphabet[random() % (plain ? 44 : alphabet.size())];
    std::vector<std::uint8_t> expected;
    std::size_t at = 0;
    if (digits.size() % 2 == 1) expected.push_back(std::uint8_t(qvHexDigitValue(std::uint8_t(digits[at++]))));
    for (; at < digits.size(); at += 2)
      expected.push_back(std::uint8_t(qvHexDigitValue(std::uint8_t(digits[at])) * 16 +
                                      qvHexDigitValue(std::uint8_t(digits[at + 1]))));
    TextFiler in("310\n" + digits + "\n");
    in.filer->nextGroupCode();
    QvBinaryData chunk;
    in.filer->readBinaryChunk(chunk);
    ASSERT_EQ(std::vector<std::uint8_t>(chunk.begin(), chunk.end()), expected) << digits;
  }
  // Every pair of bytes a value line can hold, each read as its two digits give.
  std::string digits;
  std::vector<std::uint8_t> expected;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      if (first == '\r' || first == '\n' || second == '\r' || second == '\n') continue;
      digits += {char(first), char(second)};
      expected.push_back(std::uint8_t(qvHexDigitValue(char32_t(first)) * 16 + qvHexDigitValue(char32_t(second))));
    }
  }
  TextFiler in("310\n" + digits + "\n");
  in.filer->nextGroupCode();
  QvBinaryData chunk;
  in.filer->readBinaryChunk(chunk);
  EXPECT_EQ(std::vector<std::uint8_t>(chunk.begin(), chunk.end()), expected);
}

// Long runs of digits are decoded many at a time: a chunk of any length, all digits or with one
// byte of another kind at any place, reads as its digits read one pair at a time.
TEST_F(DxfTextFilerTest, ChunksReadAsTheirPairsWhereverAByteIsNoDigit) {
  const std::string digits = "0123456789abcdefABCDEF";
  const auto pairwise = [](const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    if (text.size() % 2 == 1) bytes.push_back(std::uint8_t(qvHexDigitValue(std::uint8_t(text[at++]))));
    for (; at < text.size(); at += 2)
      bytes.push_back(std::uint8_t(qvHexDigitValue(std::uint8_t(text[at])) * 16 + qvHexDigitValue(std::uint8_t(text[at + 1]))));
    return bytes;
  };
  for (const std::size_t length : {15u, 16u, 17u, 18u, 19u, 31u, 32u, 33u, 34u, 35u, 48u, 63u, 64u, 65u, 66u, 97u, 254u, 255u}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += digits[(i * 7 + length) % digits.size()];
    for (std::size_t bad = 0; bad <= length; ++bad) {
      // bad == length: every byte a digit; else one byte at bad that is none.
      for (const char other : {'/', ':', '@', 'G', '`', 'g', ' ', '\x80', '\xff'}) {
        std::string line = text;
        if (bad < length) line[bad] = other;
        SCOPED_TRACE(testing::Message() << "length " << length << ", other byte at " << bad);
        TextFiler in("310\n" + line + "\n");
        in.filer->nextGroupCode();
        QvBinaryData chunk;
        in.filer->readBinaryChunk(chunk);
        ASSERT_EQ(std::vector<std::uint8_t>(chunk.begin(), chunk.end()), pairwise(line));
        if (bad == length) break;
      }
    }
  }
}

}  // namespace

// Reals of sixteen significant digits from 1 up to 1e16 read back as the same double, as real
// and as vector component: the nines just below each power of ten (where a logarithm counts a
// digit too many before the point) and random ones of every width before the point.
// With the shortest precision every real, point, vector and scale reads back as the same
// double whatever precision its writer asks for, in the shortest text that does: fixed from
// 1e-6 to below 1e16, with an exponent beyond.
TEST_F(DxfTextFilerTest, RealsOfTheShortestPrecisionReadBackToTheBit) {
  const struct {
    double value;
    const char* text;
  } forms[] = {{1.0, "1.0"},
               {0.1, "0.1"},
               {-0.30000000000000004, "-0.30000000000000004"},
               {1.2345678901234568e-5, "0.000012345678901234568"},
               {9007199254740993.0, "9007199254740992.0"},
               {123456789012345.67, "123456789012345.67"},
               {1e-17, "1.E-017"},
               {2.5e16, "2.5E+016"}};
  for (const auto& form : forms) {
    TextFiler out(23);
    out.filer->setPrecision(kQvDxfShortestPrecision);
    out.filer->writeDouble(40, form.value, 3);
    EXPECT_EQ(out.output(), std::string(" 40\r\n") + form.text + "\r\n") << form.value;
  }
  std::mt19937_64 random(17);
  std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(), 1e-6, 1e16, 0.5e-6, 9.999999999999998e15};
  for (int k = 0; k < 600; ++k) {
    double value;
    do {
      value = std::bit_cast<double>(random());
    } while (!std::isfinite(value));
    // A spread over every exponent, and as many values near the drawings' sizes.
    values.push_back(k % 2 == 0 ? value : std::ldexp(double(random() >> 11), -53) * std::pow(10.0, k % 24 - 8));
  }
  for (const double value : values) {
    TextFiler out(23);
    out.filer->setPrecision(kQvDxfShortestPrecision);
    out.filer->writeDouble(40, value);
    out.filer->writeDouble(41, value, 6);
    out.filer->writePoint3d(10, {value, -value, 0.0}, 16);
    out.filer->writeVector3d(210, {value, 0.0, 1.0});
    out.filer->writeScale3d(42, {value, 1.0, 1.0});
    TextFiler in(out.output());
    std::vector<double> back;
    for (int item = 0; item < 2; ++item) {
      in.filer->nextGroupCode();
      back.push_back(in.filer->readDouble());
    }
    in.filer->nextGroupCode();
    const QvGePoint3d point = in.filer->readPoint3d();
    in.filer->nextGroupCode();
    const QvGeVector3d vector = in.filer->readVector3d();
    in.filer->nextGroupCode();
    const QvGeScale3d scale = in.filer->readScale3d();
    for (const double read : {back[0], back[1], point.x, -point.y, vector.x, scale.sx})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value)) << value << "\n" << out.output();
  }
}

TEST_F(DxfTextFilerTest, RealsOfSixteenSignificantDigitsReadBackAsTheSameDouble) {
  std::vector<std::string> texts;
  for (int before = 1; before <= 16; ++before) {
    std::string nines(16, '9');
    if (before < 16) nines.insert(std::size_t(before), 1, '.');
    texts.push_back(nines);
  }
  std::mt19937_64 random(16);
  for (int k = 0; k < 400; ++k) {
    std::string digits = std::to_string(1000000000000000ull + random() % 9000000000000000ull);
    const int before = 1 + k % 16;
    if (before < 16) digits.insert(std::size_t(before), 1, '.');
    texts.push_back(digits);
  }
  for (const std::string& text : texts) {
    const double value = qvTextToReal(text.c_str());
    TextFiler out(23);
    out.filer->writeDouble(40, value);
    out.filer->writeVector3d(210, {value, 0.0, 0.0});
    TextFiler in(out.output());
    in.filer->nextGroupCode();
    const double real = in.filer->readDouble();
    in.filer->nextGroupCode();
    const double component = in.filer->readVector3d().x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(real), std::bit_cast<std::uint64_t>(value)) << text << "\n" << out.output();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(component), std::bit_cast<std::uint64_t>(value)) << text << "\n" << out.output();
  }
}
