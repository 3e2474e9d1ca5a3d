#include "kit/db/core/object/class_lookup.h"

#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QvRxClass* qvRegisteredClassNamed(std::initializer_list<const char16_t*> names) {
  if (!qvIsKitRunning()) return nullptr;
  for (const char16_t* name : names)
    if (QvRxClass* cls = qvFindRegisteredClass(name)) return cls;
  return nullptr;
}

namespace {

// lookup()'s answer, from remembered while the dictionary it was found in holds it.
template <class Lookup>
QvRxClass* rememberedAnswer(QvRememberedClass& remembered, Lookup lookup) {
  const QvRxClassDictionary* dictionary = qvSystemHooks().classDictionary;
  if (dictionary == nullptr) return lookup();
  // The count is read before the look-up: a change made meanwhile is seen at the next call.
  const std::uint64_t changes = dictionary->changes();
  if (remembered.dictionary != dictionary || remembered.changes != changes)
    remembered = {dictionary, changes, lookup()};
  return remembered.cls;
}

}  // namespace

QvRxClass* qvRegisteredClassNamed(QvRememberedClass& remembered, std::initializer_list<const char16_t*> names) {
  if (!qvIsKitRunning()) return nullptr;
  return rememberedAnswer(remembered, [names] { return qvRegisteredClassNamed(names); });
}

QvRxClass* qvFindRegisteredClass(QvRememberedClass& remembered, const char16_t* name) {
  return rememberedAnswer(remembered, [name] { return qvFindRegisteredClass(name); });
}

// The object's class is asked once: each ask is a virtual call.
bool qvIsKindOf(const QvRxObject* object, const QvRxClass* cls) {
  if (object == nullptr || cls == nullptr) return false;
  const QvRxClass* objectClass = object->runtimeClass();
  return objectClass != nullptr && objectClass->isDescendantOf(cls);
}
