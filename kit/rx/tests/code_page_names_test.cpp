// Code pages by name, both ways, and the shared escape pieces.
#include "kit/rx/code_page_names.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/rx/error.h"
#include "kit/rx/text_escapes.h"

// Names match in either letter case but must match whole: the trailing space in "ansi_1252 " is
// enough to miss. A miss answers 0, the same id "undefined" has, so a 0 alone does not tell an
// unknown name from that one.
TEST(CodePageNames, NamesAndNumbersBothWays) {
  struct Case {
    const char16_t* name;
    QvCodePageId id;
  } cases[] = {{u"ANSI_1252", 30}, {u"Ansi_932", 38}, {u"latin1", 0},   {u"cnt", 45},
               {u"undefined", 0},  {u"dos932", 22},   {u"ansi_1258", 44}, {u"", 0},
               {u"ansi_1252 ", 0}, {u"Mac-Roman", 23}};
  for (const Case& c : cases) {
    EXPECT_EQ(qvCodePageFromName(QvString(c.name)), c.id);
  }
  for (QvCodePageId id = 0; id <= 45; ++id)
    EXPECT_EQ(qvCodePageFromName(qvCodePageName(id)), id) << id;
  EXPECT_EQ(std::u16string(qvCodePageName(39).c_str()), u"ansi_936");
}

TEST(CodePageNames, IdsOutsideTheTableAreInvalidInput) {
  // 46 is the first id past the last named one; the id type is unsigned, so -1 wraps to its
  // largest value and tests the same upper bound.
  for (QvCodePageId id : {46u, QvCodePageId(-1)}) {
    try {
      qvCodePageName(id);
      ADD_FAILURE() << id;
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), 5) << id;
    }
  }
}

TEST(TextEscapes, HexDigitsEscapesAndDoubleBytePages) {
  for (char32_t c : {U'0', U'9', U'a', U'f', U'A', U'F'}) EXPECT_TRUE(qvIsHexDigit(c));
  // Most of these sit just outside a digit range: '/' and ':' around 0-9, '@' and 'G' around A-F,
  // '`' and 'g' around a-f. Their value is 0, as for '0', so callers must ask qvIsHexDigit first.
  for (char32_t c : {U'g', U'G', U'/', U':', U'@', U'`', U' ', U'\0'}) {
    EXPECT_FALSE(qvIsHexDigit(c));
    EXPECT_EQ(qvHexDigitValue(c), 0);
  }
  EXPECT_EQ(qvHexDigitValue(U'b'), 11);
  EXPECT_EQ(qvHexDigitValue(U'E'), 14);

  char buffer[8] = "xxxxxxx";
  // An escape is seven characters, all or nothing: room for six leaves the buffer untouched, and
  // room for seven suffices because no final 0 is added.
  EXPECT_EQ(qvWriteUnicodeEscape(0x4e2d, buffer, 6), 0);
  EXPECT_EQ(std::string(buffer), "xxxxxxx");
  EXPECT_EQ(qvWriteUnicodeEscape(0x4e2d, buffer, 7), 7);
  EXPECT_EQ(std::string(buffer, 7), "\\U+4E2D");

  // Bytes as binary chunks write them: two upper-case digits each, the high half first.
  const std::uint8_t bytes[] = {0x00, 0x0F, 0xF0, 0x9A, 0xFF, 0x10};
  const struct {
    std::size_t count;
    const char* hex;
  } chunks[] = {{0, ""}, {1, "00"}, {3, "000FF0"}, {6, "000FF09AFF10"}};
  for (const auto& c : chunks) EXPECT_EQ(qvHexOfBytes(bytes, c.count), c.hex) << c.count;

  for (QvCodePageId id = 0; id <= 45; ++id) {
    const bool expected = id == 22 || id == 24 || id == 25 || id == 26 || id == 31 ||
                          (id >= 38 && id <= 42);
    EXPECT_EQ(qvIsDoubleByteCodePage(id), expected) << id;
  }
}

// Every byte value, at every place of runs long and short, is its two upper-case digits.
TEST(TextEscapes, BytesOfEveryValueAtEveryPlaceAreTheirTwoDigits) {
  std::vector<std::uint8_t> bytes(256 + 37);
  // As 7 is odd, the first 256 entries take each byte value once; i / 256 then shifts the rest, so
  // entry 256 holds 1, not 0 again.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 256);
  const auto expected = [&](std::size_t from, std::size_t count) {
    std::string hex;
    for (std::size_t i = from; i < from + count; ++i) {
      hex += "0123456789ABCDEF"[bytes[i] >> 4];
      hex += "0123456789ABCDEF"[bytes[i] & 0xF];
    }
    return hex;
  };
  for (std::size_t from : {0, 1, 15}) {
    for (std::size_t count : {0, 1, 15, 16, 17, 127, 256}) {
      EXPECT_EQ(qvHexOfBytes(bytes.data() + from, count), expected(from, count)) << from << " " << count;
      // The extra '#' shows a write past the 2 * count digits, a final 0 included.
      std::string out(2 * count + 1, '#');
      EXPECT_EQ(qvWriteHexOfBytes(out.data(), bytes.data() + from, count), out.data() + 2 * count);
      EXPECT_EQ(out, expected(from, count) + "#");
    }
  }
}
