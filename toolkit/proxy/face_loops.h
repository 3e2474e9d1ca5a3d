// Planar decomposition of a face with holes or more than four vertices into pieces a
// polyface face record can hold: hole bridging, ear clipping and the tests they use.
// Loops are rings of nodes on one shared array of 2D points.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"

// One vertex of a loop's circular doubly linked ring.
struct HctFaceNode {
  HctFaceNode* next;
  HctFaceNode* prev;
  uint32_t index;  // into the loop's point array
  uint8_t flags;   // kHctFaceEdgeInner
};

// Edge from this node to the next is not a boundary edge of the face as read (drawn
// invisible).
inline constexpr uint8_t kHctFaceEdgeInner = 0x01;

// Loop flags: bits 0-1 orientation, bit 2 the loop was read as a hole.
inline constexpr uint8_t kHctLoopCounterClockwise = 0;
inline constexpr uint8_t kHctLoopClockwise = 1;
inline constexpr uint8_t kHctLoopUndetermined = 2;
inline constexpr uint8_t kHctLoopOrientationMask = 0x03;
inline constexpr uint8_t kHctLoopHole = 0x04;

// A ring of nodes; loops form a chain (the outer boundary first, then its holes).
struct HctFaceLoop {
  HctFaceNode* first;
  HctFaceLoop* next;
  const HctPoint2d* points;  // shared by every loop of one decomposition
  uint32_t count;            // nodes in the ring
  uint8_t flags;
};

// A new loop of the given point indices and edge flags (edgeFlags may be null: all 0).
HctFaceLoop* hctNewFaceLoop(const HctPoint2d* points, const uint32_t* indices, const uint8_t* edgeFlags,
                            uint32_t count, uint8_t flags);
// Frees the chain of loops from first on, with their nodes (null allowed).
void hctFreeFaceLoops(HctFaceLoop* first);
// A copy of the chain: same point indices, edge flags and loop flags.
HctFaceLoop* hctCopyLoops(const HctFaceLoop* first);

// Turn at v from u to w: 2 right (convex in a clockwise ring), 1 left (also for NaN),
// 3 collinear.
int hctTurn(const HctPoint2d& u, const HctPoint2d& v, const HctPoint2d& w);

// 1 when (x, y) lies inside the loop or on one of its edges, else 0 (even-odd rule).
int hctPointInLoop(const HctFaceLoop* loop, double x, double y);

// Orientation of the loop by the sign of its area: kHctLoopClockwise,
// kHctLoopCounterClockwise, or kHctLoopUndetermined for no area.
uint8_t hctLoopOrientation(const HctFaceLoop* loop);

// Removes repeated points, makes the outer loop clockwise and joins to it every hole a
// diagonal reaches (the two bridge edges are marked inner); holes no diagonal reaches stay
// in the chain.
void hctBridgeHoles(HctFaceLoop* first);

// Clips ears off the first loop while it has more than three nodes; each clipped triangle
// is linked right after the first loop, its diagonal marked inner. Stops after count²
// steps or when no convex corner is left; what is left stays the first loop.
void hctEarClip(HctFaceLoop* first);

// Bridges the holes and clips ears (on a copy of the chain when copy is set). The first
// loop of the result: the last triangle or what was left, then the clipped triangles in
// reverse order of clipping, then holes that could not be bridged.
HctFaceLoop* hctTriangulateFace(HctFaceLoop* first, int copy);

// One piece of a face record: point indices and, per index, whether the edge starting
// there is inner.
struct HctFacePiece {
  std::vector<uint32_t> indices;
  std::vector<uint8_t> inner;
};

// Splits a ring of nodes into a fan of pieces of at most four vertices from its first
// node; the edges the fan adds are inner, the ring's own edges keep their flags.
std::vector<HctFacePiece> hctFanPieces(const HctFaceLoop* loop);
