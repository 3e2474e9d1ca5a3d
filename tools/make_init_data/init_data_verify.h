// Checks a whole init data file against the layout the toolkit's reader relies on.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mireval::init_data {

// Checks, in file order: the version mark (a NUL-terminated text whose last byte is
// "H"), the 38 slot offsets, both glyph indexes (strictly ascending numbers, positions
// inside their block), both shape blocks (shape 0 a font header, every other shape
// terminated by a 0 byte inside its block), and every character table a non-negative
// offset names (behind the fonts, inside the file, codes strictly ascending and above
// 255, at most 128 distinct lead bytes). Never reads outside bytes.
// Returns an empty string when the file is sound, else one line naming the first violation.
std::string verifyInitData(std::span<const std::uint8_t> bytes);

}  // namespace mireval::init_data
