// Iterators over the entities an owner keeps (a block definition, a complex entity): the
// interface, and the walk over the ids of a resident list or the objects of a list whose owner
// is not in a database.
#pragma once

#include <memory>
#include <vector>

#include "kit/db/core/object/object.h"

class QvDbObjectIterator {
 public:
  virtual ~QvDbObjectIterator() = default;
  // At the first entity (atBeginning) or the last; skipping erased ones when asked.
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  // The id at the position; the null id when done. Code 4 for a list of objects.
  virtual QvDbObjectId objectId() const = 0;
  // The entity at the position opened in mode; null when the open fails.
  virtual QvDbObjectPtr entity(QvDbOpenMode mode, bool openErased = false) = 0;
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  // Moves to the first position holding id; whether it is there now.
  virtual bool seekId(QvDbObjectId id) = 0;
};

using QvDbObjectIteratorPtr = std::unique_ptr<QvDbObjectIterator>;

// Walks a copy of a list of ids (or, for a list of objects, of objects).
class QvDbListIterator final : public QvDbObjectIterator {
 public:
  explicit QvDbListIterator(std::vector<QvDbObjectId> ids) : ids_(std::move(ids)) {}
  explicit QvDbListIterator(std::vector<QvDbObjectPtr> objects)
      : objects_(std::move(objects)), holdsObjects_(true) {}

  void start(bool atBeginning, bool skipErased) override;
  bool done() const override;
  QvDbObjectId objectId() const override;
  QvDbObjectPtr entity(QvDbOpenMode mode, bool openErased) override;
  void step(bool forward, bool skipErased) override;
  bool seekId(QvDbObjectId id) override;

 private:
  std::size_t size() const { return holdsObjects_ ? objects_.size() : ids_.size(); }
  void skip(bool forward);

  std::vector<QvDbObjectId> ids_;
  std::vector<QvDbObjectPtr> objects_;
  bool holdsObjects_ = false;
  // The position; size() when done (a backward walk ends there too).
  std::size_t at_ = 0;
};
