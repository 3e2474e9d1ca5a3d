#include "toolkit/dxf/group_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_scratch.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/dxf/detail/utf8_text.h"

namespace {

// A reader over bytes held by the fixture.
class GroupReader {
 public:
  GroupReader(std::string bytes, bool binary, int16_t version = -1) : bytes_(std::move(bytes)) {
    file_ = hctDxfOpenMemory(bytes_.data(), bytes_.size());
    opened_ = file_ != nullptr && hctDxfOpenReader(&reader_, file_, binary, version) == 1;
  }
  ~GroupReader() {
    hctDxfCloseReader(&reader_);
    hctSysFclose(file_);
  }
  bool opened() const { return opened_; }
  HctDxfReadResult read() { return hctDxfReadGroup(&reader_); }
  const HctDxfGroup& group() const { return reader_.group; }
  HctDxfReader* reader() { return &reader_; }

 private:
  std::string bytes_;
  HctFile* file_ = nullptr;
  HctDxfReader reader_{};
  bool opened_ = false;
};

std::string binarySentinel() { return std::string(kHctDxfBinarySentinel, kHctDxfBinarySentinelSize); }

std::string littleEndian(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string realBytes(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return littleEndian(bits, 8);
}

// A binary group code of two bytes (wide) or of one (255 and two bytes for the larger ones).
std::string binaryCode(uint16_t code, bool wide) {
  if (wide) return littleEndian(code, 2);
  return code < 255 ? std::string(1, static_cast<char>(code)) : std::string(1, '\xff') + littleEndian(code, 2);
}

TEST(DxfValueKind, FollowsTheGroupCodeRanges) {
  struct Case {
    uint16_t code;
    bool binary;
    HctDxfValueKind kind;
  };
  const Case cases[] = {
      {0, false, HctDxfValueKind::text},       {5, false, HctDxfValueKind::handle},
      {10, false, HctDxfValueKind::real},      {59, false, HctDxfValueKind::real},
      {62, false, HctDxfValueKind::int16},     {90, false, HctDxfValueKind::int32},
      {105, false, HctDxfValueKind::handle},   {100, false, HctDxfValueKind::text},
      {140, false, HctDxfValueKind::real},     {170, false, HctDxfValueKind::int16},
      {210, false, HctDxfValueKind::real},     {280, false, HctDxfValueKind::int16},
      {290, false, HctDxfValueKind::boolean},  {300, false, HctDxfValueKind::text},
      {310, false, HctDxfValueKind::text},     {310, true, HctDxfValueKind::binaryHex},
      {330, false, HctDxfValueKind::handle},   {370, false, HctDxfValueKind::int16},
      {390, false, HctDxfValueKind::handle},   {410, false, HctDxfValueKind::text},
      {999, false, HctDxfValueKind::text},     {1000, false, HctDxfValueKind::text},
      {1004, false, HctDxfValueKind::text},    {1004, true, HctDxfValueKind::binaryRaw},
      {1005, false, HctDxfValueKind::handle},  {1010, false, HctDxfValueKind::real},
      {1070, false, HctDxfValueKind::int16},   {1071, false, HctDxfValueKind::int32},
  };
  for (const Case& c : cases) EXPECT_EQ(hctDxfValueKind(c.code, c.binary), c.kind) << c.code;
}

TEST(DxfAsciiGroups, ReadValuesByKindAcrossLineEndsCommentsAndPadding) {
  GroupReader r(
      "999\r\nwritten by hand\r\n  0\r\nSECTION  \r\n  2\nHEADER \n\n\n 10\n1.5e3\n62\n  300\n90\n-70000\n"
      "5\n1A2B\n330\n12345678901234567\n40\n2,5\n1\ntrailing  \n0\nEOF",
      false);
  ASSERT_TRUE(r.opened());
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 0);
  EXPECT_STREQ(r.group().text, "SECTION");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "HEADER");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 10);
  EXPECT_DOUBLE_EQ(r.group().real, 1500.0);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().int16, 300);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().int32, -70000);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(hctHandleToU64(r.group().handle), 0x1A2Bu);
  ASSERT_EQ(r.read(), kHctDxfReadOk);  // 17 digits: the null handle, not the previous value
  EXPECT_TRUE(hctHandleIsNull(r.group().handle));
  ASSERT_EQ(r.read(), kHctDxfReadOk);  // a decimal comma ends the number
  EXPECT_DOUBLE_EQ(r.group().real, 2.0);
  ASSERT_EQ(r.read(), kHctDxfReadOk);  // only codes 0 and 2 lose trailing spaces
  EXPECT_STREQ(r.group().text, "trailing  ");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "EOF");
  EXPECT_EQ(r.read(), kHctDxfReadEnd);
}

TEST(DxfAsciiGroups, BadLinesFailWithTheirCodes) {
  struct Case {
    std::string text;
    int32_t error;
  };
  const Case cases[] = {
      {"0\nSECTION\n1O\nx\n", 299},
      {"0\nSECTION\n-\nx\n", 299},
      {"0\nSECTION\n70000\nx\n", 299},
      {"0\n" + std::string(2051, 'A') + "\n", 298},
      {"1\n" + std::string(200000, 'A') + "\n", 298},
  };
  for (const Case& c : cases) {
    GroupReader r(c.text, false);
    ASSERT_TRUE(r.opened());
    HctDxfReadResult result;
    do result = r.read();
    while (result == kHctDxfReadOk);
    EXPECT_EQ(result, kHctDxfReadFailed) << c.error;
    EXPECT_EQ(hctGetLastError(), c.error);
  }
  // 2,050 characters fit, and a control character cuts the line before it is measured.
  GroupReader fits("1\n" + std::string(2050, 'B') + "\n1\nab\x01" + std::string(3000, 'C') + "\n", false);
  ASSERT_EQ(fits.read(), kHctDxfReadOk);
  EXPECT_EQ(std::strlen(fits.group().text), 2050u);
  ASSERT_EQ(fits.read(), kHctDxfReadOk);
  EXPECT_STREQ(fits.group().text, "ab");
}

// Most groups are read by a short way (a few spaces and digits, a value line without control
// bytes), the others by the general one: groups on either side of each limit of the short way
// read the same code, text and next position.
TEST(DxfAsciiGroups, GroupsOnEitherSideOfTheShortWayReadAlike) {
  struct Case {
    std::string text;
    uint16_t code;
    std::string value;
  };
  const std::string longest(kHctDxfMaxLineLength, 'v');
  const Case cases[] = {
      {"        7\nx\n", 7, "x"},         {"         7\nx\n", 7, "x"},  // 8 and 9 spaces
      {"\t7\nx\n", 7, "x"},               {" 7 \nx\n", 7, "x"},        // a TAB, a space after
      {"65535\nx\n", 65535, "x"},          {"000070\nx\n", 70, "x"},    // five and six digits
      {"1\r\n\r\n", 1, ""},               {"1\n\rx\n\r", 1, "x"},     // CR LF and LF CR
      {"1\rx\r", 1, "x"},                  {"1\nx", 1, "x"},             // CR alone, no last end
      {"1\na\tb\n", 1, "a\tb"},           {"1\nab\x01" "c\n", 1, "ab"},  // a TAB, a cut
      {"1\n" + longest + "\n", 1, longest},
  };
  for (const Case& c : cases) {
    const bool ended = c.text.back() == '\n' || c.text.back() == '\r';
    GroupReader r(ended ? c.text + "2\nnext\n" : c.text, false);
    ASSERT_TRUE(r.opened());
    ASSERT_EQ(r.read(), kHctDxfReadOk) << c.text;
    EXPECT_EQ(r.group().code, c.code) << c.text;
    EXPECT_EQ(r.group().text, c.value) << c.text;
    EXPECT_EQ(r.reader()->groupStart, 0) << c.text;
    if (ended) {  // the group after it
      ASSERT_EQ(r.read(), kHctDxfReadOk) << c.text;
      EXPECT_EQ(r.reader()->groupStart, static_cast<int64_t>(c.text.size())) << c.text;
      EXPECT_STREQ(r.group().text, "next") << c.text;
    }
  }
}

