#include "frontend/fonts/glyph_codes.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <optional>
#include <string>

#include "frontend/fonts/built_in_code_pages.h"

namespace {

int32_t CharsetWord(int32_t code) { return code << 8; }

TEST(GlyphCodes, CodesAreReadInTheCodePageOfTheCharacterSet) {
  struct Case {
    const char* what;
    uint32_t code;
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
      // U+18140, whose low 16 bits are a Shift-JIS character (0x8140, U+3000)
      {"a character beyond U+FFFF is Unicode in a double-byte set", 0x18140, CharsetWord(128), U'\U00018140'},
      {"and in a single-byte set", 0x1F600, CharsetWord(204), U'\U0001F600'},
  };
  GlyphCodeDecoder decoder(1252);
  for (const Case& c : cases) {
    EXPECT_EQ(decoder.ToUnicode(c.code, c.style), c.expected) << c.what;
  }
  GlyphCodeDecoder cyrillicSystem(1251);
  EXPECT_EQ(cyrillicSystem.ToUnicode(0xC6, -1), U'\u0416');
}

// What the system's converter gives for one byte of a code page: its Unicode value, or
// nothing when it refuses the byte. nullopt for the whole page when no converter opens.
std::optional<std::array<std::optional<char32_t>, 256>> SystemConversion(uint16_t codePage) {
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t converter = iconv_open("UTF-32LE", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<std::optional<char32_t>, 256> values;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char* inPointer = &in;
    size_t inLeft = 1;
    unsigned char utf32[8] = {};
    char* outPointer = reinterpret_cast<char*>(utf32);
    size_t outLeft = sizeof utf32;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1) &&
        outLeft == sizeof utf32 - 4) {
      values[byte] = utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24;
    }
  }
  iconv_close(converter);
  return values;
}

// Every byte of a built-in code page gives what the system's converter gives, a refused
// byte giving the byte itself; a code page without a table of its own is converted by the
// system.
TEST(GlyphCodes, EveryByteOfACodePageGivesWhatTheSystemConverterGives) {
  struct Case {
    uint16_t codePage;
    bool builtIn;
  };
  const Case cases[] = {{1252, true}, {1251, false}, {1250, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code page " + std::to_string(c.codePage));
    const auto expected = SystemConversion(c.codePage);
    ASSERT_TRUE(expected.has_value()) << "the system has no converter for this code page";
    const UpperHalf* upper = BuiltInCodePage(c.codePage);
    EXPECT_EQ(upper != nullptr, c.builtIn);
    GlyphCodeDecoder decoder(c.codePage);
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t system = (*expected)[byte].value_or(static_cast<char32_t>(byte));
      EXPECT_EQ(decoder.ToUnicode(static_cast<uint16_t>(byte), -1), system) << "byte " << byte;
      if (upper != nullptr && byte >= 0x80) {
        EXPECT_EQ((*upper)[byte - 0x80], (*expected)[byte].value_or(0)) << "byte " << byte;
      }
    }
  }
}

}  // namespace
