/*
 * Forwards most layout calls straight to the database and does two jobs itself: copying a layout
 * and telling reactors about changes. A copy clones the block record and then the layout through
 * one id mapping, while a temporary event reactor names the copy during the clone. The reactor
 * list is the state shared by attaching, detaching and telling. The layout operations of a
 * database reach that list through the manager of its host services, so databases sharing a
 * manager share its reactors.
 */
#include "kit/db/blocks/layout_manager_impl.h"

#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/blocks/block_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

// The reactor class is registered without a creation function, while the manager is registered
// under the name "QvDbLayoutManager" and is made by constructInstance.
QV_RX_DEFINE_MEMBERS(QvDbLayoutManagerReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayoutManagerImpl, "QvDbLayoutManager", QvRxObject,
                           QvDbLayoutManagerImpl::constructInstance)

namespace {

using Reactors = QvArray<QvDbLayoutManagerReactorPtr>;

// When the reactor is found, at is its index; otherwise at ends as the length of the list and must
// not be used as an index.
bool findReactor(const Reactors& list, const QvDbLayoutManagerReactor* reactor, Reactors::size_type& at) {
  for (at = 0; at < list.length(); ++at)
    if (list[at].get() == reactor) return true;
  return false;
}

}  // namespace

QvRxObject* QvDbLayoutManagerImpl::constructInstance() {
  // Detaching gives the one reference to the caller instead of dropping it when the smart pointer
  // goes.
  return QvRxObjectImpl<QvDbLayoutManagerImpl>::createObject().detach();
}

void QvDbLayoutManagerImpl::makeLayoutCurrent(QvDbDatabase& database, QvDbObjectId layout) {
  database.setCurrentLayoutById(layout);
}

QvString QvDbLayoutManagerImpl::currentLayoutName(QvDbDatabase& database, bool allowModel) {
  return database.currentLayoutName(allowModel);
}

QvDbObjectId QvDbLayoutManagerImpl::currentSpaceId(QvDbDatabase& database) { return database.currentSpaceId(); }

QvDbObjectId QvDbLayoutManagerImpl::findLayout(QvDbDatabase& database, const QvString& name) {
  return database.findLayout(name);
}

void QvDbLayoutManagerImpl::eraseLayout(QvDbDatabase& database, const QvString& name) { database.eraseLayout(name); }

QvDbObjectId QvDbLayoutManagerImpl::createLayout(QvDbDatabase& database, const QvString& name,
                                                 QvDbObjectId* blockRecord) {
  return database.createLayout(name, blockRecord);
}

void QvDbLayoutManagerImpl::changeLayoutName(QvDbDatabase& database, const QvString& oldName,
                                             const QvString& newName) {
  database.changeLayoutName(oldName, newName);
}

namespace {

// Names the copy of a layout as the translation of its clone starts: the new name, and the
// tab order when one is given.
class CopiedLayoutNaming : public QvRxEventReactor {
 public:
  // Called before the reactor is added to the event service, so that the notice finds the source
  // id and the new name in place.
  void set(QvDbObjectId source, const QvString& name, std::int32_t tabOrder) {
    source_ = source;
    name_ = name;
    tabOrder_ = tabOrder;
  }
  void cloneTranslationStarting(QvDbIdMapping& mapping) override {
    QvDbIdMappingPair pair{source_, QvDbObjectId()};
    // The notice can come for a clone whose mapping does not hold the source layout, or holds it
    // without a clone; there is nothing to name then.
    if (!mapping.lookup(pair) || !pair.cloned || pair.value.isNull()) return;
    const QvDbLayoutPtr copy = QvDbLayoutPtr::cast(pair.value.safeOpenObject(kQvDbForWrite).get());
    if (!copy) qvRaise(eQvNotThatKindOfClass);
    QvDbDatabase* database = copy->database();
    const QvDbDictionaryPtr layouts(database->layoutDictionaryId(true).safeOpenObject(kQvDbForRead));
    // The name is looked up in the dictionary of the copy's own database, which is the
    // destination. The exception travels out through the clone to copyLayout, which turns it into
    // a null id.
    if (layouts->hasName(name_)) qvRaise(eQvLayoutExists);
    copy->setLayoutName(name_);
    // With 0 the copy keeps the tab order it was cloned with.
    if (tabOrder_ != 0) copy->setTabOrder32(tabOrder_);
  }

 private:
  QvDbObjectId source_;
  QvString name_;
  std::int32_t tabOrder_ = 0;
};

// The layout's block record and then the layout itself cloned into database: a wblock clone
// from another database, a deep clone within it.
void cloneLayout(QvDbDatabase& database, const QvDbLayout& source, QvDbIdMapping& mapping) {
  // The block goes first and both calls use the same mapping, so when the layout is cloned its
  // reference to the block can be led to the block's clone.
  const QvDbObjectId block = source.blockTableRecordId();
  QvDbDatabase* origin = source.database();
  // A layout that belongs to no database has nothing to be cloned from; copyLayout turns this
  // exception into a cancelled copy.
  if (origin == nullptr) qvRaise(eQvNoDatabase);
  if (origin != &database) {
    qvWblockCloneObjects(*origin, {block}, database.blockTableId(), mapping, 1, true);
    qvWblockCloneObjects(*origin, {source.objectId()}, database.layoutDictionaryId(true), mapping, 4);
    return;
  }
  qvDeepCloneObjects(database, {block}, database.blockTableId(), mapping, true);
  qvDeepCloneObjects(database, {source.objectId()}, source.ownerId(), mapping);
}

}  // namespace

