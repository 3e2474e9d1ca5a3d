// Stroke outlines of glyphs in font units, before they are encoded as shape bytes.
#pragma once

#include <vector>

namespace mireval::shape_glyphs {

// A point in font units: x to the right of the glyph's origin, y up from the baseline.
struct GlyphPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

// One pen-down piece of a stroke: straight when bulge is 0, else an arc whose bulge
// follows the shape format (-127..127; 127 is a counterclockwise half circle).
struct GlyphSegment {
  GlyphPoint to;
  int bulge = 0;
};

// A connected pen-down path starting at start.
struct GlyphStroke {
  GlyphPoint start;
  std::vector<GlyphSegment> segments;
};

// A whole glyph: its strokes and the advance the pen ends at, (advance, 0).
struct GlyphOutline {
  int advance = 0;
  std::vector<GlyphStroke> strokes;
};

}  // namespace mireval::shape_glyphs
