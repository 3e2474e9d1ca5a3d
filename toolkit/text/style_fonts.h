// The fonts a text style names: its TrueType face name and style word (from the style's
// extended data), the main font, the big font, and the scale between the two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/font.h"

struct HctDrawing;
struct HctTextStyleRecord;

// Extended-data groups of a text style that describe a TrueType face.
inline constexpr int16_t kHctStyleFaceNameGroup = 1000;
inline constexpr int16_t kHctStyleWordGroup = 1071;

// The TrueType face of a style: faceName receives the first group 1000 text (empty when
// there is none; cut to size - 1 bytes) and *styleWord the first group 1071 value (-1
// when there is none). Damaged extended data ends the reading; what was read stays.
void hctStyleTrueTypeFace(const HctTextStyleRecord& style, char* faceName, size_t size, int32_t* styleWord);

// The main font of a style: the font search with the style's font file, its TrueType face
// and style word (hctStyleTrueTypeFace), kinds and fallback. Used for every text drawn in
// a style, complex linetype elements included.
HctFont* hctFindStyleFont(HctDrawing* drawing, const HctTextStyleRecord& style, uint8_t kinds, HctFont* fallback);

// The fonts of one text style, as the text drawing and the justification use them.
struct HctStyleFonts {
  HctFont* font;        // the main font: never null once the toolkit is started
  HctFont* bigFont;     // the big font, or null
  double bigFontRatio;  // bigHeight of the big font / above of the main font; 0 without
  bool type1;           // the style's font file names a Type 1 (".pfb") outline font
};

// Finds the style's fonts: the main font with kinds 23 when a big font is named, else 55,
// falling back to the built-in simplex font; the big font with kinds 8 and no fallback.
// A main font whose above value is 0 gives a big-font ratio of 0 (never inf or NaN).
// 1; 0 when not even the built-in font is there (toolkit not started).
int32_t hctResolveStyleFonts(HctDrawing* drawing, const HctTextStyleRecord& style, HctStyleFonts* out);

// 1 when name holds ".PFB" or ".pfb".
int32_t hctIsType1FontName(const char* name);
