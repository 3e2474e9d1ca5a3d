// Reactor lists and the notices of an object: each notice goes to the transient reactors
// still registered, then to the persistent reactors (opened for notify, never the object
// itself), under the notifying bit, which keeps the object from being opened for write or
// notify meanwhile. The lists are walked as copies, so reactors may change them in a notice.
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"

#include <type_traits>

namespace {

// Sets the notifying bit for its lifetime (also when a notice throws).
class NotifyingScope {
 public:
  explicit NotifyingScope(QvDbObjectImpl& impl) : impl_(impl) { impl_.setState(kQvOpenNotifying); }
  ~NotifyingScope() { impl_.clearState(kQvOpenNotifying); }
  NotifyingScope(const NotifyingScope&) = delete;
  NotifyingScope& operator=(const NotifyingScope&) = delete;

 private:
  QvDbObjectImpl& impl_;
};

bool isListed(const QvArray<QvDbObjectReactorPtr>& list, const QvDbObjectReactor* reactor) {
  for (const QvDbObjectReactorPtr& entry : list)
    if (entry.get() == reactor) return true;
  return false;
}

bool hasObjectReactors(QvDbObjectImpl& impl) {
  return !impl.transientReactors().isEmpty() || !impl.persistentReactors().isEmpty();
}

// One notice to the object's reactors: toTransient(reactor), toPersistent(opened reactor).
// The close that ends an object's read from the file reads none of its persistent reactors:
// those still waiting for the loader come with the file's state when they are asked for.
// An object without reactors is told nothing and its state is left as it is.
template <class ToTransient, class ToPersistent>
void notifyReactors(QvDbObject& object, ToTransient toTransient, ToPersistent toPersistent) {
  QvDbObjectImpl& impl = *object.impl();
  if (!hasObjectReactors(impl)) return;
  const bool justRead = impl.stub() != nullptr && impl.stub()->hasFlags(kQvStubJustRead);
  NotifyingScope notifying(impl);
  const QvArray<QvDbObjectReactorPtr> transient = impl.transientReactors();
  for (const QvDbObjectReactorPtr& reactor : transient)
    if (isListed(impl.transientReactors(), reactor.get())) toTransient(*reactor);
  const QvArray<QvDbObjectId> persistent = impl.persistentReactors();
  for (QvDbObjectId id : persistent) {
    if (id == impl.objectId() || (justRead && id.isLoadPending())) continue;
    if (QvDbObjectPtr reactor = id.openObject(kQvDbForNotify, true)) toPersistent(*reactor);
  }
}

// One notice to the object's transient reactors (through transient) and persistent reactors
// (through persistent), both with args; inline, so that an object without reactors costs no
// call.
template <class... Args>
[[gnu::always_inline]] inline void notifyBoth(QvDbObject& object, void (QvDbObjectReactor::*transient)(Args...),
                void (QvDbObject::*persistent)(Args...), std::type_identity_t<Args>... args) {
  if (!hasObjectReactors(*object.impl())) return;
  notifyReactors(
      object, [&](QvDbObjectReactor& reactor) { (reactor.*transient)(args...); },
      [&](QvDbObject& reactor) { (reactor.*persistent)(args...); });
}

// One notice to the reactors of the object's database still registered. The list is copied
// only when someone listens (the check is inline, the walk not); each reactor is looked up in
// the live list.
template <class... Args>
void notifyDatabaseReactors(const QvDbDatabase* database, const QvDbObject& object,
                            void (QvDbDatabaseReactor::*notice)(const QvDbDatabase*,
                                                                const QvDbObject*, Args...),
                            std::type_identity_t<Args>... args) {
  const QvArray<QvDbDatabaseReactor*> reactors = database->reactors();
  for (QvDbDatabaseReactor* reactor : reactors) {
    QvArray<QvDbDatabaseReactor*>::size_type at = 0;
    if (database->reactors().find(reactor, at)) (reactor->*notice)(database, &object, args...);
  }
}

template <class... Args>
[[gnu::always_inline]] inline void notifyDatabase(
    const QvDbObject& object,
    void (QvDbDatabaseReactor::*notice)(const QvDbDatabase*, const QvDbObject*, Args...),
    std::type_identity_t<Args>... args) {
  const QvDbDatabase* database = object.impl()->database();
  if (database == nullptr || database->reactors().isEmpty()) return;
  notifyDatabaseReactors(database, object, notice, args...);
}

}  // namespace

