// Reading a loaded font's shape bytes: byte access over the font's pages (shape files,
// unifonts, built-in fonts) or its big-font stream, and selecting the font and shape that
// draw a character code.
#pragma once

#include <cstdint>

#include "toolkit/core/font.h"

struct HctDrawing;

// hctSelectGlyph option bits.
enum HctSelectGlyphOption : int32_t {
  kHctSelectTranslateUnifont = 1,  // translate a unifont code through the drawing's code page
  kHctSelectBigAlways = 2,         // search the big font whatever the lead byte
  kHctSelectBigNoRangeTest = 4,    // search the big font without testing the escape ranges
  kHctSelectIgnoreBig = 8,         // ignore the big font
};

// The byte at position of the font's pages (shape files, unifonts, built-in fonts); -1
// when position lies outside the bytes the pages hold.
int32_t hctFontByteAt(const HctFont* font, uint32_t position);

// The next shape byte at the font's read position, which then advances. 0 at the end of
// the font's data (a damaged definition thus ends), for a null font or a TrueType font.
uint8_t hctFontNextByteChecked(HctFont* font);

// hctFontNextByteChecked, a byte within the page in hand read here (inline: shape
// programs read their fonts byte by byte).
inline uint8_t hctFontNextByte(HctFont* font) {
  if (font != nullptr && (font->fontKind & (kHctFontTrueType | kHctFontBig)) == 0 && font->pages != nullptr &&
      font->readPage < font->pageCount && font->readOffset + 1 < kHctFontPageSize) {
    const HctFontPage& entry = font->pages[font->readPage];
    if (entry.buffer != nullptr && font->readOffset < entry.bytesRead) {
      const uint8_t byte = entry.buffer[font->readOffset];
      ++font->readOffset;
      font->readStreamPosition = 0;
      return byte;
    }
  }
  return hctFontNextByteChecked(font);
}

// The read position: low word readPage | readOffset << 16, high word the big-font stream
// position. 0 for a null font.
uint64_t hctFontTell(HctFont* font);

// Restores a position from hctFontTell. 1; 0 for a null font or a big-font position outside
// its data (the position is then unchanged).
int32_t hctFontSeek(HctFont* font, uint64_t position);

// Orders two shape index entries by their unsigned shape numbers (-1, 0, 1).
int32_t hctCompareShapeNumbers(const HctShapeIndexEntry* a, const HctShapeIndexEntry* b);

// Binary search of the font's ascending shape index for number; null when absent.
const HctShapeIndexEntry* hctFindShapeEntry(const HctFont* font, uint16_t number);

// Positions the font's read position on the definition of shape number (exact: no "?" or
// space fallback). Big fonts are searched through their hashed index, others through their
// shape index. 1 when found; 0 otherwise (position unchanged).
int32_t hctLocateShape(HctFont* font, uint16_t number);

// The big-font index search: the hashed start, then forward without wrap-around. 1 and the
// reader on the entry's data when code is there; 0 when the font has no entries (never a
// division by zero), the code is absent or the entry's data position lies outside the data.
int32_t hctLocateBigFontCode(HctFont* bigFont, uint16_t code);

// The font whose read position now stands on the shape of code (lead byte in the high half
// for double-byte codes): a TrueType font is returned at once; then the big font (unless
// options bit 8; escape ranges tested for codes >= 222 unless bit 4; searched always with
// bit 2); then font's shape index for code, "?" (63) and space (32), a unifont code being
// translated through the drawing's code page first with option bit 1. Null when neither
// font has any of them. drawing may be null (no translation then). A code beyond U+FFFF is in
// no shape or big font.
HctFont* hctSelectGlyph(HctDrawing* drawing, HctFont* font, HctFont* bigFont, uint32_t code, int32_t options);

// The font in which hctSelectGlyph finds code itself (not "?" or space), its read position
// then standing on the shape of code as hctSelectGlyph leaves it: a TrueType font (it holds
// every code), the big font or the font. Null when neither holds code (no read position
// moves then).
HctFont* hctFontHoldingGlyph(HctDrawing* drawing, HctFont* font, HctFont* bigFont, uint32_t code, int32_t options);

// What hctSelectGlyph gives for a code neither font holds: font standing on its "?", else
// on its space; null when it has neither or font is null.
HctFont* hctStandInGlyph(HctFont* font);
