// The built-in "GDT.SHX" font: geometric tolerancing symbols on the lower-case letters
// (as tolerance texts select them) and plain stroke letters for the rest, all drawn here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/make_init_data/glyph_outline.h"
#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// Parses a glyph path written in font units, tokens separated by spaces:
//   "Mx,y"      starts a stroke at (x, y)
//   "x,y"       straight piece to (x, y)
//   "Ax,y,h"    arc to (x, y) with bulge h (positive: counterclockwise, 127: half circle)
//   "Cx,y,r"    a whole circle of radius r around (x, y), as its own stroke
// Throws std::invalid_argument naming the token when the path is malformed (a piece
// before any "M", a bad number, a zero radius).
GlyphOutline parseGlyphPath(int advance, std::string_view path);

// Every shape number of the GDT font, ascending (103 numbers).
std::vector<std::uint16_t> gdtShapeNumbers();

// The outline of a GDT shape (not 0). Throws std::invalid_argument for a number not in the font.
GlyphOutline gdtOutline(std::uint16_t number);

// Builds the font block of 4,832 bytes. Throws std::runtime_error when it does not fit.
FontBlock buildGdtFont();

}  // namespace mireval::init_data
