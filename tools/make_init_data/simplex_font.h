// The built-in "SIMPLEX.SHX" font, made from the Hershey Roman simplex strokes.
//
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the
// U. S. National Bureau of Standards. The format of the font data was originally
// created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/shape_glyphs/glyph_outline.h"
#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/init_data_layout.h"
#include "tools/make_init_data/shape_font_block.h"

namespace mireval::init_data {

// Shape numbers of the built-in simplex font besides 0 and the printable ASCII codes:
// the degree sign as byte 0xB0 and the extended degree, plus-minus and diameter shapes
// that %%d, %%p and %%c select in a "1.1" shape font.
inline constexpr std::uint16_t kLatinDegree = 176;
inline constexpr std::uint16_t kExtendedDegree = 256;
inline constexpr std::uint16_t kExtendedPlusMinus = 257;
inline constexpr std::uint16_t kExtendedDiameter = 258;

// Number of Hershey glyphs the simplex source must hold: ASCII 32..126 and the degree ring.
inline constexpr std::size_t kHersheySimplexGlyphs = 96;

// The Hershey glyph behind a shape number of the simplex font (32..126, 176, 256),
// or nullopt for numbers made otherwise (0, 257, 258) or not in the font. Shape 94
// keeps the glyph's bearings but is drawn as a caret (the source has an up arrow).
std::optional<std::size_t> simplexHersheyIndex(std::uint16_t number);

// The outline of a simplex shape in font units: Hershey coordinates flipped to y up,
// scaled so the capitals are kFontAbove high and moved so the left bearing is x = 0.
// Strokes are simplified (endpoints kept) with the given tolerance in font units; 0
// keeps every point. Throws std::runtime_error when the glyphs are too few or the
// number is not a shape of the font.
GlyphOutline simplexOutline(const std::vector<HersheyGlyph>& glyphs, std::uint16_t number,
                            double tolerance = 0);

// Every shape number of the simplex font, ascending (100 numbers).
std::vector<std::uint16_t> simplexShapeNumbers();

// Builds the font block, simplifying strokes only as far as needed to fit blockSize
// (the layout's 4,998 bytes; other sizes only for tests). Throws std::runtime_error
// when even the coarsest simplification does not fit.
FontBlock buildSimplexFont(const std::vector<HersheyGlyph>& glyphs, std::size_t blockSize = kSimplexBlockSize);

}  // namespace mireval::init_data
