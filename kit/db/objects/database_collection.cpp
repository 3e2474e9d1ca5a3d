/*
 * Lists databases as the event service announces them and lets iterators walk the list under its
 * lock. Creation appends a node; destruction only nulls it, and the sweep that erases null nodes
 * runs when the live iterator count is zero. That is why a walk can go on while its own thread
 * deletes databases.
 */
#include "kit/db/objects/database_collection.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/editor.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbDatabaseCollection, QvRxObject, QvDbDatabaseCollection::create)

namespace {

class DatabaseCollection;

// The collection's ears: the database events, counted by the collection itself.
class CollectionReactor : public QvRxEventReactor {
 public:
  explicit CollectionReactor(DatabaseCollection& owner) : owner_(owner) {}
  void databaseCreated(QvDbDatabase* database) override;
  void databaseDestroying(QvDbDatabase* database) override;

 private:
  DatabaseCollection& owner_;
};

// A database deleted while an iterator is live leaves a null node behind (the iterator may
// stand on it); the nodes are swept once no iterator is live.
class DatabaseCollection : public QvDbDatabaseCollection {
 public:
  // The reactor may only store this reference in its constructor: the list and the lock are
  // constructed after it.
  DatabaseCollection() : reactor_(*this) {
    const QvSmartPtr<QvRxEvent> events = qvRxEventService();
    if (!events) qvRaise(eQvNotInitializedYet);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    events->addReactor(&reactor_);
  }
  ~DatabaseCollection() override {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The service can be gone by now, in which case there is nothing to leave.
    if (const QvSmartPtr<QvRxEvent> events = qvRxEventService()) events->removeReactor(&reactor_);
  }

  QvDbDatabaseIteratorPtr newIterator() override;
  std::int32_t databaseCount() const override {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return count_;
  }

  void append(QvDbDatabase* database) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    databases_.push_back(database);
    ++count_;
  }
  // A database that was never listed matches no node and leaves the count alone.
  void remove(QvDbDatabase* database) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (QvDbDatabase*& listed : databases_) {
      if (listed != database) continue;
      listed = nullptr;
      --count_;
    }
    sweep();
  }

 private:
  friend class DatabaseIterator;
  void sweep() {
    if (liveIterators_ == 0) databases_.remove(nullptr);
  }

  QvStaticRxObject<CollectionReactor> reactor_;
  // Plain pointers without a reference: being listed does not keep a database alive.
  std::list<QvDbDatabase*> databases_;
  // Kept apart from the list's size, which includes null nodes: deleting one of three databases
  // during a walk leaves three nodes but a count of 2.
  std::int32_t count_ = 0;
  std::int32_t liveIterators_ = 0;
  // Re-entrant because a thread that holds an iterator may also ask for the count, make a second
  // iterator, or create and delete databases.
  mutable std::recursive_mutex lock_;
};

void CollectionReactor::databaseCreated(QvDbDatabase* database) { owner_.append(database); }
void CollectionReactor::databaseDestroying(QvDbDatabase* database) { owner_.remove(database); }

class DatabaseIterator : public QvDbDatabaseIterator {
 public:
  explicit DatabaseIterator(DatabaseCollection* owner)
      : owner_(owner), hold_(owner->lock_), current_(owner->databases_.begin()) {
    ++owner->liveIterators_;
    skipDeleted();
  }
  ~DatabaseIterator() override {
    // The count drops before the sweep, which would otherwise still see this iterator as live. The
    // lock is still held here, as hold_ is released after this body.
    --owner_->liveIterators_;
    owner_->sweep();
  }
  bool isDone() const override {
    skipDeleted();
    return current_ == owner_->databases_.end();
  }
  bool advance() override {
    if (isDone()) return false;
    ++current_;
    skipDeleted();
    // True tells that a step was made, not that a database follows: with one database listed the
    // first call answers true and isDone is then true as well.
    return true;
  }
  QvSmartPtr<QvDbDatabase> database() const override {
    return isDone() ? QvSmartPtr<QvDbDatabase>() : QvSmartPtr<QvDbDatabase>(*current_);
  }

 private:
  // A database deleted by the holder's own thread leaves a null node: the walk steps past it.
  void skipDeleted() const {
    while (current_ != owner_->databases_.end() && *current_ == nullptr) ++current_;
  }
  // The order of these members matters. The lock is taken before current_ reads the list, and on
  // destruction it is released before the reference to the collection, which may be the last one
  // and would take the mutex with it.
  QvSmartPtr<DatabaseCollection> owner_;
  std::unique_lock<std::recursive_mutex> hold_;
  mutable std::list<QvDbDatabase*>::iterator current_;
};

QvDbDatabaseIteratorPtr DatabaseCollection::newIterator() {
  return QvDbDatabaseIteratorPtr(QvRxObjectImpl<DatabaseIterator>::createObject(this).get());
}

}  // namespace

// The reference is detached from the smart pointer, so the caller owns it.
QvRxObject* QvDbDatabaseCollection::create() { return QvRxObjectImpl<DatabaseCollection>::createObject().detach(); }