// Any failure of the clone (a taken name among them) is dropped: the copy then has no result.
QvDbObjectId QvDbLayoutManagerImpl::copyLayout(QvDbDatabase& database, const QvDbLayout* source,
                                               const QvString& newName, std::int32_t newTabOrder) {
  // Without a source no reactor hears anything, neither the start of a copy nor its cancelling.
  if (source == nullptr) return QvDbObjectId();
  const QvDbObjectId sourceId = source->objectId();
  const QvString name = source->layoutName();
  tellReactors([&](QvDbLayoutManagerReactor& r) { r.onLayoutCloning(name, sourceId); });
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  mapping->setDestinationDatabase(&database);
  auto naming = QvSmartPtr<CopiedLayoutNaming>::adopt(new QvRxObjectImpl<CopiedLayoutNaming>());
  naming->set(sourceId, newName, newTabOrder);
  const QvSmartPtr<QvRxEvent> events = qvRxEventService();
  if (events) events->addReactor(naming.get());
  QvDbObjectId copy;
  try {
    cloneLayout(database, *source, *mapping);
    // The mapping ties the source id to the id of its clone, which is the only way the copy's id
    // gets back here.
    QvDbIdMappingPair pair{sourceId, QvDbObjectId()};
    if (mapping->lookup(pair) && pair.cloned) copy = pair.value;
  } catch (...) {
    // Reached with copy still null, or with a failure in reading the mapping; the exception ends
    // here and is not passed on.
    qvAbortClone(*mapping);
  }
  // Runs after success and failure alike. A naming reactor left attached would try to give this
  // name to the next clone of the same layout.
  if (events) events->removeReactor(naming.get());
  // The onLayoutCloning notice is answered by one of these two, chosen by whether a copy came out.
  if (copy.isNull())
    tellReactors([&](QvDbLayoutManagerReactor& r) { r.onLayoutCloneCancelled(name, sourceId); });
  else
    tellReactors([&](QvDbLayoutManagerReactor& r) { r.onLayoutCloned(name, sourceId, newName, copy); });
  return copy;
}

// Slots kept for later operations: they answer "Not implemented yet" by design.
void QvDbLayoutManagerImpl::reservedFirst() { qvRaise(eQvNotImplementedYet); }

void QvDbLayoutManagerImpl::reservedSecond() { qvRaise(eQvNotImplementedYet); }

std::int32_t QvDbLayoutManagerImpl::layoutCount(QvDbDatabase& database) { return database.layoutCount(); }

void QvDbLayoutManagerImpl::attachReactor(QvDbLayoutManagerReactor* reactor) {
  Reactors::size_type at = 0;
  // A null reactor and one already in the list are ignored, so attaching twice does not make a
  // reactor hear an event twice, and one detach is enough.
  if (reactor == nullptr || findReactor(reactors_, reactor, at)) return;
  reactors_.append(QvDbLayoutManagerReactorPtr(reactor));
}

void QvDbLayoutManagerImpl::detachReactor(QvDbLayoutManagerReactor* reactor) {
  // Keeps the reactor alive until the list has finished removing it, in case the list held the
  // last reference. A reactor that is not attached is left alone.
  QvDbLayoutManagerReactorPtr hold(reactor);
  Reactors::size_type at = 0;
  if (findReactor(reactors_, reactor, at)) reactors_.removeAt(at);
}

void QvDbLayoutManagerImpl::tellReactors(const std::function<void(QvDbLayoutManagerReactor&)>& event) const {
  // Handlers may attach or detach while the event runs, which would shift the positions in a list
  // being walked. With A, B and C attached, if A detaches B and attaches D, then C is told next,
  // and D first hears the following event. The copy also holds a reference to each reactor during
  // the walk.
  const Reactors snapshot = reactors_;
  for (const QvDbLayoutManagerReactorPtr& reactor : snapshot) {
    Reactors::size_type at = 0;
    if (findReactor(reactors_, reactor.get(), at)) event(*reactor);
  }
}

void qvTellLayoutReactors(const QvDbDatabase& database, const std::function<void(QvDbLayoutManagerReactor&)>& event) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  // The pointer keeps the manager alive while its reactors run. A manager of another class,
  // supplied by the host, fails the cast below and is not told.
  const QvRxObjectPtr manager = services->layoutManager();
  if (const auto* own = dynamic_cast<const QvDbLayoutManagerImpl*>(manager.get())) own->tellReactors(event);
}
