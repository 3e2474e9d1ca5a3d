// The GD&T stroke font both the init data file and the drawing kit carry: geometric
// tolerancing symbols on the lower-case letters (as tolerance texts select them) and plain
// stroke letters for the rest, as glyph paths in font units.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/shape_glyphs/glyph_outline.h"

namespace mireval::shape_glyphs {

// The font's height above the baseline and depth below it, in font units.
inline constexpr int kGdtAbove = 21;
inline constexpr int kGdtBelow = 6;

// Parses a glyph path written in font units, tokens separated by spaces:
//   "Mx,y"      starts a stroke at (x, y)
//   "x,y"       straight piece to (x, y)
//   "Ax,y,h"    arc to (x, y) with bulge h (positive: counterclockwise, 127: half circle)
//   "Cx,y,r"    a whole circle of radius r around (x, y), as its own stroke
// Throws std::invalid_argument naming the token when the path is malformed (a piece
// before any "M", a bad number, a zero radius).
GlyphOutline parseGlyphPath(int advance, std::string_view path);

// Every shape number of the GDT font, ascending, shape 0 (the font header) first: 103 numbers.
std::vector<std::uint16_t> gdtShapeNumbers();

// The outline of a GDT shape (not 0). Throws std::invalid_argument for a number not in the font.
GlyphOutline gdtOutline(std::uint16_t number);

}  // namespace mireval::shape_glyphs
