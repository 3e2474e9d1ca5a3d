#include "frontend/fonts/built_in_code_pages.h"

#include <cstddef>

namespace {

// Windows Latin 1: bytes 0xA0-0xFF are Latin-1; 0x80-0x9F hold punctuation and a few
// letters, five of them undefined.
constexpr UpperHalf Windows1252() {
  constexpr char16_t k80To9F[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
  };
  UpperHalf upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) {
    upper[i] = i < 32 ? k80To9F[i] : static_cast<char16_t>(0x80 + i);
  }
  return upper;
}

constexpr UpperHalf kWindows1252 = Windows1252();

}  // namespace

const UpperHalf* BuiltInCodePage(uint16_t codePage) {
  return codePage == 1252 ? &kWindows1252 : nullptr;
}