// A line keeps its leading spaces and TABs, ends at CR LF, is cut at its first other control
// byte, may hold 2,050 characters, and one more fails with 298.
TEST(DxfAsciiGroups, LinesAreCutAndLimited) {
  const std::string longest(kHctDxfMaxLineLength, 'x');
  GroupReader r("  10\r\nab\tc\x01z\n1\n" + longest + "\n1\n" + longest + "y\nlast", false);
  ASSERT_TRUE(r.opened());
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 10);
  EXPECT_STREQ(r.group().text, "ab\tc");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(std::strlen(r.group().text), longest.size());
  hctSetLastError(0);
  EXPECT_EQ(r.read(), kHctDxfReadFailed);
  EXPECT_EQ(hctGetLastError(), kHctErrDxfLongLine);
  GroupReader end("1\nlast", false);
  ASSERT_EQ(end.read(), kHctDxfReadOk);
  EXPECT_STREQ(end.group().text, "last");
  EXPECT_EQ(end.read(), kHctDxfReadEnd);
}

// The reader looks at a line sixteen and eight bytes at a time: a TAB, a cutting control byte
// or a line end at every place of a word (and lines ending at the end of the file) give what
// a byte by byte reading of the line gives. Bytes from 128 up are text, never control bytes.
TEST(DxfAsciiGroups, EveryPlaceOfAControlByteInAWordReadsAsByteByByte) {
  const std::string fill = "ab\xA0\xFF" "cdefghijklmnopqrstuvwxyz0123\x80" "ABCDEFGHIJKLMNOPQ\x7F";
  const char controls[] = {'\t', '\x01', '\x1F', '\r', '\n'};
  for (int length = 0; length <= 40; ++length) {
    for (int place = 0; place <= length; ++place) {
      for (const char control : controls) {
        if (control == '\r' && place == 0) continue;  // LF CR after the code line is one line end
        std::string line = fill.substr(0, static_cast<size_t>(length));
        line.insert(static_cast<size_t>(place), 1, control);
        std::string expected;  // the line as a byte-by-byte reading keeps it
        bool cut = false;
        for (const char c : line) {
          if (c == '\r' || c == '\n') break;
          if (static_cast<unsigned char>(c) < 32 && c != '\t') cut = true;
          if (!cut) expected += c;
        }
        const std::string where = std::to_string(length) + "/" + std::to_string(place) + "/" +
                                  std::to_string(static_cast<int>(control));
        GroupReader r("1\n" + line + "\n1\nnext\n", false);
        ASSERT_EQ(r.read(), kHctDxfReadOk) << where;
        EXPECT_EQ(r.group().text, expected) << where;
        if (control != '\r' && control != '\n') {  // a line end in the line starts the next group there
          ASSERT_EQ(r.read(), kHctDxfReadOk) << where;
          EXPECT_STREQ(r.group().text, "next") << where;
        }
      }
    }
    if (length == 0) continue;  // no value line at all is the end of the data
    GroupReader atEnd("1\n" + fill.substr(0, static_cast<size_t>(length)), false);
    ASSERT_EQ(atEnd.read(), kHctDxfReadOk) << length;
    EXPECT_EQ(atEnd.group().text, fill.substr(0, static_cast<size_t>(length))) << length;
    EXPECT_EQ(atEnd.read(), kHctDxfReadEnd) << length;
  }
}

// Both widths of the control byte search find the first byte below 32 a byte-by-byte look
// finds, for every start, limit and place of the control byte, with plain bytes, zeros or a
// control byte in the readable bytes past the limit.
TEST(DxfAsciiGroups, ControlByteSearchesOfEachWidthFindTheFirstByteBelow32) {
  using Search = int64_t (*)(const uint8_t*, int64_t, int64_t);
  std::vector<std::pair<const char*, Search>> searches = {{"words", hctDxfFirstControlByteByWords}};
#if defined(__SSE2__)
  searches.push_back({"sixteen", hctDxfFirstControlByteBySixteen});
#endif
  constexpr int64_t kSize = 48, kPast = 16;
  for (const uint8_t after : {uint8_t{'a'}, uint8_t{0}, uint8_t{'\n'}}) {
    for (int64_t place = -1; place < kSize; ++place) {
      for (const uint8_t control : {uint8_t{'\t'}, uint8_t{1}, uint8_t{31}, uint8_t{'\r'}}) {
        std::vector<uint8_t> bytes(kSize + kPast, after);
        for (int64_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 0xA0 + i : 32 + i);
        if (place >= 0) bytes[place] = control;
        for (int64_t start = 0; start <= kSize; start += 5) {
          for (int64_t limit = start; limit <= kSize; ++limit) {
            int64_t expected = start;
            while (expected < limit && bytes[expected] >= 32) ++expected;
            for (const auto& [name, search] : searches)
              ASSERT_EQ(search(bytes.data(), start, limit), expected)
                  << name << " after " << int{after} << " place " << place << " start " << start << " limit " << limit;
          }
        }
      }
    }
  }
}

// A skimming walk keeps the names of codes 0 and 2 (trimmed) and converts no other value,
// yet still ends where a full reading ends and refuses the same over-long line.
TEST(DxfAsciiGroups, SkimmingKeepsNamesAndRefusesLongLines) {
  GroupReader r("0\nSECTION \n2\nENTITIES\n10\n1.5\n1\n" + std::string(40, 'x') + "\n0\nENDSEC\n1\n" +
                    std::string(kHctDxfMaxLineLength + 1, 'y') + "\n",
                false);
  ASSERT_TRUE(r.opened());
  r.reader()->skim = 1;
  const char* const names[] = {"SECTION", "ENTITIES", nullptr, nullptr, "ENDSEC"};
  for (const char* name : names) {
    ASSERT_EQ(r.read(), kHctDxfReadOk);
    if (name != nullptr) EXPECT_STREQ(r.group().text, name);
    if (r.group().code == 10) EXPECT_EQ(r.group().real, 0.0) << "skimmed, not converted";
  }
  EXPECT_EQ(r.group().code, 0);
  hctSetLastError(0);
  EXPECT_EQ(r.read(), kHctDxfReadFailed);
  EXPECT_EQ(hctGetLastError(), kHctErrDxfLongLine);
}

