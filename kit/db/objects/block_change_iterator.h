// Which entities of indexed blocks changed since their indexes were last brought up to date.
// A block is watched from the first update of its indexes on: from then on every entity of it
// that is added, changed or erased is noted (once) until the next update takes the list. The
// notes come from one database reactor, attached to a database by its first update.
#pragma once

#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;

// Starts watching block (a block record of a database); nothing when it is watched already.
void qvWatchBlockChanges(QvDbObjectId block);
// Whether block's changes are being noted.
bool qvIsBlockWatched(QvDbObjectId block);
// Notes entity as changed in block; nothing when block is not watched or already lists entity.
void qvNoteChangedEntity(QvDbObjectId block, QvDbObjectId entity);
// Whether block lists changed entities.
bool qvHasChangedEntities(QvDbObjectId block);
// Empties block's list (its indexes were brought up to date).
void qvForgetChangedEntities(QvDbObjectId block);

// Walks the entities of one block that changed since its indexes were brought up to date.
class QvDbBlockChangeIteratorImpl : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBlockChangeIteratorImpl)

  QvDbBlockChangeIteratorImpl() = default;
  void attach(QvDbObjectId block) { block_ = block; }

  QvDbObjectId blockId() const { return block_; }
  // The changed entities in the order they were noted: the block's list as it was when first
  // asked (later notes go to the block, not to this walk).
  const std::vector<QvDbObjectId>& changedIds();

 private:
  QvDbObjectId block_;
  std::vector<QvDbObjectId> walking_;
  bool taken_ = false;
};
using QvDbBlockChangeIteratorPtr = QvSmartPtr<QvDbBlockChangeIteratorImpl>;

// A new iterator over block's changed entities.
QvDbBlockChangeIteratorPtr qvNewBlockChangeIterator(QvDbObjectId block);

// The one reactor of the process that notes entity changes of watched blocks (a static
// object: counting does nothing to it). Each database holds its own blocks' lists.
class QvDbBlockChangeNoter : public QvDbDatabaseReactor {
 public:
  static QvDbBlockChangeNoter& instance();
  static void attachTo(QvDbDatabase& database);

  void addReference() override {}
  void releaseReference() override {}

  void addNotice(const QvDbDatabase*, const QvDbObject* object) override { note(object); }
  void modifyNotice(const QvDbDatabase*, const QvDbObject* object) override { note(object); }
  void eraseNotice(const QvDbDatabase*, const QvDbObject* object, bool) override { note(object); }
  void unaddNotice(const QvDbDatabase*, const QvDbObject* object) override { note(object); }
  void readdNotice(const QvDbDatabase*, const QvDbObject* object) override { note(object); }

 private:
  static void note(const QvDbObject* object);
};
