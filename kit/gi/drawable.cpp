#include "kit/gi/drawable.h"

#include "kit/rx/runtime.h"

QvRxClass* QvGiDrawable::staticClass() { return qvCoreClassSlot(QvCoreClass::AcGiDrawable); }

QvRxClass* QvGiDrawable::runtimeClass() const { return staticClass(); }

QvRxObject* QvGiDrawable::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
  return QvRxObject::queryProtocol(cls);
}
