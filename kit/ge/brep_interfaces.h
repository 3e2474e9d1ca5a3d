// The sides a B-rep model shows to those who walk it without knowing its records: every
// element is a QvIBrEntity, and the model itself a QvIBrFile that steps through its elements.
// A "next" operation takes a start element (or null) and an in-out iterator: with no start and
// no iterator it gives the first element; otherwise the element after the iterator's (after
// start when the iterator is empty). When nothing follows, the iterator is set to start, and a
// walk is over when it comes back to the element it began with. An element of a model is one
// object with the side of its kind, so every side derives virtually from QvIBrEntity.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/ge/curve3d.h"
#include "kit/ge/entity_kind.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/surface.h"
#include "kit/ge/transform3d.h"

class QvGeNurbSurface;
class QvIBrFile;
class QvIBrComplex;
class QvIBrShell;
class QvIBrFace;
class QvIBrLoop;
class QvIBrCoedge;
class QvIBrEdge;
class QvIBrVertex;

class QvIBrEntity {
 public:
  virtual ~QvIBrEntity() = default;
  virtual bool isEqualTo(const QvIBrEntity* other) const { return this == other; }
  virtual bool isNull() const { return false; }
  // The model the element belongs to (null in the interface).
  virtual QvIBrFile* owningBrepFile() const { return nullptr; }
  // Whether the element may stand for a subentity of a drawing object.
  virtual bool mayBeSubentity() const { return true; }
  // kind 1 face, 2 edge, 3 vertex and the element's number from 1; 0, 3 for an element not
  // numbered yet, 15 for an element of another kind.
  virtual std::int32_t subentityId(std::int32_t& kind, std::int32_t& index) const {
    kind = index = 0;
    return 15;
  }
};

class QvIBrFile : public virtual QvIBrEntity {
 public:
  virtual void nextComplex(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextBrep(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // The face (1), edge (2) or vertex (3) of that number from 1; null past the end or for
  // another kind.
  virtual QvIBrEntity* entityByIndex(int /*kind*/, std::int32_t /*number*/) { return nullptr; }
};

// A body: its placement.
class QvIBrBrep : public virtual QvIBrEntity {
 public:
  // The body's transform; false when it has none.
  virtual bool transform(QvGeTransform3d& matrix) const = 0;
};

// A lump: the shells it is made of.
class QvIBrComplex : public virtual QvIBrEntity {
 public:
  // The shells in their chain, after the last one the first again.
  virtual void nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
};

class QvIBrShell : public virtual QvIBrEntity {
 public:
  virtual QvIBrComplex* owningComplex() const = 0;
  // The faces in their chain, after the last one the first again.
  virtual void nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
};

class QvIBrFace : public virtual QvIBrEntity {
 public:
  // The face's surface as a NURBS surface (a plane or cone cut to the face's boundary); false
  // when it has none.
  virtual bool fillNurbSurface(QvGeNurbSurface& out) = 0;
  // The face's surface bounded for drawing (the caller owns it); null when there is none.
  virtual std::unique_ptr<QvGeSurface> surface() = 0;
  // The kind of kit surface the face lies on (kExternalBoundedSurface for none); false for
  // that kind.
  virtual bool surfaceKind(QvGeEntityKind& kind) const = 0;
  virtual bool isForward() const = 0;
  virtual QvIBrShell* owningShell() const = 0;
  // The loops in their chain, after the last one the first again.
  virtual void nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // The face's own colour attributes; false when it has none of the kind.
  virtual bool trueColor(std::int32_t& color) const = 0;
  virtual bool colorIndex(std::int16_t& index) const = 0;
  // The first material, respectively material mapper, of the face's attributes.
  virtual bool material(std::int32_t& /*material*/) const { return false; }
  virtual bool materialMapper(QvGeTransform3d& /*matrix*/, std::uint8_t& /*projection*/, std::uint8_t& /*tiling*/,
                              std::uint8_t& /*autoTransform*/) const {
    return false;
  }
};

class QvIBrLoop : public virtual QvIBrEntity {
 public:
  virtual QvIBrFace* owningFace() const = 0;
  // The coedges of the ring from its start coedge, after the last one the start again.
  virtual void nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // The start vertices of the coedges in ring order.
  virtual void nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // The first coedge of the ring that uses the edge; null when none does.
  virtual QvIBrCoedge* coedgeOfEdge(const QvIBrEdge* edge) = 0;
  // The edge's kit curve as the loop runs along it (the caller owns it); null when the loop
  // does not use the edge or the edge gives no curve.
  virtual std::unique_ptr<QvGeCurve3d> orientedCurveOfEdge(const QvIBrEdge* edge) = 0;
  virtual bool getOrientedCurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve3d& out) = 0;
  // The curve in the face's parameter space of the loop's coedge on the edge; null (false)
  // when the loop does not use the edge or the coedge has none.
  virtual std::unique_ptr<QvGeNurbCurve2d> pcurveOfEdge(const QvIBrEdge* edge) = 0;
  virtual bool getPcurveOfEdge(const QvIBrEdge* edge, QvGeNurbCurve2d& out) = 0;
  virtual bool isCoedgeForward(const QvIBrCoedge* coedge) const = 0;
};

class QvIBrCoedge : public virtual QvIBrEntity {
 public:
  virtual QvIBrEdge* edge() const = 0;
  // Null also for a coedge of a wire.
  virtual QvIBrLoop* owningLoop() const = 0;
  // The coedges of the same edge: with no start the coedge itself, then along the partners.
  virtual void nextCoedgeOfEdge(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
};

class QvIBrEdge : public virtual QvIBrEntity {
 public:
  virtual QvIBrVertex* startVertex() const = 0;
  virtual QvIBrVertex* endVertex() const = 0;
  // kLineSeg3d, kEllipArc3d, kNurbCurve3d, or kExternalCurve3d for no curve.
  virtual QvGeEntityKind curveKind() const = 0;
  // The kit curve between the edge's vertices, in the curve's direction (the caller owns it).
  virtual std::unique_ptr<QvGeCurve3d> curve() = 0;
  // The same as a NURBS curve; false when the edge has no curve that gives one.
  virtual bool getNurbCurve(QvGeNurbCurve3d& out) = 0;
  virtual bool isForward() const = 0;
  // The coedges of the partner ring, after the last one the first again.
  virtual void nextCoedge(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // Whether the edge holds colour attributes of the kinds: 1 index, 2 true colour, 4 RGB.
  virtual bool hasColorAttribute(unsigned kinds) const = 0;
  // The edge's own true colour, else that of the face its first coedge bounds.
  virtual bool trueColor(std::int32_t& color) const = 0;
  virtual bool colorIndex(std::int16_t& index) const = 0;
};

class QvIBrVertex : public virtual QvIBrEntity {
 public:
  virtual QvGePoint3d position() const = 0;
  // The edges, respectively loops, of the model that meet the vertex, found scanning the
  // model's records from the current one on, wrapping round at the end.
  virtual void nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  virtual void nextLoop(QvIBrEntity* start, QvIBrEntity*& iterator) = 0;
  // The vertex's (u, v) on the bounded surface of the loop's face; false for no loop, a loop
  // without face or a face without surface.
  virtual bool parameterOnLoopFace(QvGePoint2d& out, QvIBrLoop* loop) = 0;
};
