// The working records of the MText layout: the text state, the group stack, one pass and
// one line run, and the routines the layout's sources share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/text/glyph_stroker.h"
#include "toolkit/text/mtext_codes.h"

struct HctDrawing;
struct HctFont;
struct HctMTextData;
struct HctMTextSizing;
union HctEntityData;
struct HctViewState;

// Depth of the group stack ("{" ... "}").
inline constexpr int kHctMTextGroupDepth = 8;

// The formatting in force at one point of the text.
struct HctMTextState {
  double widthFactor;
  double obliqueAngle;  // radians
  double height;
  double unitScale;       // height / the font's reference height
  double tracking;        // tracking factor - 1
  double verticalOffset;  // set by the alignment code
  const char* cursor;
  uint8_t lineFlags;   // kHctLineOver, kHctLineUnder, kHctLineStrike
  uint16_t alignCode;  // 0 bottom, 1 centre, 2 top
  int16_t colour;
  HctFont* font;
  HctFont* bigFont;      // or null
  uint8_t continuation;  // 1 when the next line continues the paragraph
};

// The paragraph's alignment, indents and tab stops that "\p" names: they hold until a "\p"
// names others, whatever groups close.
struct HctMTextParagraphFormat {
  uint8_t align;         // kHctMTextParagraph...: the lines' alignment
  double indents[3];     // in the MText's text heights: the first line's (from the left one),
                         // the left and the right
  const char* tabStops;  // as "\p" writes them, or null: none
};

// The state with the group stack: what a line start, a pending break and the end of a line
// keep.
struct HctMTextCursorState {
  HctMTextState text;
  HctMTextState groups[kHctMTextGroupDepth];
  int32_t depth;
  HctMTextParagraphFormat paragraph;
};

// The parts of a glyph's matrices that stay the same from pen to pen: rows 0-2 (slant and
// scale) of the glyph matrix, of its product with the pass's frame and of the per-view
// products. A product's row depends only on the same row of its left factor, so a glyph at
// another pen needs only row 3 of each, computed as the full product computes it.
struct HctMTextGlyphMaps {
  bool valid;              // local holds the rows for key
  bool viewsValid;         // world and views hold the rows for local
  bool viewsPlaced;        // the pass's per-view matrices hold the rows 0-2 of views (nothing
                           // else has written them since the glyph before)
  double key[3];           // slant, width scale, height scale
  HctMatrix local;         // glyph units to block coordinates at pen (0, 0)
  HctMatrix placed;        // local at the pen of the glyph placed last
  HctMatrix world;         // local x the frame
  HctMatrix* views;        // recordCount: world x each view's matrix
};

// How a measured line ended.
struct HctMTextLineEnd {
  HctTextBox box;
  double maxHeight;
  const char* drawStop;      // the drawing run stops before this position
  HctMTextCursorState next;  // where the next line starts
  std::vector<double> tabBacks;  // for each tab of the line to a stop of another kind than
                                 // left, in order: how far before the stop its text starts
};

// One font a measuring looked up for a font command: the name and kinds it asked for and
// the font it got (null: none).
struct HctMTextFontLookup {
  std::string name;
  uint8_t kinds;
  HctFont* font;
};

// What the measuring pass found for one line: the drawing pass takes it instead of
// measuring again when it reaches the line in the same state, after looking up again the
// fonts measuring it looked up (lookups [lookupStart, lookupEnd) of the kept lines), where
// each gives the font it gave then. (The kind code the pass reads the leading blanks with
// may differ: a measured line can end past a font command the drawn one stops before. No
// code read as a blank depends on it.)
struct HctMTextKeptLine {
  bool more;          // false: the text had ended
  const char* start;  // the cursor past the leading blanks
  uint32_t lookupStart, lookupEnd;
  HctMTextLineEnd end;
};

// Lines kept beyond this many are measured again.
inline constexpr size_t kHctMTextKeptLinesMax = 2048;

// What the measuring pass of one MText keeps for its drawing pass: the lines in the order
// it measured them (their cursors point into the text both passes read).
struct HctMTextKept {
  bool started = false;       // the measuring pass reached its lines (first is set)
  HctMTextCursorState first;  // the state the measuring pass started from
  bool vertical = false;      // its lines are columns (set with first)
  std::deque<HctMTextKeptLine> lines;  // grows without moving what it holds
  std::vector<HctMTextFontLookup> lookups;  // of all lines, in the order they were made
  // Fonts looked up again for a measuring to come: it takes them, in order, instead of
  // looking the first fonts it needs up once more.
  std::vector<HctFont*> fed;
};

