/*
 * Connects the self-painting drawable to run-time typing: a protocol query is tried at this
 * class's level first and goes on to QvRxObject only when that gives nothing.
 */
#include "kit/gi/self_gdi_drawable.h"

#include "kit/rx/runtime.h"

QvRxClass* QvGiSelfGdiDrawable::staticClass() { return qvCoreClassSlot(QvCoreClass::QvGiSelfGdiDrawable); }

QvRxClass* QvGiSelfGdiDrawable::runtimeClass() const { return staticClass(); }

QvRxObject* QvGiSelfGdiDrawable::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
  return QvRxObject::queryProtocol(cls);
}
