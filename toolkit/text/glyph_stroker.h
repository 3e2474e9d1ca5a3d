// The shape byte interpreter: turns a glyph's shape definition (vectors, octant and
// fractional arcs, bulges, subshapes, the position stack, scale and vertical-only codes)
// into pen moves handed to the drawing procedures, and extends a text box with them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "toolkit/core/font.h"
#include "toolkit/core/geometry.h"

struct HctDrawing;

// A text box: minimum and maximum corner; only x and y are extended (z 0, w 1).
struct HctTextBox {
  HctPoint4d min;
  HctPoint4d max;
};

// Text flag bit of HctStrokeState::textFlags: vertical text.
inline constexpr uint8_t kHctTextVertical = 4;
// Line flag bits: overline, underline and strike-through.
inline constexpr uint8_t kHctLineOver = 1;
inline constexpr uint8_t kHctLineUnder = 2;
inline constexpr uint8_t kHctLineStrike = 4;

// The glyph stroker's working record: the pen of one text run, owned by the caller.
struct HctStrokeState {
  double penX, penY;            // shape units; after a glyph the glyph's end (its advance)
  uint8_t textFlags;            // kHctTextVertical
  uint8_t drawFlag;             // 1 strokes are emitted, 0 the text is only measured
  const HctMatrix* transforms;  // per-viewport matrices handed to the procedures
  HctFont* font;                // main font
  HctFont* bigFont;             // big font or null
  double scaleX, scaleY;        // multiply the shape's units
  int16_t lineHeight;           // font height in shape units for over- and underlines
  const char* fontFile;         // the font file the text's style names, or null: the family
                                // a character the shape fonts lack is looked for in
};

// The stroke sink: where pen-down moves go. The renderer installs its segment and arc
// drawers; measuring installs hctArcExtents and no segment procedure; tests record.
// A segment from start to end in glyph coordinates.
using HctGlyphSegmentProc = void (*)(HctDrawing* drawing, const HctPoint3d& start, const HctPoint3d& end,
                                     const HctMatrix* transforms);
// A counterclockwise arc from startAngle to endAngle (endAngle > startAngle) about centre.
// Called for every arc: penDown says whether it is drawn, trackBox whether it widens box
// (through boxMatrix) when box is given.
using HctGlyphArcProc = void (*)(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle,
                                 double radius, const HctMatrix* transforms, int16_t penDown, int32_t trackBox,
                                 HctTextBox* box, const HctMatrix* boxMatrix);
// Draws or measures one TrueType character and advances the state's pen.
using HctOutlineGlyphProc = void (*)(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing,
                                     const HctMatrix* transforms, uint8_t textFlags, HctTextBox* box,
                                     const HctMatrix* boxMatrix, uint8_t lineFlags, uint8_t drawFlag);

// The count segments of a glyph's kept run placed at the pen (x, y): segment k runs from
// (x + ends[4k], y + ends[4k + 1], 0) to (x + ends[4k + 2], y + ends[4k + 3], 0).
using HctGlyphRunProc = void (*)(HctDrawing* drawing, const double* ends, uint32_t count, double x, double y,
                                 const HctMatrix* transforms);

// A run procedure standing for a segment procedure: it does with a run's segments what handing
// each to that procedure in turn would do.
struct HctGlyphRunSink {
  HctGlyphSegmentProc segment;
  HctGlyphRunProc run;
};

// The drawing procedure slots; empty slots are null (nothing is drawn through them).
struct HctGlyphProcs {
  HctGlyphSegmentProc segment;
  HctGlyphArcProc arc;
  HctOutlineGlyphProc outlineGlyph;
  int32_t advanceBox;  // 1: each glyph's baseline widens the box
};

inline constexpr int kHctPositionStackSize = 5;
// Deepest subshape nesting; deeper subshape calls are left out.
inline constexpr int kHctMaxSubshapeDepth = 10;
// Shape bytes one top-level glyph may read, subshapes included; the glyph ends there.
inline constexpr int32_t kHctGlyphByteBudget = 1 << 16;

// The stroker's process-wide state (the toolkit is entered by one thread at a time).
struct HctGlyphContext {
  HctGlyphProcs procs;
  int16_t penDown;
  double stackX[kHctPositionStackSize];
  double stackY[kHctPositionStackSize];
  int16_t stackDepth;  // index of the top entry, -1 when empty
};

