// The topology records of a model: a body holds lumps, a lump shells, a shell faces and wires,
// a face loops, a loop a ring of coedges; a coedge uses an edge, an edge runs between two
// vertices. Each record's fields are rows (kind, store slot, first version), read and written
// in row order after the entity head; a field absent from a version keeps its default.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/interval.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/rx/result_codes.h"

namespace ACIS {

class SurfaceDef;

enum class TopologyToken : std::uint8_t {
  kLink,      // a pointer
  kBackLink,  // a pointer back or across the tree, not followed when collecting
  kLogical,
  kSense,     // a logical, written as the integer 1 or 0 up to version 201
  kSides,     // a logical; when true, a containment logical follows: read, dropped, written "out"
  kDouble,
  kLong,
  kText,      // a counted string
};

struct TopologyField {
  TopologyToken token;
  std::uint8_t slot;  // in the store of its kind: links, logicals, doubles, longs
  std::int32_t from;  // the first version that holds it
  Logical::Words words = Logical::kTrueFalse;
};

inline constexpr Logical::Words kDoubleSingle{"double", "single"};
inline constexpr Logical::Words kInOut{"in", "out"};

class TopologyRecord : public Entity {
 public:
  using Entity::Entity;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences(bool collect) override;
  virtual std::span<const TopologyField> fields() const = 0;

  // A link's target (code 6 while unresolved), null when it is none or of another class.
  template <class T>
  T* linkAs(std::size_t slot) const {
    Entity* target = links_[slot].get();
    // Most links lead to an object of just the class asked for: one look at its type says so.
    if (target != nullptr && &typeid(*target) == &typeid(T)) return static_cast<T*>(target);
    return dynamic_cast<T*>(target);
  }
  Entity* link(std::size_t slot) const { return links_[slot].get(); }
  // A face, edge or vertex on the B-rep side: its kind and number, 3 while it has none.
  static std::int32_t numberedSubentity(std::int32_t ofKind, std::int32_t number, std::int32_t& kind,
                                        std::int32_t& index) {
    kind = ofKind;
    index = number;
    return number > 0 ? 0 : 3;
  }
  void setLink(std::size_t slot, Entity* target) { links_[slot] = Pointer(target); }
  void setLogical(std::size_t slot, bool value) { logicals_[slot].setValue(value); }

 protected:
  std::array<Pointer, 9> links_{};
  std::array<Logical, 2> logicals_{Logical(), Logical()};
  std::array<double, 4> doubles_{};
  std::array<std::int32_t, 1> longs_{};
  std::string text_;
};

class Lump;
class Shell;
class Wire;
class Face;
class Loop;
class Coedge;
class Edge;
class Vertex;

class Body : public TopologyRecord, public QvIBrBrep {
 public:
  using TopologyRecord::TopologyRecord;
  std::string typeName(std::int32_t) const override { return "body"; }
  std::span<const TopologyField> fields() const override;
  bool isBody() const override { return true; }
  Lump* firstLump() const;
  Wire* firstWire() const;
  Entity* transformRecord() const { return link(3); }
  // The transform record's matrix with its scale; false without a transform record.
  bool transformMatrix(QvGeTransform3d& matrix) const;
  // Hands m to the transform record, made first when the body has none.
  void setTransform(const QvGeTransform3d& m);
  bool transform(QvGeTransform3d& matrix) const override { return transformMatrix(matrix); }
  // Every lump one shell of one face: on a plane, respectively passing Face::isClosed.
  bool isPlanarRegion() const;
  bool isClosedFaceBody() const;
};

class Lump : public TopologyRecord, public QvIBrComplex {
 public:
  using TopologyRecord::TopologyRecord;
  std::string typeName(std::int32_t) const override { return "lump"; }
  std::span<const TopologyField> fields() const override;
  Lump* next() const;
  Shell* firstShell() const;
  Body* body() const;
  void nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) override;
};

class Shell : public TopologyRecord, public QvIBrShell {
 public:
  using TopologyRecord::TopologyRecord;
  std::string typeName(std::int32_t) const override { return "shell"; }
  std::span<const TopologyField> fields() const override;
  Shell* next() const;
  Face* firstFace() const;
  Wire* firstWire() const;
  Lump* lump() const;
  QvIBrComplex* owningComplex() const override;
  void nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) override;
};

