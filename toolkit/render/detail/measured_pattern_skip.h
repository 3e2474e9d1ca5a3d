// A measuring pass takes a pattern piece of a hatch that would widen the gathered bounds by
// nothing for what drawing it would do there: the tick it counts (through a linetype with
// dashes, the ticks and the pattern state its dash walk leaves), without placing its ends or
// its dashes' on the device. The pieces are laid as ever (and kept for the page drawn after the pass);
// only those inside the box the bounds were found to hold skip their segment. The bounds
// only grow, so the frame comes out the same.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/render/detail/segment_output.h"

struct HctHatchLoop;
struct HctWalk;

// The pieces of one patterned hatch in the measuring pass in progress that may skip their
// segment: those whose both ends lie in box (in the hatch's coordinates).
struct HctMeasuredPieces {
  HctEndsMeasure measure;
  HctMeasuredBox box;   // the loops' box and a reach around it of 1e-10 of its size and coordinates
  HctWalk* dashedWalk;  // the walk, where its linetype has dashes (each piece walks them); else null
  bool dashesMark;      // with dashedWalk: hctLinetypeMarksElements of its linetype
  double z;             // the hatch's elevation
};

// Whether the pieces of the walk's current HATCH, laid across loops whose hctHatchLoopsBox is
// loopsBox at elevation z, may be taken by hctMeasuredPieceAddsNothing, with *pieces set where
// they may. True only where hctMeasuredDrawUnseen holds, the walk draws its segments to
// record 0 alone, the pass measures them by their ends (hctBeginEndsMeasure) in the world as
// they are (not extruded), bounds are gathered, z moves no device point and the loops' box
// with its reach, through record 0's transform and padded far beyond any rounding of its
// points (hctMeasuredBoxInside), lies inside the bounds.
bool hctBeginMeasuredPieces(HctWalk* walk, const HctMeasuredBox& loopsBox, double z, HctMeasuredPieces* pieces);

// Whether the piece from-to (at the elevation hctBeginMeasuredPieces was given) lies in the
// box of pieces, both ends; where it does, it counts what its segment would count
// (hctMeasureSegmentsWithin of one; through a linetype with dashes, the pattern walk of
// hctEmitPrimitiveWithin, every dash lying between the piece's ends) and the piece among those
// taken, and hctWalkSegment of it is to be left out.
bool hctMeasuredPieceAddsNothing(const HctMeasuredPieces& pieces, const HctPoint2d& from, const HctPoint2d& to);

// Whether hctBeginMeasuredPieces may say true (on at start; off, every piece is drawn).
void hctUseMeasuredPatternSkip(bool on);
// How many pieces hctMeasuredPieceAddsNothing took since the process began.
uint64_t hctMeasuredPiecesSkipped();
