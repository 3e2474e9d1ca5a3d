// Classes of higher libraries, reached by name through the class dictionary: the object base
// cannot name them, and a class not registered yet simply answers no.
#pragma once

#include <initializer_list>

#include "kit/rx/rx_class.h"

// The first of names registered in the class dictionary; null when none is (or the kit is
// not running).
QvRxClass* qvRegisteredClassNamed(std::initializer_list<const char16_t*> names);
// Whether object's class is cls or derives from it; false for a null cls or object.
bool qvIsKindOf(const QvRxObject* object, const QvRxClass* cls);