class Wire : public TopologyRecord {
 public:
  explicit Wire(File& file);
  std::string typeName(std::int32_t) const override { return "wire"; }
  std::span<const TopologyField> fields() const override;
  Wire* next() const;
  Coedge* firstCoedge() const;
  bool isInside() const { return logicals_[0].value(); }
};

class Face : public TopologyRecord, public QvIBrFace {
 public:
  explicit Face(File& file);
  // A face of the loop (the first of its next chain) on the surface record: each loop of the
  // chain takes this face (code 6 when one already has a face).
  Face(File& file, Loop* loop, Entity* surface);
  std::string typeName(std::int32_t) const override { return "face"; }
  std::span<const TopologyField> fields() const override;
  Face* next() const;
  Loop* firstLoop() const;
  Shell* shell() const;
  Entity* surfaceRecord() const { return link(5); }
  // The surface record's definition; null without one.
  const SurfaceDef* surfaceDefinition() const;
  bool isForward() const override { return !logicals_[0].value(); }
  bool isDoubleSided() const { return logicals_[1].value(); }
  void setShell(Shell* shell) { setLink(3, shell); }
  void setDoubleSided(bool doubleSided) { setLogical(1, doubleSided); }
  void setReversed(bool reversed) { setLogical(0, reversed); }
  // The face takes this face's next, shell and subshell, and becomes this face's next.
  void insertAfter(Face* face);
  // Its surface stands for a plane (a plane record, or a cone flat enough to be one).
  bool liesOnPlane() const;
  // A face without loops passes with no surface or on a sphere or torus. Walking the loops: a
  // coedge without edge or a loop without start coedge passes; a non-degenerate edge whose
  // partner ring does not hold two coedges fails; a walk that runs out of loops fails.
  bool isClosed() const;
  // The face's number in the model's face table, 0 until the model numbers its faces.
  std::int32_t subentityIndex() const { return subentityIndex_; }
  std::int32_t subentityId(std::int32_t& kind, std::int32_t& index) const override {
    return numberedSubentity(1, subentityIndex_, kind, index);
  }
  void setSubentityIndex(std::int32_t index) { subentityIndex_ = index; }
  void clearSubentityIndex() override { subentityIndex_ = 0; }

  // The parameter ranges that bound the face's plane for drawing (acis_face_ranges.cpp),
  // worked out from the boundary on first demand and kept: the span of the boundary's
  // extreme points along the plane's axes, 1 % wider at each end. 147 (both unbounded) for a
  // face not on a plane, without loops, or whose boundary has no extent.
  QvResultCode boundedPlaneRanges(QvGeInterval& u, QvGeInterval& v);
  void getRanges(QvGeInterval* u, QvGeInterval* v) const;
  void setRanges(const QvGeInterval* u, const QvGeInterval* v);
  // For each direction the boundary point furthest along it (of the ends of line edges, the
  // corners of an elliptic edge's box, else an edge's start vertex; the first met wins
  // ties); false when the boundary offers no point.
  bool extremeBoundaryPoints(std::span<const QvGeVector3d> directions, std::span<QvGePoint3d> out);
  // The u range a face on a cylinder or cone spans along the axis, worked out from the
  // boundary on first demand and kept: the parameters of the boundary's extreme points along
  // the axis, 1 % of the span wider at each end, but ending at the apex when the boundary
  // comes that near it. 147 (the range unbounded) for a face on no cylinder or cone, without
  // loops, or whose boundary has no extent along the axis.
  QvResultCode boundedConeRange(QvGeInterval& u);
  // The surface bounded for drawing (the caller owns it): a plane limited to its ranges, a
  // cylinder or cone to the heights of its u range, any other surface whole. Code 6 without a
  // surface; null, with 147 reported through the geometry hook, when a plane's or cone's
  // boundary bounds nothing.
  std::unique_ptr<QvGeSurface> createBoundedSurface();
  // True when the face lies on a plane; out (when given) gets the plane's normal, turned round
  // for a reversed face.
  bool planeNormal(QvGeVector3d* out) const;

