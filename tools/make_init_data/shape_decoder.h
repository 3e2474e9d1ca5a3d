// Reads shape definition bytes back: checks where a definition ends and turns it
// into pen-down polylines (used by --verify and by the tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mireval::init_data {

// Result of walking one shape definition.
struct ShapeWalk {
  bool ok = false;
  std::size_t end = 0;   // offset just behind the terminating 0 when ok
  std::string message;   // the first problem when not ok
};

// Walks the definition at position of block: skips the name up to its NUL, then steps
// over every command with its operands until the terminating 0. Subshape numbers are
// one byte (a plain shape font). Fails when the definition runs past the block's end.
ShapeWalk walkShape(std::span<const std::uint8_t> block, std::size_t position);

// Walks a font's shape 0: name, NUL, above, below, modes and the terminating 0.
ShapeWalk walkFontHeader(std::span<const std::uint8_t> block, std::size_t position);

// A decoded pen-down polyline (arcs sampled into short chords).
struct DecodedPoint {
  double x = 0;
  double y = 0;
};
using DecodedStroke = std::vector<DecodedPoint>;

// A decoded shape: its strokes, the pen's end position and an error text when the
// bytes could not be decoded.
struct DecodedShape {
  bool ok = false;
  std::string message;
  std::vector<DecodedStroke> strokes;
  DecodedPoint end;
};

// Interprets the definition at position as a horizontal-text glyph with scale 1:
// vectors, pen up/down, scale, push/pop (5 deep), 8, 9, octant (10) and bulge (12, 13)
// arcs, and 14 (skips the next command). Subshapes (7) and fractional arcs (11) are
// reported as unsupported; running past the block end is an error.
DecodedShape decodeShape(std::span<const std::uint8_t> block, std::size_t position);

}  // namespace mireval::init_data