void QvDbObject::addPersistentReactor(QvDbObjectId reactor) {
  const bool graphicsModified = impl_->hasState(kQvOpenGraphicsModified);
  requireWriteAccess(true, true);
  impl_->persistentReactors().append(reactor);
  if (!graphicsModified) impl_->clearState(kQvOpenGraphicsModified);
}

void QvDbObject::removePersistentReactor(QvDbObjectId reactor) {
  const bool graphicsModified = impl_->hasState(kQvOpenGraphicsModified);
  requireWriteAccess(true, true);
  QvArray<QvDbObjectId>& list = impl_->persistentReactors();
  for (QvArray<QvDbObjectId>::size_type i = 0; i < list.length(); ++i)
    if (list[i] == reactor) {
      list.removeAt(i);
      break;
    }
  if (!graphicsModified) impl_->clearState(kQvOpenGraphicsModified);
}

bool QvDbObject::hasPersistentReactor(QvDbObjectId reactor) const {
  requireReadAccess();
  for (QvDbObjectId id : impl_->persistentReactors())
    if (id == reactor) return true;
  return false;
}

QvArray<QvDbObjectId> QvDbObject::persistentReactorIds() const {
  requireReadAccess();
  return impl_->persistentReactors();
}

QvArray<QvDbObjectReactorPtr> QvDbObject::transientReactors() const {
  requireReadAccess();
  return impl_->transientReactors();
}

void QvDbObject::addTransientReactor(QvDbObjectReactor* reactor) {
  requireReadAccess();
  if (reactor == nullptr) qvRaise(eQvNullObjectPointer);
  impl_->transientReactors().append(QvDbObjectReactorPtr(reactor));
}

void QvDbObject::removeTransientReactor(QvDbObjectReactor* reactor) {
  requireReadAccess();
  QvArray<QvDbObjectReactorPtr>& list = impl_->transientReactors();
  for (QvArray<QvDbObjectReactorPtr>::size_type i = 0; i < list.length(); ++i)
    if (list[i].get() == reactor) {
      list.removeAt(i);
      return;
    }
}

void QvDbObject::notifyOpenedForChange() {
  notifyDatabase(*this, &QvDbDatabaseReactor::openForChangeNotice);
  notifyBoth(*this, &QvDbObjectReactor::openForChangeNotice, &QvDbObject::openForChangeNotice,
             this);
}

void QvDbObject::sendDeleteNotice() {
  if (impl_->transientReactors().isEmpty()) return;
  NotifyingScope notifying(*impl_);
  const QvArray<QvDbObjectReactorPtr> transient = impl_->transientReactors();
  for (const QvDbObjectReactorPtr& reactor : transient)
    if (isListed(impl_->transientReactors(), reactor.get())) reactor->deleteNotice(this);
}

// Whether a close tells the object's owner that a member changed. While a file is read, the
// close that ends an object's read tells an owner already read nothing: opening it for that
// would change nothing read. An owner still waiting for the loader is opened (and so read)
// as any other, which keeps the order objects are read in.
static bool tellsOwner(const QvDbObjectImpl& impl) {
  const QvDbStub* stub = impl.stub();
  const QvDbDatabase* database = impl.database();
  if (!stub->hasFlags(kQvStubJustRead) || database == nullptr || !database->isReadingFile()) return true;
  return impl.ownerIdOfStub().isLoadPending();
}

