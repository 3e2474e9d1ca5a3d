// Encodes glyph outlines into shape definition bytes (empty name, commands, 0).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/shape_glyphs/glyph_outline.h"

namespace mireval::shape_glyphs {

// Shape byte codes used by the encoder.
enum ShapeCode : std::uint8_t {
  kShapeEnd = 0,
  kPenDown = 1,
  kPenUp = 2,
  kDivideScale = 3,
  kMultiplyScale = 4,
  kPushPosition = 5,
  kPopPosition = 6,
  kSubshape = 7,
  kVector = 8,
  kVectorRun = 9,
  kOctantArc = 10,
  kFractionalArc = 11,
  kBulgeArc = 12,
  kBulgeArcRun = 13,
  kVerticalOnly = 14,
};

// Encodes a glyph: name, NUL, pen up, then per stroke a pen-up move to its start,
// pen down and its segments (runs of straight pieces as 9 ... 0 0, a lone piece as 8,
// arcs as 12 or 13 ... 0 0), and finally a pen-up move to (advance, 0) and 0.
// Pen-up moves longer than 127 units are split. A zero-length straight piece is kept
// as its own 8 0 0 (it draws a dot and must not end a run); a stroke without pieces
// is left out.
// Throws std::invalid_argument for a bulge outside -127..127 or an arc whose
// displacement does not fit a signed byte.
std::vector<std::uint8_t> encodeShape(const GlyphOutline& outline, std::string_view name = {});

// Encodes a font's shape 0: name, NUL, above, below, modes, 0.
// Throws std::invalid_argument when above or below is outside 0..255 or the name holds a NUL.
std::vector<std::uint8_t> encodeFontHeader(std::string_view name, int above, int below,
                                           int modes = 0);

}  // namespace mireval::shape_glyphs
