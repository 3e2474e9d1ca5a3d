// Handles on the elements of a B-rep model: small values that stand for one element (a body's
// model, a complex, shell, face, loop, edge or vertex) through the element's B-rep side
// (brep_interfaces.h), so that those who draw or query a body never touch its records. A handle
// does not keep its model alive.
//
// The handles and traversers of one body share an owner record: what the caller ties the body
// to (for a drawing, the path of objects that owns it). The geometry library keeps the record
// without knowing what it holds; the last handle or traverser that shares it frees it.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/ge/brep_interfaces.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"

// The answers of the handles' and traversers' operations that answer a number.
enum QvBrStatus : std::int32_t {
  kQvBrOk = 0,
  kQvBrWrongSubentityKind = 1,   // a subentity kind other than 0 to 3
  kQvBrNotASubentity = 3,        // no element, no owner record, or one without objects
  kQvBrNothingToWalk = 4,        // the owner has no element of the kind
  kQvBrNoParameterCurve = 6,     // the loop gives no parameter curve of the edge
  kQvBrEdgeWithoutCurve = 8,     // a loop's first coedge has no edge, or its edge no curve
  kQvBrNoImplementation = 10,    // the handle or traverser stands for nothing
};

// The context of a B-rep failure: "BREP error <number>", result code 5.
class QvBrErrorContext : public QvErrorContext {
 public:
  explicit QvBrErrorContext(std::int32_t number) : number_(number) {}
  QvString description() const override;
  QvResultCode code() const override { return eQvInvalidInput; }
  std::int32_t number() const { return number_; }

 private:
  std::int32_t number_;
};

class QvBrException : public QvError {
 public:
  explicit QvBrException(std::int32_t number);
  std::int32_t number() const;
};

// What the handles of one body are tied to. The drawing's side derives its path record from
// it; empty() tells whether the record names any owner at all.
class QvBrOwnerPath {
 public:
  virtual ~QvBrOwnerPath() = default;
  virtual bool empty() const = 0;
};

using QvBrOwner = std::shared_ptr<const QvBrOwnerPath>;

class QvBrBrep;

class QvBrEntity {
 public:
  QvBrEntity() = default;
  QvBrEntity(const QvBrEntity&) = default;
  QvBrEntity& operator=(const QvBrEntity&) = default;
  virtual ~QvBrEntity() = default;

  // True when both are empty, false when one is, else whether they stand for one element.
  bool isSameAs(const QvBrEntity& other) const;
  // No element, or an element that calls itself null.
  bool isEmpty() const;

  // Ties the handle to owner (its previous record dropped), then binds it by kind: 0 the
  // brep's model, 1 face, 2 edge, 3 vertex of that number from 1 in the model's tables (no
  // element when the number is out of range): kQvBrOk. Another kind: kQvBrWrongSubentityKind,
  // the element kept.
  std::int32_t bindSubentity(const QvBrBrep& brep, QvBrOwner owner, std::int32_t kind, std::int32_t index);
  // The owner record and the element's kind and number: kQvBrOk; kQvBrNotASubentity when the
  // handle is empty or its owner record is missing or empty; kQvBrWrongSubentityKind when
  // the element has no subentity number.
  std::int32_t subentity(QvBrOwner& owner, std::int32_t& kind, std::int32_t& index) const;

  QvIBrEntity* implementation() const { return implementation_; }
  const QvBrOwner& owner() const { return owner_; }
  // For the traversers and the modeler: the element this handle stands for, sharing owner.
  void set(QvIBrEntity* implementation, const QvBrOwner& owner) {
    implementation_ = implementation;
    owner_ = owner;
  }

 protected:
  // The element as the side T; throws QvBrException 10 when the handle is empty.
  template <class T>
  T* side() const {
    auto* typed = dynamic_cast<T*>(implementation_);
    if (typed == nullptr) throw QvBrException(kQvBrNoImplementation);
    return typed;
  }

 private:
  QvIBrEntity* implementation_ = nullptr;
  QvBrOwner owner_;
};

// A handle on a model: its element is the model's QvIBrFile.
class QvBrBrep : public QvBrEntity {
 public:
  QvIBrFile* file() const { return side<QvIBrFile>(); }
  // The transform of the model's first body; false when it has none (or no body).
  bool bodyTransform(QvGeTransform3d& out) const;
};

class QvBrComplex : public QvBrEntity {};
class QvBrShell : public QvBrEntity {};

class QvBrFace : public QvBrEntity {
 public:
  // The face's true colour, else its colour index up to 256 (0 by block, 256 by layer);
  // false when it has neither.
  bool readColor(QvCmColorWord& out) const;
  bool material(std::int32_t& out) const;
  bool materialMapper(QvGeTransform3d& matrix, std::int32_t& projection, std::int32_t& tiling,
                      std::int32_t& autoTransform) const;
  // 0 with the kind of surface; 2 when the face lies on none the kit makes; 10 when empty
  // (this one throws nothing).
  std::int32_t surfaceKind(QvGeEntityKind& out) const;
  // The face's surface bounded for drawing (the caller owns it); null when it has none.
  std::unique_ptr<QvGeSurface> surfaceOfFace() const;
};

class QvBrLoop : public QvBrEntity {
 public:
  QvBrFace owningFace() const;
};

class QvBrVertex : public QvBrEntity {
 public:
  QvGePoint3d point() const;
};

class QvBrEdge : public QvBrEntity {
 public:
  bool isForward() const;
  QvGeEntityKind curveKind() const;
  // The edge's kit curve (the caller owns it); null when it has none.
  std::unique_ptr<QvGeCurve3d> curveOfEdge() const;
  // False when the edge has no such vertex.
  bool startVertex(QvBrVertex& out) const;
  bool endVertex(QvBrVertex& out) const;
  // With only a colour-index attribute the index (up to 256); with a true-colour attribute,
  // or with none, the true colour of the edge or of its first coedge's face, else the index.
  bool readColor(QvCmColorWord& out) const;
};
