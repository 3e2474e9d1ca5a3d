// The family every drawing interface bound to a row of the run time's core-class table
// defines: its descriptor (null while the kit is stopped), its run-time class, and the
// protocol walk that answers the object itself for its own class before asking the parent.
#pragma once

#include "kit/rx/runtime.h"

#define QV_GI_CORE_CLASS_MEMBERS(Class, Row, Parent)                                        \
  QvRxClass* Class::staticClass() { return qvCoreClassSlot(QvCoreClass::Row); }            \
  QvRxClass* Class::runtimeClass() const { return staticClass(); }                         \
  QvRxObject* Class::queryProtocol(const QvRxClass* cls) const {                           \
    if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer; \
    return Parent::queryProtocol(cls);                                                     \
  }
