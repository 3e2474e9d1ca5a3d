// A face's graph in its surface's parameter space: nodes at (u, v) points joined by straight
// edges, each node keeping its edges sorted by the direction they leave it in, and the loops
// of the face as chains of nodes. Nodes and edges come from pools that hand out records which
// never move and are reused face after face; a record taken out of the graph is only marked
// (a node released, an edge dead), never freed on its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/surface.h"
#include "kit/ge/vector3d.h"

class QvBrepGraphEdge;
class QvBrepNodePool;
class QvBrepEdgePool;

// The polar angle of (dx, dy) in [0, 2 pi); 0 for the zero vector, and a dy a hair below 0
// (1e-10) still counts as the upper half.
double qvBrepPolarAngle(double dx, double dy);

class QvBrepGraphNode {
 public:
  QvGePoint2d uv;
  // The node's 3D point in the face's point array; -1 until evaluated.
  std::int32_t pointIndex = -1;

  // Every edge ending here, by the angle it leaves the node at, ascending.
  std::int32_t edgeCount() const { return std::int32_t(edges_.size()); }
  QvBrepGraphEdge* edgeAt(std::int32_t index) const;
  std::int32_t boundaryEdgeCount() const { return std::int32_t(boundary_.size()); }
  QvBrepGraphEdge* boundaryEdgeAt(std::int32_t index) const;
  void addBoundaryEdge(QvBrepGraphEdge* edge) { boundary_.push_back(edge); }
  void clearBoundaryEdges() { boundary_.clear(); }

  // Into the angular order, after the edges of the same angle.
  void insertEdgeSorted(QvBrepGraphEdge* edge);
  // Into the angular order unless an edge leaves within 1e-10 of its angle: that edge, and
  // nothing inserted; null when inserted.
  QvBrepGraphEdge* insertEdgeUnique(QvBrepGraphEdge* edge);
  // The first edge joining this node to the other (null when none).
  QvBrepGraphEdge* findEdgeTo(const QvBrepGraphNode* other) const;
  bool hasEdgeTo(const QvBrepGraphNode* other) const { return findEdgeTo(other) != nullptr; }
  bool hasBoundaryEdgeTo(const QvBrepGraphNode* other) const;
  bool removeEdge(const QvBrepGraphEdge* edge);
  bool removeEdgeTo(const QvBrepGraphNode* other);
  // The edge before this one in angular order (the last before the first); null when the
  // edge does not end here.
  QvBrepGraphEdge* edgeBefore(const QvBrepGraphEdge* edge) const;
  // Takes over the other node's boundary edges, each re-set to run from this node; one that
  // leads back here, or to a node this one already has a boundary edge to, is dropped. The
  // other node's list is emptied; the angular lists are left alone.
  void absorbBoundaryEdges(QvBrepGraphNode& other);
  // For the edge from this node X to y: a boundary edge X-U (U not y) and a boundary edge
  // y-W (W not X) whose ends U and W are joined; y-W and U-W come out.
  bool findCrossEdge(const QvBrepGraphNode* y, QvBrepGraphEdge*& yw, QvBrepGraphEdge*& uw) const;
  // For the edge q from this node P to n1: an edge e of P (to n2) and an edge f of n1 other
  // than e (to c) such that a boundary edge of c touches n2, the first found in the order of
  // P's edges, then n1's, then c's boundary edges.
  struct Detour {
    QvBrepGraphEdge* e = nullptr;
    QvBrepGraphEdge* f = nullptr;
    QvBrepGraphNode* n1 = nullptr;
    QvBrepGraphNode* n2 = nullptr;
    QvBrepGraphNode* c = nullptr;
  };
  bool findBoundaryDetour(const QvBrepGraphEdge* q, Detour& out) const;

  // The node's 3D point on the surface, evaluated and appended to the points the first time.
  QvGePoint3d point(const QvGeSurface& surface, std::vector<QvGePoint3d>& points);
  // Whether the two lie together: their (u, v) within the tolerance, or else their 3D points.
  bool coincidesWith(QvBrepGraphNode& other, const QvGeSurface& surface, std::vector<QvGePoint3d>& points,
                     double tolerance);
  bool sameUV(const QvBrepGraphNode& other, double tolerance) const;