  // The B-rep side (acis_topology_brep.cpp).
  // The surface as a NURBS surface: a plane or cone over the ranges of its boundary.
  bool fillNurbSurface(QvGeNurbSurface& out) override;
  std::unique_ptr<QvGeSurface> surface() override { return createBoundedSurface(); }
  bool surfaceKind(QvGeEntityKind& kind) const override;
  QvIBrShell* owningShell() const override;
  void nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  bool trueColor(std::int32_t& color) const override;
  bool colorIndex(std::int16_t& index) const override;
  bool material(std::int32_t& material) const override;
  bool materialMapper(QvGeTransform3d& matrix, std::uint8_t& projection, std::uint8_t& tiling,
                      std::uint8_t& autoTransform) const override;

 private:
  QvResultCode computePlaneRanges();
  QvResultCode computeConeRange(const QvGeSurface& kit);

  std::int32_t subentityIndex_ = 0;
  QvGeInterval uRange_{1e-12};
  QvGeInterval vRange_{1e-12};
};

class Loop : public TopologyRecord, public QvIBrLoop {
 public:
  using TopologyRecord::TopologyRecord;
  // A loop of the coedge's ring: each coedge met walking next from it (until back at it or a
  // null link) takes this loop as its owner.
  Loop(File& file, Coedge* coedge);
  // A loop of the coedges in their order: the first is the loop's coedge, each further one
  // (nulls skipped) is put after the one placed before it; all take this loop.
  Loop(File& file, std::span<Coedge* const> coedges);
  // The first coedge, the start coedge found anew and the ring given this loop; code 6 when
  // the loop has a first coedge.
  void setFirstCoedge(Coedge* coedge);
  // Code 6 when the loop has a face.
  void setFace(Face* face);
  // The loop put after the last loop of this loop's next chain.
  void appendLoop(Loop* loop);
  // The ring run the other way: every coedge's next and previous exchanged, its sense turned.
  void reverse();
  // False without a start coedge; true when the start coedge's next is null or itself.
  bool isSingleCoedge();
  std::string typeName(std::int32_t) const override { return "loop"; }
  std::span<const TopologyField> fields() const override;
  Loop* next() const;
  Coedge* firstCoedge() const;
  Face* face() const;
  // The coedge at which the ring closes when walked by next from the first coedge (the first
  // coedge itself for a proper ring); null for an open chain. Kept once found.
  Coedge* startCoedge();
  // The coedges met walking next from the start coedge until null or back at it.
  std::size_t coedgeCount();
  // The first coedge of the ring whose start vertex is the vertex, respectively that uses the
  // edge; null when there is none.
  Coedge* coedgeStartingAt(const Vertex* vertex);
  Coedge* coedgeUsing(const Edge* edge);
  // Some coedge of the ring has an edge that starts or ends at the vertex.
  bool containsVertex(const Vertex* vertex);

  // The B-rep side (acis_topology_brep.cpp).
  QvIBrFace* owningFace() const override;
  void nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  QvIBrCoedge* coedgeOfEdge(const QvIBrEdge* edge) override;
  std::unique_ptr<QvGeCurve3d> orientedCurveOfEdge(const QvIBrEdge* edge) override;
  bool getOrientedCurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve3d& out) override;
  std::unique_ptr<QvGeNurbCurve2d> pcurveOfEdge(const QvIBrEdge* edge) override;
  bool getPcurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve2d& out) override;
  bool isCoedgeForward(const QvIBrCoedge* coedge) const override;

 private:
  Coedge* start_ = nullptr;
};

class Vertex : public TopologyRecord, public QvIBrVertex {
 public:
  explicit Vertex(File& file);
  RecordKind recordKind() const override { return RecordKind::kVertex; }
  // A vertex on the point record.
  Vertex(File& file, Entity* point);
  // A new point record at the position and a vertex on it.
  static Vertex* atPosition(File& file, const QvGePoint3d& position);
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "vertex"; }
  std::span<const TopologyField> fields() const override;
  Edge* edge() const;
  Entity* pointRecord() const { return link(3); }
  // The position of its point record; code 6 without one.
  QvGePoint3d position() const override;
  // 0: the start vertex of its edge, 1: its end vertex, 2: undetermined.
  std::int32_t edgeEnd() const { return longs_[0]; }
  bool hasConsistentEdgeEnd() const;
  std::int32_t computeEdgeEnd() const;
  std::int32_t subentityIndex() const { return subentityIndex_; }
  std::int32_t subentityId(std::int32_t& kind, std::int32_t& index) const override {
    return numberedSubentity(3, subentityIndex_, kind, index);
  }
  void setSubentityIndex(std::int32_t index) { subentityIndex_ = index; }
  void clearSubentityIndex() override { subentityIndex_ = 0; }
  void nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  void nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  bool parameterOnLoopFace(QvGePoint2d& out, QvIBrLoop* loop) override;

 private:
  std::int32_t subentityIndex_ = 0;
};

