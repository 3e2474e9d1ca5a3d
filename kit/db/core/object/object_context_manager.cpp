/*
 * Maps collection names to held context collections, where the first registration of a name stays
 * in force.
 */
#include "kit/db/core/object/object_context_manager.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectContext, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextCollectionIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextCollection, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextManager, QvRxObject,
                     QvDbObjectContextManager::constructInstance)

QvResultCode QvDbObjectContext::scale(double&) const { return eQvNotApplicable; }

QvRxObject* QvDbObjectContextManager::constructInstance() {
  // detach() gives up the smart pointer's reference without releasing it, so the caller owns the
  // one reference.
  return QvRxObjectImpl<QvDbObjectContextManager>::createObject().detach();
}

QvResultCode QvDbObjectContextManager::registerContextCollection(const QvString& name,
                                                                 QvDbObjectContextCollection* collection) {
  if (name.isEmpty() || collection == nullptr) return eQvInvalidInput;
  // try_emplace leaves an existing entry alone, and the result is eQvOk either way, so a caller
  // can't tell from it that its collection was not taken.
  collections_.try_emplace(name, QvDbObjectContextCollectionPtr(collection));
  return eQvOk;
}

// A lookup enters nothing: a name asked for before its collection is registered must not keep
// the later registration out.
QvDbObjectContextCollection* QvDbObjectContextManager::collectionByName(const QvString& name) const {
  auto at = collections_.find(name);
  return at == collections_.end() ? nullptr : at->second.get();
}
