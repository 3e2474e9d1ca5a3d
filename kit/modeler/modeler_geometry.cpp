#include "kit/modeler/modeler_geometry.h"

#include "kit/modeler/modeler_module.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvModelerGeometry, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryCreator, QvRxObject, nullptr)

namespace {

// A new creator from a class descriptor that makes one; null otherwise.
QvModelerGeometryCreatorPtr creatorFrom(const QvRxObjectPtr& entry) {
  auto* cls = dynamic_cast<QvRxClass*>(entry.get());
  if (cls == nullptr || cls->creationFunction() == nullptr) return QvModelerGeometryCreatorPtr();
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  return QvModelerGeometryCreatorPtr(made);
}

// The entry under the creator's key in the service dictionary as a class descriptor: null
// when absent, code 63 for an entry of another kind.
QvRxClass* publishedClass() {
  const QvRxDictionaryPtr services = qvServiceDictionary();
  if (!services) return nullptr;
  const QvRxObjectPtr entry = services->itemByName(kQvModelerGeometryCreatorKey);
  if (!entry) return nullptr;
  auto* cls = dynamic_cast<QvRxClass*>(entry.get());
  if (cls == nullptr) qvRaiseNotThatKindOfClass(entry->runtimeClass(), QvRxClass::staticClass());
  return cls;
}

}  // namespace

QvRxClass* qvModelerGeometryCreatorClass() {
  if (QvRxClass* found = publishedClass()) return found;
  const QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  if (!linker || !linker->loadModule(kQvModelerGeometryModuleName, true)) return nullptr;
  return publishedClass();
}

// The interface's own class when it was given a creation function, else the creator the
// modeler module publishes, the module loaded first when it is not there.
QvModelerGeometryCreatorPtr qvModelerGeometryCreator() {
  if (QvModelerGeometryCreatorPtr own = creatorFrom(qvClassDictionary()->itemByName(u"QvModelerGeometryCreator")))
    return own;
  QvRxClass* published = qvModelerGeometryCreatorClass();
  return published != nullptr ? creatorFrom(QvRxObjectPtr(published)) : QvModelerGeometryCreatorPtr();
}
