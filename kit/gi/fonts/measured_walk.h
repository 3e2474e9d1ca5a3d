// The walk of a text a TrueType font measured last, kept by the font so that measuring the
// same text again, or a text that starts with the same characters (the text less its trailing
// blanks), takes the pen and the ink from it: the settings it was measured with, then for each
// character drawn its decoded form and decorations, the pen after it and the ink up to it.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/extents3d.h"
#include "kit/ge/point2d.h"

struct QvMeasuredWalk {
  double across = 0.0;  // the direction's x: text size times width factor
  double upward = 0.0;  // the up vector's y: the text size
  double tracking = 0.0;
  std::uint8_t flags = 0;
  bool raw = false;
  std::vector<char16_t> characters;
  std::vector<std::uint8_t> decorations;
  std::vector<QvGePoint2d> pens;
  std::vector<QvGeExtents3d> inks;  // empty boxes while no ink is drawn
};
