// A face's loops of graph nodes cut where they pass a seam of a closed surface and joined
// again, with pieces of the domain's sides, into polygons that lie inside the parameter
// rectangle. Each cut puts a node on the two sides it joins and records a crossing on each;
// the corners of a domain closed (or ending in a pole) both ways are added as nodes with
// markers on the sides, so that a walk along the sides can turn round them.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/modeler/render/loop_preparation.h"
#include "kit/modeler/render/param_graph.h"
#include "kit/modeler/render/surface_wrapper.h"

// One point on a side of the domain: a loop's crossing there, or a corner marker (loop -1).
struct QvBrepSideCrossing {
  double parameter = 0;  // along the side: u on the v sides, v on the u sides
  // +1 pairs with the -1 after it along the sorted side.
  std::int32_t direction = 0;
  std::int32_t loop = -1;
  // The crossing's node in its loop; the bitwise complement when the loop's piece from here is
  // walked backwards.
  std::int32_t nodeIndex = -1;
  std::int32_t id = -1;
  bool visited = false;
  QvBrepGraphNode* node = nullptr;

  // Smaller parameter first (beyond 1e-10); at one parameter +1 before -1.
  bool precedes(const QvBrepSideCrossing& other) const;
};

// One side of the domain rectangle with the crossings on it. Ids tell their side: the n-th
// crossing a side gets has the id tag + n, so that id / 1000 - 1 is its side's index while a
// side gets fewer than 1000 crossings.
class QvBrepDomainSide {
 public:
  static constexpr std::int32_t kMostCrossings = 1000;

  explicit QvBrepDomainSide(std::int32_t tag) : tag_(tag) {}

  void setValue(double value) { value_ = value, bounded_ = true; }
  bool isBounded() const { return bounded_; }
  double value() const { return value_; }
  std::int32_t tag() const { return tag_; }

  // The new crossing's id; -1 (nothing added) once the side has given out all its ids.
  std::int32_t addCrossing(double parameter, std::int32_t direction, std::int32_t loop, std::int32_t nodeIndex,
                           QvBrepGraphNode* node);
  bool isEmpty() const { return crossings_.empty(); }
  // After sorting: whether the first crossing goes +1, the last -1 (false on an empty side).
  bool startsWithPlus();
  bool endsWithMinus();
  void sort();
  // Sorted, and at each parameter shared by two crossings their directions set to alternate
  // with the crossings before them.
  void normalize();
  // Every crossing from the index on turned the other way.
  void reverseFrom(std::size_t index);
  // The first crossing not yet visited that belongs to a loop; null when none.
  QvBrepSideCrossing* firstOpenCrossing();
  // Marks the crossing visited and answers its partner: the +1 just before a -1, the -1 just
  // after a +1; null when the crossing is not on the side or has no such neighbour.
  QvBrepSideCrossing* partnerOf(std::int32_t id);
  bool removeCrossing(std::int32_t id);
  QvBrepSideCrossing* firstCrossing() { return crossings_.empty() ? nullptr : &crossings_.front(); }
  // Throws QvError_InvalidIndex on an empty side.
  QvBrepSideCrossing& lastCrossing();
  const std::vector<QvBrepSideCrossing>& crossings() const { return crossings_; }

 private:
  bool bounded_ = false;
  double value_ = 0;
  std::int32_t serial_ = 0;
  std::int32_t tag_;
  std::vector<QvBrepSideCrossing> crossings_;
};

class QvBrepDomainSplitter {
 public:
  // Sides by index (id / 1000 - 1).
  static constexpr int kVMax = 0, kUMax = 1, kVMin = 2, kUMin = 3;

  // Without an edge pool no graph edges are made (the isoline drawer's use).
  QvBrepDomainSplitter(const QvBrepSurfaceWrapper& wrapper, std::vector<QvGePoint3d>& points, QvBrepEdgePool* edges,
                       QvBrepNodePool& nodes);

  // Every loop cut at each step that jumps across a seam: a node put on each of the two sides
  // (or the step's own end when it lies on one) with a crossing there, and with an edge pool
  // the two joined by a seam edge among their boundary edges. Loops so cut are flagged. False
  // when a side runs out of crossing ids (the face is not to be assembled).
  bool splitLoopsAtSeams(std::vector<QvBrepFaceLoop>& loops);
  // Every crossing turned the other way, for a face whose orientation is flipped.
  void reverseCrossings();
  void normalizeSides();
  // On a domain closed or ending in a pole both ways: the corners as nodes (corners that are
  // one point of the surface sharing their 3D point), markers for the sides' walk, and when
  // no loop bounds the face from outside the domain rectangle as a loop of its own (kind 10).
  // Whether the crossings of opposite sides then agree.
  bool addCorners(std::vector<QvBrepFaceLoop>& loops);
  bool crossingsConsistent(bool closedOrPoledU, bool closedOrPoledV);
  // The loops' pieces joined along the sides into polygons (kind 2) appended to the loops, and
  // the cut loops removed. With graph, the edges across the cuts are taken out, the
  // polygons' consecutive nodes joined and nodes at one place merged. False, with the cut
  // loops kept, when a walk breaks off (a crossing without its partner).
  bool assemblePolygons(std::vector<QvBrepFaceLoop>& loops, bool graph);

  QvBrepDomainSide& side(int index) { return sides_[index]; }
  // The crossing's (u, v) on the side.
  QvGePoint2d sidePoint(const QvBrepSideCrossing& crossing, int side) const;
  // The crossing id at each node of each loop, -1 where none.
  const std::vector<std::vector<std::int32_t>>& crossingTable() const { return table_; }

 private:
  enum Corner { kC, kD, kU, kB };  // (u min, v min), (u max, v min), (u min, v max), (u max, v max)

  bool splitLoopAtSeams(std::int32_t k, QvBrepFaceLoop& loop);
  QvBrepGraphNode* corner(Corner which);
  void seamEdge(Corner a, Corner b);
  bool hasSeamEdge(Corner a, Corner b) const;
  void addMarker(int side, double parameter, std::int32_t direction, Corner which);
  std::int32_t walkLoopPiece(const QvBrepSideCrossing& crossing, std::vector<QvBrepFaceLoop>& loops,
                             QvBrepFaceLoop& polygon, bool graph);
  QvBrepSideCrossing* walkSides(std::int32_t id, QvBrepFaceLoop& polygon, bool graph);
  QvBrepSideCrossing* findCrossing(std::int32_t id);
  std::size_t crossingCount() const;

  const QvBrepSurfaceWrapper& wrapper_;
  QvBrepParamDomain domain_;
  std::vector<QvGePoint3d>& points_;
  QvBrepEdgePool* edges_;
  QvBrepNodePool& nodes_;
  QvBrepDomainSide sides_[4] = {QvBrepDomainSide(1000), QvBrepDomainSide(2000), QvBrepDomainSide(3000),
                                QvBrepDomainSide(4000)};
  std::vector<std::vector<std::int32_t>> table_;
  QvBrepGraphNode* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
  bool seamEdges_[4][4] = {};
  bool outOfIds_ = false;
};
