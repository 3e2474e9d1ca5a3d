/*
 * Attaches, detaches and looks up an object's context data by way of the context data manager in
 * its impl. The manager keeps one set per collection name, and a context selects its set through
 * its own collectionName(). Queries treat a missing object, manager or set as nothing found, while
 * the changing operations answer with result codes. New data is made by newDataOfClass, which ties
 * it to its context and fills it from the object.
 */
#include "kit/db/core/object/object_context_protocol.h"

#include <memory>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectContextInterface, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextDefaultPE, QvDbObjectContextInterface, QvDbObjectContextDefaultPE::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbObjectContextPE, QvDbObjectContextInterface, nullptr)

QvRxObject* QvDbObjectContextDefaultPE::constructInstance() {
  return new QvRxObjectImpl<QvDbObjectContextDefaultPE>();
}

namespace {

QvDbContextDataManager* managerOf(const QvDbObject* object) {
  return object != nullptr ? object->impl()->contextDataManager() : nullptr;
}

// Null means that the object, its manager or the set is missing; callers that must tell these
// apart test managerOf first.
QvDbContextDataSet* setOf(const QvDbObject* object, const QvString& collectionName) {
  const QvDbContextDataManager* manager = managerOf(object);
  return manager != nullptr ? manager->findSet(collectionName) : nullptr;
}

}  // namespace

bool QvDbObjectContextPE::knowsCollection(const QvDbObject* object, const QvString& collectionName) const {
  return setOf(object, collectionName) != nullptr;
}

bool QvDbObjectContextPE::holdsContext(const QvDbObject* object, const QvDbObjectContext& context) const {
  const QvDbContextDataSet* set = setOf(object, context.collectionName());
  return set != nullptr && set->hasContext(&context);
}

namespace {

// A scale attached or detached changes an object open for write as any setter does, so that
// closing it files its data.
void changingContexts(QvDbObject* object) {
  // The condition lets an object that is not open for write through without demanding access.
  if (object->isWriteEnabled()) object->requireWriteAccess();
}

}  // namespace

QvResultCode QvDbObjectContextPE::attachContext(QvDbObject* object, const QvDbObjectContext& context) const {
  QvDbContextDataManager* manager = managerOf(object);
  if (manager == nullptr) return eQvNotImplementedYet;
  // The data is made before anything is changed, so an object that offers none for this context is
  // left without a new empty set.
  const QvDbObjectContextDataPtr data = newDataForContext(object, context);
  if (!data) return eQvNotApplicable;
  changingContexts(object);
  const QvString name = context.collectionName();
  QvDbContextDataSet* set = manager->findSet(name);
  if (set == nullptr) {
    manager->addSet(std::make_unique<QvDbContextDataSet>(name));
    // The set's ownership went to the manager with addSet, so the pointer to work with is looked
    // up again.
    set = manager->findSet(name);
  }
  // The first data in a set becomes its default. The test has to come before addContextData, after
  // which the set would no longer be empty: of two scales attached in turn, only the first gets
  // the flag here.
  if (set->entries().empty()) data->setDefaultEntry(true);
  set->addContextData(data.get());
  return eQvOk;
}

QvResultCode QvDbObjectContextPE::detachContext(QvDbObject* object, const QvDbObjectContext& context) const {
  if (managerOf(object) == nullptr) return eQvNotImplementedYet;
  QvDbContextDataSet* set = setOf(object, context.collectionName());
  if (set == nullptr) return eQvNotImplementedYet;
  // An unknown context is turned away before changingContexts, so a failed detach does not mark
  // the object as changed.
  if (!set->findByContext(&context)) return eQvKeyNotFound;
  changingContexts(object);
  return set->removeContext(&context);
}

QvResultCode QvDbObjectContextPE::makeContextDefault(QvDbObject* object, const QvDbObjectContext& context) const {
  if (managerOf(object) == nullptr) return eQvNotImplementedYet;
  // A collection for which the object has no set is passed over and still answers eQvOk, so that
  // result does not prove a default was set.
  if (QvDbContextDataSet* set = setOf(object, context.collectionName())) set->setDefaultContext(&context);
  return eQvOk;
}

QvDbObjectContextDataPtr QvDbObjectContextPE::defaultDataOfCollection(const QvDbObject* object,
                                                                      const QvString& collectionName) const {
  const QvDbContextDataSet* set = setOf(object, collectionName);
  return set != nullptr ? set->defaultEntry() : QvDbObjectContextDataPtr();
}

QvDbObjectContextDataPtr QvDbObjectContextPE::dataForContext(const QvDbObject* object,
                                                             const QvDbObjectContext& context) const {
  const QvDbContextDataSet* set = setOf(object, context.collectionName());
  return set != nullptr ? set->findByContext(&context) : QvDbObjectContextDataPtr();
}

QvDbObjectContextDataPtr QvDbObjectContextPE::newDataOfClass(const QvRxClass* dataClass, QvDbObject* object,
                                                             const QvDbObjectContext& context) {
  if (dataClass == nullptr) qvRaise(eQvNotInitializedYet);
  // adopt takes over the reference createInstance returns, so the new object is released if the
  // class check below raises.
  const QvRxObjectPtr made(QvRxObjectPtr::adopt(dataClass->createInstance()));
  QvDbObjectContextData* data = dynamic_cast<QvDbObjectContextData*>(made.get());
  if (data == nullptr) qvRaiseNotThatKindOfClass(dataClass, QvDbObjectContextData::staticClass());
  // The cast drops const because the data holds a counted reference to the context. The context is
  // in place before assignFrom copies the object's values.
  data->setContextObject(const_cast<QvDbObjectContext*>(&context));
  data->assignFrom(object);
  // The returned pointer takes its own reference before made lets go of its one.
  return QvDbObjectContextDataPtr(data);
}

QvSmartPtr<QvDbObjectContextInterface> qvObjectContextInterface(const QvDbObject* object) {
  // Without a class descriptor for the interface there is nothing to cast to, so the answer is a
  // null pointer.
  if (QvDbObjectContextInterface::staticClass() == nullptr) return QvSmartPtr<QvDbObjectContextInterface>();
  return QvSmartPtr<QvDbObjectContextInterface>::cast(object);
}
