// TrueType fonts that draw the characters a shape font lacks (the built-in stroke font has
// ASCII and a few symbols only): the host finds an installed font holding the character,
// looked for once per drawing, asked-for family and character group.
#pragma once

#include <cstdint>

#include "toolkit/core/font.h"

struct HctDrawing;

// The group a Unicode character is looked for in: the Windows character set of its script
// (0 Latin, 161 Greek, 204 Cyrillic, 177 Hebrew, 178 Arabic, 222 Thai, 128 kana, 129
// Hangul, 134 Chinese characters and CJK punctuation), else 0x100 plus its 256-character
// block (a character beyond U+FFFF too).
int32_t hctFallbackGroup(uint32_t unicode);

// The Unicode value of a character code as the text reader gives it: a byte code (isByte,
// lead byte high for double-byte codes) through the code page; else the code itself (a
// "\U+" escape, or a pair of them for a character beyond U+FFFF). 0 when the code page does
// not map it.
uint32_t hctTextCodeUnicode(uint32_t code, bool isByte, int32_t codePage);

// The TrueType font of the drawing that draws unicode in place of a shape font that lacks
// it: asked of the host's fallback procedure with the family of fontFile (its base name
// without extension; the empty family for null) the first time the drawing meets the
// family and the character's group, then remembered (a group no installed font covers is
// remembered as null and not looked for again). The font joins the drawing's font list.
// Null without a host procedure, a drawing or memory, or when the host finds nothing.
HctFont* hctFallbackGlyphFont(HctDrawing* drawing, const char* fontFile, uint32_t unicode);

