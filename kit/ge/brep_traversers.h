// Traversers: walks over the elements of one kind that an owner element holds (the faces and
// edges of a model, the loops of a face, the edges of a loop, the loops around an edge, the
// vertices of a loop, the faces of a shell, the shells of a complex, the complexes of a model).
//
// A traverser holds a counted traversal object (container, start element, current element;
// the current element is null while the walk stands on its start) and the owner record of the
// handles it was attached through; the handles it gives share that record. A walk is over when
// the container's "next" operation comes back to the start element.
#pragma once

#include "kit/ge/brep_handles.h"
#include "kit/rx/rx_object.h"

class QvIBaseTraverser : public QvRxObject {
 public:
  virtual bool isDone() const = 0;
  virtual void next() = 0;
  virtual void restart() = 0;
  // The same container standing on the same element.
  virtual bool isEqualTo(const QvIBaseTraverser* other) const = 0;
  // No container to walk.
  virtual bool isNull() const = 0;
  // The element the walk stands on: the current one, else the start.
  virtual QvIBrEntity* position() const = 0;
};

using QvIBaseTraverserPtr = QvSmartPtr<QvIBaseTraverser>;

// A walk over the elements that Container steps through with its member Next.
template <class Container, void (Container::*Next)(QvIBrEntity*, QvIBrEntity*&)>
class QvITraverser : public QvIBaseTraverser {
 public:
  using ContainerType = Container;
  // The container's first element; null when it has none.
  static QvIBrEntity* first(Container* container) {
    QvIBrEntity* element = nullptr;
    if (container != nullptr) (container->*Next)(nullptr, element);
    return element;
  }
  // False (nothing changed) when container or start is null.
  bool init(Container* container, QvIBrEntity* start, QvIBrEntity* current) {
    if (container == nullptr || start == nullptr) return false;
    container_ = container;
    start_ = start;
    current_ = current == start ? nullptr : current;
    return true;
  }
  bool isDone() const override { return current_ == start_; }
  void next() override { (container_->*Next)(start_, current_); }
  void restart() override { current_ = nullptr; }
  bool isEqualTo(const QvIBaseTraverser* other) const override {
    const auto* same = dynamic_cast<const QvITraverser*>(other);
    return same != nullptr && same->container_ == container_ && same->position() == position();
  }
  bool isNull() const override { return container_ == nullptr; }
  QvIBrEntity* position() const override { return current_ != nullptr ? current_ : start_; }

 private:
  Container* container_ = nullptr;
  QvIBrEntity* start_ = nullptr;
  QvIBrEntity* current_ = nullptr;
};

using QvITrBrepEdge = QvITraverser<QvIBrFile, &QvIBrFile::nextEdge>;
using QvITrBrepFace = QvITraverser<QvIBrFile, &QvIBrFile::nextFace>;
using QvITrBrepComplex = QvITraverser<QvIBrFile, &QvIBrFile::nextComplex>;
using QvITrFaceLoop = QvITraverser<QvIBrFace, &QvIBrFace::nextLoop>;
using QvITrLoopEdge = QvITraverser<QvIBrLoop, &QvIBrLoop::nextCoedge>;
using QvITrLoopVertex = QvITraverser<QvIBrLoop, &QvIBrLoop::nextVertex>;
using QvITrShellFace = QvITraverser<QvIBrShell, &QvIBrShell::nextFace>;
using QvITrComplexShell = QvITraverser<QvIBrComplex, &QvIBrComplex::nextShell>;

// The coedges around one edge, from a start coedge of it along its partners.
class QvITrEdgeLoop : public QvIBaseTraverser {
 public:
  // False (nothing changed) unless start is a coedge of edge.
  bool init(QvIBrEdge* edge, QvIBrCoedge* start, QvIBrEntity* current);
  bool isDone() const override { return current_ == start_; }
  void next() override;
  void restart() override { current_ = nullptr; }
  bool isEqualTo(const QvIBaseTraverser* other) const override;
  bool isNull() const override { return start_ == nullptr; }
  QvIBrEntity* position() const override;

 private:
  QvIBrCoedge* start_ = nullptr;
  QvIBrEntity* current_ = nullptr;
};

class QvBrTraverser {
 public:
  QvBrTraverser() = default;
  // The copy walks the same traversal object (advancing one advances both) and has no owner
  // record of its own.
  QvBrTraverser(const QvBrTraverser& other) : traversal_(other.traversal_) {}
  QvBrTraverser& operator=(const QvBrTraverser&) = delete;
  virtual ~QvBrTraverser() = default;

  bool isFinished() const;
  std::int32_t advance();
  std::int32_t restart();
  bool isEqualTo(const QvBrTraverser& other) const;
  const QvBrOwner& owner() const { return owner_; }

