/*
 * Turns a requested character code into Unicode. The style word picks a code page, then a built-in
 * table or an iconv converter maps the bytes. Converters are opened on first need, shared by later
 * calls and closed with the decoder.
 */
#include "frontend/fonts/glyph_codes.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <charconv>
#include <string>

#include "common/bytes/byte_text.h"

#include "frontend/fonts/built_in_code_pages.h"
#include "frontend/fonts/font_cache.h"
#include "frontend/fonts/font_charsets.h"

namespace {

const auto kNoConverter = std::bit_cast<iconv_t>(intptr_t{-1});  // iconv_open's failure

bool IsDoubleByteCodePage(uint16_t codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
         codePage == 1361;
}

}  // namespace

GlyphCodeDecoder::~GlyphCodeDecoder() {
  for (auto& [codePage, converter] : converters_) {
    if (converter != kNoConverter) iconv_close(static_cast<iconv_t>(converter));
  }
}

uint16_t GlyphCodeDecoder::CodePageOf(int32_t style) const {
  if (style == -1) return systemCodePage_;
  const FontCharset* charset = FindFontCharset(StyleCharset(style));
  // The symbol set has no usable page of its own here, so its codes are read in the system's page
  // like those of an unknown set.
  if (charset == nullptr || charset->codePage == 0 || charset->code == kCharsetSymbol) {
    return systemCodePage_;
  }
  return charset->codePage;
}

void* GlyphCodeDecoder::Converter(uint16_t codePage) {
  const auto found = converters_.find(codePage);
  if (found != converters_.end()) return found->second;
  std::array<char, 16> name{'C', 'P'};
  const auto [end, error] = std::to_chars(name.data() + 2, name.data() + name.size() - 1, codePage);
  *end = '\0';
  iconv_t converter = iconv_open("UTF-32LE", name.data());
  // A failed open is stored too, so iconv_open is tried once per code page.
  converters_.emplace(codePage, converter);
  return converter;
}

char32_t GlyphCodeDecoder::ToUnicode(uint32_t code, int32_t style) {
  if (code < 0x80 || code > 0xFFFF) return code;
  const uint16_t codePage = CodePageOf(style);
  const bool doubleByte = IsDoubleByteCodePage(codePage);
  if (code > 0xFF && !doubleByte) return code;
  if (const UpperHalf* upper = BuiltInCodePage(codePage)) {
    const char16_t value = (*upper)[code - 0x80];
    return value != 0 ? value : code;
  }
  auto* converter = static_cast<iconv_t>(Converter(codePage));
  if (converter == kNoConverter) return code;
  char bytes[2];
  size_t length = 0;
  // The lead byte goes first: 0x82A0 in page 932 becomes the bytes 82 A0, which convert to 42 30
  // 00 00, U+3042.
  if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
  bytes[length++] = static_cast<char>(code & 0xFF);
  unsigned char utf32[8] = {};
  char* in = bytes;
  char* out = AsText(utf32);
  size_t outLeft = sizeof utf32;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  // Exactly one character, four bytes, must come out; an incomplete or unmapped sequence gives the
  // code back.
  if (iconv(converter, &in, &length, &out, &outLeft) == static_cast<size_t>(-1) ||
      outLeft != sizeof utf32 - 4) {
    return code;
  }
  return static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24);
}
