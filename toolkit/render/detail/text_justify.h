// Placing a justified single-line text: the insertion point from the alignment point, or
// the height / width factor that make an aligned or fitted text span its two points.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/text_line.h"

struct HctDrawing;
struct HctFont;
struct HctTextBox;
struct HctTextMeasureRequest;
struct HctTextStyleRecord;

// The box of a text measured as the renderer draws it (TrueType characters through its
// outline routine): an empty box at 0 when nothing is drawn; false when it cannot be measured.
bool hctMeasureRenderedText(HctDrawing* drawing, const HctTextMeasureRequest& request, HctTextBox* box,
                            double* descent);

// Measures text with font (and bigFont, may be null) and places it by params' alignment:
// - left on the baseline: nothing changes;
// - centre, right, middle and the vertical codes: *insertion becomes the alignment point
//   moved back by the measured box (centre: half the width, or (min x + max x) / 2 when
//   the box starts right of 0; right: the width; middle: the box centre; bottom: the
//   font's depth; vertical middle: half the box height; top: the box height), turned by
//   the rotation;
// - aligned / fit: the height / width factor is multiplied by distance / width and the
//   rotation becomes the direction from the insertion point to the alignment point.
// The offsets are taken in the text's own frame, so backwards and upside-down texts are
// placed as the mirror images of plain ones. Codes outside the tables count as 0. z of
// the insertion point is kept. fontFile is the font file the style names (where characters
// the shape fonts lack are looked for; may be null). 1; 0 with error 296 when there is no
// font.
int32_t hctAlignText(HctDrawing* drawing, HctPoint3d* insertion, HctTextParams* params,
                     const char* text, HctFont* font, HctFont* bigFont, const char* fontFile = nullptr);

// hctAlignText with the fonts of style (the built-in simplex font when its font cannot be
// had, as the drawing does), the style's generation flags added to the text's, and a
// Type 1 (".pfb") style measured at the height it is drawn at. 1; 0 as hctAlignText.
int32_t hctJustifyText(HctDrawing* drawing, const char* text, HctPoint3d* insertion,
                       HctTextParams* params, const HctTextStyleRecord& style);
