#include "kit/db/core/object/object_context_manager.h"

#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectContextManager, QvRxObject,
                     QvDbObjectContextManager::constructInstance)

QvRxObject* QvDbObjectContextManager::constructInstance() {
  return QvRxObjectImpl<QvDbObjectContextManager>::createObject().detach();
}

void QvDbObjectContextManager::registerCollection(const QvString& name, QvRxObject* collection) {
  if (collection == nullptr) qvRaise(eQvInvalidInput);
  collections_.insert_or_assign(name, QvRxObjectPtr(collection));
}

QvRxObjectPtr QvDbObjectContextManager::collectionByName(const QvString& name) const {
  auto at = collections_.find(name);
  return at == collections_.end() ? nullptr : at->second;
}