// Raises code 6 when a vertex of file refers to a record of another kind as its point (record
// numbers shifted by damage): every walk of the B-rep asks a vertex its position, so a model
// read refuses such data at once. A vertex without a point, or whose point is a record of a
// kind the reader does not know, is kept as read; a walk that asks its position meets code 6.
void checkVertexPoints(const File& file);

class Tvertex : public Vertex {
 public:
  using Vertex::Vertex;
  std::string typeName(std::int32_t version) const override { return "tvertex-" + Vertex::typeName(version); }
  std::span<const TopologyField> fields() const override;
};

class Edge : public TopologyRecord, public QvIBrEdge {
 public:
  explicit Edge(File& file);
  // An edge on the curve record between the vertices (reversed, respectively sense 1,
  // running against the curve); each vertex given takes it as its edge; its parameters are
  // worked out when it has a curve.
  Edge(File& file, Entity* curve, Vertex* start, Vertex* end, bool reversed);
  Edge(File& file, Entity* curve, Vertex* start, Vertex* end, int sense);
  void setCoedge(Coedge* coedge);
  // The coedge becomes the first of the ring of partners, or the last, closing the ring.
  void addCoedge(Coedge* coedge);
  void setStartVertex(Vertex* vertex);
  void setEndVertex(Vertex* vertex);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "edge"; }
  std::span<const TopologyField> fields() const override;
  Vertex* startVertex() const override;
  Vertex* endVertex() const override;
  Coedge* firstCoedge() const;
  Entity* curveRecord() const { return link(4); }
  bool isForward() const override { return !logicals_[0].value(); }
  double paramAtStart() const { return doubles_[0]; }
  double paramAtEnd() const { return doubles_[1]; }
  // The parameters along the curve's own direction: a reversed edge on a line or ellipse
  // answers its parameters negated and exchanged.
  double orientedStartParam();
  double orientedEndParam();
  bool paramsKnown() const { return paramsKnown_; }
  const std::string& text() const { return text_; }
  // Same start and end vertex and no curve.
  bool isDegenerate() const;
  // Same start and end vertex and a curve.
  bool isClosedCurveEdge() const;
  // The vertex is the start or the end vertex.
  bool hasVertex(const Vertex* vertex) const;
  // The point equals either vertex's point within the tolerance.
  bool touchesPoint(const QvGePoint3d& point, double tolerance) const;
  // The coedges of the partner ring, from the first until null or back at it.
  std::size_t coedgeCount() const;
  std::int32_t subentityIndex() const { return subentityIndex_; }
  std::int32_t subentityId(std::int32_t& kind, std::int32_t& index) const override {
    return numberedSubentity(2, subentityIndex_, kind, index);
  }
  void setSubentityIndex(std::int32_t index) { subentityIndex_ = index; }
  void clearSubentityIndex() override { subentityIndex_ = 0; }

  // The B-rep side (acis_topology_brep.cpp). The curve is the whole curve when the two
  // vertices coincide (within the kit's default tolerance), else it runs between them.
  QvGeEntityKind curveKind() const override;
  std::unique_ptr<QvGeCurve3d> curve() override;
  // The same, then reversed for a reversed edge.
  std::unique_ptr<QvGeCurve3d> curveAlongEdge();
  // The parameter interval of curve (selector 7) or of curveAlongEdge (selector 6); unbounded
  // for another selector or an edge without curve.
  QvGeInterval curveRange(int selector);
  bool getNurbCurve(QvGeNurbCurve3d& out) override;
  void nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) override;
  bool hasColorAttribute(unsigned kinds) const override;
  bool trueColor(std::int32_t& color) const override;
  bool colorIndex(std::int16_t& index) const override;

 private:
  void computeParameters();

  bool paramsKnown_ = false;
  std::int32_t subentityIndex_ = 0;
};

