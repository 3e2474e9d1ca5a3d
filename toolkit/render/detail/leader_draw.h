// Leaders with their arrowheads, hook lines and underlines.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctWalk;

// Arrowhead shapes (hctArrowNameToIndex).
enum HctArrowShape : int16_t {
  kHctArrowClosedFilled = 0,
  kHctArrowClosed = 1,
  kHctArrowOpen = 2,
  kHctArrowDot = 3,
  kHctArrowOrigin = 4,
  kHctArrowOpen90 = 5,
  kHctArrowNone = 6,
  kHctArrowOblique = 7,
  kHctArrowUserBlock = 8,
};

// Chords of the dot and origin circles when the arc segment setting is 0.
inline constexpr int32_t kHctArrowCircleChords = 30;

// Where a built-in arrowhead lies: L = 2a the arrow size, u the unit direction from the tip
// P to the next point, w = unit(normal x u). Shapes 0, 1, 2: base P + L u, wings base +-
// L/6 w; shape 5: base P + L u 2.777777/3, wings base +- L w 2.777777/6; shape 7: wings
// P +- L/2 (u + w), no base; shapes 3, 4: the circle of radius L/2 about P, base P + L/2 u.
struct HctArrowGeometry {
  int16_t shape;
  bool drawn;     // false for "_NONE", another name, a short segment or bad values
  bool hasBase;
  HctPoint3d tip, base, wing1, wing2;
  HctPoint3d u, w;
};

// Computes the arrowhead of shape (0..8) at tip toward next with half size a in the plane
// of normal. Not drawn when the shape is 6 or 8, |next - tip| < 4a, the two points
// coincide, or a value is not finite.
HctArrowGeometry hctBuiltinArrowGeometry(const HctPoint3d& tip, const HctPoint3d& next,
                                         const HctPoint3d& normal, double a, int16_t shape);

// Draws a built-in arrowhead for the walk's entity in the continuous linetype (each stroke
// its own pattern sequence): the outline of shapes 0, 1, 2, 5, 7 (shape 0 also filled),
// the circle of 3 and 4 in 4 x the arc segment setting chords (shape 3 filled as a dot).
// The tip moves to the base when move is set or the shape is 0, 1, 3 or 4, provided the
// arrowhead was drawn and has a base.
void hctDrawBuiltinArrowhead(HctWalk* walk, HctPoint3d* tip, const HctPoint3d& next,
                             const HctMatrix* matrices, int16_t shape, double a, bool move);

// Draws the leader arrowhead of the walk's entity named by the block handle: "_NONE" and a
// segment shorter than 4a draw nothing; an empty name (null handle, unreadable block) or a
// block missing from the table the built-in shape; else the block, inserted at the tip
// turned along next -> tip and scaled by 2a, through the walk's dispatcher one block level
// deeper (its depth and recursion guards apply). The tip moves a toward next when move is
// set or the name is none of "_NONE", "_OBLIQUE", "_ARCHTICK", "_DOTSMALL", "_INTEGRAL".
// colour is made current again afterwards. 1; 0 when the block's walk failed for memory.
int32_t hctDrawLeaderArrowhead(HctWalk* walk, HctPoint3d* tip, const HctPoint3d& next,
                               const HctMatrix* matrices, const HctHandle& block, double a,
                               int16_t colour, bool move);

// LEADER: dimension-style colour and sizes (with "DSTYLE" overrides), arrowhead, straight
// path with its hook point or a fitted spline path, underline, and the frame request for
// an MTEXT annotation with a negative gap. Point counts are checked against the blob; a
// damaged leader draws its sound points. 1; 0 with error 28 (fatal-error procedure 2) when
// the per-viewport matrices cannot be allocated, or when a block arrowhead's walk failed.
int32_t hctDrawLeader(HctWalk* walk);