 protected:
  explicit QvBrTraverser(QvIBaseTraverserPtr traversal) : traversal_(std::move(traversal)) {}
  // The traversal object as T; throws QvBrException 10 without one.
  template <class T>
  T& traversal() const {
    auto* typed = dynamic_cast<T*>(traversal_.get());
    if (typed == nullptr) throw QvBrException(kQvBrNoImplementation);
    return *typed;
  }
  QvIBaseTraverser& base() const { return traversal<QvIBaseTraverser>(); }
  // A handle of kind H on the element the walk stands on, sharing the owner record.
  template <class H>
  H handleAt(QvIBrEntity* element) const {
    H handle;
    handle.set(element, owner_);
    return handle;
  }
  QvIBrEntity* position() const { return base().position(); }
  void takeOwner(const QvBrOwner& owner) { owner_ = owner; }
  // Starts the walk of Walk over the element of handle from its first element and takes the
  // handle's owner record: 0; 4 (nothing changed) when there is nothing to walk.
  template <class Walk>
  std::int32_t attachWalk(const QvBrEntity& handle) {
    Walk& walk = traversal<Walk>();
    auto* container = dynamic_cast<typename Walk::ContainerType*>(handle.implementation());
    if (!walk.init(container, Walk::first(container), nullptr)) return kQvBrNothingToWalk;
    takeOwner(handle.owner());
    return kQvBrOk;
  }

 private:
  QvIBaseTraverserPtr traversal_;
  QvBrOwner owner_;
};

class QvBrBrepEdgeTraverser : public QvBrTraverser {
 public:
  QvBrBrepEdgeTraverser();
  // 0, or 4 when the model has no edge.
  std::int32_t attachToBrep(const QvBrBrep& brep);
  QvBrEdge currentEdge() const { return handleAt<QvBrEdge>(position()); }
};

class QvBrBrepFaceTraverser : public QvBrTraverser {
 public:
  QvBrBrepFaceTraverser();
  std::int32_t attachToBrep(const QvBrBrep& brep);
  QvBrFace currentFace() const { return handleAt<QvBrFace>(position()); }
};

class QvBrFaceLoopTraverser : public QvBrTraverser {
 public:
  QvBrFaceLoopTraverser();
  std::int32_t attachToFace(const QvBrFace& face);
  QvBrLoop currentLoop() const { return handleAt<QvBrLoop>(position()); }
};

class QvBrEdgeLoopTraverser;

class QvBrLoopEdgeTraverser : public QvBrTraverser {
 public:
  QvBrLoopEdgeTraverser();
  // 0; 4 when the loop has no coedge; 8 when its first coedge has no edge or the edge no curve.
  std::int32_t attachToLoop(const QvBrLoop& loop);
  // Walks the loop of the other traverser's current coedge from that coedge.
  std::int32_t attachToEdgeLoopTraverser(const QvBrEdgeLoopTraverser& other);
  QvBrEdge currentEdge() const;
  // The current edge's curve as the loop runs along it (the caller owns it).
  std::unique_ptr<QvGeCurve3d> currentOrientedCurve() const;
  // The current coedge's curve in its face's parameter space: 0, or 6 when it has none.
  std::int32_t currentPcurve(QvGeNurbCurve2d& out) const;
  bool isCurrentCoedgeForward() const;
  QvIBrCoedge* currentCoedge() const;
};

class QvBrEdgeLoopTraverser : public QvBrTraverser {
 public:
  QvBrEdgeLoopTraverser();
  // 0, or 4 when the edge has no coedge.
  std::int32_t attachToEdge(const QvBrEdge& edge);
  // Walks around the edge of the other traverser's current coedge from that coedge.
  std::int32_t attachToLoopEdgeTraverser(const QvBrLoopEdgeTraverser& other);
  QvBrLoop currentLoop() const;
  QvIBrCoedge* currentCoedge() const;
};

class QvBrLoopVertexTraverser : public QvBrTraverser {
 public:
  QvBrLoopVertexTraverser();
  // 0, or 4 (owner record untouched) when the loop gives no vertex.
  std::int32_t setLoop(const QvBrLoop& loop);
  QvBrVertex vertex() const { return handleAt<QvBrVertex>(position()); }
};

class QvBrShellFaceTraverser : public QvBrTraverser {
 public:
  QvBrShellFaceTraverser();
  std::int32_t setShell(const QvBrShell& shell);
  QvBrFace face() const { return handleAt<QvBrFace>(position()); }
};

class QvBrComplexShellTraverser : public QvBrTraverser {
 public:
  QvBrComplexShellTraverser();
  std::int32_t setComplex(const QvBrComplex& complex);
  QvBrShell shell() const { return handleAt<QvBrShell>(position()); }
};

class QvBrBrepComplexTraverser : public QvBrTraverser {
 public:
  QvBrBrepComplexTraverser();
  std::int32_t setBrep(const QvBrBrep& brep);
  QvBrComplex complex() const { return handleAt<QvBrComplex>(position()); }
};