class Tedge : public Edge {
 public:
  using Edge::Edge;
  std::string typeName(std::int32_t version) const override { return "tedge-" + Edge::typeName(version); }
  std::span<const TopologyField> fields() const override;
};

class Coedge : public TopologyRecord, public QvIBrCoedge {
 public:
  explicit Coedge(File& file);
  // A coedge on the edge (reversed, respectively sense 1, running against it), a ring of
  // itself, owned by nothing, put into the edge's ring of partners.
  Coedge(File& file, Edge* edge, bool reversed);
  Coedge(File& file, Edge* edge, int sense);
  // A new coedge on the same edge, of the opposite sense or the same; code 1 without edge.
  Coedge* makeSibling(bool opposite);
  // The coedge takes this coedge's next and owner loop and comes after it in the ring.
  void insertAfter(Coedge* coedge);
  Edge* edgeOf() const { return edge(); }
  Loop* loopOf() const { return loop(); }
  // The owner loop set; the one before answered.
  Loop* setLoop(Loop* loop);
  void setEdge(Edge* edge);
  void setReversed(bool reversed) { setLogical(0, reversed); }
  void swapDirection();
  void flipSense() { setLogical(0, isForward()); }
  // The start vertex's position; code 2 without edge.
  QvGePoint3d startPosition() const;
  // The edge's curve (mode 2: oriented along the coedge) when it is an elliptic arc: copied
  // out with its interval (when asked); false otherwise.
  bool ellipticArc(int mode, QvGeEllipArc3d& out, QvGeInterval* range);
  // False without both end vertices; true for one vertex at both ends or two within the
  // tolerance.
  bool isClosedWithin(double tolerance) const;
  // The edge cut at a new vertex at the point: a new edge on a copy of the curve takes the
  // part after the point along the coedge, with a new coedge put after this one (the edge's
  // other coedges are not split). Nothing without a curve; code 1 when a record cannot be
  // made.
  void splitAt(const QvGePoint3d& point);
  // A straight pcurve for a coedge along side 0 to 3 of its spline face's parameter rectangle
  // (3: v low, u rising; 1: u high; 2: v high; 0: u low), run the other way on a reversed
  // face, over the coedge's curve's interval, on a copy of the face's spline definition
  // (the same subtype). False when the coedge has no edge, no loop on such a face, or the
  // face gives no NURBS surface.
  bool buildBoundaryPcurve(int side);
  // The same for a coedge whose edge runs inside its spline face: from the parameters of the
  // edge curve's ends (the closing seam of a closed direction a whole period on); false as
  // above or when the edge has no curve.
  bool buildLinePcurve();
  std::string typeName(std::int32_t) const override { return "coedge"; }
  std::span<const TopologyField> fields() const override;
  Coedge* next() const;
  Coedge* previous() const;
  Coedge* partner() const;
  Edge* edge() const override;
  bool isForward() const { return !logicals_[0].value(); }
  // The owner is a loop, or a wire for a coedge of a wire.
  Loop* loop() const;
  Wire* wire() const;
  Entity* pcurve() const { return link(7); }
  // The edge's start (end) vertex along the coedge; code 2 without edge.
  Vertex* startVertex() const;
  Vertex* endVertex() const;
  // The edge's curve as the coedge runs along it; null without edge or curve.
  std::unique_ptr<QvGeCurve3d> orientedCurve();
  // The curve of its pcurve in the face's parameter space; false without one.
  bool getPcurve(QvGeNurbCurve2d& out) const;
  QvIBrLoop* owningLoop() const override;
  void nextCoedgeOfEdge(QvIBrEntity* start, QvIBrEntity*& iterator) override;

 private:
  Vertex* vertexAlong(bool atStart) const;
};

class Tcoedge : public Coedge {
 public:
  using Coedge::Coedge;
  std::string typeName(std::int32_t version) const override { return "tcoedge-" + Coedge::typeName(version); }
  std::span<const TopologyField> fields() const override;
};

}  // namespace ACIS