  void mark() { marked_ = true; }
  bool isMarked() const { return marked_; }
  void markReleased() { released_ = true; }
  bool isReleased() const { return released_; }
  // Back to a fresh node (for a pool handing the record out again).
  void reset();

 private:
  friend class QvBrepNodePool;
  friend class QvBrepGraphEdge;
  friend void qvBrepMergeNodeInto(QvBrepGraphNode* keep, QvBrepGraphNode* gone, QvBrepNodePool& pool);
  std::vector<QvBrepGraphEdge*> edges_;
  std::vector<QvBrepGraphEdge*> boundary_;
  bool marked_ = false;
  bool released_ = false;
};

// A straight edge from node A to node B; its angle is that of the vector from B to A.
class QvBrepGraphEdge {
 public:
  static constexpr double kNoAngle = 500.0;
  // Kinds an edge is given by its triangles: on the mesh's border, between triangles that lie
  // smoothly on, and at a crease.
  static constexpr std::int32_t kBoundary = 1, kSmooth = 2, kCrease = 3;

  void set(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind);
  // Set, then inserted into the angular lists of both ends.
  void connect(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind);
  void updateAngle();
  QvBrepGraphNode* firstNode() const { return a_; }
  QvBrepGraphNode* secondNode() const { return b_; }
  bool touches(const QvBrepGraphNode* node) const { return node == a_ || node == b_; }
  QvBrepGraphNode* otherEnd(const QvBrepGraphNode* node) const { return node == a_ ? b_ : a_; }
  double angle() const { return angle_; }
  // The angle the edge leaves the node at: its own from A, turned by pi from B; kNoAngle from
  // a node that is no end of it.
  double angleFrom(const QvBrepGraphNode* node) const;
  std::int32_t kind() const { return kind_; }
  void setKind(std::int32_t kind) { kind_ = kind; }
  // The flag of the direction from p to q.
  void setSideFlag(const QvBrepGraphNode* p, const QvBrepGraphNode* q, bool flag);
  bool sideFlag(const QvBrepGraphNode* p) const;
  void addTriangle(std::int32_t index);
  std::int32_t firstTriangle() const { return triangles_[0]; }
  std::int32_t secondTriangle() const { return triangles_[1]; }
  void setTriangles(std::int32_t first, std::int32_t second) { triangles_[0] = first, triangles_[1] = second; }
  // The kind by the normals (one per triangle of the face) of the triangles on either side: a
  // boundary edge with a side that has none, smooth where the two normals are parallel (either
  // way round) within 1e-8, a crease otherwise and where a normal is shorter than 1e-8. A
  // triangle outside the normals throws QvError_InvalidIndex.
  void classify(const std::vector<QvGeVector3d>& normals);
  void markDead() { dead_ = true; }
  bool isDead() const { return dead_; }

  // A-B becomes A-t and t-B, reusing edges t already has to A or B, in the angular lists of
  // all three nodes.
  void splitAt(QvBrepGraphNode* t, QvBrepEdgePool& pool);
  // The end x becomes y (the angular lists untouched); x's boundary edges move to y, each
  // re-set to run from y, but for one leading to y.
  void replaceEnd(QvBrepGraphNode* x, QvBrepGraphNode* y);
  void reset() { *this = QvBrepGraphEdge(); }

 private:
  QvBrepGraphNode* a_ = nullptr;
  QvBrepGraphNode* b_ = nullptr;
  std::int32_t kind_ = 0;
  std::int32_t triangles_[2] = {-1, -1};
  double angle_ = kNoAngle;
  bool flagAB_ = false, flagBA_ = false, dead_ = false;
};

// Whether the nodes stand at different (u, v) beyond the global tolerance.
bool qvBrepNodesDiffer(const QvBrepGraphNode& a, const QvBrepGraphNode& b);

