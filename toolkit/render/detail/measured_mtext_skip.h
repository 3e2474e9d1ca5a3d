// A measuring pass leaves out the drawing of an MText that would widen the gathered bounds by
// nothing: its drawing pass is first run so that it only sizes what it would draw (each
// glyph's kept hull placed as the drawing places it), and where all of it, padded far beyond
// any rounding of its points, lies inside the bounds gathered so far, the drawing is left
// out. The bounds only grow, so the frame comes out the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/text/glyph_stroker.h"

struct HctDrawing;

// What a sizing drawing pass found: the box of every glyph hull point it would fill (block
// coordinates), the fills it would count for the tick procedure and the colours it would
// select, in order (in a process-wide list hctBeginMTextSizing empties: one MText is sized at
// a time); and what it sizes against: the gathered bounds and the matrix from block
// coordinates to the device. unsure: it met something that would widen the bounds or that it
// cannot size without drawing (the drawing is then not left out).
struct HctMTextSizing {
  bool unsure = false;
  HctMeasuredBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  uint64_t fills = 0;
  std::vector<int16_t>* colours = nullptr;
  const HctViewState* bounds = nullptr;
  HctMatrix device{};
};

// Whether the drawing of an MText placed by frame (block coordinates to world) in the
// measuring pass in progress may be sized instead: the skip is on, hctMeasuredDrawUnseen
// holds, the current entity goes to record 0 alone and the bounds are gathered there, and no
// text frame is asked for. Where it may, *sizing is set to size against those bounds through
// frame and record 0's matrix. Either way its colours are the process-wide list, emptied.
bool hctBeginMTextSizing(HctDrawing* drawing, const HctMatrix& frame, HctMTextSizing* sizing);

// For the life of the scope (one line of a drawing pass, opened inside its text's draw scope:
// its glyph procedures draw without advance boxes), with sizing not null, the glyph
// procedures installed size what the line would draw into it instead of drawing it: a
// TrueType glyph drawn at its font's own scale whose hull is kept widens the box by its hull's
// box placed at the pen through the glyph's matrix to block coordinates (the box matrix the
// stroker hands on) and counts one fill where the hull is filled, of three points or more, all
// finite (a glyph without hull points counts nothing), and moves the pen by its advance. Every
// other glyph drawn, every stroke (over- and underlines among them) and every arc leaves the
// sizing unsure. A glyph measured goes through the procedures that were installed. The
// procedures before it are put back at its end. (The drawing pass makes no device matrices
// for glyphs while it sizes.)
class HctMTextSizingScope {
 public:
  // Inline: a line drawn without sizing opens one too.
  explicit HctMTextSizingScope(HctMTextSizing* sizing) : saved_(nullptr), savedProcs_{}, installed_(sizing != nullptr) {
    if (installed_) install(sizing);
  }
  ~HctMTextSizingScope() {
    if (installed_) uninstall();
  }
  HctMTextSizingScope(const HctMTextSizingScope&) = delete;
  HctMTextSizingScope& operator=(const HctMTextSizingScope&) = delete;

 private:
  void install(HctMTextSizing* sizing);
  void uninstall();
  HctMTextSizing* saved_;
  HctGlyphProcs savedProcs_;
  bool installed_;
};

// Whether a box in block coordinates through the sizing's device matrix lies inside its
// bounds as hctMeasuredBoxInside tells.
bool hctMTextBoxInside(const HctMTextSizing& sizing, const HctMeasuredBox& box);

// Whether what the sizing found so far leaves the bounds as they are: it is not unsure, and
// its box (an empty box widens nothing) through its device matrix lies inside its bounds as
// hctMeasuredBoxInside tells; where not, the sizing becomes unsure.
bool hctMTextSizedInside(HctMTextSizing* sizing);

// Whether the sized drawing would leave the gathered bounds as they are (hctMTextSizedInside).
// Where it says true, it counts the fills for the tick procedure and the MText among those it
// said true of; the caller selects the colours.
bool hctMeasuredMTextAddsNothing(HctDrawing* drawing, HctMTextSizing* sizing);

// Whether hctBeginMTextSizing may say true (on at start; off, every MText is drawn).
void hctUseMeasuredMTextSkip(bool on);
// How many MTexts hctMeasuredMTextAddsNothing said true of since the process began.
uint64_t hctMeasuredMTextsSkipped();
