// The polygon tessellator: a planar region, one outer contour and any number of hole contours
// over one shared point array, cut into convex pieces.
//
// The contours form a chain (counted next links; the caller holds the first). tessellate
// joins every hole into the outer contour through bridge edges and then cuts the one cycle
// along inner diagonals until no vertex of any piece is reflex or nearly straight. The result
// is again a chain of contours, each a convex polygon whose vertices carry indices into the
// caller's points; a caller fills each as a triangle fan from its head (fanTriangles).
//
// Only x and y of the points take part, whether the records are 2D or 3D. Vertices are single
// records in circular doubly linked cycles; several may carry one index (bridges and cuts
// duplicate their ends), and the crossing search tells vertices apart by index alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"

namespace QvGeTess {

class Contour;

// One corner of a contour's cycle. The edge tag is caller data for the edge from this vertex
// to its successor; every edge the tessellator makes has tag 0.
struct Vertex {
  Contour* owner = nullptr;
  Vertex* next = nullptr;
  Vertex* previous = nullptr;
  std::int32_t index = 0;
  std::int32_t edgeTag = 0;
};

// An edge E -> E.next that a searched segment leaves the region through, at parameter t of
// the segment.
struct Crossing {
  Vertex* vertex = nullptr;
  double parameter = 0.0;
};
using CrossingList = QvArray<Crossing>;

// Whether G's point lies strictly inside the region's angle at V (a clockwise cycle).
bool inCone(const Vertex* v, const Vertex* g);

class Contour : public QvRxObject {
 public:
  enum Flags : std::uint32_t { kPoints2d = 0x1, kClockwise = 0x2, kPending = 0x4 };
  // tessellate's flags: work on a copy of the chain; leave the holes unmerged.
  enum TessellateFlags : std::uint32_t { kWorkOnCopy = 0x1, kSkipHoleMerge = 0x4 };

  // The caller's points (never owned): records of two doubles when is2d, else three.
  Contour(const void* points, bool is2d);
  ~Contour() override;
  Contour(const Contour&) = delete;
  Contour& operator=(const Contour&) = delete;

  // A new empty contour over points, holding one reference.
  static QvSmartPtr<Contour> create(const void* points, bool is2d);

  Vertex* head() const { return head_; }
  Contour* next() const { return next_.get(); }
  QvSmartPtr<Contour>& nextLink() { return next_; }
  const void* points() const { return points_; }
  std::uint32_t flags() const { return flags_; }
  bool isClockwise() const { return (flags_ & kClockwise) != 0; }
  double workingTolerance() const { return tolerance_; }
  int vertexCount() const;

  // A new vertex at the end of the cycle (just before the head).
  Vertex* newVertex(std::int32_t index, std::int32_t edgeTag);
  // Links vertex at the end of the cycle, owned by this contour.
  void linkVertex(Vertex* vertex);
  // Removes vertex from the cycle; the head moves to its successor (null for the last one).
  void unlinkVertex(Vertex* vertex);
  void deleteVertex(Vertex* vertex);
  // The record of a point index.
  const double* pointAt(std::int32_t index) const;
  // The x and y of a vertex (the probe's own point for the probe).
  QvGePoint2d locate(const Vertex* vertex) const;

  // Merges the holes and cuts the chain into convex pieces (see the flags); a relative
  // tolerance not above 0 (or NaN) is 1e-9. Returns the first contour of the processed chain.
  QvSmartPtr<Contour> tessellate(std::uint32_t flags, double relativeTolerance);
  // This contour, and with all every following one, copied over the same points (the
  // clockwise bit and every vertex with its index and tag; not the working tolerance).
  QvSmartPtr<Contour> copyChain(bool all) const;

  // Half the sum of y_i x_{i+1} - x_i y_{i+1}: positive for a clockwise cycle (x right, y up).
  double signedArea() const;
  // Sets the clockwise bit from the signed area, with all for every following contour too.
  void updateOrientation(bool all);
  // Runs the cycle the other way; every tag stays with its edge.
  void reverse();
  // On every contour of the chain: a successor within tolerance of its vertex is deleted
  // (the vertex itself when the successor is the head).
  void removeDuplicatePoints(const QvGeTolerance& tolerance);
  // The box of this contour's points: diagonal is its length; returns the larger of the box
  // corners' coordinate magnitudes and the diagonal.
  double sizeMeasure(double& diagonal) const;

  // The edges of this contour (and with all of every following one) that segment a -> b
  // leaves the region through, sorted by parameter. True when there is one.
  bool collectCrossings(const Vertex* a, const Vertex* b, bool all, CrossingList& list) const;
  // A vertex a can be joined to without crossing an edge, starting from a's crossings; null
  // when there is none.
  Vertex* findVisibleVertex(Vertex* a, CrossingList list, bool all) const;
  // Takes hole in through the bridge v - a (v of this contour, a of hole); hole is left empty.
  void joinByBridge(Vertex* v, Contour* hole, Vertex* a);
  // Cuts along the diagonal p - q: this contour keeps p's side (head p), a new contour after
  // it in the chain gets q's side (head q).
  void splitAlong(Vertex* p, Vertex* q);
  // Cuts at the first vertex that lies on a non-adjacent edge; false when none does.
  bool splitAtTouchingVertex();
  // Joins every hole of the chain into this outer contour, dropping those that find no
  // bridge; diagonal sizes the probes and the duplicate tolerance.
  bool mergeHoles(double diagonal);
  // Cuts every contour of the chain until its pieces are convex.
  void decomposeConvex(double diagonal);

 private:
  void insertBefore(Vertex* vertex, Vertex* before);
  Vertex* copyBefore(Vertex* vertex);
  // The probe of a qualifying vertex, held in probe_.
  Vertex* makeProbe(const Vertex* r, double length);
  bool tryBridge(Vertex* a, Contour* hole, double length, CrossingList& last);
  bool cutAtDiagonal(double length, int& budget);
  void freeVertices();

  Vertex* head_ = nullptr;
  QvSmartPtr<Contour> next_;
  const void* points_ = nullptr;
  std::uint32_t flags_ = 0;
  double tolerance_ = 0.0;
  Vertex probe_;
  QvGePoint2d probePoint_;
};

using ContourPtr = QvSmartPtr<Contour>;

// Whether r qualifies for a cut: both edges longer than 1e-10 and the turn reflex, straight
// or convex by less than about 5.7 degrees.
bool qualifies(const Vertex* r);

// Each contour of a result chain as the fan (head, k, k+1) in cycle order; a contour of two
// vertices gives the one triple (head, next, next).
std::vector<std::array<std::int32_t, 3>> fanTriangles(const Contour* first);

// The tessellator keeps to the caller's points, so a loop that crosses itself cannot come
// back as its fill. This splits a loop of point indices at every place where two of its
// edges cross properly: the crossing point is appended to points and each part takes it as a
// corner. The parts cross themselves nowhere; each is tessellated as an outer contour.
std::vector<std::vector<std::int32_t>> splitSelfCrossings(std::vector<QvGePoint2d>& points,
                                                          std::vector<std::int32_t> loop);

}  // namespace QvGeTess
