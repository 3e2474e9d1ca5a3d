#include "kit/db/blocks/layout_manager_impl.h"

#include "kit/db/core/database/database.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbLayoutManagerReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayoutManagerImpl, "QvDbLayoutManager", QvRxObject,
                           QvDbLayoutManagerImpl::constructInstance)

namespace {

using Reactors = QvArray<QvDbLayoutManagerReactorPtr>;

bool findReactor(const Reactors& list, const QvDbLayoutManagerReactor* reactor, Reactors::size_type& at) {
  for (at = 0; at < list.length(); ++at)
    if (list[at].get() == reactor) return true;
  return false;
}

}  // namespace

QvRxObject* QvDbLayoutManagerImpl::constructInstance() {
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

QvDbObjectId QvDbLayoutManagerImpl::copyLayout(QvDbDatabase&, const QvDbLayout* source, const QvString&,
                                               std::int32_t) {
  if (source == nullptr) return QvDbObjectId();
  QV_NOT_BUILT("copying a layout: the database's deep clone and wblock clone of objects");
}

// Slots kept for later operations: they answer "Not implemented yet" by design.
void QvDbLayoutManagerImpl::reservedFirst() { qvRaise(eQvNotImplementedYet); }

void QvDbLayoutManagerImpl::reservedSecond() { qvRaise(eQvNotImplementedYet); }

std::int32_t QvDbLayoutManagerImpl::layoutCount(QvDbDatabase& database) { return database.layoutCount(); }

void QvDbLayoutManagerImpl::attachReactor(QvDbLayoutManagerReactor* reactor) {
  Reactors::size_type at = 0;
  if (reactor == nullptr || findReactor(reactors_, reactor, at)) return;
  reactors_.append(QvDbLayoutManagerReactorPtr(reactor));
}

void QvDbLayoutManagerImpl::detachReactor(QvDbLayoutManagerReactor* reactor) {
  QvDbLayoutManagerReactorPtr hold(reactor);
  Reactors::size_type at = 0;
  if (findReactor(reactors_, reactor, at)) reactors_.removeAt(at);
}

void QvDbLayoutManagerImpl::tellReactors(const std::function<void(QvDbLayoutManagerReactor&)>& event) const {
  const Reactors snapshot = reactors_;
  for (const QvDbLayoutManagerReactorPtr& reactor : snapshot) {
    Reactors::size_type at = 0;
    if (findReactor(reactors_, reactor.get(), at)) event(*reactor);
  }
}

void qvTellLayoutReactors(const QvDbDatabase& database, const std::function<void(QvDbLayoutManagerReactor&)>& event) {
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  const QvRxObjectPtr manager = services->layoutManager();
  if (const auto* own = dynamic_cast<const QvDbLayoutManagerImpl*>(manager.get())) own->tellReactors(event);
}
