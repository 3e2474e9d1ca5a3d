#include "kit/db/core/object/class_lookup.h"

#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

QvRxClass* qvRegisteredClassNamed(std::initializer_list<const char16_t*> names) {
  if (!qvSystemRegistryOrNull()) return nullptr;
  const QvRxDictionaryPtr classes = qvClassDictionary();
  if (!classes) return nullptr;
  for (const char16_t* name : names) {
    const QvRxObjectPtr found = classes->itemByName(name);
    if (QvRxClass* cls = QvSmartPtr<QvRxClass>::cast(found.get()).get()) return cls;
  }
  return nullptr;
}

bool qvIsKindOf(const QvRxObject* object, const QvRxClass* cls) {
  return object != nullptr && cls != nullptr && object->runtimeClass() != nullptr &&
         object->runtimeClass()->isDescendantOf(cls);
}
