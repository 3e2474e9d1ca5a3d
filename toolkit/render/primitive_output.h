// The one way a straight 3D segment of the current entity reaches the device: the range of
// viewport records it shows in, the pattern sequence bookkeeping and the continuous path
// through hctDrawViewportSegment.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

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

// Draws p0-p1 (block coordinates) of the current entity in every viewport record of its
// range. blockMatrix places complex-linetype elements (may be null); transforms are the
// per-record matrices; linetype may be null for a plain segment; styleDrawing serves text
// styles of complex elements; wide may be null; a sequence number that differs from the
// last one restarts the pattern; fitLength (drawing units, 0: none) is the length the
// pattern is centred over. p0 and p1 are used as scratch and restored before returning.
void hctEmitPrimitive(HctDrawing* drawing, HctPoint3d& p0, HctPoint3d& p1,
                      const HctMatrix* blockMatrix, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                      const HctWideSegment* wide, int32_t sequence, double fitLength);

// Raises the view's pattern sequence counter and returns the new number (1 without a view).
int32_t hctNextPatternSequence(HctDrawing* drawing);