// The line of a group counts every kind of line end the reader knows (LF, CR LF, CR, LF CR),
// empty lines and comments included, and the reader goes on where it was.
TEST(DxfAsciiGroups, TheLineOfAGroupCountsEveryLineEnd) {
  GroupReader r("0\nSECTION\r\n2\rHEADER\n\r\n999\nnote\n9\n$ACADVER\n1\nAC1009\n", false);
  ASSERT_TRUE(r.opened());
  const int64_t expected[] = {1, 3, 8, 10};  // the code lines of the four groups
  for (int64_t line : expected) {
    ASSERT_EQ(r.read(), kHctDxfReadOk) << line;
    EXPECT_EQ(hctDxfLineAt(r.reader(), r.reader()->groupStart), line) << r.group().text;
  }
  EXPECT_STREQ(r.group().text, "AC1009");
  EXPECT_EQ(r.read(), kHctDxfReadEnd) << "the count left the reader where it was";
  EXPECT_EQ(hctDxfLineAt(r.reader(), 1 << 20), 12) << "a position past the end counts the whole file";
}

TEST(DxfAsciiGroups, SeekingBackToAGroupReadsItAgain) {
  GroupReader r("0\nSECTION\n2\nENTITIES\n0\nLINE\n", false);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  const int64_t start = r.reader()->groupStart;
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  ASSERT_EQ(hctDxfSeek(r.reader(), start), 1);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "ENTITIES");
  EXPECT_EQ(hctDxfSeek(r.reader(), 1000), 0);
}

TEST(DxfBinaryGroups, OneByteCodesWithEscapeAndEveryValueKind) {
  std::string bytes = binarySentinel();
  bytes += std::string("\0SECTION\0", 9);
  bytes += std::string("\x0a") + realBytes(2.5);
  bytes += std::string("\x28") + littleEndian(0x7FF0000000000000ull, 8);  // infinity reads as 0
  bytes += std::string("\x3e") + littleEndian(300, 2);
  bytes += std::string("\x5a") + littleEndian(0xFFFFFFFEu, 4);
  bytes += std::string("\x05") + "FF" + std::string(1, '\0');
  bytes += std::string("\xff") + littleEndian(1071, 2) + littleEndian(77, 4);
  bytes += std::string("\xff") + littleEndian(310, 2) + std::string("\x03\x01\xab\x10", 4);
  bytes += std::string("\xff") + littleEndian(1004, 2) + std::string("\x02\x00\xff", 3);
  bytes += std::string("\xff") + littleEndian(290, 2) + std::string("\x01", 1);
  bytes += std::string("\x00", 1) + "EOF" + std::string(1, '\0');
  GroupReader r(bytes, true, 4);
  ASSERT_TRUE(r.opened());
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "SECTION");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_DOUBLE_EQ(r.group().real, 2.5);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().real, 0.0);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().int16, 300);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().int32, -2);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(hctHandleToU64(r.group().handle), 0xFFu);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 1071);
  EXPECT_EQ(r.group().int32, 77);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "01AB10");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().binaryLength, 2);
  EXPECT_EQ(r.group().binary[1], 0xFF);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 290);
  EXPECT_EQ(r.group().int16, 1);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "EOF");
  EXPECT_EQ(r.read(), kHctDxfReadEnd);
}

// ASCII integers: the leading number after spaces, tabs and one "+" (a second sign after it
// counts), 0 when none starts the value; code 70 keeps the low 16 bits, code 90 saturates,
// from the plain 18 digits to those beyond 64 bits.
TEST(DxfAsciiGroups, IntegersTakeTheLeadingNumber) {
  struct Case {
    uint16_t code;
    std::string value;
    int64_t expected;
  };
  const Case cases[] = {
      {70, "0", 0},
      {70, "-0", 0},
      {70, " \t+42", 42},
      {70, "+-7", -7},
      {70, "12abc", 12},
      {70, "7 8", 7},
      {70, "65535", -1},
      {70, "70000", 70000 - 65536},
      {70, "-", 0},
      {70, "+", 0},
      {70, "x1", 0},
      {70, "", 0},
      {90, "2147483648", INT32_MAX},
      {90, "-2147483649", INT32_MIN},
      {90, "999999999999999999", INT32_MAX},
      {90, "-999999999999999999", INT32_MIN},
      {90, "000000000000000000000000000012", 12},
      {90, "1234567890123456789", INT32_MAX},
      {90, "9999999999999999999", INT32_MAX},
      {90, "-99999999999999999999999", INT32_MIN},
      {90, "99999999999999999999999", INT32_MAX},
      {70, "9223372036854775807", -1},
      {70, "9223372036854775808", -1},
      {70, "-9223372036854775809", 0},
      {70, "4294967297", 1},
  };
  for (const Case& c : cases) {
    GroupReader r(std::to_string(c.code) + "\n" + c.value + "\n0\nEOF", false);
    ASSERT_TRUE(r.opened());
    ASSERT_EQ(r.read(), kHctDxfReadOk) << c.value;
    if (c.code == 70) EXPECT_EQ(r.group().int16, c.expected) << c.value;
    if (c.code == 90) EXPECT_EQ(r.group().int32, c.expected) << c.value;
  }
}

// ASCII reals that spell no number, nan and infinity as C and Microsoft's runtime write them,
// read as 0 and are told apart from numbers, whose value is read as written.
TEST(DxfAsciiGroups, RealsThatSpellNoNumberReadAsZero) {
  struct Case {
    std::string value;
    bool number;
    double expected;
  };
  const Case cases[] = {
      {"nan", false, 0.0},     {" -inf", false, 0.0},    {"Infinity", false, 0.0}, {"1.#QNAN", false, 0.0},
      {"-1.#IND", false, 0.0}, {"1.#INF", false, 0.0},   {"+1.#SNAN", false, 0.0}, {"-1.#IND00", false, 0.0},
      {"1.5", true, 1.5},      {"-12.25e1", true, -122.5}, {"1.", true, 1.0},    {".#", true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hctDxfTextIsNoNumber(c.value.c_str()), !c.number);
    for (const uint16_t code : {40, 1}) {  // a real group, and a text read as a real
      GroupReader r(std::to_string(code) + "\n" + c.value + "\n0\nEOF", false);
      ASSERT_TRUE(r.opened());
      ASSERT_EQ(r.read(), kHctDxfReadOk);
      EXPECT_EQ(hctDxfGroupReal(r.group()), c.expected) << code;
    }
  }
}

// Numbers of each width keep their sign (the bytes are least significant first), 64-bit ones
// saturate into 32 bits, reals with a zero or full exponent read as 0; a UTF-8 file's texts are
// decoded by their length.
TEST(DxfBinaryGroups, NumbersOfEachWidthAndUtf8Texts) {
  using namespace std::string_literals;
  struct Case {
    uint16_t code;
    std::string value;
    int64_t expected;  // the int16, int32 or (for code 40) the real's bits read
  };
  const Case cases[] = {
      {70, littleEndian(0xFFFE, 2), -2},
      {70, littleEndian(0x8001, 2), -32767},
      {90, littleEndian(0x80000000u, 4), INT32_MIN},
      {90, littleEndian(0x01020304u, 4), 0x01020304},
      {160, littleEndian(0xFFFFFFFFFFFFFFFBull, 8), -5},
      {160, littleEndian(0x0000000100000000ull, 8), INT32_MAX},
      {160, littleEndian(0x8000000000000000ull, 8), INT32_MIN},
      {40, littleEndian(0x000FFFFFFFFFFFFFull, 8), 0},  // a subnormal
      {40, littleEndian(0xC00C000000000000ull, 8), static_cast<int64_t>(0xC00C000000000000ull)},
  };
  for (const Case& c : cases) {
    GroupReader r(binarySentinel() + "\xff"s + littleEndian(c.code, 2) + c.value, true, 4);
    ASSERT_TRUE(r.opened());
    ASSERT_EQ(r.read(), kHctDxfReadOk) << c.code;
    const HctDxfGroup& g = r.group();
    if (c.code == 70) EXPECT_EQ(g.int16, c.expected);
    if (c.code == 90 || c.code == 160) EXPECT_EQ(g.int32, c.expected) << c.code;
    if (c.code == 40) EXPECT_EQ(realBytes(g.real), littleEndian(static_cast<uint64_t>(c.expected), 8));
    EXPECT_EQ(hctDxfTell(r.reader()), static_cast<int64_t>(kHctDxfBinarySentinelSize + 3 + c.value.size()));
  }
  int16_t page = 0;
  ASSERT_EQ(hctCodePageFromName("ansi_1252", &page), 1);
  // U+4E2D, which the page lacks, comes out as its escape.
  GroupReader r(binarySentinel() + "\x01\0" "15 \xE4\xB8\xAD\0\x02\0\xE4\xB8\xAD  \0"s, true, 5);
  r.reader()->utf8Text = 1;
  r.reader()->textCodePage = page;
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "15 \\U+4E2D");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "\\U+4E2D");  // decoded, then its trailing spaces dropped
}

