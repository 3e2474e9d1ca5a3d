// A measuring pass leaves out the drawing of an MText that would widen the gathered bounds by
// nothing: its drawing pass is first run so that it only sizes what it would draw (each
// glyph's kept hull placed as the drawing places it, each stroke's ends projected as the
// segment code projects them), and where in every record it is drawn to all of it lies inside
// the bounds gathered so far (the hulls padded far beyond any rounding of their points, the
// strokes' ends exactly), or lands finite on the device of a viewport record that gathers no
// bounds, the drawing is left out. The bounds only grow, so the frame comes out the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/text/glyph_stroker.h"

struct HctDrawing;

// A run of strokes a sized drawing would hand on one after another with one sequence: how
// many, the start of the last, and whether they are the chords of an arc (whose drawing takes
// a chain number for them) or strokes of their own (sequence 0).
struct HctMTextStrokeRun {
  uint64_t count;
  HctPoint3d lastStart;
  bool arc;
};

// One drawn viewport record an MText's drawing goes to, where that is not record 0 alone (no
// such record gathers bounds): the matrix from block coordinates to the device there (the
// MText's frame times the record's matrix) and its slot.
struct HctMTextSizedRecord {
  HctMatrix device;
  int32_t slot;
};

// What a sizing drawing pass found: the box of every glyph hull point it would fill (block
// coordinates), the fills it would count for the tick procedure and the colours it would
// select, in order; the device box of the ends of every stroke it would draw (glyph strokes,
// arcs' chords, over- and underlines, stack bars), projected as the segment code projects
// them, and its strokes as the runs the drawing hands them on in, in order; and what it sizes
// against: where the drawing goes to record 0 alone, its gathered bounds and matrix from block
// coordinates to the device (bounds, device), else every drawn record it goes to (records;
// none where it reaches none), and whether its strokes would go to the segment code as thin
// segments measured by their ends (thin: in record 0 alone hctBeginThinMeasure took them, into
// thinMeasure; elsewhere hctBeginEndsMeasure would take them). The colours, the runs and the
// records are process-wide lists hctBeginMTextSizing empties, and the glyph matrices its
// drawing pass makes another (hctMTextSizingMatrices): one MText is sized at a time.
// glyphStrokes: the pass makes the glyph matrices of the records' slots
// (hctMTextSizingSlots), so that strokes drawn through them may be sized. unsure: it met
// something that would widen the bounds or that it cannot size without drawing (the drawing is
// then not left out).
struct HctMTextSizing {
  bool unsure = false;
  bool glyphStrokes = false;
  HctMeasuredBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  uint64_t fills = 0;
  HctMeasuredSpan strokeEnds;
  std::vector<HctMTextStrokeRun>* runs = nullptr;
  std::vector<int16_t>* colours = nullptr;
  std::vector<HctMTextSizedRecord>* records = nullptr;
  std::vector<HctMatrix>* matrices = nullptr;
  const HctViewState* bounds = nullptr;
  HctMatrix device{};
  bool thin = false;
  HctEndsMeasure thinMeasure{};  // record 0 alone; points at device: the sizing is not copied
};

// Whether the drawing of an MText placed by frame (block coordinates to world) in the
// measuring pass in progress may be sized instead: the skip is on, hctMeasuredDrawUnseen
// holds, the current entity is drawn, no text frame is asked for, and where it goes to record
// 0 alone the bounds are gathered there. Where it may, *sizing is set to size against record
// 0's bounds through frame and its matrix where the entity's range (hctPrimitiveRecords) is
// record 0 drawn alone, else through frame and each drawn record's own matrix, and asked once
// whether its strokes would be measured thin. Either way its colours, runs and records are the
// process-wide lists, emptied.
bool hctBeginMTextSizing(HctDrawing* drawing, const HctMatrix& frame, HctMTextSizing* sizing);

