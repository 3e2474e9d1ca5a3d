// Chains of counted objects linked through a counted next link: an object of class T exposes
// that link as nextLink() (a QvSmartPtr<T>&).
#pragma once

#include <utility>

#include "kit/rx/rx_object.h"

// Links newObject after object: newObject takes over object's old successor and becomes the
// successor (both links counted). Returns the new successor with a reference added.
template <class T>
QvSmartPtr<T> qvChainInsertAfter(T* object, T* newObject) {
  QvSmartPtr<T> inserted(newObject);
  QvSmartPtr<T> successor = std::move(object->nextLink());
  inserted->nextLink() = std::move(successor);  // whatever newObject held goes with successor
  object->nextLink() = inserted;
  return inserted;
}
