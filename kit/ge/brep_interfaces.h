// The sides a B-rep model shows to those who walk it without knowing its records: every
// element is a QvIBrEntity, and the model itself a QvIBrFile that steps through its elements.
// A "next" operation takes a start element (or null) and an in-out iterator: with no start and
// no iterator it gives the first element; otherwise the element after the iterator's (after
// start when the iterator is empty). When nothing follows, the iterator is set to start, and a
// walk is over when it comes back to the element it began with.
#pragma once

#include <cstdint>

class QvIBrFile;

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

class QvIBrFile : public QvIBrEntity {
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