// For the life of the scope (one line of a drawing pass, opened inside its text's draw scope:
// its glyph procedures draw without advance boxes), with sizing not null, the glyph
// procedures installed size what the line would draw into it instead of drawing it: a
// TrueType glyph drawn at its font's own scale whose hull is kept widens the box by its hull's
// box placed at the pen through the glyph's matrix to block coordinates (the box matrix the
// stroker hands on) and counts one fill where the hull is filled, of three points or more, all
// finite (a glyph without hull points counts nothing), and moves the pen by its advance. A
// stroke (a shape glyph's, an over- or underline) is sized through the first of the matrices
// it is drawn with (hctSizeMTextStroke) where the sizing has glyphStrokes and it has them;
// otherwise it leaves the sizing unsure, as does every other glyph drawn. An arc is taken as
// the chords the arc code makes (hctArcChords), noted as an arc's run: they widen the box it
// comes with where it is to be widened, and where the pen is down and it comes with matrices
// they are sized as strokes (the sizing unsure where it has no glyphStrokes); an arc with the
// pen up and no box, or not finite, draws nothing and is passed over. A glyph measured goes
// through the procedures that were installed. The procedures before it
// are put back at its end. (The drawing pass makes no device matrices for glyphs while it
// sizes, but those of the slots hctMTextSizingSlots counts where the sizing has glyphStrokes.)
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

// Sizes the stroke a-b the drawing would hand the segment code with transforms, a matrix for
// each slot up to the sizing's last record's (null: a and b are block coordinates, drawn
// through the device matrix of record 0 alone or of each record): its ends' device points
// widen the sizing's stroke ends where it sizes against record 0's bounds, and it is counted in
// the last run (a new one where that is an arc's) with a noted as the run's last start; ends
// not finite, or not on a record's device, or strokes not measured thin (the sizing's thin),
// leave the sizing unsure.
void hctSizeMTextStroke(HctMTextSizing* sizing, const HctPoint3d& a, const HctPoint3d& b,
                        const HctMatrix* transforms);

// How many slots of glyph matrices the sizing's strokes are drawn through: up to its last
// record's (1 where it has none: its strokes still come with matrices).
int32_t hctMTextSizingSlots(const HctMTextSizing& sizing);

// Room for the glyph matrices of slots records and the rows of theirs that stay the same (2 x
// slots, and 2 at least) in the sizing's process-wide list, which only grows; not null.
// (Inline: every sized MText asks it.)
inline HctMatrix* hctMTextSizingMatrices(HctMTextSizing* sizing, int32_t slots) {
  std::vector<HctMatrix>& matrices = *sizing->matrices;
  const size_t needed = slots > 1 ? 2 * static_cast<size_t>(slots) : 2;
  if (matrices.size() < needed) matrices.resize(needed);
  return matrices.data();
}

// How far from the device's origin a sized box may reach, in each coordinate, in a record that
// gathers no bounds: far below the largest double, so that the rounding of any other way of
// placing and projecting its points leaves them finite.
inline constexpr double kHctMeasuredFiniteReach = 1e300;

// Whether a box in block coordinates is sure to change nothing: through the sizing's matrix it
// lies inside record 0's bounds as hctMeasuredBoxInside tells, or, through each of the
// sizing's records' matrices, inside the reach of kHctMeasuredFiniteReach (every point of it
// then lands on the device finite, whatever the rounding).
bool hctMTextBoxInside(const HctMTextSizing& sizing, const HctMeasuredBox& box);

// Whether what the sizing found so far leaves the bounds as they are: it is not unsure, its
// box (an empty box widens nothing) changes nothing (hctMTextBoxInside), and its stroke ends
// lie inside the bounds or on their edge (widening the bounds by such a point changes
// nothing); where not, the sizing becomes unsure.
bool hctMTextSizedInside(HctMTextSizing* sizing);

// Whether the sized drawing would leave the gathered bounds as they are (hctMTextSizedInside)
// and, where it found strokes, whether the drawing would hand them to the segment code as
// thin segments measured by their ends (the sizing's thin). Where it says true, it counts the
// fills for the tick procedure, the strokes run by run as their drawing would count them and
// note the pattern state (in record 0 alone hctEmitThinMeasuredWithin, elsewhere
// hctEmitThinCountedInRecords of the sizing's records), each arc's run taking its chain number
// in its turn, and the MText among those it said true of; the caller selects the colours.
bool hctMeasuredMTextAddsNothing(HctDrawing* drawing, HctMTextSizing* sizing);

// Whether hctBeginMTextSizing may say true (on at start; off, every MText is drawn).
void hctUseMeasuredMTextSkip(bool on);
// How many MTexts hctMeasuredMTextAddsNothing said true of since the process began.
uint64_t hctMeasuredMTextsSkipped();
