// Feature control frames (TOLERANCE): rows of framed fields, each field drawn as MText.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctToleranceData;
struct HctWalk;

// The settings a tolerance is drawn with: its dimension style's, with the "DSTYLE"
// overrides of the entity (140 DIMTXT, 147 DIMGAP, 40 DIMSCALE, 176 DIMCLRD, 178 DIMCLRT,
// 340 DIMTXSTY).
struct HctToleranceStyle {
  double textHeight;    // DIMTXT
  double scale;         // DIMSCALE
  double gap;           // DIMGAP
  int16_t frameColour;  // DIMCLRD
  int16_t textColour;   // DIMCLRT
  HctHandle textStyle;  // DIMTXSTY
};

// Reads the style of the tolerance's dimension style (defaults: height 0.18, scale 1, gap
// 0.09, colours 0, no text style) and applies the overrides. 0 when the dimension style
// cannot be read (the defaults and the overrides are kept), else 1.
int hctReadToleranceStyle(HctDrawing* drawing, const HctEntityHeader& entity, const HctHandle& dimStyle,
                          HctToleranceStyle* out);

// The rows of a tolerance text (at most its field's capacity is read): split on line feeds
// and, with caretBreaks (drawings read from DXF), on "^J"; each row split into fields on
// "%%v".
std::vector<std::vector<std::string>> hctToleranceRows(const HctToleranceData& tolerance, bool caretBreaks);

// Draws the walk's TOLERANCE: nothing for "%%v%%v%%v%%v%%v"; else, placed by its insertion
// point, x direction and DIMSCALE, each row framed (a line before the row and after each
// non-empty field, the top line as wide as this row or the one above, the last row's
// bottom line) in DIMCLRD, and each non-empty field drawn by the MText layout with format
// codes in DIMCLRT and DIMTXSTY. Values that are not finite draw nothing. 1; 0 with error
// 2 (fatal-error procedure 2) when the per-viewport matrices cannot be allocated, or when
// a field's MText fails for memory.
int32_t hctDrawTolerance(HctWalk* walk);