// What measuring one glyph gave, for a glyph code read from one definition with one
// formatting: the pen after it (glyph units) and the box it added with the glyph matrix's
// row 3 zero. Taking it back at another pen (row 3 t, never -0 as hctMTextGlyphMatrix makes
// it) gives what stroking gives, bit for bit: each box coordinate the stroke widens by is
// s + 1 x t for an s of the glyph alone (s + 0 with row 3 zero, the same but for -0 becoming
// +0), and adding t keeps the order of values (a NaN is passed over by the widening either
// way), so the box of the s + t is the corners of the box of the s plus t; and no s + t is
// -0, so where values tie the bits do too.
struct HctMTextGlyphKey {
  uint32_t code;
  uint8_t options;
  uint8_t lineFlags;
  const HctFont* font;
  const HctFont* bigFont;
  const HctFont* glyphFont;
  uint64_t glyphStart;  // the glyph font's read position on the definition (shape fonts)
  double maps[3];       // slant, width scale, height scale (as HctMTextGlyphMaps::key)
};
struct HctMTextGlyphMeasure {
  HctMTextGlyphKey key;
  double penX, penY;
  bool widens;               // the glyph widened the box
  double low[2], high[2];    // the box it added (x, y) with row 3 zero
  uint64_t glyphEnd;         // the read position the stroke left (shape fonts)
  int16_t penDown;           // the stroker's pen state it left
  uint64_t hullSeen;         // the measures' epoch its hull was last found kept in (TrueType)
};

// The glyph measures of one MText, in slots looked into by code and font (a slot holds
// the last glyph that fell into it); a slot is read only once its bit in used is set. The
// epoch moves on with everything done between glyphs taken from the slots that could change
// the kept hulls or the fonts' requests (a glyph stroked or its hull asked for, a font looked
// up, a pass begun): a TrueType glyph whose hull was found kept in this epoch still has it.
inline constexpr size_t kHctMTextGlyphMeasureSlots = 256;
struct HctMTextGlyphMeasures {
  std::array<uint64_t, kHctMTextGlyphMeasureSlots / 64> used{};
  uint64_t epoch = 1;
  std::array<HctMTextGlyphMeasure, kHctMTextGlyphMeasureSlots> slots;
};

// One pass over an MText.
struct HctMTextPass {
  HctDrawing* drawing;
  const HctMTextData* data;
  HctMatrix frame;      // block coordinates to world
  HctViewState* view;
  HctMatrix* matrices;  // recordCount per-view matrices of the glyph being drawn
  HctMTextGlyphMaps maps;
  int32_t recordCount;  // 0 in a pass that sizes its glyphs: it makes no per-view matrices
  int32_t pass;  // 0 measuring, 1 drawing
  int16_t colourByLayer, colourByBlock;
  double width;  // reference width (1e300: no wrapping)
  bool vertical;
  uint8_t kindCode;
  bool skipLineFeeds;  // the line-feed rule of the text (hctSkipLineFeeds through the pass)
  std::vector<HctMTextFontLookup>* lookupLog;  // or null: where measuring notes the fonts it looks up
  std::vector<HctFont*> fed;  // fonts the font commands take before any is looked up
  size_t fedTaken;            // of fed
  HctMTextGlyphMeasures* glyphMeasures;  // or null: every glyph measured is stroked
  bool askHulls;  // drawing without a measuring pass before it: each TrueType glyph's hull is
                  // asked for (through the kept hulls) before the glyph is drawn, as measuring
                  // it would have
  HctMTextSizing* sizing;  // or null: a drawing pass that sizes what it would draw into it
                           // (detail/measured_mtext_skip.h) instead of drawing it
  const char* tabStopsRead;  // the stops of a paragraph format that tabStops holds read
  std::vector<HctMTextTabStop> tabStops;  // those a tab can go to (block coordinates), rising
};