// A UTF-8 file's text of one character beyond ASCII is decoded (as the decoder alone decodes
// it) wherever the character lies, for every length about the eight and four bytes looked at
// together, and one all of ASCII is kept as it is.
TEST(DxfAsciiGroups, Utf8TextsAreDecodedWhereverTheirCharacterBeyondAsciiLies) {
  int16_t page = 0;
  ASSERT_EQ(hctCodePageFromName("ansi_1252", &page), 1);
  for (size_t length = 0; length <= 24; ++length) {
    const std::string plain(length, 'a');
    for (size_t at = 0; at <= length + 1; ++at) {
      // The character at at, or none (a text all of ASCII).
      const bool beyond = at <= length;
      const std::string text = beyond ? plain.substr(0, at) + "\xC3\xA9" + plain.substr(at) : plain;
      std::vector<char> decoded(kHctDxfTextCapacity, '\0');
      std::copy(text.begin(), text.end(), decoded.begin());
      if (beyond) {
        hctDxfUtf8ToDrawingText(decoded.data(), decoded.size(), page);
        // The decoding changes the text: one left as it is shows.
        ASSERT_NE(std::string(decoded.data()), text);
      }
      GroupReader r("1\n" + text + "\n", false);
      ASSERT_TRUE(r.opened());
      r.reader()->utf8Text = 1;
      r.reader()->textCodePage = page;
      ASSERT_EQ(r.read(), kHctDxfReadOk);
      EXPECT_EQ(std::string(r.group().text), std::string(decoded.data())) << length << " " << at;
    }
  }
}

// Texts of every length about the steps a text is copied in, each read whole up to its NUL
// with the group after it, and each cut short by the end of the file (the data ends, the bytes
// there kept as its text); one longer than 2,050 bytes fails.
TEST(DxfBinaryGroups, TextsOfEachLengthReadToTheirNulOrTheFileEnd) {
  using namespace std::string_literals;
  const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 2031, 2032, 2033, 2047, 2048, 2049, 2050, 2051};
  for (const size_t length : lengths) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    const bool tooLong = length > static_cast<size_t>(kHctDxfMaxLineLength);
    SCOPED_TRACE(std::to_string(length) + " bytes");
    GroupReader whole(binarySentinel() + "\x01"s + text + "\0\x08" "L\0"s, true, 4);
    ASSERT_TRUE(whole.opened());
    if (tooLong) {
      hctSetLastError(0);
      EXPECT_EQ(whole.read(), kHctDxfReadFailed);
      EXPECT_EQ(hctGetLastError(), kHctErrDxfLongLine);
      EXPECT_EQ(whole.group().text, text.substr(0, kHctDxfMaxLineLength));
      continue;
    }
    ASSERT_EQ(whole.read(), kHctDxfReadOk);
    EXPECT_EQ(whole.group().text, text);
    EXPECT_EQ(hctDxfTell(whole.reader()), static_cast<int64_t>(kHctDxfBinarySentinelSize + 2 + length));
    ASSERT_EQ(whole.read(), kHctDxfReadOk);
    EXPECT_EQ(whole.group().code, 8);
    EXPECT_STREQ(whole.group().text, "L");
    if (length == 0) continue;
    GroupReader cut(binarySentinel() + "\x01"s + text, true, 4);
    ASSERT_TRUE(cut.opened());
    EXPECT_EQ(cut.read(), kHctDxfReadEnd);
    EXPECT_EQ(cut.group().text, text);
    EXPECT_EQ(hctDxfTell(cut.reader()), static_cast<int64_t>(kHctDxfBinarySentinelSize + 1 + length));
  }
}

TEST(DxfBinaryGroups, TwoByteCodesAreFoundForAnUnknownVersion) {
  std::string bytes = binarySentinel() + std::string("\0\0SECTION\0\x02\0HEADER\0", 19);
  GroupReader r(bytes, true, -1);
  ASSERT_TRUE(r.opened());
  EXPECT_EQ(r.reader()->twoByteCodes, 1);
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_STREQ(r.group().text, "SECTION");
  ASSERT_EQ(r.read(), kHctDxfReadOk);
  EXPECT_EQ(r.group().code, 2);
  EXPECT_STREQ(r.group().text, "HEADER");
}

TEST(DxfBinaryGroups, DamagedValuesStopWithinTheirBuffer) {
  // A string with no terminator longer than the text buffer: 298, never an overrun.
  GroupReader longText(binarySentinel() + std::string("\x01", 1) + std::string(5000, 'x'), true, 4);
  ASSERT_EQ(longText.read(), kHctDxfReadFailed);
  EXPECT_EQ(hctGetLastError(), 298);
  // Values cut short by the end of the file end the data.
  const std::string cut[] = {
      std::string("\x0a\x01\x02", 3),                  // real of 2 bytes
      std::string("\xff\x36", 2),                      // escape without its code
      std::string("\xff\x36\x01\x09\x01", 5),          // chunk longer than the file
      std::string("\x01unterminated", 13),             // string without its NUL
  };
  for (const std::string& tail : cut) {
    GroupReader r(binarySentinel() + tail, true, 4);
    ASSERT_TRUE(r.opened());
    EXPECT_EQ(r.read(), kHctDxfReadEnd);
  }
  // No sentinel: not a binary file.
  const std::string noSentinel = "AutoCAD Binary DXF";
  HctFile* file = hctDxfOpenMemory(noSentinel.data(), noSentinel.size());
  HctDxfReader reader;
  EXPECT_EQ(hctDxfOpenReader(&reader, file, true, 4), 0);
  EXPECT_EQ(hctGetLastError(), 14);
  hctSysFclose(file);
}

