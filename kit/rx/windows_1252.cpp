#include "kit/rx/windows_1252.h"

namespace {

// Bytes 0x80-0x9F: punctuation and a few letters, 0 where undefined. The other bytes stand
// for the unit of the same value.
constexpr char16_t k80To9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

bool qvWindows1252ToWide(std::uint8_t byte, char16_t& unit) {
  const char16_t found = byte >= 0x80 && byte <= 0x9F ? k80To9F[byte - 0x80] : char16_t(byte);
  if (found == 0 && byte != 0) return false;
  unit = found;
  return true;
}

bool qvWideToWindows1252(char16_t unit, std::uint8_t& byte) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    byte = std::uint8_t(unit);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (k80To9F[i] != 0 && k80To9F[i] == unit) {
      byte = std::uint8_t(0x80 + i);
      return true;
    }
  }
  return false;
}
