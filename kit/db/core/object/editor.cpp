/*
 * Keeps the reactor list behind the registered event service and passes header variable notices to
 * the editor reactors in it. A notice finds the service in the system registry, walks a copy of
 * its list and looks each reactor up in the live list before telling it. That second look lets a
 * reactor take others, or itself, off the list from inside a notice. The event classes must be
 * registered before the service can be found.
 */
#include "kit/db/core/object/editor.h"

#include "kit/rx/error.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvRxEventReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvEditorReactor, QvRxEventReactor, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxEvent, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvEditor, QvRxEvent, nullptr)
QV_RX_DEFINE_MEMBERS(QvRxEventImpl, QvEditor, nullptr)
QV_RX_DEFINE_MEMBERS(QvEditorImpl, QvRxEventImpl, QvEditorImpl::constructInstance)

namespace {

// Compares by identity; at ends as the position of the match, or as the list's length when the
// answer is false.
bool findReactor(const QvArray<QvRxEventReactorPtr>& list, const QvRxEventReactor* reactor,
                 QvArray<QvRxEventReactorPtr>::size_type& at) {
  for (at = 0; at < list.length(); ++at)
    if (list[at].get() == reactor) return true;
  return false;
}

}  // namespace

void QvRxEventImpl::addReactor(QvRxEventReactor* reactor) {
  QvArray<QvRxEventReactorPtr>::size_type at = 0;
  if (reactor == nullptr || findReactor(reactors_, reactor, at)) return;
  reactors_.append(QvRxEventReactorPtr(reactor));
}

void QvRxEventImpl::removeReactor(QvRxEventReactor* reactor) {
  // The list may hold the last reference, so this one keeps reactor alive until the removal is
  // complete.
  QvRxEventReactorPtr hold(reactor);
  QvArray<QvRxEventReactorPtr>::size_type at = 0;
  if (findReactor(reactors_, reactor, at)) reactors_.removeAt(at);
}

QvRxObject* QvEditorImpl::constructInstance() {
  return QvRxObjectImpl<QvEditorImpl>::createObject().detach();
}

QvSmartPtr<QvRxEvent> qvRxEventService() {
  try {
    QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
    // Before the classes are registered there is no descriptor to cast to, so the answer is null.
    if (!registry || QvRxEvent::staticClass() == nullptr) return nullptr;
    return QvSmartPtr<QvRxEvent>::cast(registry->itemByName(u"QvRxEvent").get());
  } catch (...) {
    return nullptr;
  }
}

void qvRegisterEventClasses() {
  // Bases come ahead of the classes derived from them.
  QvRxEventReactor::registerClass();
  QvEditorReactor::registerClass();
  QvRxEvent::registerClass();
  QvEditor::registerClass();
  QvRxEventImpl::registerClass();
  QvEditorImpl::registerClass();
}

void qvUnregisterEventClasses() {
  QvEditorImpl::unregisterClass();
  QvRxEventImpl::unregisterClass();
  QvEditor::unregisterClass();
  QvRxEvent::unregisterClass();
  QvEditorReactor::unregisterClass();
  QvRxEventReactor::unregisterClass();
}

QvArray<QvRxEventReactorPtr> qvEventReactors(const QvSmartPtr<QvRxEvent>& service) {
  if (!service) return {};
  auto impl = QvSmartPtr<QvRxEventImpl>::cast(service.get());
  if (!impl) throw QvError_NotThatKindOfClass(service->runtimeClass(), QvRxEventImpl::staticClass());
  return impl->reactors();
}

bool qvIsEventReactorListed(const QvSmartPtr<QvRxEvent>& service,
                            const QvRxEventReactor* reactor) {
  // The list is fetched anew at each call: if A's notice removes B from A, B, C, the walk still
  // reaches B, but this search fails and B is skipped.
  QvArray<QvRxEventReactorPtr>::size_type at = 0;
  return findReactor(qvEventReactors(service), reactor, at);
}

void qvFireEditorSysVarWillChange(QvDbDatabase* database, const QvString& name) {
  qvFireEvent([&](QvRxEventReactor& reactor) {
    if (auto editor = QvSmartPtr<QvEditorReactor>::cast(&reactor))
      editor->sysVarWillChange(database, name);
  });
}

void qvFireEditorSysVarChanged(QvDbDatabase* database, const QvString& name) {
  qvFireEvent([&](QvRxEventReactor& reactor) {
    if (auto editor = QvSmartPtr<QvEditorReactor>::cast(&reactor))
      editor->sysVarChanged(database, name);
  });
}