// The file was once read through a stream buffer of 8,192 bytes. Each byte of a group (its
// code, its line ends, its value) is put in turn first past that boundary, in a file on disk,
// and the group still reads whole.
TEST(DxfGroupsOnDisk, AGroupSplitAcrossTheFormerBufferBoundaryReadsWhole) {
  constexpr size_t kBoundary = 8192;
  struct Kind {
    const char* what;
    bool binary;
    std::string head;                          // before the groups
    std::string (*comment)(size_t bytes);      // a comment group of that many bytes (7 or more)
    std::string target, end;                   // 10 = 1234.5678, then 0 "EOF"
  };
  const Kind kinds[] = {
      {"ASCII", false, "", [](size_t n) { return "999\r\n" + std::string(n - 7, 'p') + "\r\n"; },
       " 10\r\n1234.5678\r\n", "  0\r\nEOF\r\n"},
      {"binary", true, binarySentinel(),
       [](size_t n) { return std::string("\xff\xe7\x03", 3) + std::string(n - 4, 'p') + std::string(1, '\0'); },
       std::string("\x0a") + realBytes(1234.5678), std::string("\0EOF\0", 5)},
  };
  for (const Kind& kind : kinds) {
    for (size_t shift = 0; shift <= kind.target.size(); ++shift) {
      std::string bytes = kind.head;
      size_t left = kBoundary - shift - bytes.size();
      for (; left > 2000; left -= 1000) bytes += kind.comment(1000);
      bytes += kind.comment(left) + kind.target + kind.end;
      const std::string path = testScratchPath("split.dxf");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      HctFile* file = hctSysFopen(path.c_str());
      ASSERT_NE(file, nullptr);
      HctDxfReader reader{};
      ASSERT_EQ(hctDxfOpenReader(&reader, file, kind.binary, 4), 1) << kind.what << shift;
      ASSERT_EQ(hctDxfReadGroup(&reader), kHctDxfReadOk) << kind.what << shift;
      EXPECT_EQ(reader.group.code, 10) << kind.what << shift;
      EXPECT_DOUBLE_EQ(reader.group.real, 1234.5678) << kind.what << shift;
      EXPECT_EQ(reader.groupStart, static_cast<int64_t>(kBoundary - shift)) << kind.what << shift;
      ASSERT_EQ(hctDxfReadGroup(&reader), kHctDxfReadOk) << kind.what << shift;
      EXPECT_STREQ(reader.group.text, "EOF") << kind.what << shift;
      EXPECT_EQ(hctDxfReadGroup(&reader), kHctDxfReadEnd) << kind.what << shift;
      hctDxfCloseReader(&reader);
      hctSysFclose(file);
    }
  }
}

// The reader holds a file whole, so a file over its limit is refused before any of it is
// held (the file here is sparse: its size costs no disk).
TEST(DxfGroupsOnDisk, AFileOverTheLimitIsRefusedBeforeItIsHeld) {
  const std::string path = testScratchPath("huge.dxf");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "  0\nSECTION\n";
  std::filesystem::resize_file(path, static_cast<uintmax_t>(kHctDxfMaxFileSize) + 1);
  HctFile* file = hctSysFopen(path.c_str());
  ASSERT_NE(file, nullptr);
  HctDxfReader reader{};
  hctSetLastError(0);
  EXPECT_EQ(hctDxfOpenReader(&reader, file, false, -1), 0);
  EXPECT_EQ(hctGetLastError(), kHctErrDxfPrepare);
  EXPECT_EQ(reader.bytes, nullptr);
  EXPECT_EQ(hctDxfReadGroup(&reader), kHctDxfReadEnd);
  hctSysFclose(file);
}

}  // namespace

