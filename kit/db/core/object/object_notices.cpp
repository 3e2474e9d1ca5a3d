// Reactor lists and the notices of an object: each notice goes to the transient reactors
// still registered, then to the persistent reactors (opened for notify, never the object
// itself; one whose class takes the base's empty handler is told in place where its open and
// release would show nothing else), under the notifying bit, which keeps the object from being
// opened for write or notify meanwhile. The lists are walked as copies, so reactors may change
// them in a notice. The database's reactors are walked only when one of them takes its own
// handler for the notice (the base's does nothing). A close whose reactors are all told in
// place, with nothing else running between its notices, looks at them once for all its notices.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_links.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/base_function.h"

#include <optional>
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


// Tells reactor (found by qvDbOpenableInPlace) the notices of handlers without opening it,
// where the open for notify and its release would show nothing else: its class takes the base's
// handler for each, and either the reactor is closed as its last close left it with the base's
// close step and no pager to touch (the open and the close change nothing), or it is open
// elsewhere (the release closes nothing and the open leaves its mode's bits, set here as it sets
// them). False, with nothing done, where only the open does it.
template <auto... handlers>
bool toldInPlace(QvDbObject& reactor) {
  if (!(qvTakesBaseFunction<handlers>(reactor) && ...)) return false;
  QvDbObjectImpl& impl = *reactor.impl();
  if (impl.isClosedAlone())
    return qvTakesBaseFunction<&QvDbObject::onClose>(reactor) && qvDatabasePager(impl.database()) == nullptr;
  if (!impl.isOpen() || impl.referenceCount() < 2) return false;
  if (qvDbOpenCode(reactor, kQvDbForNotify) == eQvOk) impl.setOpenMode(kQvDbForNotify);
  return true;
}

// Whether a walk over the object's persistent reactors passes id over: the object itself, and
// at the close that ends the object's read from the file (justRead) a reactor still waiting for
// the loader, which comes with the file's state when it is asked for.
bool passedOver(const QvDbObjectImpl& impl, QvDbObjectId id, bool justRead) {
  return id == impl.objectId() || (justRead && qvStubLoadPending(id.stub()));
}

bool isJustRead(const QvDbObjectImpl& impl) {
  return impl.stub() != nullptr && impl.stub()->hasFlags(kQvStubJustRead);
}

// One notice to the reactors of an object that has some: toTransient(reactor),
// toPersistent(opened reactor), unless inPlace(reactor) told one found in place (toldInPlace).
// The persistent list is walked as it stands while its reactors are passed over or told in
// place, which changes no list; from the first reactor opened on, over a copy of the list (so
// as it stood when the walk began), since that open and its notice may change the list.
// Kept out of line: the close, which tells most objects nothing, stays short.
template <class ToTransient, class ToPersistent, class InPlace>
[[gnu::noinline]] void notifyReactors(QvDbObject& object, ToTransient toTransient,
                                      ToPersistent toPersistent, InPlace inPlace) {
  QvDbObjectImpl& impl = *object.impl();
  const bool justRead = isJustRead(impl);
  NotifyingScope notifying(impl);
  if (!impl.transientReactors().isEmpty()) {
    const QvArray<QvDbObjectReactorPtr> transient = impl.transientReactors();
    for (const QvDbObjectReactorPtr& reactor : transient)
      if (isListed(impl.transientReactors(), reactor.get())) toTransient(*reactor);
  }
  std::optional<QvArray<QvDbObjectId>> copy;
  const QvArray<QvDbObjectId>* persistent = &impl.persistentReactors();
  for (QvArray<QvDbObjectId>::size_type i = 0; i < persistent->length(); ++i) {
    const QvDbObjectId id = persistent->begin()[i];
    if (passedOver(impl, id, justRead)) continue;
    if (QvDbObject* found = qvDbOpenableInPlace(id); found != nullptr && inPlace(*found)) continue;
    if (!copy) persistent = &copy.emplace(*persistent);
    if (QvDbObjectPtr reactor = id.openObject(kQvDbForNotify, true)) toPersistent(*reactor);
  }
}

