// The pieces of the clipper's sweep (sweep.h) for the code that runs it: the edge table of
// one polygon, the minima table, and the sweep taken one scanbeam boundary at a time, so
// that a prepared clip polygon (prepared_clip.cpp) can start and stop it where it needs to.
// Internal to the clipper.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/polygon_clip/clip_memory.h"
#include "common/polygon_clip/detail/sweep.h"

namespace hct_clip {

template <class T>
using ClipVector = std::vector<T, HctClipAllocator<T>>;

// The bounding box of one contour's vertices (DBL_MAX and -DBL_MAX for none).
struct ContourBox {
  double minX = DBL_MAX;
  double minY = DBL_MAX;
  double maxX = -DBL_MAX;
  double maxY = -DBL_MAX;
};

ContourBox boxOf(const HctVertexList& contour);

// The box of every contour of polygon, in contour order.
void contourBoxes(const HctPolygon& polygon, ClipVector<ContourBox>& boxes);

// Marks every contour of `tested` whose box overlaps no contour box of `other`.
void markIsolated(const ClipVector<ContourBox>& tested, const ClipVector<ContourBox>& other,
                  ClipVector<uint8_t>& dropped);

// True when an early out leaves the result empty.
bool emptyByEarlyOut(int32_t op, const HctPolygon& subject, const HctPolygon& clip);

// A bound filed in the local-minima table: its first edge and the y of its minimum.
struct BoundStart {
  double y;
  HctClipEdge* first;
};

// The minima table's order: y, then bottom x, then slope (a sort keeps equal keys in filing
// order).
bool boundBefore(const BoundStart& a, const BoundStart& b);

// Orders a minima table by boundBefore, keeping equal keys in filing order.
void sortBounds(ClipVector<BoundStart>& bounds);

// Sorts scanbeam boundaries ascending and removes repeats.
void sortBoundaries(ClipVector<double>& ys);

// One edge's step of the classification at a boundary (sweep.cpp).
struct BoundaryStep;

// Builds the edges and bounds of one polygon, appending every bound to the minima table and
// the y of every vertex that takes part to the boundaries.
class EdgeBuilder {
 public:
  EdgeBuilder(int32_t op, ClipVector<double>& ys, ClipVector<BoundStart>& bounds)
      : op_(op), ys_(ys), bounds_(bounds) {}

  // Builds the edges of polygon's contours not marked in dropped into `edges` (sized here,
  // never reallocated afterwards), owned by owner (kClip or kSubject).
  void build(const HctPolygon& polygon, const ClipVector<uint8_t>& dropped, int32_t owner,
             ClipVector<HctClipEdge>& edges);

  // The number of edges a contour gives (one per vertex whose y differs from a neighbour's).
  static size_t usefulCount(const HctVertexList& contour);

 private:
  static bool isUseful(const HctVertexList& contour, int32_t i);
  void collectRing(const HctVertexList& contour);
  size_t step(size_t i, int direction) const;
  void fileBounds(int32_t owner);
  void addBound(size_t start, int direction, int32_t owner);

  int32_t op_;
  ClipVector<double>& ys_;
  ClipVector<BoundStart>& bounds_;
  ClipVector<HctVertex> ring_;
  ClipVector<size_t> reverseStarts_;  // the current ring's reverse bound starts, in ring order
  ClipVector<HctClipEdge>* edges_ = nullptr;
  size_t used_ = 0;
};

// The sweep over the scanbeams. run() makes the whole sweep of one call; the other members
// let a caller that keeps edge tables of its own run it boundary by boundary.
class Sweep {
 public:
  // entered, when given, receives every edge of the clip polygon that joins the active edge
  // list (it needs room for all of them: it is never grown here).
  Sweep(int32_t op, SweepOutput& out, ClipVector<HctClipEdge*>* entered = nullptr);

  // The whole sweep of subject and clip.
  void run(const HctPolygon& subject, const HctPolygon& clip);

  // The minima table the next boundaries take their bounds from, sorted by boundBefore; the
  // bounds before index next are taken as inserted already.
  void useBounds(const BoundStart* bounds, size_t count, size_t next = 0);
  size_t nextBound() const { return nextBound_; }

  // One scanbeam boundary at yb, then (when hasNext) the scanbeam from yb to yt.
  void boundary(double yb, bool hasNext, double yt);
  // The classification of the boundary at yb alone: where nothing above yb can contribute.
  void classifyOnly(double yb);

  // The active edge list (leftmost first) and the parity left of it.
  HctClipEdge* active() const { return active_; }
  const int32_t* parity() const { return parity_; }
  // Places a list linked by previous and next as the active edge list, with its parity.
  void setActive(HctClipEdge* first, const int32_t parity[2]);
  // Records an edge of the clip polygon as joining the active list.
  void noteEntered(HctClipEdge* edge) {
    if (entered_ && edge->owner == kClip) entered_->push_back(edge);
  }

 private:
  // The steps of a boundary, defined where they are used (sweep.cpp) and compiled into the
  // boundary's own code, as one loop body: kept apart they cost a sweep of many edges a
  // fifth more time.
  [[gnu::always_inline]] inline void markDroppedContours(const HctPolygon& subject,
                                                         const HctPolygon& clip,
                                                         ClipVector<uint8_t>& subjectDropped,
                                                         ClipVector<uint8_t>& clipDropped);
  [[gnu::always_inline]] inline void insertLocalMinima(double yb);
  [[gnu::always_inline]] inline void insertActive(HctClipEdge* edge);
  [[gnu::always_inline]] inline void classifyAndFile(double yb, bool hasNext, double yt);
  [[gnu::always_inline]] inline void classify(HctClipEdge* e, double yb, const BoundaryStep* steps,
                                              unsigned above, unsigned& state);
  [[gnu::always_inline]] inline void unlinkActive(HctClipEdge* edge);
  [[gnu::always_inline]] inline void removeEndingEdges();
  [[gnu::always_inline]] inline void removeEndingEdge(HctClipEdge* e);
  [[gnu::always_inline]] inline void fileByTopX(HctClipEdge* e, double dy);
  [[gnu::always_inline]] inline void processCrossings(double yb);
  [[gnu::always_inline]] inline void swapBundles(HctClipEdge* e0, HctClipEdge* e1);
  [[gnu::always_inline]] inline void advanceToNextScanbeam(double yt);

  // A crossing of two edges inside a scanbeam: edges as they lie below it, y relative to
  // the scanbeam bottom.
  struct Crossing {
    HctClipEdge* edges[2];
    double x;
    double y;
  };

  // An entry of the top-x ordered edge list used to find crossings.
  struct SortedEdge {
    HctClipEdge* edge;
    double xBottom;
    double xTop;
    double slope;
  };

  int32_t op_;
  SweepOutput& out_;
  ClipVector<HctClipEdge*>* entered_;
  int32_t parity_[2] = {0, 0};
  HctClipEdge* active_ = nullptr;
  const BoundStart* bounds_ = nullptr;
  size_t boundCount_ = 0;
  size_t nextBound_ = 0;
  ClipVector<HctClipEdge> subjectEdges_;
  ClipVector<HctClipEdge> clipEdges_;
  ClipVector<BoundStart> ownBounds_;
  ClipVector<double> ys_;
  ClipVector<Crossing> crossings_;
  ClipVector<SortedEdge> sorted_;
  ClipVector<HctClipEdge*> ending_;  // the edges that end at the boundary, left to right
};

}  // namespace hct_clip
