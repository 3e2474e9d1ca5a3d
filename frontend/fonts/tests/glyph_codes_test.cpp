#include "frontend/fonts/glyph_codes.h"

#include <gtest/gtest.h>

namespace {

int32_t CharsetWord(int32_t code) { return code << 8; }

TEST(GlyphCodes, CodesAreReadInTheCodePageOfTheCharacterSet) {
  struct Case {
    const char* what;
    uint16_t code;
    int32_t style;
    char32_t expected;
  };
  const Case cases[] = {
      {"ASCII stays", 'A', CharsetWord(128), U'A'},
      {"no set: system code page", 0x80, -1, U'\u20AC'},
      {"default set: system code page", 0x80, CharsetWord(1), U'\u20AC'},
      {"Cyrillic byte", 0xC6, CharsetWord(204), U'\u0416'},
      {"Shift-JIS double byte", 0x82A0, CharsetWord(128), U'\u3042'},
      {"GB2312 double byte", 0xD6D0, CharsetWord(134), U'\u4E2D'},
      {"Big5 double byte", 0xB0EA, CharsetWord(136), U'\u570B'},
      {"a large code of a single-byte set is Unicode", 0x4E2D, CharsetWord(0), U'\u4E2D'},
      {"a byte the code page leaves undefined stays", 0x81, CharsetWord(0), 0x81},
      {"an invalid double-byte code stays", 0xFFFF, CharsetWord(128), 0xFFFF},
      {"symbol set: bytes of the system code page", 0xE9, CharsetWord(2), U'\u00E9'},
      {"style bits besides the set do not count", 0xC6, CharsetWord(204) | 0x3000000, U'\u0416'},
  };
  GlyphCodeDecoder decoder(1252);
  for (const Case& c : cases) {
    EXPECT_EQ(decoder.ToUnicode(c.code, c.style), c.expected) << c.what;
  }
  GlyphCodeDecoder cyrillicSystem(1251);
  EXPECT_EQ(cyrillicSystem.ToUnicode(0xC6, -1), U'\u0416');
}

}  // namespace
