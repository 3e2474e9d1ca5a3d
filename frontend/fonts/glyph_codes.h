// The character codes the renderer asks glyphs for, turned into Unicode. Like the native
// glyph device, a code is taken in the code page of the font's character set: codes below
// 128 are ASCII, a code up to 255 is one byte of that code page, a larger code is a
// double-byte character (lead byte high) when the set is double-byte and a Unicode value
// otherwise (the renderer's "\U+" escapes); a code beyond U+FFFF (a pair of escapes) is a
// Unicode value whatever the set.
#pragma once

#include <cstdint>
#include <map>

class GlyphCodeDecoder {
 public:
  // systemCodePage: the code page of the default character set (the request gives none or
  // set 1), e.g. 1252 or HctSession::SystemCodePage().
  explicit GlyphCodeDecoder(uint16_t systemCodePage) : systemCodePage_(systemCodePage) {}
  ~GlyphCodeDecoder();
  GlyphCodeDecoder(const GlyphCodeDecoder&) = delete;
  GlyphCodeDecoder& operator=(const GlyphCodeDecoder&) = delete;

  // The Unicode value of code for a request's style word (-1: no character set given).
  // A code the code page does not map (or a code page the system cannot convert) gives
  // the code itself.
  char32_t ToUnicode(uint32_t code, int32_t style);

  // The code page a style word's codes are in.
  uint16_t CodePageOf(int32_t style) const;

 private:
  // The open conversion from a code page to UTF-32LE; (void*)-1 when none can be opened.
  void* Converter(uint16_t codePage);

  uint16_t systemCodePage_;
  std::map<uint16_t, void*> converters_;
};