namespace {

// What a reader shows after a read, to compare a skim of many groups with reads one by one.
struct ReaderState {
  int result = 0;
  int reads = 0;
  uint16_t code = 0;
  std::string text;
  int64_t groupStart = 0;
  int64_t position = 0;
  int lastResult = 0;
  int32_t error = 0;
  bool operator==(const ReaderState&) const = default;
};

void PrintTo(const ReaderState& s, std::ostream* out) {
  *out << "result " << s.result << " reads " << s.reads << " code " << s.code << " \"" << s.text << "\" group at "
       << s.groupStart << " position " << s.position << " last " << s.lastResult << " error " << s.error;
}

ReaderState stateOf(const HctDxfReader* reader, int result, int reads) {
  return {result, reads, reader->group.code, reader->group.text, reader->groupStart, reader->position,
          reader->lastResult, hctGetLastError()};
}

// The simple form of hctDxfSkimGroups: hctDxfReadGroup, skimming, until code 0, a read that
// does not succeed, or limit reads.
ReaderState skimByReads(HctDxfReader* reader, int limit) {
  int reads = 0;
  HctDxfReadResult result = kHctDxfReadOk;
  while (reads < limit) {
    ++reads;
    result = hctDxfReadGroup(reader);
    if (result != kHctDxfReadOk || reader->group.code == 0) break;
  }
  return stateOf(reader, result, reads);
}

// Walks bytes to their end by skims of limit reads in one reader and by reads one by one in
// another, each recording its groups as the opening pass does (both stop recording before
// step stopAt, when given); every step must leave both alike. Both then read every group
// again through their records, unskimmed, and skim them again, alike.
void expectSkimsReadAsReads(const std::string& bytes, bool binary, int limit, int stopAt = -1) {
  GroupReader skimmed(bytes, binary), stepped(bytes, binary);
  ASSERT_TRUE(skimmed.opened() && stepped.opened());
  const int64_t dataStart = hctDxfTell(skimmed.reader());
  for (GroupReader* r : {&skimmed, &stepped}) {
    hctDxfStartGroupIndex(r->reader());
    r->reader()->skim = 1;
  }
  const auto skimAlike = [&](const char* phase) {
    for (int step = 0; step < 10000; ++step) {
      if (step == stopAt) {
        hctDxfStopGroupIndex(stepped.reader());
        hctDxfStopGroupIndex(skimmed.reader());
      }
      hctSetLastError(0);
      const ReaderState expected = skimByReads(stepped.reader(), limit);
      hctSetLastError(0);
      int reads = 0;
      const HctDxfReadResult result = hctDxfSkimGroups(skimmed.reader(), limit, &reads);
      ASSERT_EQ(stateOf(skimmed.reader(), result, reads), expected) << phase << ", step " << step;
      if (expected.result != kHctDxfReadOk) break;
      if (hctDxfGroupIs(stepped.reader(), 0, "EOF")) {
        hctDxfMarkDataEnd(stepped.reader());
        hctDxfMarkDataEnd(skimmed.reader());
      }
    }
  };
  skimAlike("skimmed");
  for (GroupReader* r : {&skimmed, &stepped}) {
    hctDxfStopGroupIndex(r->reader());
    r->reader()->skim = 0;
    hctDxfSeek(r->reader(), dataStart);
  }
  for (int step = 0; step < 10000; ++step) {
    hctSetLastError(0);
    const ReaderState expected = stateOf(stepped.reader(), stepped.read(), 1);
    hctSetLastError(0);
    const ReaderState again = stateOf(skimmed.reader(), skimmed.read(), 1);
    ASSERT_EQ(again, expected) << "read again, step " << step;
    if (hctDxfValueKind(expected.code, binary) == HctDxfValueKind::real) {
      EXPECT_EQ(skimmed.group().real, stepped.group().real);
    }
    if (expected.result != kHctDxfReadOk) break;
  }
  if (binary) return;
  for (GroupReader* r : {&skimmed, &stepped}) {
    r->reader()->skim = 1;
    hctDxfSetDataEnd(r->reader(), 0);  // the skim's own way applies again
    hctDxfSeek(r->reader(), dataStart);
  }
  skimAlike("skimmed again");
}

// A binary file of codes of one byte (255 and two bytes for the larger ones) or of two bytes:
// names, numbers of each size, a comment, a handle, chunks, texts of up to 40 bytes, a code
// past those the kind table lists (a text), and groups after EOF.
std::string binaryGroups(bool wide) {
  using namespace std::string_literals;
  const auto code = [wide](uint16_t c) { return binaryCode(c, wide); };
  std::string bytes = binarySentinel() + code(0) + "SECTION\0"s + code(2) + "ENTITIES  \0"s;
  for (int i = 0; i < 3; ++i) {
    bytes += code(0) + "LINE\0"s + code(5) + "3A\0"s + code(8) + std::string(static_cast<size_t>(i) * 20, 'L') + "\0"s +
             code(10) + realBytes(1.5) + code(70) + littleEndian(7, 2) + code(999) + "note\0"s + code(1071) +
             littleEndian(77, 4) + code(160) + littleEndian(5, 8) + code(290) + "\x01"s + code(310) +
             "\x03\x01\xab\x10"s + code(1004) + "\x00"s + code(2000) + "far\0"s;
  }
  return bytes + code(0) + "ENDSEC\0"s + code(0) + "EOF\0"s + code(10) + realBytes(2.5) + code(0) + "LINE\0"s;
}

// Skims of one to a hundred reads take every group as reads one by one take it: plain groups,
// names, comments, odd spacing, every line end, lines cut by control bytes, codes the skim
// leaves to the general reading, bad lines, files cut anywhere, bytes past EOF, binary files.
TEST(DxfSkimGroups, ASkimReadsEveryGroupAsReadsOneByOne) {
  const std::string entity = "  0\nLINE\n  5\n3A\n330\n17\n100\nAcDbEntity\n  8\n0\n 10\n100.0\n 20\n-0.5e3\n";
  std::string many = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 40; ++i) many += entity;
  many += "  0\nENDSEC\n  0\nEOF\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
  };
  const std::vector<Case> cases = {
      {"plain", many, false},
      {"CR LF and LF CR", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n 10\n\r1.5\n\r  8\r\nA\r\n  0\rEOF\r", false},
      {"CR CR, LF CR LF and LF LF", "  8\r\rA\r\r 10\n\r\n1.5\n\n  8\r\n\rB\n\r\r  0\n\nEOF\n", false},
      {"comments and empty lines", "999\nnote\n 10\n1\n\n\n 20\n2\n999\nx\n  0\nLINE\n 30\n3\n  0\nEOF\n", false},
      {"spacing", "        8\nA\n         8\nB\n\t8\nC\n08\nD\n 00010\n1.0\n8 \nE\n  2\nNAME   \n  0\nEOF \n", false},
      {"codes past the plain form", "123456\nx\n65535\nx\n65536\nx\n  0\nEOF\n", false},
      {"a value cut by a control byte", " 1\nab\x01" "cd\n 8\nL\x7f\n  0\nEOF\n", false},
      {"a letter in a code", " 10\n1\n 1x\nv\n  0\nEOF\n", false},
      {"a long value", " 1\n" + std::string(kHctDxfMaxLineLength + 1, 'v') + "\n  0\nEOF\n", false},
      {"a value as long as allowed", " 1\n" + std::string(kHctDxfMaxLineLength, 'v') + "\n  0\nEOF\n", false},
      {"a value missing at the end", " 10\n1.5\n  8\n", false},
      {"no last line end", " 10\n1.5\n  8\nA", false},
      {"bytes past EOF", "  8\nA\n  0\nEOF\n 10\n1\n  0\nLINE\n", false},
      {"binary, one-byte codes", binaryGroups(false), true},
      {"binary, two-byte codes", binaryGroups(true), true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> forms = {c.bytes};
    // The same bytes cut after every byte (a binary file, wholly, after its sentinel).
    const size_t cuts = c.binary ? c.bytes.size() : std::min<size_t>(c.bytes.size(), 200);
    for (size_t cut = c.binary ? binarySentinel().size() : 1; cut < cuts; ++cut) {
      forms.push_back(c.bytes.substr(0, cut));
    }
    for (const std::string& bytes : forms) {
      for (int limit : {1, 2, 3, 100}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bytes.size()) + " bytes, skims of " +
                     std::to_string(limit));
        expectSkimsReadAsReads(bytes, c.binary, limit);
      }
      // Records that stop recording on the way (as the opening pass's record stops at a solid).
      for (int stopAt : {0, 1, 4}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bytes.size()) + " bytes, records stopped at step " +
                     std::to_string(stopAt));
        expectSkimsReadAsReads(bytes, c.binary, 2, stopAt);
      }
    }
  }
}

// The simple form of hctDxfSkimToNames: hctDxfReadGroup, skimming, until a group 0 named one of
// names, a read that does not succeed, or limit reads.
ReaderState skimToNamesByReads(HctDxfReader* reader, int limit, HctDxfNames names) {
  int reads = 0;
  HctDxfReadResult result = kHctDxfReadOk;
  while (reads < limit) {
    ++reads;
    result = hctDxfReadGroup(reader);
    if (result != kHctDxfReadOk) break;
    const auto named = [&](const char* name) { return hctDxfGroupIs(reader, 0, name); };
    if (std::any_of(names.begin(), names.end(), named)) break;
  }
  return stateOf(reader, result, reads);
}

// Walks bytes to their end by skims to names of limit reads in one reader and by reads one by one
// in another (to a named group 0 in a binary file, to any group 0 in an ASCII one); every step
// must leave both alike.
void expectSkimsToNamesReadAsReads(const std::string& bytes, bool binary, bool utf8, int limit, HctDxfNames names) {
  GroupReader skimmed(bytes, binary), stepped(bytes, binary);
  ASSERT_TRUE(skimmed.opened() && stepped.opened());
  for (GroupReader* r : {&skimmed, &stepped}) {
    r->reader()->skim = 1;
    r->reader()->utf8Text = utf8 ? 1 : 0;
  }
  for (int step = 0; step < 10000; ++step) {
    hctSetLastError(0);
    const ReaderState expected =
        binary ? skimToNamesByReads(stepped.reader(), limit, names) : skimByReads(stepped.reader(), limit);
    hctSetLastError(0);
    int reads = 0;
    const HctDxfReadResult result = hctDxfSkimToNames(skimmed.reader(), limit, names, &reads);
    ASSERT_EQ(stateOf(skimmed.reader(), result, reads), expected) << "step " << step;
    if (expected.result != kHctDxfReadOk) break;
    if (hctDxfGroupIs(stepped.reader(), 0, "EOF")) {
      hctDxfMarkDataEnd(stepped.reader());
      hctDxfMarkDataEnd(skimmed.reader());
    }
  }
}

// Groups 0 of many names among other groups: names the skims stop at, with trailing spaces and
// without, names that only begin or end like them, an empty name and one of a space, groups 2,
// a comment, a name that is not ASCII, and groups after EOF.
std::string binaryNamedGroups(bool wide) {
  using namespace std::string_literals;
  const auto code = [wide](uint16_t c) { return binaryCode(c, wide); };
  std::string bytes = binarySentinel() + code(0) + "SECTION\0"s + code(2) + "ENTITIES\0"s;
  for (const char* name : {"LINE", "INSERT", "LINE  ", "", " ", "VIEWPORT", "VIEWPOR", "VIEWPORTS", "L\xff",
                           "ENDSEC  ", "ENDSE", "XENDSEC"}) {
    bytes += code(0) + name + "\0"s + code(8) + "0\0"s + code(10) + realBytes(1.5) + code(2) + "BLK  \0"s +
             code(70) + littleEndian(7, 2) + code(999) + "note\0"s + code(1071) + littleEndian(77, 4);
  }
  return bytes + code(0) + "ENDSEC\0"s + code(0) + "EOF\0"s + code(0) + "LINE\0"s + code(10) + realBytes(2.5);
}

