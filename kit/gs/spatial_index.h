// The graphics system's spatial index: objects with axis-aligned boxes kept in a binary
// partition of a root box, so that the ones touching a query shape are found without testing
// every object. The root box is known before the tree is built (additions are collected until
// the first query or removal), grows by doubling when an object falls outside it and shrinks
// when objects leave. The index keeps plain pointers and never owns what it stores; it asks
// each object for its box when it needs it. An object is held once however often it is added.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kit/ge/bound_block3d.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/rx_object.h"

// What the index stores: false when the object has no box.
class QvSiEntity {
 public:
  virtual ~QvSiEntity() = default;
  virtual bool boundingBox(QvGeExtents3d& box) const = 0;
};

// A query shape, asked about boxes given as min x, y, z, max x, y, z; planar boxes are
// compared on x and y only. Of the tolerance only its point value is used.
class QvSiShape {
 public:
  virtual ~QvSiShape() = default;
  virtual bool enclosesBox(const double* box, bool planar, const QvGeTolerance& tol) const = 0;
  virtual bool touchesBox(const double* box, bool planar, const QvGeTolerance& tol) const = 0;
};

class QvSiVisitor {
 public:
  virtual ~QvSiVisitor() = default;
  virtual void visitEntity(QvSiEntity* entity, bool completelyInside) = 0;
};

namespace QvSi {

// A box as a query shape.
class Extent3d : public QvSiShape {
 public:
  Extent3d() = default;
  explicit Extent3d(const QvGeExtents3d& box) : extents(box) {}
  // Every coordinate of box within tolerance inside this one.
  bool enclosesBox(const double* box, bool planar, const QvGeTolerance& tol) const override;
  bool touchesBox(const double* box, bool planar, const QvGeTolerance& tol) const override;
  QvGeExtents3d extents{{1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}};
};

// A bound block (a box or an oriented parallelepiped) as a query shape: it holds a box when
// every corner of the box lies in it, and touches one it is not disjoint from.
class BBox : public QvGeBoundBlock3d, public QvSiShape {
 public:
  BBox() = default;
  BBox& operator=(const QvGeBoundBlock3d& block) {
    QvGeBoundBlock3d::operator=(block);
    return *this;
  }
  bool enclosesBox(const double* box, bool planar, const QvGeTolerance& tol) const override;
  bool touchesBox(const double* box, bool planar, const QvGeTolerance& tol) const override;
};

// The shapes that find everything and nothing, once for the whole process.
const QvSiShape& overallSpace();
const QvSiShape& noSpace();

}  // namespace QvSi

class QvSiSpatialIndex : public QvRxObject {
 public:
  // Never registered: made only by qvCreateSpatialIndex.
  QvRxClass* runtimeClass() const override { return nullptr; }
  virtual void addEntity(QvSiEntity* entity) = 0;
  // False for an entity the index does not hold where its box now leads (it is still taken
  // out wherever it is found).
  virtual bool removeEntity(QvSiEntity* entity) = 0;
  // Reports each held entity the shape touches once, with whether the shape holds all of it;
  // the entities without a box are reported last, as not inside.
  virtual void visitInShape(const QvSiShape& shape, QvSiVisitor& visitor) = 0;
  virtual void removeAll() = 0;
  virtual void setDepthLimit(std::uint8_t limit) = 0;
  virtual void setLeafCapacity(std::uint8_t capacity) = 0;
  // The root box; false while it is empty.
  virtual bool totalExtents(QvGeExtents3d& box) const = 0;
};

using QvSiSpatialIndexPtr = QvSmartPtr<QvSiSpatialIndex>;

// A new index collecting its first additions, partitioning x and y only when planar.
QvSiSpatialIndexPtr qvCreateSpatialIndex(bool planar, std::uint8_t depthLimit, std::uint8_t leafCapacity);
