// The one way a straight 3D segment of the current entity reaches the device: the range of
// viewport records it shows in, whether its linetype applies, the pattern sequence
// bookkeeping, the dash pattern walk (shared by all records or per record with PSLTSCALE)
// and the continuous path through hctDrawViewportSegment.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/table_records.h"

struct HctDrawing;
struct HctLinetypeRecord;

// Widths and mitre angles of one wide polyline piece (drawing units, radians).
struct HctWideSegment {
  double startWidth;
  double endWidth;
  double startAngle;  // kHctNoMitre: the piece ends square to the segment
  double endAngle;
};

// Mitre angle meaning "none".
inline constexpr double kHctNoMitre = -10000.0;

// Viewport records that keep their own pattern state (equals kHctMaxViewportRecords).
inline constexpr int kHctPatternSlots = 49;

// Where one viewport record stands in a linetype pattern.
struct HctDashState {
  double startDash;        // centred start dash left, pattern units; -1 when used up
  int32_t patternsLeft;    // whole patterns left; negative: never ends on a tail
  uint8_t startPending;    // the centred start dash is still to be drawn
  uint8_t needsInit;       // the state is set up at the next segment
  uint8_t firstWidePiece;  // the next wide piece is the first of its segment
  uint8_t dotsOnly;        // no whole pattern fits and the pattern has no dash
  int16_t element;         // current element index
  double carried;          // device units of the current element drawn by earlier segments
  uint8_t drawnMarks[kHctMaxDashes];  // complex elements drawn in this repetition
};

// A wide piece waiting for the next piece of its path (to be joined with a mitre).
// Corners in the SOLID order: start left, start right, end left, end right.
struct HctWidePiece {
  HctPoint3d start[2];
  HctPoint3d end[2];
  uint8_t held;    // 1 while the piece waits
  uint8_t shared;  // filled in every record of the range (else in its own record)
};

// The pattern walk's process-wide work: one state per viewport record, the pattern length
// of the current sequence and the held wide pieces.
struct HctPatternWork {
  HctDashState slots[kHctPatternSlots];
  double patternDevice;    // P: the pattern length in device units
  uint8_t restartPending;  // a new sequence met a segment whose linetype did not apply
  uint8_t slotsReset;      // every slot holds its reset state: no pattern or wide piece used one since
  HctPoint3d previousStart;  // start of the last primitive (wide joins)
  double previousEndWidth[kHctPatternSlots];
  HctWidePiece held[kHctPatternSlots];
};

// Draws p0-p1 (block coordinates) of the current entity in every viewport record of its
// range. blockMatrix places complex-linetype elements (may be null); transforms are the
// per-record matrices; linetype may be null for a plain segment; styleDrawing serves text
// styles of complex elements; wide may be null; a sequence number that differs from the
// last one restarts the pattern; fitLength (drawing units, 0: none) is the length the
// pattern is centred over. p0 and p1 are used as scratch and restored before returning.
// Nothing is drawn without a view, without transforms or for non-finite points. Wide
// pieces are filled as quadrilaterals (hctFillSolid); each is held until the next piece of
// its path so the two can be joined with a mitre.
void hctEmitPrimitive(HctDrawing* drawing, HctPoint3d& p0, HctPoint3d& p1,
                      const HctMatrix* blockMatrix, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                      const HctWideSegment* wide, int32_t sequence, double fitLength);

// hctEmitPrimitive without a wide segment for the count - 1 segments points[k]-points[k + 1]
// in a row, with the same sequence and fit length: the same output, the per-segment steps
// taken once where the linetype applies to none of them.
void hctEmitPointRun(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                     const HctMatrix* blockMatrix, const HctMatrix* transforms,
                     HctLinetypeRecord* linetype, HctDrawing* styleDrawing, int32_t sequence,
                     double fitLength);

// Raises the view's pattern sequence counter and returns the new number (1 without a view).
int32_t hctNextPatternSequence(HctDrawing* drawing);

// Inputs of one dash step in one viewport record.
struct HctDashStep {
  const HctLinetypeRecord* linetype;
  double scale;        // S: device units per pattern unit
  double minimumDash;  // pattern units, 0: none
  HctPoint3d unit;     // world displacement per device unit along the segment
  HctPoint3d end;      // the segment's end (the end of a piece that walks all that is left)
};

// One dash step (hctNextDashPiece): takes the next piece of the pattern in state from
// start, walking at most *remaining device units; writes the piece's end to *end. Returns
// the signed device length walked: positive draws, negative is a gap, 0 is a dot.
double hctNextDashPiece(HctDashState* state, const HctDashStep& step, double remaining,
                        const HctPoint3d& start, HctPoint3d* end);

// Puts every record's pattern state back to the start of a pattern (the dispatcher calls
// it before circles, arcs and polylines).
void hctResetDashStates();