// Skims to names of one to a hundred reads take every group as reads one by one take it, for
// every list of names, in ASCII and binary files cut anywhere, of texts as they are and UTF-8.
TEST(DxfSkimGroups, ASkimToNamesReadsEveryGroupAsReadsOneByOne) {
  const std::string ascii = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n  2\nB\n  0\nVIEWPORT\n 10\n1.5\n"
                            "999\nx\n  0\nENDSEC \n  0\nEOF\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"ASCII", ascii, false, false},
      {"binary, one-byte codes", binaryNamedGroups(false), true, false},
      {"binary, two-byte codes", binaryNamedGroups(true), true, false},
      {"binary, UTF-8", binaryNamedGroups(true), true, true},
  };
  const std::vector<std::vector<const char*>> lists = {
      {}, {"ENDSEC"}, {"VIEWPORT", "ENDSEC", "3DSOLID", "REGION", "BODY"}, {"", "LINE"}, {" ", "L?"}};
  for (const Case& c : cases) {
    for (size_t cut = c.binary ? binarySentinel().size() : 1; cut <= c.bytes.size(); ++cut) {
      const std::string bytes = c.bytes.substr(0, cut);
      for (const std::vector<const char*>& names : lists) {
        for (int limit : {1, 2, 3, 7, 100}) {
          SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bytes.size()) + " bytes, " +
                       std::to_string(names.size()) + " names, skims of " + std::to_string(limit));
          expectSkimsToNamesReadAsReads(bytes, c.binary, c.utf8, limit, names);
        }
      }
    }
  }
}

}  // namespace

namespace {

// A binary file's groups read skimming and read whole from the same bytes: every read ends
// alike (result, code, place, error), names and failed reads keep the same text, and a
// skimmed value read whole keeps no text. At the end of the data the group keeps the text of
// an earlier one, which nothing reads.
void expectBinarySkimReadsAsWholeReads(const std::string& bytes, int16_t version) {
  GroupReader skimmed(bytes, true, version), whole(bytes, true, version);
  ASSERT_TRUE(skimmed.opened() && whole.opened());
  skimmed.reader()->skim = 1;
  for (int step = 0; step < 10000; ++step) {
    hctSetLastError(0);
    const ReaderState expected = stateOf(whole.reader(), whole.read(), 1);
    hctSetLastError(0);
    ReaderState state = stateOf(skimmed.reader(), skimmed.read(), 1);
    const bool ok = expected.result == kHctDxfReadOk;
    const bool named = ok && (expected.code == 0 || expected.code == 2);
    if (ok && !named) EXPECT_EQ(state.text, "") << "step " << step;
    if ((ok && !named) || expected.result == kHctDxfReadEnd) state.text = expected.text;
    ASSERT_EQ(state, expected) << "step " << step;
    if (expected.result != kHctDxfReadOk) break;
  }
}

// Every value kind, a comment, texts as long as allowed and one byte longer, in files of
// two-byte and of one-byte codes, whole and cut after every byte.
TEST(DxfBinarySkim, ASkimPassesEveryGroupAsAWholeReadEndsIt) {
  using namespace std::string_literals;
  const auto code = binaryCode;
  const auto groups = [&](bool wide, const std::string& text) {
    return code(0, wide) + "SECTION\0"s + code(2, wide) + "ENTITIES  \0"s + code(10, wide) + realBytes(2.5) +
           code(70, wide) + littleEndian(300, 2) + code(90, wide) + littleEndian(77, 4) + code(160, wide) +
           littleEndian(5, 8) + code(290, wide) + "\x01"s + code(5, wide) + "3A\0"s + code(310, wide) +
           "\x03\x01\xab\x10"s + code(1004, wide) + "\x00"s + code(999, wide) + "note\0"s + code(1, wide) + text +
           "\0"s + code(8, wide) + "\0"s + code(0, wide) + "EOF\0"s;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"a short text", "abc"},
      {"a text as long as allowed", std::string(kHctDxfMaxLineLength, 't')},
      {"a text too long", std::string(kHctDxfMaxLineLength + 1, 't')},
  };
  for (const Case& c : cases) {
    for (const bool wide : {true, false}) {
      const std::string bytes = binarySentinel() + groups(wide, c.text);
      for (size_t cut = binarySentinel().size(); cut <= bytes.size(); ++cut) {
        if (cut < bytes.size() && cut > 200 && bytes.size() - cut > 100) continue;  // the long text's middle
        SCOPED_TRACE(std::string(c.what) + (wide ? ", two-byte codes, " : ", one-byte codes, ") +
                     std::to_string(cut) + " bytes");
        expectBinarySkimReadsAsWholeReads(bytes.substr(0, cut), wide ? 5 : 4);
      }
    }
  }
}

// Texts and names of every length about the sixteen bytes a skim looks at first for a string's
// NUL, passed over by the skim loop, by skims to names and by skimming reads, each as whole
// reads take them, in files of one-byte and two-byte codes, whole and cut after every byte (so
// also right after a code, its value starting at the file's last byte).
TEST(DxfBinarySkim, StringsAboutTheFirstStepPassAsWholeReadsEndThem) {
  using namespace std::string_literals;
  const size_t lengths[] = {0, 1, 14, 15, 16, 17, 31, 32, 33};
  for (const bool wide : {true, false}) {
    const auto code = [wide](uint16_t c) { return binaryCode(c, wide); };
    std::string bytes = binarySentinel() + code(0) + "SECTION\0"s + code(2) + "ENTITIES\0"s;
    for (const size_t length : lengths) {
      const std::string text(length, 't');
      bytes += code(1) + text + "\0"s + code(0) + std::string(length, 'N') + "\0"s + code(1000) + text + "\0"s +
               code(2) + text + "\0"s + code(10) + realBytes(1.5);
    }
    bytes += code(0) + "ENDSEC\0"s + code(0) + "EOF\0"s;
    const HctDxfNames names;
    const char* const endsec[] = {"ENDSEC"};
    for (size_t cut = binarySentinel().size(); cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(wide ? "two-byte codes, " : "one-byte codes, ") + std::to_string(cut) + " bytes");
      const std::string file = bytes.substr(0, cut);
      expectBinarySkimReadsAsWholeReads(file, wide ? 5 : 4);
      expectSkimsReadAsReads(file, true, 100);
      expectSkimsToNamesReadAsReads(file, true, false, 100, names);
      expectSkimsToNamesReadAsReads(file, true, false, 3, endsec);
    }
  }
}

}  // namespace

