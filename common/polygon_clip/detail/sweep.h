// The clipper's sweep: one upward pass over horizontal scanbeams with a table of local minima,
// an active edge list, bundles of coinciding edges and a table of edge crossings per scanbeam.
// Every vertex met is classified by which of its four surrounding quadrants lie inside the
// result, and handed to an output (contours or triangle strips) with its class.
// Internal to the clipper; callers use polygon.h and tristrip.h.
#pragma once

#include <cstdint>

#include "common/polygon_clip/polygon.h"

struct HctPreparedClip;

namespace hct_clip {

// Index conventions of the edge fields.
inline constexpr int kAbove = 0;
inline constexpr int kBelow = 1;
inline constexpr int kClip = 0;
inline constexpr int kSubject = 1;
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;

// Bundle states.
inline constexpr int8_t kUnbundled = 0;
inline constexpr int8_t kBundleHead = 1;
inline constexpr int8_t kBundleTail = 2;

// One chain vertex of an output contour or strip.
struct HctOutVertex {
  double x;
  double y;
  HctOutVertex* next;
};

// An output contour under construction (or, for strips, a strip with two chains).
// Contours: left..right is one chain linked by next; proxy is the node that now owns the chain
// (the node itself until a merge hands its chain to another); active is nonzero while the node
// owns its chain. Strips: left and right start two separate chains (leftLast and rightLast end
// them), active counts the strip's vertices, hole and proxy are unused.
struct HctOutContour {
  int32_t active;
  int32_t hole;
  HctOutVertex* left;
  HctOutVertex* right;
  HctOutVertex* leftLast;
  HctOutVertex* rightLast;
  HctOutContour* proxy;
};

// One non-horizontal edge of an input contour, bottom to top.
struct HctClipEdge {
  HctVertex bottom;
  HctVertex top;
  double xBottom;        // x at the bottom of the current scanbeam
  double xTop;           // x at the top of the current scanbeam
  double slope;          // change of x per unit increase of y
  int8_t owner;          // kClip or kSubject
  int8_t present[2][2];  // [above/below][clip/subject]: the bundle carries an edge of that polygon
  int8_t side[2];        // [clip/subject]: parity just left of the edge when last recorded
  int8_t bundleState[2];        // [above/below]
  HctOutContour* output[2];     // [above/below]: the contour or strip the edge is building
  HctClipEdge* previous;        // active edge list neighbours
  HctClipEdge* next;
  HctClipEdge* predecessor;     // edges below and above in the same bound
  HctClipEdge* successor;
};

// Receives the contributing vertices of the sweep with their quadrant class
// (1 below-left, 2 below-right, 4 above-left, 8 above-right inside the result).
class SweepOutput {
 public:
  virtual ~SweepOutput() = default;
  // A new scanbeam boundary starts.
  virtual void beginBoundary() {}
  // A contributing active edge at the boundary, at (x, y) = (its xBottom, boundary y).
  virtual void atBoundary(int vertexClass, HctClipEdge* edge, double x, double y) = 0;
  // A crossing of e0 (left below) and e1 (right below) at (x, y); e0 and e1 each carry at least
  // one polygon above.
  virtual void atCrossing(int vertexClass, HctClipEdge* e0, HctClipEdge* e1, double x,
                          double y) = 0;
};

// True when op is one of the four operation codes.
bool isValidOperation(int32_t op);

// True when the record is well formed: counts not negative, arrays present where counts ask for
// them, every coordinate finite. A null record is not well formed.
bool isWellFormed(const HctPolygon* polygon);

// Runs the sweep of subject and clip (both well formed) under op, calling out for every
// contributing vertex. Returns having made no calls when an early out leaves the result empty.
// Throws std::bad_alloc when memory is short.
void runSweep(int32_t op, const HctPolygon& subject, const HctPolygon& clip, SweepOutput& out);

// runSweep of subject (well formed) and the polygon prepared was made from, with the same calls
// made of out, from the prepared tables (prepared_clip.cpp).
void runPreparedSweep(int32_t op, const HctPolygon& subject, HctPreparedClip& prepared,
                      SweepOutput& out);

}  // namespace hct_clip
