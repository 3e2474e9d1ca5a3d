// The B-rep topology records: body, lump, shell, subshell, face, loop, coedge, edge, vertex
// and wire, with the pointer slots the parser fills and the values their words map to.
#pragma once

#include <cstddef>
#include <functional>

#include "common/walks/met_items.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/sat/sat_entity.h"

class acis_Lump;
class acis_Shell;
class acis_Subshell;
class acis_Face;
class acis_Loop;
class acis_CoEdge;
class acis_Edge;
class acis_Vertex;
class acis_Wire;
class acis_Point;
class acis_Transform;
class acis_Pcurve;
class c_Curve;
class c_Plane;
class c_Surface;

// Where a point lies relative to an edge (acis_Edge::classifyPoint).
enum EdgeClass : int {
  ecOnStartV = 0,
  ecOnEndV = 1,
  ecOnStartAndEndV = 2,
  ecIn = 3,
  ecOut = 4,
  ecUnknown = 5,
};
// "ecOnStartV" .. "ecUnknown"; "?" for a value outside 0 .. 5.
const char* edgeClassName(int edgeClass);

// Pointer slots 200 ..
class acis_Body : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "body"; }
  acis_Body* asBody() override { return this; }

  acis_Lump* lump = nullptr;
  acis_Wire* wire = nullptr;
  acis_Transform* transform = nullptr;
};

// Pointer slots 300 ..
class acis_Lump : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "lump"; }

  acis_Lump* next = nullptr;
  acis_Shell* shell = nullptr;
  acis_Body* body = nullptr;
};

// Pointer slots 400 ..; the wire pointer is read from version 107 on.
class acis_Shell : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "shell"; }

  acis_Shell* next = nullptr;
  acis_Subshell* subshell = nullptr;
  acis_Face* face = nullptr;
  acis_Wire* wire = nullptr;
  acis_Lump* lump = nullptr;
};

// Pointer slots 500 ..; the wire (504) is read and not kept.
class acis_Subshell : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "subshell"; }

  acis_Subshell* parent = nullptr;
  acis_Subshell* next = nullptr;
  acis_Subshell* child = nullptr;
  acis_Face* face = nullptr;
};

// Pointer slots 600 ..; the surface (604) is any surface record.
class acis_Face : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "face"; }

  acis_Face* next = nullptr;
  acis_Loop* loop = nullptr;
  acis_Shell* shell = nullptr;
  acis_Subshell* subshell = nullptr;
  acis_Surface* surface = nullptr;
  // The surface record's surface object, null without a surface.
  const c_Surface* glentSurface() const;
  // Every loop is unbounded (also a face without loops).
  bool isUnbounded() const;
  bool hasUnboundedLoop() const;
  // The number of distinct curves met walking the loops' coedges in order (a curve counts
  // again when another came between); kept once counted, counted again while 0.
  int curveCount();
  // The coedge whose edge's inner point is nearest to p (the first of equals); null when no
  // coedge has a curve. Counts the curves again on the way.
  acis_CoEdge* nearestCoEdge(const aPoint& p);

  int sense = 2;        // 0 forward, 1 reversed, 3 unrecognised
  int sides = 2;        // 0 single, 1 double, 3 unrecognised
  int containment = 3;  // 0 out, 1 in, 2 not applicable, 4 unrecognised
  int countedCurves = 0;  // 0: not counted yet

 private:
  // Counts the curves again while calling visit for each coedge whose edge has a curve.
  void forEachCurvedCoEdge(const std::function<void(acis_CoEdge*)>& visit);
};

// Pointer slots 700 ..
class acis_Loop : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "loop"; }
  // No first coedge, or it has no edge, or that edge no curve.
  bool isUnbounded() const;

  acis_Loop* next = nullptr;
  acis_CoEdge* coEdge = nullptr;
  acis_Face* face = nullptr;
};