// The stroker's state.
HctGlyphContext& hctGlyphContext();
// Installs the drawing procedures; returns the previous ones.
HctGlyphProcs hctSetGlyphProcs(const HctGlyphProcs& procs);
// Empties the position stack.
void hctResetPositionStack();
// Has hctStrokeGlyph hand each glyph it strokes through its kept run to the sink's run at once
// while the segment procedure installed is the sink's segment (none where run is null); returns
// the sink installed before.
HctGlyphRunSink hctSetGlyphRunSink(const HctGlyphRunSink& sink);
// Whether hctStrokeGlyph strokes glyphs through their kept runs (on at start; off, every glyph's
// commands are performed).
void hctUseGlyphStrokeRuns(bool on);
// How many glyphs hctStrokeGlyph stroked through their kept runs since the process began.
uint64_t hctGlyphStrokeRunsStroked();

// hctExtendTextBox for one point (inline: every TrueType glyph and every advance widens a box).
inline void hctExtendTextBoxByPoint(const HctPoint3d& point, HctTextBox* box, const HctMatrix* matrix) {
  if (box == nullptr) return;
  double x = point.x, y = point.y;
  if (matrix != nullptr) {
    // x and y as hctTransformPoint sums them (w is 1); the box takes nothing else.
    const double(*m)[4] = matrix->m;
    x = point.x * m[0][0] + point.y * m[1][0] + point.z * m[2][0] + 1.0 * m[3][0];
    y = point.x * m[0][1] + point.y * m[1][1] + point.z * m[2][1] + 1.0 * m[3][1];
  }
  box->min.x = std::min(box->min.x, x);
  box->min.y = std::min(box->min.y, y);
  box->max.x = std::max(box->max.x, x);
  box->max.y = std::max(box->max.y, y);
}
// Maps a and b (w = 1) through matrix (identity when null) and widens box by both.
inline void hctExtendTextBox(const HctPoint3d& a, const HctPoint3d& b, HctTextBox* box, const HctMatrix* matrix) {
  hctExtendTextBoxByPoint(a, box, matrix);
  hctExtendTextBoxByPoint(b, box, matrix);
}

// Strokes the glyph of code whose definition the font's read position stands on (found
// with hctSelectGlyph). TrueType fonts go to the outline-glyph procedure. Moves the state's
// pen by the glyph; line flags draw an overline (1.2 x lineHeight) and an underline
// (-0.2 x lineHeight). Damaged definitions end at the end of the font's data; subshapes
// nest at most kHctMaxSubshapeDepth deep, a glyph reads at most kHctGlyphByteBudget bytes,
// scale factors of 0 divide by 1 and scales stay within 1e-9..1e9 (no inf or NaN). A
// glyph of a shape, unifont or built-in font is decoded once and then performed from the
// store of decoded glyphs (detail/decoded_glyphs.h); one whose commands move the pen by whole and
// half units alone, drawn at scale 1 with no box from a pen such runs may be added to exactly,
// hands the segment procedure its kept run (HctGlyphStrokeRun) placed at the pen: the same
// segments, bit for bit, in the same order (or the run sink standing for it the run at once). 1; 0 for a null font or state.
int32_t hctStrokeGlyph(HctDrawing* drawing, uint32_t code, HctFont* font, HctStrokeState* state, uint8_t lineFlags,
                       HctTextBox* box, const HctMatrix* boxMatrix);
// The over-, under- and strike-through lines of lineFlags that hctStrokeGlyph draws after a
// glyph of font whose pen ran from (startX, startY) to the state's pen: along the run 1.2 and
// -0.2 line heights above it and through its middle; in vertical text down the glyph's
// stretch of its column, the overline beside it on the right and the underline on the left
// (0.7 line heights from its middle), the strike-through down the middle (halfway between
// where the pen started and ended across). Drawn and widening box as the glyph's strokes do.
void hctStrokeGlyphLines(HctDrawing* drawing, const HctFont* font, HctStrokeState* state, double startX,
                         double startY, uint8_t lineFlags, HctTextBox* box, const HctMatrix* boxMatrix);
