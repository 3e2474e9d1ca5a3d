// Wide pieces of polyline segments: their corners, the held piece of each viewport record
// that waits to be joined to the next with a mitre, and the 2D line geometry of the joins.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/primitive_output.h"

struct HctDrawing;

// Corners of one wide piece p0-p1 with widths w0, w1 (drawing units) and mitre angles a0, a1
// (kHctNoMitre: square to the piece): start left, start right at p0, end left, end right
// at p1, each with the z of its end point. Offsets are taken in the x-y plane.
void hctWidePieceCorners(const HctPoint3d& p0, const HctPoint3d& p1, double w0, double w1,
                         double a0, double a1, HctPoint3d* startCorners,
                         HctPoint3d* endCorners);

// Fills a wide piece in every drawn record of the range (shared) or in record slot alone.
void hctFillWidePiece(HctDrawing* drawing, const HctWidePiece& piece, const HctMatrix* transforms,
                      int32_t slot);

// Fills the held wide piece of record slot (its end corners exchanged when its long edges
// cross) and clears it. Nothing when none is held or slot is outside 0..48.
void hctFlushWidePiece(HctDrawing* drawing, const HctMatrix* transforms, int32_t slot);

// hctFlushWidePiece for every record.
void hctFlushWidePieces(HctDrawing* drawing, const HctMatrix* transforms);

// Forgets every held wide piece without drawing it.
void hctClearHeldWidePieces();

// The crossing of the infinite lines a0-a1 and b0-b1 in x and y (z of a1) into out; false
// when they are parallel or the crossing is not finite.
bool hctLinesIntersect2d(const HctPoint3d& a0, const HctPoint3d& a1, const HctPoint3d& b0,
                         const HctPoint3d& b1, HctPoint3d* out);

// True when the segments a0-a1 and b0-b1 cross properly in x and y.
bool hctSegmentsIntersect2d(const HctPoint3d& a0, const HctPoint3d& a1, const HctPoint3d& b0,
                            const HctPoint3d& b1);
