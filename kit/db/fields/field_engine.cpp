/*
 * Keeps evaluator loaders and reactors in plain pointer lists and asks the loaders in turn for an
 * evaluator. Since the lists take no reference, whoever registers an object must unregister it
 * before it is destroyed, or a later search calls through a dangling pointer. One engine is shared
 * through the system registry: publishing puts it there, each lookup goes through the registry
 * again, and withdrawing removes the entry.
 */
#include "kit/db/fields/field_engine.h"

#include <algorithm>

#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

const char16_t kQvFieldEngineEntry[] = u"FieldEngine";

QV_RX_DEFINE_MEMBERS(QvFdFieldEvaluator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvFdFieldEvaluatorLoader, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvFdFieldReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvFdFieldEngine, QvRxObject, QvFdFieldEngine::constructInstance)
QV_RX_DEFINE_MEMBERS(QvFdFieldResult, QvRxObject, nullptr)

namespace {

// A null item or one already listed changes nothing, so an object registered twice is gone after a
// single unregistration.
template <class T>
void appendOnce(std::vector<T*>& list, T* item) {
  if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

}  // namespace

QvRxObject* QvFdFieldEngine::constructInstance() { return QvRxObjectImpl<QvFdFieldEngine>::createObject().detach(); }

void QvFdFieldEngine::registerEvaluatorLoader(QvFdFieldEvaluatorLoader* loader) { appendOnce(loaders_, loader); }

void QvFdFieldEngine::unregisterEvaluatorLoader(QvFdFieldEvaluatorLoader* loader) { removeFrom(loaders_, loader); }

std::int32_t QvFdFieldEngine::evaluatorLoaderCount() const { return std::int32_t(loaders_.size()); }

QvFdFieldEvaluatorLoader* QvFdFieldEngine::evaluatorLoader(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= loaders_.size()) return nullptr;
  return loaders_[std::size_t(index)];
}

QvFdFieldEvaluator* QvFdFieldEngine::findEvaluatorById(const QvString& id) const {
  for (QvFdFieldEvaluatorLoader* loader : loaders_)
    if (QvFdFieldEvaluator* evaluator = loader->evaluatorById(id)) return evaluator;
  return nullptr;
}

QvFdFieldEvaluator* QvFdFieldEngine::findEvaluatorForField(QvDbField* field, QvString& id) const {
  // The same id goes to each loader asked, so its text counts only when an evaluator is returned.
  for (QvFdFieldEvaluatorLoader* loader : loaders_)
    if (QvFdFieldEvaluator* evaluator = loader->evaluatorForField(field, id)) return evaluator;
  return nullptr;
}

void QvFdFieldEngine::registerFieldReactor(QvFdFieldReactor* reactor) { appendOnce(reactors_, reactor); }

void QvFdFieldEngine::unregisterFieldReactor(QvFdFieldReactor* reactor) { removeFrom(reactors_, reactor); }

std::int32_t QvFdFieldEngine::fieldReactorCount() const { return std::int32_t(reactors_.size()); }

QvFdFieldEnginePtr qvNewFieldEngine() {
  // constructInstance gives up its reference with detach; adopt takes that one over.
  return QvFdFieldEnginePtr::adopt(static_cast<QvFdFieldEngine*>(QvFdFieldEngine::constructInstance()));
}

QvFdFieldEnginePtr qvFieldEngineModule() {
  QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  if (!registry) return nullptr;
  QvRxObjectPtr entry = registry->itemByName(QvString(kQvFieldEngineEntry));
  if (!entry) return nullptr;
  return QvFdFieldEnginePtr(entry);
}

void qvPublishFieldEngine() {
  QvFdFieldEnginePtr engine = QvFdFieldEngine::newInstance();
  // The local pointer ends with this function, so it is the registry's entry that keeps the engine
  // alive.
  qvSystemRegistry()->setItem(QvString(kQvFieldEngineEntry), engine.get());
}

void qvWithdrawFieldEngine() {
  // Without a registry there is nothing to withdraw, and none is asked for.
  if (QvRxDictionaryPtr registry = qvSystemRegistryOrNull()) registry->removeByName(QvString(kQvFieldEngineEntry));
}
