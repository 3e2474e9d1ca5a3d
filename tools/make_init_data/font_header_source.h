// Writes a built-in font as a C++ header, so that a library which never reads the init data
// file compiles in the very shapes the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// The font as a shape table: per shape its number (u16) and the position of its definition
// (u32), little-endian, then the whole definition block.
std::vector<std::uint8_t> shapeTableBytes(const FontBlock& font);

// A header defining, in namespace simplex_shape_font, kShapeCount, kDefinitionBytes, kAbove,
// kBelow and kTable (the shapeTableBytes of the font). Throws std::runtime_error when an
// index position lies outside the definition block.
std::string simplexFontHeader(const FontBlock& font);

}  // namespace mireval::init_data
