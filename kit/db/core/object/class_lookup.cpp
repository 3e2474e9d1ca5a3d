#include "kit/db/core/object/class_lookup.h"

#include "kit/rx/class_registration.h"
#include "kit/rx/runtime.h"

QvRxClass* qvRegisteredClassNamed(std::initializer_list<const char16_t*> names) {
  if (!qvIsKitRunning()) return nullptr;
  for (const char16_t* name : names)
    if (QvRxClass* cls = qvFindRegisteredClass(name)) return cls;
  return nullptr;
}

bool qvIsKindOf(const QvRxObject* object, const QvRxClass* cls) {
  return object != nullptr && cls != nullptr && object->runtimeClass() != nullptr &&
         object->runtimeClass()->isDescendantOf(cls);
}
