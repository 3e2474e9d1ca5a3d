// Casts of class descriptors that spare the hierarchy walk of a dynamic cast for the descriptors
// the kit registers: they are all of one type, which its type id alone tells, and which is no
// proxy class.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/rx_object.h"

using QvRegisteredClassType = QvRxObjectImpl<QvDxfClassImpl, QvRxClass>;
static_assert(!std::is_base_of_v<QvProxyClass, QvRegisteredClassType>);

// The object as a class descriptor; null when it is none.
inline QvRxClass* qvAsClassDescriptor(QvRxObject* object) {
  if (object != nullptr && typeid(*object) == typeid(QvRegisteredClassType)) return static_cast<QvRegisteredClassType*>(object);
  return dynamic_cast<QvRxClass*>(object);
}

// cls as a proxy class; null when it is none.
inline const QvProxyClass* qvAsProxyClass(const QvRxClass& cls) {
  if (typeid(cls) == typeid(QvRegisteredClassType)) return nullptr;
  return dynamic_cast<const QvProxyClass*>(&cls);
}