// One notice to the object's transient reactors (through transient) and persistent reactors
// (through persistent), both with args; inline, so that an object without reactors costs no
// call: it is told nothing and its state is left as it is.
template <auto transient, auto persistent, class... Args>
[[gnu::always_inline]] inline void notifyBoth(QvDbObject& object, Args... args) {
  if (!hasObjectReactors(*object.impl())) return;
  notifyReactors(
      object, [&](QvDbObjectReactor& reactor) { (reactor.*transient)(args...); },
      [&](QvDbObject& reactor) { (reactor.*persistent)(args...); },
      [](QvDbObject& reactor) { return toldInPlace<persistent>(reactor); });
}

// One notice to the reactors of the object's database still registered: the list is walked as
// a copy, each reactor looked up in the live list.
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

// Whether any reactor of the list takes its own handler for notice rather than the base's
// (which does nothing).
template <auto notice>
bool anyHandles(const QvArray<QvDbDatabaseReactor*>& reactors) {
  for (QvDbDatabaseReactor* reactor : reactors)
    if (!qvTakesBaseFunction<notice>(*reactor)) return true;
  return false;
}

// One notice to the reactors of the object's database; none is walked where every reactor
// registered takes the base's handler for it.
template <auto notice, class... Args>
[[gnu::always_inline]] inline void notifyDatabase(const QvDbObject& object, Args... args) {
  const QvDbDatabase* database = object.impl()->database();
  if (database == nullptr || !anyHandles<notice>(database->databaseImpl()->reactors)) return;
  notifyDatabaseReactors(database, object, notice, args...);
}

// Whether the object's reactors are all told the notices of handlers in place (toldInPlace),
// so that no notice needs a walk of its own: no transient reactor, and every persistent reactor
// passed over or told in place. Stops at the first that is not, leaving those before it as the
// walk of the first notice leaves them.
template <auto... handlers>
bool allToldInPlace(QvDbObject& object) {
  QvDbObjectImpl& impl = *object.impl();
  if (!impl.transientReactors().isEmpty()) return false;
  const bool justRead = isJustRead(impl);
  for (const QvDbObjectId id : impl.persistentReactors()) {
    if (passedOver(impl, id, justRead)) continue;
    QvDbObject* found = qvDbOpenableInPlace(id);
    if (found == nullptr || !toldInPlace<handlers...>(*found)) return false;
  }
  return true;
}

// Whether a reactor of the object's database takes its own handler for a notice a close sends
// the database.
bool databaseHearsClose(const QvDbObject& object) {
  const QvDbDatabase* database = object.impl()->database();
  if (database == nullptr) return false;
  const QvArray<QvDbDatabaseReactor*>& reactors = database->databaseImpl()->reactors;
  return anyHandles<&QvDbDatabaseReactor::openForChangeNotice>(reactors) ||
         anyHandles<&QvDbDatabaseReactor::addNotice>(reactors) ||
         anyHandles<&QvDbDatabaseReactor::modifyNotice>(reactors);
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
  notifyDatabase<&QvDbDatabaseReactor::openForChangeNotice>(*this);
  notifyBoth<&QvDbObjectReactor::openForChangeNotice, &QvDbObject::openForChangeNotice>(*this, this);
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
  if (!stub->hasFlags(kQvStubJustRead) || database == nullptr || !database->databaseImpl()->readingFile)
    return true;
  return qvStubLoadPending(stub->ownerId().stub());
}

// Whether one look tells the object's reactors every notice of its close in place
// (allToldInPlace), where nothing else the close runs can change them between its notices: no
// undo or erase notices, no database reactor hearing one, no owner told.
static bool closeToldInPlace(QvDbObject& object, bool erased) {
  const QvDbObjectImpl& impl = *object.impl();
  if (impl.hasState(kQvOpenForUndo) || erased != impl.hasState(kQvOpenErasedWhenOpened)) return false;
  if ((!erased && tellsOwner(impl)) || databaseHearsClose(object)) return false;
  return allToldInPlace<&QvDbObject::openForChangeNotice, &QvDbObject::geometryNotice,
                        &QvDbObject::xdataNotice, &QvDbObject::modifyNotice, &QvDbObject::closeNotice>(object);
}

// Ends every close that sent (or skipped) its notices: the events of this open are consumed.
static void consumeCloseEvents(QvDbObjectImpl& impl) {
  impl.clearState(kQvOpenNew);
  impl.setUndoRecorded(false);
  impl.clearState(kQvOpenForUndo | kQvOpenXDataModified);
  if (QvDbStub* stub = impl.stub()) stub->clearFlags(kQvStubJustRead);
}

