// Reactor lists and the notices of an object: each notice goes to the transient reactors
// still registered, then to the persistent reactors (opened for notify, never the object
// itself), under the notifying bit, which keeps the object from being opened for write or
// notify meanwhile. The lists are walked as copies, so reactors may change them in a notice.
#include "kit/db/core/database_links.h"
#include "kit/db/core/object.h"
#include "kit/db/core/stub.h"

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

// One notice to the object's reactors: toTransient(reactor), toPersistent(opened reactor).
template <class ToTransient, class ToPersistent>
void notifyReactors(QvDbObject& object, ToTransient toTransient, ToPersistent toPersistent) {
  QvDbObjectImpl& impl = *object.impl();
  NotifyingScope notifying(impl);
  const QvArray<QvDbObjectReactorPtr> transient = impl.transientReactors();
  for (const QvDbObjectReactorPtr& reactor : transient)
    if (isListed(impl.transientReactors(), reactor.get())) toTransient(*reactor);
  const QvArray<QvDbObjectId> persistent = impl.persistentReactors();
  for (QvDbObjectId id : persistent) {
    if (id == impl.objectId()) continue;
    if (QvDbObjectPtr reactor = id.openObject(kQvDbForNotify, true)) toPersistent(*reactor);
  }
}

// One notice to the reactors of the object's database still registered.
template <class Notice>
void notifyDatabaseReactors(const QvDbObject& object, Notice notice) {
  const QvDbDatabase* database = object.impl()->database();
  if (database == nullptr) return;
  const QvArray<QvDbDatabaseReactor*> reactors = qvDatabaseReactors(database);
  for (QvDbDatabaseReactor* reactor : reactors) {
    QvArray<QvDbDatabaseReactor*>::size_type at = 0;
    if (qvDatabaseReactors(database).find(reactor, at)) notice(*reactor, database);
  }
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
  notifyDatabaseReactors(*this, [this](QvDbDatabaseReactor& reactor, const QvDbDatabase* db) {
    reactor.openForChangeNotice(db, this);
  });
  notifyReactors(
      *this, [this](QvDbObjectReactor& reactor) { reactor.openForChangeNotice(this); },
      [this](QvDbObject& reactor) { reactor.openForChangeNotice(this); });
}

void QvDbObject::sendDeleteNotice() {
  NotifyingScope notifying(*impl_);
  const QvArray<QvDbObjectReactorPtr> transient = impl_->transientReactors();
  for (const QvDbObjectReactorPtr& reactor : transient)
    if (isListed(impl_->transientReactors(), reactor.get())) reactor->deleteNotice(this);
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

  const std::uint16_t savedMode = impl.openState() & (kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify);
  impl.setOpenMode(kQvDbForRead);
  const QvDbObject* self = this;

  if (impl.hasState(kQvOpenNew)) {
    notifyReactors(
        *this, [self](QvDbObjectReactor& r) { r.openForChangeNotice(self); },
        [self](QvDbObject& r) { r.openForChangeNotice(self); });
    notifyDatabaseReactors(*this, [self](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
      r.openForChangeNotice(db, self);
    });
    notifyDatabaseReactors(*this, [self](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
      r.addNotice(db, self);
    });
  }
  if (impl.hasState(kQvOpenGraphicsModified))
    notifyReactors(
        *this, [self](QvDbObjectReactor& r) { r.graphicsNotice(self); },
        [self](QvDbObject& r) { r.geometryNotice(self); });
  if (impl.hasState(kQvOpenForUndo)) {
    notifyReactors(
        *this, [self](QvDbObjectReactor& r) { r.undoNotice(self); },
        [self](QvDbObject& r) { r.undoNotice(self); });
    if (impl.hasState(kQvOpenEraseUndone)) {
      if (erased) {
        notifyReactors(
            *this, [self](QvDbObjectReactor& r) { r.unaddNotice(self); },
            [self](QvDbObject& r) { r.unaddNotice(self); });
        notifyDatabaseReactors(*this, [self](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
          r.unaddNotice(db, self);
        });
      } else {
        notifyReactors(
            *this, [self](QvDbObjectReactor& r) { r.readdNotice(self); },
            [self](QvDbObject& r) { r.readdNotice(self); });
        notifyDatabaseReactors(*this, [self](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
          r.readdNotice(db, self);
        });
      }
      impl.clearState(kQvOpenEraseUndone);
    }
  }
  if (erased != impl.hasState(kQvOpenErasedWhenOpened)) {
    if (erased)
      impl.setState(kQvOpenErasedWhenOpened);
    else
      impl.clearState(kQvOpenErasedWhenOpened);
    notifyReactors(
        *this, [self, erased](QvDbObjectReactor& r) { r.eraseNotice(self, erased); },
        [self, erased](QvDbObject& r) { r.eraseNotice(self, erased); });
    notifyDatabaseReactors(*this, [self, erased](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
      r.eraseNotice(db, self, erased);
    });
  }
  if (impl.hasState(kQvOpenChanged)) {
    if (impl.hasState(kQvOpenXDataModified))
      notifyReactors(
          *this, [self](QvDbObjectReactor& r) { r.xdataNotice(self); },
          [self](QvDbObject& r) { r.xdataNotice(self); });
    notifyReactors(
        *this, [self](QvDbObjectReactor& r) { r.modifyNotice(self); },
        [self](QvDbObject& r) { r.modifyNotice(self); });
    notifyDatabaseReactors(*this, [self](QvDbDatabaseReactor& r, const QvDbDatabase* db) {
      r.modifyNotice(db, self);
    });
    impl.stub()->setFlags(kQvStubModified);
  }
  if (!erased)
    if (QvDbObjectPtr owner = impl.ownerIdOfStub().openObject(kQvDbForWrite))
      owner->memberModified(this);
  const QvDbObjectId id = impl.objectId();
  notifyReactors(
      *this, [id](QvDbObjectReactor& r) { r.closeNotice(id); },
      [id](QvDbObject& r) { r.closeNotice(id); });
  impl.clearState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify);
  impl.setState(savedMode);
}
