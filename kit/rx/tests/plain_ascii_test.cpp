#include "kit/rx/plain_ascii.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Units of every length up to 150 (across the blocks and the check's scratch room), plain or
// with one unit that is not at each place: narrowed and checked as unit by unit.
TEST(PlainAscii, UnitsNarrowAndCheckAsUnitByUnit) {
  const std::uint16_t notPlain[] = {0, 0x80, 0xFF, 0x100, u'\\', 0xE9, 0x8041, 0xFFFF};
  for (std::size_t count = 0; count <= 150; ++count) {
    std::vector<std::uint16_t> text(count);
    for (std::size_t k = 0; k < count; ++k) text[k] = std::uint16_t(k % 3 == 0 ? 1 : k % 3 == 1 ? 0x7F : 'a' + k % 26);
    for (std::size_t odd = 0; odd <= count; ++odd) {
      for (const std::uint16_t unit : notPlain) {
        if (odd == count && unit != notPlain[0]) break;  // the plain text once
        std::vector<std::uint16_t> units = text;
        if (odd < count) units[odd] = unit;
        std::vector<std::uint8_t> bytes;
        for (const std::uint16_t u : units) {
          bytes.push_back(std::uint8_t(u));
          bytes.push_back(std::uint8_t(u >> 8));
        }
        SCOPED_TRACE(std::to_string(count) + " units, unit " + std::to_string(unit) + " at " + std::to_string(odd));
        const bool plain = odd == count;
        std::vector<std::uint8_t> out(count + 1, 0xCD);
        EXPECT_EQ(qvNarrowPlainUnits(bytes.data(), count, out.data()), plain);
        EXPECT_EQ(qvPlainAsciiUnits(bytes.data(), count), plain);
        EXPECT_EQ(out[count], 0xCD) << "written past the text";
        if (plain) {
          for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(out[k], units[k]) << k;
        }
      }
    }
  }
}

// Bytes of every length up to 40, plain or with one byte that is not at each place.
TEST(PlainAscii, BytesCheckAsByteByByte) {
  const char notPlain[] = {'\0', '\x80', '\xFF', '\\', '\xE9'};
  for (std::size_t count = 0; count <= 40; ++count) {
    const std::string text(count, 'q');
    EXPECT_TRUE(qvPlainAsciiBytes(text.data(), count));
    for (std::size_t odd = 0; odd < count; ++odd) {
      for (const char byte : notPlain) {
        std::string bytes = text;
        bytes[odd] = byte;
        EXPECT_FALSE(qvPlainAsciiBytes(bytes.data(), count)) << count << " bytes, " << int(byte) << " at " << odd;
      }
    }
  }
}

// Bytes of every length up to 60 (across the blocks of sixteen and eight and the overlapping
// last eight) widen to their own units, as little-endian bytes and as the processor's own
// units, in room that held other bytes, and nothing past them.
TEST(PlainAscii, BytesWidenEachToItsOwnUnit) {
  for (std::size_t count = 0; count <= 60; ++count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t k = 0; k < count; ++k) bytes[k] = std::uint8_t(0x80 + 37 * k);
    std::vector<std::uint8_t> units(2 * count + 1, 0xCD);
    qvWidenBytes(bytes.data(), count, units.data());
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(units[2 * k], bytes[k]) << count << " bytes, at " << k;
      ASSERT_EQ(units[2 * k + 1], 0) << count << " bytes, at " << k;
    }
    EXPECT_EQ(units[2 * count], 0xCD) << count << " bytes: written past the units";
    std::vector<char16_t> wide(count + 1, char16_t(0xCDCD));
    qvWidenToUnits(reinterpret_cast<const char*>(bytes.data()), count, wide.data());
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(wide[k], char16_t(bytes[k])) << count << " bytes, at " << k;
    EXPECT_EQ(wide[count], char16_t(0xCDCD)) << count << " bytes: written past the units";
  }
}

}  // namespace
