// Casts of class descriptors that spare the hierarchy walk of a dynamic cast for the descriptors
// the kit registers: they are of two types, which their type ids alone tell, and which are no
// proxy classes: those made at registration and the built-in ones of the drawing files' class
// map.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/rx_object.h"

using QvRegisteredClassType = QvRxObjectImpl<QvDxfClassImpl, QvRxClass>;
static_assert(!std::is_base_of_v<QvProxyClass, QvRegisteredClassType>);
using QvBuiltInClassType = QvStaticRxObject<QvDxfClassImpl>;
static_assert(!std::is_base_of_v<QvProxyClass, QvBuiltInClassType>);

// The object as a class descriptor; null when it is none.
inline QvRxClass* qvAsClassDescriptor(QvRxObject* object) {
  if (object == nullptr) return nullptr;
  const std::type_info& type = typeid(*object);
  if (type == typeid(QvRegisteredClassType)) return static_cast<QvRegisteredClassType*>(object);
  if (type == typeid(QvBuiltInClassType)) return static_cast<QvBuiltInClassType*>(object);
  return dynamic_cast<QvRxClass*>(object);
}

// cls as a proxy class; null when it is none.
inline const QvProxyClass* qvAsProxyClass(const QvRxClass& cls) {
  const std::type_info& type = typeid(cls);
  if (type == typeid(QvRegisteredClassType) || type == typeid(QvBuiltInClassType)) return nullptr;
  return dynamic_cast<const QvProxyClass*>(&cls);
}
