// The one way a straight 3D segment of the current entity reaches the device: the range of
// viewport records it shows in, whether its linetype applies, the pattern sequence
// bookkeeping, the dash pattern walk (shared by all records or per record with PSLTSCALE)
// and the continuous path through hctDrawViewportSegment.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/table_records.h"

struct HctDrawing;
struct HctEndsMeasure;
struct HctSlotDraw;
struct HctEntityHeader;
struct HctLinetypeRecord;
struct HctViewState;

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
  uint64_t resetSlots;     // bit k: slot k holds its reset state (no pattern or wide piece used it since)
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

// hctEmitPrimitive of thin segment p0-p1 without a fit length, drawn with transforms whose
// record 0 is the one of a run hctBeginEndsMeasure took, where every point of the segment,
// rounded as a dash of it is placed, lies inside the bounds the run widens, for a current
// entity drawn in record 0 alone (hctMeasuredInRecordZeroAlone; the caller vouches for
// both): the same pattern walk and bookkeeping, each piece counted by
// hctMeasureSegmentsWithin of one instead of placed on the device (they would widen the
// bounds by nothing). linetypeMarks is hctLinetypeMarksElements of linetype.
void hctEmitPrimitiveWithin(const HctEndsMeasure& measure, HctPoint3d& p0, HctPoint3d& p1,
                            const HctMatrix* blockMatrix, const HctMatrix* transforms,
                            HctLinetypeRecord* linetype, HctDrawing* styleDrawing, int32_t sequence,
                            bool linetypeMarks);

// Whether a walk of the linetype draws shapes or texts at its elements' ends.
bool hctLinetypeMarksElements(const HctLinetypeRecord* linetype);

// hctEmitPrimitive without a wide segment for the count - 1 segments points[k]-points[k + 1]
// in a row, with the same sequence and fit length: the same output, the per-segment steps
// taken once where the linetype applies to none of them.
void hctEmitPointRun(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                     const HctMatrix* blockMatrix, const HctMatrix* transforms,
                     HctLinetypeRecord* linetype, HctDrawing* styleDrawing, int32_t sequence,
                     double fitLength);

// Whether hctEmitPrimitive hands every thin segment of the current entity drawn with
// linetype and transforms to hctMeasureSegmentEnds in record 0 alone: a linetype that
// applies to no segment, record 0 drawn and the entity's whole range, and a run
// hctBeginEndsMeasure takes (filled into *measure).
bool hctBeginThinMeasure(HctDrawing* drawing, const HctMatrix* transforms,
                         const HctLinetypeRecord* linetype, HctEndsMeasure* measure);

// hctEmitPrimitive of thin segment p0-p1 with sequence in a run hctBeginThinMeasure took,
// while nothing it looked up has changed: the same pattern bookkeeping and measure.
void hctEmitThinMeasured(const HctEndsMeasure& measure, const HctPoint3d& p0, const HctPoint3d& p1,
                         int32_t sequence);

// Whether hctEmitPrimitive hands every thin segment of the current entity drawn with
// linetype and transforms to hctDrawViewportSegment in one record alone: a linetype that
// applies to no segment, one record of the entity's range drawn, and a run
// hctBeginSlotDraw takes for it (filled into *draw).
bool hctBeginThinDraw(HctDrawing* drawing, const HctMatrix* transforms,
                      const HctLinetypeRecord* linetype, HctSlotDraw* draw);

// hctEmitPrimitive of thin segment p0-p1 with sequence in a run hctBeginThinDraw took, while
// nothing it looked up has changed: the same pattern bookkeeping and output.
void hctEmitThinDrawn(const HctSlotDraw& draw, const HctPoint3d& p0, const HctPoint3d& p1, int32_t sequence);

// hctEmitThinMeasured of the count - 1 segments points[k]-points[k + 1] in a row, each
// point projected once.
void hctEmitThinMeasuredRun(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count,
                            int32_t sequence);

// hctEmitThinMeasuredRun of count segments in a row whose ends hctCircleWithinBounds and
// hctPointsWithinBounds vouched for, the last of them starting at lastStart.
void hctEmitThinMeasuredWithin(const HctEndsMeasure& measure, const HctPoint3d& lastStart, int32_t count,
                               int32_t sequence);

// What hctEmitPrimitive leaves of count thin segments of drawing (whose view is view) in a row
// with sequence, the last of them starting at lastStart, where hctBeginEndsMeasure takes the
// current entity's segments, each segment goes to the same records (records of them, 0 or
// more), its ends finite on each record's device, and no record gathers bounds: the pattern
// state noted as there (with no record too), and each segment's tick counted once in every
// record.
void hctEmitThinCountedInRecords(HctDrawing* drawing, HctViewState* view, const HctPoint3d& lastStart, int32_t count,
                                 int32_t records, int32_t sequence);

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

// --- The rules by which the walk lays a pattern along a segment or draws it continuous ----
// The walk takes them for its own decisions; the chords of a wide polyline arc ask them to
// bound the pieces the arc walks.

// Pieces one walk of a segment (one record, or every record when shared) may take. A walk
// that would need more is not walked: the segment is drawn continuous, as it looks at that
// scale. A 10,000-unit device shows fewer pieces than this on any one segment.
inline constexpr int kHctMostPatternPieces = 1 << 16;

// The viewport records the current entity's segments are drawn in (paper space records for
// a paper space entity), clamped to the pattern slots.
void hctPrimitiveRecords(const HctViewState* view, const HctEntityHeader* entity, int32_t* first,
                         int32_t* last);

// Whether one pattern state, measured in record 0, serves every record from first: PSLTSCALE
// off, or a range that starts at record 0.
bool hctPatternShared(const HctDrawing* drawing, int32_t first);

// S: device units per pattern unit (LTSCALE, record 0's scale, the entity's linetype scale).
double hctPatternScale(const HctDrawing* drawing, const HctViewState* view,
                       const HctEntityHeader* entity);

// The view's minimum dash in pattern units, 0: none.
double hctMinimumDash(const HctViewState* view);

// Whether linetype's pattern applies to the segment p0-p1 at scale S: not for none, the first
// linetype, a pattern too short to walk or a dash followed by a zero element; not for a
// segment 1000 patterns long or longer unless the linetype carries text.
bool hctLinetypeApplies(const HctViewState* view, const HctLinetypeRecord* linetype,
                        const HctPoint3d& p0, const HctPoint3d& p1, double scale);

// The device length of one pattern as the walk lays its elements, none shorter than
// minimumDash (pattern units).
double hctWalkedPatternLength(const HctLinetypeRecord* linetype, double minimumDash,
                              double scale);

// Whether the walked pattern shows on the view's device: its average element (any for a dot
// and a gap) and its whole length. The average is taken from the stored pattern length, or
// from the elements when they add up to less (a damaged record), so tiny elements are never
// walked by the million. No elements never show.
bool hctPatternShows(const HctViewState* view, const HctLinetypeRecord* linetype,
                     double minimumDash, double scale);

// The pieces the walk takes over the given number of patterns: one per element, dots
// included.
double hctPatternPieces(const HctLinetypeRecord* linetype, double patterns);

// The device margin (record matrix m) around a segment within which its pieces may show:
// two units, and the greater width of a wide segment (wide may be null).
double hctPieceMargin(const HctMatrix& m, const HctWideSegment* wide);

// Puts every record's pattern state back to the start of a pattern (the dispatcher calls
// it before circles, arcs and polylines).
void hctResetDashStates();