// Two nodes at one place made one: the edge between them taken out, every edge of gone moved
// over to keep (one whose other end keep already reaches is taken out instead), keep taking
// gone's boundary edges too; gone is released.
void qvBrepMergeNodeInto(QvBrepGraphNode* keep, QvBrepGraphNode* gone, QvBrepNodePool& pool);

// Records handed out from blocks of 30, 30, 60, 120, ... that never move; a rewind hands the
// same records out again, each reset first.
template <class Record>
class QvBrepRecordPool {
 public:
  Record* take() {
    if (current_ == blocks_.end() || next_ == current_->size()) {
      if (current_ != blocks_.end()) ++current_;
      if (current_ == blocks_.end()) {
        blocks_.emplace_back(blockSize_);
        current_ = std::prev(blocks_.end());
        if (blocks_.size() > 1) blockSize_ *= 2;
      }
      next_ = 0;
    }
    Record& record = (*current_)[next_++];
    record.reset();  // a record of a block used before a rewind holds what it held then
    return &record;
  }
  // The next records come from the first block again.
  void rewind() {
    current_ = blocks_.begin();
    next_ = 0;
  }
  // The next new block holds at least this many records.
  void raiseBlockSize(std::size_t size) { blockSize_ = std::max(blockSize_, size); }
  std::size_t blockSize() const { return blockSize_; }
  std::size_t blockCount() const { return blocks_.size(); }

 private:
  std::list<std::vector<Record>> blocks_;
  typename std::list<std::vector<Record>>::iterator current_ = blocks_.end();
  std::size_t next_ = 0;
  std::size_t blockSize_ = 30;
};

class QvBrepNodePool : public QvBrepRecordPool<QvBrepGraphNode> {
 public:
  QvBrepGraphNode* newNode(const QvGePoint2d& uv, std::int32_t pointIndex = -1);
  // Out of the graph: the node's own edge list emptied (the other ends keep theirs), marked
  // released.
  void release(QvBrepGraphNode* node);
};

class QvBrepEdgePool : public QvBrepRecordPool<QvBrepGraphEdge> {
 public:
  // Set between the nodes, not in their lists; both must be given.
  QvBrepGraphEdge* newEdge(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind);
  // The same, inserted into the lists of both.
  QvBrepGraphEdge* newConnectedEdge(QvBrepGraphNode* a, QvBrepGraphNode* b, std::int32_t kind);
};

// A loop of a face (or a polygon the mesher makes) as a chain of graph nodes.
struct QvBrepFaceLoop {
  // Kind bits.
  static constexpr std::int32_t kCounterClockwise = 1, kClockwise = 2, kNoArea = 4, kAddedByMesher = 8;
  std::vector<QvBrepGraphNode*> nodes;
  std::int32_t kind = 0;
  bool cut = false;
  // One new node per point, in order (the pool's block size raised to the count first).
  void appendPoints(const QvGePoint2d* points, std::size_t count, QvBrepNodePool& pool);
};

// The largest steps in u and v a boundary segment may span (0: no limit that way).
struct QvBrepRefineSteps {
  double stepU = 0, stepV = 0;
};

// Splits every segment of the loops longer than a step into even pieces, the new nodes put
// into the loops and, with graph set, onto the graph edges they split. A segment along a
// pole's side gives all its new nodes the point of its first node; a segment whose twin lies
// across a seam (joined to it by boundary edges at both ends) is split with its twin, the new
// nodes pairwise sharing their 3D points and joined by edges of kind 0. A loop grows at most
// by a bounded number of nodes, so that a damaged one cannot grow for ever.
void qvBrepRefineLoops(std::vector<QvBrepFaceLoop>& loops, const QvGeSurface& surface,
                       const std::function<bool(const QvGePoint2d&)>& isPole, const QvBrepRefineSteps& steps,
                       bool graph, QvBrepNodePool& nodes, QvBrepEdgePool& edges, std::vector<QvGePoint3d>& points);