namespace {

// The value a binary read left, by its code's kind: a number, a handle with its text, a
// chunk's bytes (and a chunk of codes 310 to 319 its hexadecimal text, unless the reader keeps
// chunk bytes alone), a text.
std::string binaryValueOf(const HctDxfGroup& g, bool chunkBytes) {
  switch (hctDxfValueKind(g.code, true)) {
    case HctDxfValueKind::real:
      return realBytes(g.real);
    case HctDxfValueKind::int16:
    case HctDxfValueKind::boolean:
      return std::to_string(g.int16);
    case HctDxfValueKind::int32:
    case HctDxfValueKind::int64:
      return std::to_string(g.int32);
    case HctDxfValueKind::handle:
      return std::to_string(hctHandleToU64(g.handle)) + " " + g.text;
    case HctDxfValueKind::binaryRaw:
      return std::string(reinterpret_cast<const char*>(g.binary), g.binaryLength);
    case HctDxfValueKind::binaryHex: {
      const std::string bytes(reinterpret_cast<const char*>(g.binary), g.binaryLength);
      return chunkBytes ? bytes : bytes + " " + g.text;
    }
    default:
      return g.text;
  }
}

// How a reader is set before the walk: skimming, a UTF-8 file's texts, an end of data, chunks
// kept as their bytes alone.
enum class BinaryWalk { plain, skim, utf8, dataEnd, chunkBytes };

// One read of a walk, its places from the first byte of its group's own code.
struct BinaryStep {
  int result = 0;
  int lastResult = 0;
  int32_t error = 0;
  int64_t position = 0;
  int64_t groupStart = 0;  // and the rest for a read that succeeds only
  uint16_t code = 0;
  std::string value;
  bool operator==(const BinaryStep&) const = default;
};

void PrintTo(const BinaryStep& s, std::ostream* out) {
  *out << "result " << s.result << " last " << s.lastResult << " error " << s.error << " position " << s.position
       << " group at " << s.groupStart << " code " << s.code << " value \"" << s.value << "\"";
}

// Reads bytes (a sentinel, then groups starting at starts) to their end as walk sets the
// reader, the read of dataEndGroup (for BinaryWalk::dataEnd) meeting the end of the data.
std::vector<BinaryStep> walkBinary(const std::string& bytes, const std::vector<int64_t>& starts, bool wide,
                                   BinaryWalk walk, size_t dataEndGroup) {
  GroupReader r(bytes, true, wide ? 5 : 4);
  EXPECT_TRUE(r.opened());
  r.reader()->skim = walk == BinaryWalk::skim ? 1 : 0;
  r.reader()->utf8Text = walk == BinaryWalk::utf8 ? 1 : 0;
  r.reader()->chunkBytes = walk == BinaryWalk::chunkBytes ? 1 : 0;
  if (walk == BinaryWalk::dataEnd) hctDxfSetDataEnd(r.reader(), starts[dataEndGroup]);
  std::vector<BinaryStep> steps;
  for (size_t i = 0; i < starts.size(); ++i) {
    hctSetLastError(0);
    BinaryStep step;
    step.result = r.read();
    step.lastResult = r.reader()->lastResult;
    step.error = hctGetLastError();
    step.position = hctDxfTell(r.reader()) - starts[i];
    if (step.result == kHctDxfReadOk) {
      step.groupStart = r.reader()->groupStart - starts[i];
      step.code = r.group().code;
      step.value = binaryValueOf(r.group(), walk == BinaryWalk::chunkBytes);
    }
    steps.push_back(step);
    if (step.result != kHctDxfReadOk) break;
  }
  return steps;
}

// Groups of every value kind in files of one-byte and of two-byte codes, read as they come
// (most of them by the reader's plain way, those near the end of the file or of the data by its
// general way) and each after a comment (so by its general way), give the same reads, whole and
// cut after every byte, skimming, as UTF-8, meeting the end of the data and keeping chunks as
// their bytes; a read succeeds exactly when its group's bytes are all there.
TEST(DxfBinaryGroups, EveryKindReadsTheSameAsAfterAComment) {
  using namespace std::string_literals;
  struct Group {
    uint16_t code;
    std::string value;
  };
  const std::vector<Group> groups = {
      {0, "LINE\0"s},
      {0, "NAME   \0"s},  // trailing spaces dropped
      {2, "  \0"s},       // the first character kept
      {5, "1F\0"s},
      {105, std::string(17, '1') + "\0"s},  // too long for a handle
      {8, "0\0"s},
      {1, std::string(17, 't') + "\0"s},  // past one step of the copy
      {1, "\xE4\xB8\xAD\0"s},             // decoded in a UTF-8 file
      {2000, "far\0"s},                   // past the codes the kind table lists
      {10, realBytes(1.5)},
      {40, littleEndian(0x7FF0000000000000ull, 8)},  // infinity reads as 0
      {70, littleEndian(0xFFFE, 2)},
      {290, "\x01"s},
      {90, littleEndian(0x80000000u, 4)},
      {160, littleEndian(0x0000000100000000ull, 8)},  // saturates
      {1071, littleEndian(77, 4)},                    // escaped among one-byte codes
      {1040, realBytes(2.25)},  // escaped: the longest code and the largest number
      {310, "\x03\x01\xab\x10"s},
      {311, "\xff"s + std::string(255, '\x5a')},  // the longest chunk
      {1004, "\x02\x00\xff"s},
  };
  for (const bool wide : {false, true}) {
    const std::string comment = binaryCode(999, wide) + "c\0"s;
    std::string direct = binarySentinel(), afterComments = binarySentinel();
    std::vector<int64_t> directStarts, commentStarts;  // where each group's code starts
    for (const Group& g : groups) {
      directStarts.push_back(static_cast<int64_t>(direct.size()));
      direct += binaryCode(g.code, wide) + g.value;
      afterComments += comment;
      commentStarts.push_back(static_cast<int64_t>(afterComments.size()));
      afterComments += binaryCode(g.code, wide) + g.value;
    }
    directStarts.push_back(static_cast<int64_t>(direct.size()));  // the read at the end
    commentStarts.push_back(static_cast<int64_t>(afterComments.size()));
    for (const BinaryWalk walk : {BinaryWalk::plain, BinaryWalk::skim, BinaryWalk::utf8, BinaryWalk::dataEnd,
                                  BinaryWalk::chunkBytes}) {
      for (size_t cut = binarySentinel().size(); cut <= direct.size(); ++cut) {
        // The group the cut falls in, and the same place among the groups after comments.
        const auto after = std::upper_bound(directStarts.begin(), directStarts.end(), static_cast<int64_t>(cut));
        const size_t cutGroup = static_cast<size_t>(after - directStarts.begin()) - 1;
        const int64_t into = static_cast<int64_t>(cut) - directStarts[cutGroup];
        const size_t dataEndGroup = cutGroup / 2;
        SCOPED_TRACE((wide ? "two-byte codes, walk "s : "one-byte codes, walk "s) +
                     std::to_string(static_cast<int>(walk)) + ", cut at " + std::to_string(cut));
        const std::vector<BinaryStep> expected =
            walkBinary(afterComments.substr(0, static_cast<size_t>(commentStarts[cutGroup] + into)), commentStarts,
                       wide, walk, dataEndGroup);
        ASSERT_EQ(walkBinary(direct.substr(0, cut), directStarts, wide, walk, dataEndGroup), expected);
        const size_t whole = walk == BinaryWalk::dataEnd ? std::min(cutGroup, dataEndGroup) : cutGroup;
        ASSERT_EQ(expected.size(), whole + 1);  // every whole group read, the next one not
        EXPECT_NE(expected.back().result, kHctDxfReadOk);
      }
    }
  }
}

}  // namespace