// Where a line run draws and what it learns.
struct HctMTextRun {
  bool draw;                // glyphs go to the device
  double penU, penV;        // block coordinates of the pen
  double startU;            // where the pen started the line
  double lineHeight;        // for the alignment code
  HctTextBox box;           // everything measured (advances included), block coordinates
  double maxHeight, minHeight;
  double visibleMaxX;       // the box's right edge after the last visible character
  const std::vector<double>* tabBacks;  // drawing: the line end's (or null: none)
  size_t tabsTaken;                     // of tabBacks
  bool tabbed;                          // a tab was met on the line
  const char* cut;  // measuring a line again: the break it was cut at (null: not yet known)
};

// True when a and b are the same state: every field of the text state and the paragraph
// format alike bit for bit, the same depth and the same groups below it (the entries above it
// are never read).
bool hctSameMTextCursorState(const HctMTextCursorState& a, const HctMTextCursorState& b);
// Copies the text state, the paragraph format, the depth and the groups below it; the
// entries above it are left.
void hctCopyMTextCursorState(const HctMTextCursorState& from, HctMTextCursorState* to);

// Empties a text box (minimum 1e300, maximum -1e300).
void hctTextBoxReset(HctTextBox* box);
inline bool hctTextBoxEmpty(const HctTextBox& box) { return box.min.x == 1e300; }
// a's x range becomes the union and its maximum y grows by b's height.
void hctTextBoxAppendBelow(HctTextBox* a, const HctTextBox& b);

// The x offset of a line by attachment: 1, 4, 7 -minimum x; 2, 5, 8 -width / 2; 3, 6, 9
// -width; other values leave *offset.
void hctMTextAlignOffset(uint8_t attachment, const HctTextBox& lineBox, double* offset);

// The vertical offset of the alignment code for a line of lineHeight.
void hctApplyMTextAlignCode(HctMTextState* state, double lineHeight);

// The font's reference height for the state's fonts: the big font's height unless there is
// none or the main font is TrueType, else the main font's above value; never 0.
double hctMTextFontUnits(const HctMTextState& state);

// Glyph units to block coordinates at origin with the state's slant and scale: what
// hctTextLineMatrix gives on the identity, with no turn, bit for bit; the rows that do not
// depend on the origin are kept in the pass's maps.
HctMatrix hctMTextGlyphMatrix(HctMTextPass* pass, const HctMTextState& state, const HctPoint3d& origin);
// Fills the pass's per-view matrices for a glyph placed by local (from hctMTextGlyphMatrix of
// the same pass): local x the frame x each view's matrix, as hctMatrixMultiply gives them.
void hctMTextViewMatrices(HctMTextPass* pass, const HctMatrix& local);
// hctMTextViewMatrices for the glyph the pass placed last; where the per-view matrices still
// hold the rows that stay the same (maps.viewsPlaced), only their row 3 is made.
void hctMTextPlacedViewMatrices(HctMTextPass* pass);
// Moves the pass's glyph measures (if any) on to a new epoch: called before anything that
// could change the kept hulls or a font's request.
inline void hctMTextMeasuresMoveOn(HctMTextPass* pass) {
  if (pass->glyphMeasures != nullptr) ++pass->glyphMeasures->epoch;
}
// Measures (into run->box) and, with run->draw, draws code at the run's pen with the state's
// formatting; the pen then advances by the glyph and the tracking. Characters no font holds
// are passed over. Measuring horizontal text takes what the pass's glyph measures hold for
// the glyph where that is what stroking it gives, and keeps what stroking gave.
void hctMTextGlyph(HctMTextPass* pass, HctMTextRun* run, const HctMTextState& state, uint32_t code, uint8_t options);

// Lays out the stacked fraction whose text follows the state's cursor (just past "\S"),
// measured into run->box and drawn with run->draw; the cursor moves past it.
void hctMTextStack(HctMTextPass* pass, HctMTextRun* run, HctMTextState* state);

// One pass over an MText (data's extents height places the pen by attachment; vertical text
// places each column by its own length): pass 0 measures, pass 1 draws as well. width is the
// reference width (1e300: no wrapping); *extentsWidth and *extentsHeight receive the block's
// size (vertical text: one column's width and the longest column's length). 1; 0 when the matrix work area
// cannot be allocated (error 260, fatal-error procedure told 2).
int32_t hctDrawMTextPass(HctDrawing* drawing, HctMTextData* data, const HctMatrix& frame, int16_t colour,
                         int16_t colourByLayer, int16_t colourByBlock, int32_t pass, double width,
                         double* extentsWidth, double* extentsHeight);

