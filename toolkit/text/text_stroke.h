// Drawing and measuring whole text strings with shape fonts (TrueType characters go to
// the outline-glyph procedure).
#pragma once

#include <cstdint>

#include "toolkit/text/glyph_stroker.h"

struct HctDrawing;

// Draws text glyph by glyph from a zeroed pen: draw flag = !measureOnly, line flags from
// "%%o" / "%%u". Each character takes the main font when it is TrueType, else the font
// hctSelectGlyph gives; characters from the main font are scaled by bigFontScale when a
// big font is set (1.0 otherwise and for big-font characters). A character neither shape
// font holds (beyond ASCII) is drawn with the TrueType font hctFallbackGlyphFont finds for
// the state's font file, its capital as high as the shape fonts'; "?" when there is none.
// Characters are read in the
// drawing header's code page (the current code page without a header). 1 at the end of
// the text; 0 when no font holds a character (the rest is not drawn) or for null
// arguments.
int32_t hctStrokeText(HctDrawing* drawing, const char* text, HctStrokeState* state, double bigFontScale,
                      HctTextBox* box, const HctMatrix* boxMatrix, uint8_t measureOnly);

// True for printable ASCII where no escape or control code begins (no '%' and no '\'): each
// byte is the code of one character, drawn with no line over or under it.
bool hctIsPlainAsciiText(const char* text);

// The arc procedure used while measuring: cuts the arc into trunc(|end - start| x
// 10.185916357881302) chords (64 per circle, at least 1) and widens box by each when
// trackBox is set.
void hctArcExtents(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
                   const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
                   const HctMatrix* boxMatrix);

// What hctMeasureText needs of a text and its style.
struct HctTextMeasureRequest {
  const char* text;
  HctFont* font;     // the main font (required)
  HctFont* bigFont;  // or null
  double height;     // text height
  double widthFactor;
  double obliqueAngle;      // radians
  uint8_t generationFlags;  // bit 2 upside down, bit 1 backwards
  uint8_t vertical;         // 1: vertical text
  uint8_t advanceBox;       // 1 (alignment code 5): glyph baselines widen the box
  const char* fontFile;     // the font file the style names, or null (HctStrokeState)
};

// Measures a text's box in its own coordinates (scaled by height / h and the width
// factor, sheared by the obliquing angle; h the big font's character height when there is
// a big font, else the font's above value) and its descent, drawing nothing. The position
// stack is emptied first; the glyph procedures are restored afterwards. A font height of 0
// read from a font counts as 1 (no inf or NaN). 1; 0 with error 296 when there is no font.
int32_t hctMeasureText(HctDrawing* drawing, const HctTextMeasureRequest& request, HctTextBox* box, double* descent);
