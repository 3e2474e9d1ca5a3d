// Reads Hershey font files in James Hurt's ".jhf" format (Debian's hershey-fonts-data).
//
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the
// U. S. National Bureau of Standards. The format of the font data was originally
// created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/shape_glyphs/glyph_outline.h"

namespace mireval::init_data {

// The stroke glyphs and their shape bytes, shared with the drawing kit.
using namespace shape_glyphs;

// One Hershey glyph in its own coordinates (x right, y down, origin at the glyph's
// centre; capitals of the simplex font run from y = -12 to the baseline y = 9).
struct HersheyGlyph {
  int left = 0;   // left side bearing position
  int right = 0;  // right side bearing position
  std::vector<std::vector<GlyphPoint>> strokes;  // pen-down polylines
};

// Parses the text of a .jhf file: per glyph a 5-column number, a 3-column vertex count
// (the bearing pair included), then that many coordinate pairs written as letters
// offset from 'R', " R" lifting the pen. Line breaks inside a glyph's data are skipped.
// Throws std::runtime_error naming the glyph when a count or a coordinate is malformed.
std::vector<HersheyGlyph> parseHershey(std::string_view text);

// Reads and parses a .jhf file. Throws std::runtime_error when it cannot be read.
std::vector<HersheyGlyph> readHersheyFile(const std::string& path);

}  // namespace mireval::init_data
