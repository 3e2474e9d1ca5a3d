#include "kit/rx/windows_1252.h"

#include <gtest/gtest.h>

#include <optional>

#include "kit/rx/code_page.h"
#include "kit/rx/iconv_converter.h"

namespace {

// iconv's unit for the byte of code page 1252; none when iconv has no character for it.
std::optional<char16_t> iconvUnit(const QvIconv& toWide, std::uint8_t byte) {
  const char in = char(byte);
  unsigned char out[8];
  if (toWide.convert(&in, 1, reinterpret_cast<char*>(out), sizeof out) != 2) return std::nullopt;
  return char16_t(out[0] | out[1] << 8);
}

// iconv's byte for the unit in code page 1252; none when it writes anything but one byte.
std::optional<std::uint8_t> iconvByte(const QvIconv& toBytes, char16_t unit) {
  const char in[2] = {char(unit & 0xFF), char(unit >> 8)};
  unsigned char out[4];
  if (toBytes.convert(in, 2, reinterpret_cast<char*>(out), sizeof out) != 1) return std::nullopt;
  return out[0];
}

TEST(Windows1252, EveryByteReadsAsIconvReadsIt) {
  const QvIconv toWide("UTF-16LE", "CP1252");
  ASSERT_TRUE(toWide.isOpen());
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const std::optional<char16_t> expected = iconvUnit(toWide, std::uint8_t(byte));
    char16_t unit = 0xFFFF;
    ASSERT_EQ(qvWindows1252ToWide(std::uint8_t(byte), unit), expected.has_value()) << byte;
    if (expected) EXPECT_EQ(unit, *expected) << byte;
    // The kit's route for the code page gives iconv's unit wherever iconv has one.
    char16_t routed = 0xFFFF;
    if (expected) {
      EXPECT_EQ(qvCharToWide(std::uint32_t(byte), kQvCodePageAnsi1252, routed), eQvOk) << byte;
      EXPECT_EQ(routed, *expected) << byte;
    }
  }
}

TEST(Windows1252, EveryUnitIsWrittenAsIconvWritesIt) {
  const QvIconv toBytes("CP1252", "UTF-16LE");
  ASSERT_TRUE(toBytes.isOpen());
  for (int u = 0; u <= 0xFFFF; ++u) {
    const char16_t unit = char16_t(u);
    const std::optional<std::uint8_t> expected = iconvByte(toBytes, unit);
    std::uint8_t byte = 0;
    ASSERT_EQ(qvWideToWindows1252(unit, byte), expected.has_value()) << u;
    if (expected) EXPECT_EQ(byte, *expected) << u;
    // Through the kit's route a question mark counts as no character, as it does from iconv.
    std::uint32_t code = 0x10000;
    const bool found = qvWideToChar(unit, kQvCodePageAnsi1252, code) == eQvOk;
    ASSERT_EQ(found, expected.has_value() && *expected != '?') << u;
    if (found) EXPECT_EQ(code, *expected) << u;
  }
}

}  // namespace