// Ends every close that sent (or skipped) its notices: the events of this open are consumed.
static void consumeCloseEvents(QvDbObjectImpl& impl) {
  impl.clearState(kQvOpenNew);
  impl.setUndoRecorded(false);
  impl.clearState(kQvOpenForUndo | kQvOpenXDataModified);
  if (QvDbStub* stub = impl.stub()) stub->clearFlags(kQvStubJustRead);
}

void QvDbObject::sendCloseNotifications() {
  QvDbObjectImpl& impl = *impl_;
  if (impl.objectId().isNull() || !impl.hasState(kQvOpenChanged | kQvOpenGraphicsModified)) return;
  struct ConsumeOnExit {
    QvDbObjectImpl& impl;
    ~ConsumeOnExit() { consumeCloseEvents(impl); }
  } consume{impl};
  const bool erased = impl.objectId().isErased();
  if (impl.hasState(kQvOpenNew) && erased) return;  // a new object erased at once tells nobody

  const auto savedMode =
      std::uint16_t(impl.openState() & (kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify));
  impl.setOpenMode(kQvDbForRead);
  if (impl.hasState(kQvOpenNew)) {
    notifyBoth(*this, &QvDbObjectReactor::openForChangeNotice, &QvDbObject::openForChangeNotice,
               this);
    notifyDatabase(*this, &QvDbDatabaseReactor::openForChangeNotice);
    notifyDatabase(*this, &QvDbDatabaseReactor::addNotice);
  }
  if (impl.hasState(kQvOpenGraphicsModified))
    notifyBoth(*this, &QvDbObjectReactor::graphicsNotice, &QvDbObject::geometryNotice, this);
  if (impl.hasState(kQvOpenForUndo)) sendUndoNotices(erased);
  if (erased != impl.hasState(kQvOpenErasedWhenOpened)) {
    if (erased)
      impl.setState(kQvOpenErasedWhenOpened);
    else
      impl.clearState(kQvOpenErasedWhenOpened);
    notifyBoth(*this, &QvDbObjectReactor::eraseNotice, &QvDbObject::eraseNotice, this, erased);
    notifyDatabase(*this, &QvDbDatabaseReactor::eraseNotice, erased);
  }
  if (impl.hasState(kQvOpenChanged)) {
    if (impl.hasState(kQvOpenXDataModified))
      notifyBoth(*this, &QvDbObjectReactor::xdataNotice, &QvDbObject::xdataNotice, this);
    notifyBoth(*this, &QvDbObjectReactor::modifyNotice, &QvDbObject::modifyNotice, this);
    notifyDatabase(*this, &QvDbDatabaseReactor::modifyNotice);
    impl.stub()->setFlags(kQvStubModified);
  }
  if (!erased && tellsOwner(impl))
    if (QvDbObjectPtr owner = impl.ownerIdOfStub().openObject(kQvDbForWrite))
      owner->memberModified(this);
  notifyBoth(*this, &QvDbObjectReactor::closeNotice, &QvDbObject::closeNotice, impl.objectId());
  impl.clearState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify);
  impl.setState(savedMode);
}

// The undo notice of an object the undo player opened, and the unadd or readd notice when undo
// changed its erase state.
void QvDbObject::sendUndoNotices(bool erased) {
  notifyBoth(*this, &QvDbObjectReactor::undoNotice, &QvDbObject::undoNotice, this);
  if (!impl_->hasState(kQvOpenEraseUndone)) return;
  if (erased) {
    notifyBoth(*this, &QvDbObjectReactor::unaddNotice, &QvDbObject::unaddNotice, this);
    notifyDatabase(*this, &QvDbDatabaseReactor::unaddNotice);
  } else {
    notifyBoth(*this, &QvDbObjectReactor::readdNotice, &QvDbObject::readdNotice, this);
    notifyDatabase(*this, &QvDbDatabaseReactor::readdNotice);
  }
  impl_->clearState(kQvOpenEraseUndone);
}

void QvDbObject::sendCopyNotices(const QvDbObject* source) {
  notifyBoth(*this, &QvDbObjectReactor::copyNotice, &QvDbObject::copyNotice, source,
             static_cast<const QvDbObject*>(this));
}
