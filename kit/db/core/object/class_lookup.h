// Classes of higher libraries, reached by name through the class dictionary: the object base
// cannot name them, and a class not registered yet simply answers no.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kit/rx/rx_class.h"

// The first of names registered in the class dictionary; null when none is (or the kit is
// not running).
QvRxClass* qvRegisteredClassNamed(std::initializer_list<const char16_t*> names);

// A class look-up's answer kept for a look-up made often: it holds while the class dictionary
// sees no change and no other dictionary takes its place. Each thread keeps its own (a
// thread_local record per look-up).
struct QvRememberedClass {
  const void* dictionary = nullptr;
  std::uint64_t changes = 0;
  QvRxClass* cls = nullptr;
};
// The first of names registered, as qvRegisteredClassNamed answers it, from remembered when
// it still holds.
QvRxClass* qvRegisteredClassNamed(QvRememberedClass& remembered, std::initializer_list<const char16_t*> names);
// The class registered under name, as qvFindRegisteredClass answers it, from remembered when
// it still holds.
QvRxClass* qvFindRegisteredClass(QvRememberedClass& remembered, const char16_t* name);
// Whether object's class is cls or derives from it; false for a null cls or object.
bool qvIsKindOf(const QvRxObject* object, const QvRxClass* cls);
