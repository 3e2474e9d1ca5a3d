#include "frontend/fonts/font_charsets.h"

#include <iterator>

namespace {

constexpr FontCharset kCharsets[] = {
    {0, 1252, U'A'},          // ANSI
    {2, 0, 0},                // symbol: its own glyph codes
    {77, 10000, 0},           // Macintosh
    {128, 932, U'\u3042'},    // Shift-JIS: hiragana a
    {129, 949, U'\uAC00'},    // Hangul: ga
    {130, 1361, U'\uAC00'},   // Johab
    {134, 936, U'\u4E2D'},    // GB2312: zhong
    {136, 950, U'\u570B'},    // Big5: guo (traditional)
    {161, 1253, U'\u03B1'},   // Greek
    {162, 1254, U'\u011F'},   // Turkish
    {163, 1258, U'\u01B0'},   // Vietnamese
    {177, 1255, U'\u05D0'},   // Hebrew
    {178, 1256, U'\u0627'},   // Arabic
    {186, 1257, U'\u0101'},   // Baltic
    {204, 1251, U'\u0436'},   // Cyrillic
    {222, 874, U'\u0E01'},    // Thai
    {238, 1250, U'\u0141'},   // Central European
    {255, 437, 0},            // OEM
};
static_assert(std::size(kCharsets) <= 32, "coverage masks are 32 bits");

}  // namespace

std::span<const FontCharset> FontCharsets() { return kCharsets; }

const FontCharset* FindFontCharset(uint8_t code) {
  for (const FontCharset& charset : FontCharsets()) {
    if (charset.code == code) return &charset;
  }
  return nullptr;
}

uint32_t CharsetCoverageBit(uint8_t code) {
  const auto charsets = FontCharsets();
  for (size_t i = 0; i < charsets.size(); ++i) {
    if (charsets[i].code == code) return charsets[i].sample != 0 ? 1u << i : 0u;
  }
  return 0;
}