// Background flag bits of HctMTextData: a filled box behind the text, in the paper's colour.
inline constexpr uint8_t kHctMTextBackgroundFill = 1;
inline constexpr uint8_t kHctMTextBackgroundPaper = 2;

// Fills the box behind the MText's lines (or columns) where its data asks for one: the block
// of left to right and top down by height (the text height where that is 0) in block
// coordinates, widened on every side by (backgroundScale - 1) x the text height (the
// negative scales -1.1 and -1.25 name a box 1.1 or 1.25 so widened and 1.8 text heights
// wider to the left, -2.2 and -2.5 one raised 0.8 at the top), in the paper's colour (flag
// bit 1, or no colour given), else in its colour, "256" the layer's and "0" the block's.
// The colour selected is left selected.
void hctDrawMTextBackground(HctMTextPass* pass, double left, double right, double top, double height);

// Reads the background that a file older than it keeps in an MText's extended data into
// mtext: the "ACAD" application's block from the text "ACAD_MTEXT_BBRT" to
// "ACAD_MTEXT_BERT" (or the next application's marker), pairs of a 1070 item naming the
// setting and its value: 91 the flags (the fill and paper bits), 46 the border scale, 64 the
// 32-bit colour word (its index, hctColourIndexOfWord); a setting it leaves out takes its
// default (no fill, no colour, scale 1.5). Other pairs are passed over; a damaged block
// applies what it read. False (mtext unchanged) without such a block.
bool hctReadMTextBackgroundXdata(HctDrawing* drawing, HctBlob* xdata, HctMTextData* mtext);

// A file older than columns keeps each static column after an MText's first as an MTEXT
// entity of its own, listed by handle (1005 items) in the "ACAD" block from the text
// "ACAD_MTEXT_COLUMNS_BEGIN" to "ACAD_MTEXT_COLUMNS_END" of the MText's extended data; the
// MText alone keeps the background. Noting an MText drawn notes its background for the
// column entities its extended data list, the first note of each column kept (a block's
// MText drawn by each of its inserts notes the same columns again); taking it gives a column
// entity that background (true) and leaves any other MText as it is (false). A drawing's walk
// draws an MText before the columns appended after it; a walk that follows a sort table notes
// the MTexts of its list ahead (hctNoteMTextColumnsAhead), so that a column it draws before
// its MText takes the background too. The notes are forgotten when a top-level walk begins.
void hctNoteMTextColumnBackgrounds(HctDrawing* drawing, HctBlob* xdata, const HctMTextData& mtext);
bool hctTakeMTextColumnBackground(const HctDrawing* drawing, const HctHandle& entity, HctMTextData* mtext);
void hctForgetMTextColumns();

// Notes the background of an MTEXT (header->type 28) with extended data for its column
// entities as drawing it would (hctMTextAsDrawn); any other entity is passed over.
void hctNoteMTextColumnsAhead(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data);

// The caps of what one keep of layouts holds (HctMTextLayoutScope): kept layouts past
// kHctMTextKeptLayoutsMax, or past kHctMTextKeptLayoutLinesMax lines in all, are not kept.
inline constexpr size_t kHctMTextKeptLayoutsMax = 1024;
inline constexpr size_t kHctMTextKeptLayoutLinesMax = 4096;
// The layouts kept in the open scope (0 without one).
size_t hctMTextKeptLayoutCount();

// hctDrawMText with the choice of how it measures: keepMeasures true (what hctDrawMText
// does) takes each line of the drawing pass from what the measuring pass kept where nothing
// it depends on differs, and measures glyphs through the MText's glyph measures (and keeps
// or takes a layout of an open HctMTextLayoutScope); false measures every line again before
// drawing it and strokes every glyph it measures.
int32_t hctDrawMTextLines(HctDrawing* drawing, const HctMTextData& mtext, const HctMatrix& entityMatrix,
                          int16_t colour, int16_t colourByLayer, int16_t colourByBlock, uint8_t codes,
                          bool keepMeasures);
