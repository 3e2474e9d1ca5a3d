// Objects of static storage made at their first use: the protocol extensions and services a
// module attaches when the kit starts are then made at that start, not at the program's.
#pragma once

#include "kit/rx/rx_object.h"

// The program's one QvStaticRxObject<T>, made at the first call (a type of an unnamed
// namespace gives each source file its own).
template <class T>
QvStaticRxObject<T>& qvStaticRxObject() {
  static QvStaticRxObject<T> object;
  return object;
}