// The close's notices of an object whose erase state changed while it was open; the state
// when opened takes the new one. Out of line: few closes send them.
[[gnu::noinline]] static void sendEraseNotices(QvDbObject& object, bool erased) {
  QvDbObjectImpl& impl = *object.impl();
  if (erased)
    impl.setState(kQvOpenErasedWhenOpened);
  else
    impl.clearState(kQvOpenErasedWhenOpened);
  notifyBoth<&QvDbObjectReactor::eraseNotice, &QvDbObject::eraseNotice>(object, &object, erased);
  notifyDatabase<&QvDbDatabaseReactor::eraseNotice>(object, erased);
}

void QvDbObject::sendCloseNotifications() {
  QvDbObjectImpl& impl = *impl_;
  if (impl.objectId().isNull() || !impl.hasState(kQvOpenChanged | kQvOpenGraphicsModified)) return;
  struct ConsumeOnExit {
    QvDbObjectImpl& impl;
    ~ConsumeOnExit() { consumeCloseEvents(impl); }
  } consume{impl};
  const bool erased = qvStubErased(impl.stub());
  if (impl.hasState(kQvOpenNew) && erased) return;  // a new object erased at once tells nobody

  const auto savedMode =
      std::uint16_t(impl.openState() & (kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify));
  impl.setOpenMode(kQvDbForRead);
  // Each notice walks the object's reactors, unless one look told them all in place.
  const bool walks = hasObjectReactors(impl) && !closeToldInPlace(*this, erased);
  if (impl.hasState(kQvOpenNew)) {
    if (walks)
      notifyBoth<&QvDbObjectReactor::openForChangeNotice, &QvDbObject::openForChangeNotice>(*this, this);
    notifyDatabase<&QvDbDatabaseReactor::openForChangeNotice>(*this);
    notifyDatabase<&QvDbDatabaseReactor::addNotice>(*this);
  }
  if (walks && impl.hasState(kQvOpenGraphicsModified))
    notifyBoth<&QvDbObjectReactor::graphicsNotice, &QvDbObject::geometryNotice>(*this, this);
  if (impl.hasState(kQvOpenForUndo)) sendUndoNotices(erased);
  if (erased != impl.hasState(kQvOpenErasedWhenOpened)) sendEraseNotices(*this, erased);
  if (impl.hasState(kQvOpenChanged)) {
    if (walks && impl.hasState(kQvOpenXDataModified))
      notifyBoth<&QvDbObjectReactor::xdataNotice, &QvDbObject::xdataNotice>(*this, this);
    if (walks) notifyBoth<&QvDbObjectReactor::modifyNotice, &QvDbObject::modifyNotice>(*this, this);
    notifyDatabase<&QvDbDatabaseReactor::modifyNotice>(*this);
    impl.stub()->setFlags(kQvStubModified);
  }
  if (!erased && tellsOwner(impl))
    if (QvDbObjectPtr owner = impl.ownerIdOfStub().openObject(kQvDbForWrite))
      owner->memberModified(this);
  if (walks) notifyBoth<&QvDbObjectReactor::closeNotice, &QvDbObject::closeNotice>(*this, impl.objectId());
  impl.clearState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify);
  impl.setState(savedMode);
}

// The undo notice of an object the undo player opened, and the unadd or readd notice when undo
// changed its erase state.
void QvDbObject::sendUndoNotices(bool erased) {
  notifyBoth<&QvDbObjectReactor::undoNotice, &QvDbObject::undoNotice>(*this, this);
  if (!impl_->hasState(kQvOpenEraseUndone)) return;
  if (erased) {
    notifyBoth<&QvDbObjectReactor::unaddNotice, &QvDbObject::unaddNotice>(*this, this);
    notifyDatabase<&QvDbDatabaseReactor::unaddNotice>(*this);
  } else {
    notifyBoth<&QvDbObjectReactor::readdNotice, &QvDbObject::readdNotice>(*this, this);
    notifyDatabase<&QvDbDatabaseReactor::readdNotice>(*this);
  }
  impl_->clearState(kQvOpenEraseUndone);
}

void QvDbObject::sendCopyNotices(const QvDbObject* source) {
  notifyBoth<&QvDbObjectReactor::copyNotice, &QvDbObject::copyNotice>(
      *this, source, static_cast<const QvDbObject*>(this));
}
