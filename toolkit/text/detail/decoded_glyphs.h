// A glyph's shape program decoded into the commands the stroker performs, and the store
// of decoded glyphs of shape, unifont and built-in fonts, so that a glyph drawn again is
// performed without reading its bytes again.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/font.h"

// What a decoded command does.
enum class HctGlyphOp : uint8_t {
  Vector,   // a vector byte (code): length and direction
  PenDown,
  PenUp,
  Scale,    // code: 3 divides, 4 multiplies by factor
  Push,
  Pop,
  Move,     // by (dx, dy)
  Arc,      // octant (radius, code: the octant byte, offsets 0) or fractional arc
  Bulge,    // to (dx, dy) with bulge
  Enter,    // a subshape starts: code 1 extended (offset dx, dy; scale from width and
            // height when setScale), 0 plain
  Leave,    // the subshape entered last ends (code as its Enter)
};

// One decoded command; operands as the shape bytes hold them.
struct HctGlyphCommand {
  HctGlyphOp op = HctGlyphOp::Vector;
  uint8_t code = 0;
  int8_t dx = 0, dy = 0;
  int8_t bulge = 0;
  uint8_t factor = 0;       // Scale
  uint8_t startOffset = 0;  // Arc (fractional): 1/256 of an octant
  uint8_t endOffset = 0;
  uint16_t radius = 0;      // Arc
  uint8_t width = 0, height = 0;  // Enter, extended
  bool setScale = false;          // Enter, extended: width and height set the scale
};

// What stroking a stored glyph from a pen at the origin at scale 1, its pen down at the start,
// hands the segment procedure: count segments, each its start's x and y and its end's (all at
// z 0), in ends; the pen where it ends and whether it is down then.
struct HctGlyphStrokeRun {
  const double* ends;  // valid until the next hctKeepGlyphStrokeRun or hctKeepDecodedGlyph
  uint32_t count;
  double endX, endY;
  int16_t penDown;
};

// What the store holds of a stored glyph's strokes.
enum class HctStrokeRunKept : uint8_t {
  Unstored,  // the glyph is not stored
  None,      // nothing yet
  Elsewise,  // the glyph is stroked otherwise than by a run of segments (hctKeepGlyphStrokeRun, null)
  Kept,      // its run
};

// A glyph in the store: its commands (valid until the next hctKeepDecodedGlyph) and the
// font's read position after its bytes, and what the store holds of its strokes.
struct HctDecodedGlyph {
  const HctGlyphCommand* commands;
  uint32_t count;
  uint64_t end;
  HctStrokeRunKept runKept = HctStrokeRunKept::Unstored;
  HctGlyphStrokeRun run{};  // where runKept is Kept
};

// Most commands one glyph may keep in the store, and most the store holds (it is emptied
// when full).
inline constexpr uint32_t kHctMaxKeptGlyphCommands = 4096;
inline constexpr uint32_t kHctMaxStoredGlyphCommands = 1u << 18;
inline constexpr uint32_t kHctMaxStoredGlyphs = 1u << 15;
// Most run ends (four a segment) the store holds.
inline constexpr uint32_t kHctMaxStoredRunEnds = 1u << 20;

// True for fonts whose glyphs the store keeps: shape files, unifonts and built-in fonts
// (not big fonts, whose bytes are read through a stream, nor TrueType fonts).
inline bool hctKeepsDecodedGlyphs(const HctFont* font) {
  return (font->fontKind & (kHctFontBig | kHctFontTrueType)) == 0;
}

// The glyph of font whose bytes start at start (hctFontTell), decoded for vertical text or
// not; false when the store does not hold it.
bool hctFindDecodedGlyph(const HctFont* font, uint64_t start, bool vertical, HctDecodedGlyph* glyph);

// Keeps commands as the glyph of font at start for vertical; end is the read position
// after its bytes. Glyphs of more than kHctMaxKeptGlyphCommands are not kept. Gives the
// font its store key (HctFont::glyphStoreKey) when it has none.
void hctKeepDecodedGlyph(HctFont* font, uint64_t start, bool vertical, const std::vector<HctGlyphCommand>& commands,
                         uint64_t end);

// Keeps the run (null: the glyph is stroked otherwise) for the stored glyph of font at start for
// vertical; nothing where the glyph is not stored. (Where the store held as many run ends as it
// may, the glyph would be marked stroked otherwise; its bound on commands keeps that from
// happening.)
void hctKeepGlyphStrokeRun(const HctFont* font, uint64_t start, bool vertical, const HctGlyphStrokeRun* run);

// Empties the store.
void hctClearDecodedGlyphs();