// Pointer slots 800 ..
class acis_CoEdge : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "coedge"; }
  // The coedge runs along the curve: the edge's and the coedge's senses are both forward or
  // both not (an unrecognised coedge sense counts as reversed). False without an edge.
  bool sameSenseAsCurve() const;
  // The curve's tangent at p, negated when the coedge runs against the curve; (0, 0, 0)
  // without an edge or a curve.
  aVector tangentAt(const aPoint& p) const;
  // The edge's classification of p; ecOut without an edge.
  int classifyPoint(const aPoint& p) const;
  // Forwarded to the edge (false, false and null without one).
  bool fitPlane(c_Plane& plane) const;
  bool getPlane(c_Plane& plane) const;
  const c_Curve* glentCurve() const;

  acis_CoEdge* next = nullptr;
  acis_CoEdge* previous = nullptr;
  acis_CoEdge* partner = nullptr;
  acis_Edge* edge = nullptr;
  int sense = -1;  // 0 forward, 1 reversed, -1 unread or unrecognised
  acis_Loop* loop = nullptr;
  acis_Pcurve* pcurve = nullptr;
};

// Pointer slots 900 ..; the vertex parameters (from version 500) are kept.
class acis_Edge : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "edge"; }
  // Where p lies: on the start or end vertex (or both, for a closed edge), inside the
  // edge's run along its curve, or out (EdgeClass 0 .. 4).
  int classifyPoint(const aPoint& p) const;
  // A point inside the edge: the curve's point halfway between the vertices' parameters
  // (across the seam of a closed curve, in the middle of the longer piece). False, out at
  // the origin, without a curve or when the curve cannot evaluate there.
  bool innerPoint(aPoint& out) const;
  // Forwarded to the curve (false, false and null without one).
  bool fitPlane(c_Plane& plane) const;
  bool getPlane(c_Plane& plane) const;
  const c_Curve* glentCurve() const;

  acis_Vertex* startVertex = nullptr;
  acis_Vertex* endVertex = nullptr;
  acis_CoEdge* coEdge = nullptr;
  acis_Curve* curve = nullptr;
  int sense = 2;  // 0 forward, 1 reversed, 3 unrecognised
  bool drawn = false;
  double startParameter = 0, endParameter = 0;
};

// The first of first and the items next leads to from it for which stop answers true, each
// visited once: a chain that comes back to an item already visited (a ring closing, or
// damaged pointers looping onto a later item) ends there. Null when stop never answers true.
template <class T, class Next, class Stop>
T* findInChainBy(T* first, Next next, Stop stop) {
  MetItems<T> seen;
  for (T* item = first; item != nullptr && seen.firstMeeting(item); item = next(item)) {
    if (stop(item)) return item;
  }
  return nullptr;
}

// findInChainBy along the items' next pointers.
template <class T, class Stop>
T* findInChain(T* first, Stop stop) {
  return findInChainBy(first, [](T* item) -> T* { return item->next; }, stop);
}

// Calls visit for first and each item next leads to from it, once each (as findInChainBy).
template <class T, class Next, class Visit>
void forEachInChainBy(T* first, Next next, Visit visit) {
  findInChainBy(first, next, [&](T* item) {
    visit(item);
    return false;
  });
}

// forEachInChainBy along the items' next pointers.
template <class T, class Visit>
void forEachInChain(T* first, Visit visit) {
  forEachInChainBy(first, [](T* item) -> T* { return item->next; }, visit);
}

// Calls visit for each coedge of a ring: from first along next until the ring closes or
// breaks off. A ring that closes onto a later coedge (damaged pointers) ends at the first
// coedge met again.
void forEachCoEdgeOfRing(acis_CoEdge* first, const std::function<void(acis_CoEdge*)>& visit);

// Pointer slots 1000 ..
class acis_Vertex : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "vertex"; }
  // The point's position, or the origin without a point.
  aPoint position() const;

  acis_Edge* edge = nullptr;
  acis_Point* point = nullptr;
};

// Pointer slots 1100 ..; the owner is any record.
class acis_Wire : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool setPointerField(int slot, acis_Entity* entity) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "wire"; }

  acis_Wire* next = nullptr;
  acis_CoEdge* coEdge = nullptr;
  acis_Entity* owner = nullptr;
  acis_Subshell* subshell = nullptr;
  int containment = 1;  // 1 out, 2 in
};
