#include "kit/rx/overrule.h"

#include "kit/rx/runtime.h"

bool qvRxOverrulingOn = false;

namespace {

QvRxOverruleNode** chainOf(const QvRxClass* cls, QvRxOverruleFamily family) {
  auto* descriptor = dynamic_cast<QvRxBaseClassImpl*>(const_cast<QvRxClass*>(cls));
  return descriptor != nullptr ? &descriptor->overruleChain(int(family)) : nullptr;
}

}  // namespace

QvRxClass* QvRxOverrule::staticClass() { return qvCoreClassSlot(QvCoreClass::QvRxOverrule); }
QvRxClass* QvRxOverrule::runtimeClass() const { return staticClass(); }
QvRxObject* QvRxOverrule::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
  return QvRxObject::queryProtocol(cls);
}

void qvRxSetOverruling(bool on) { qvRxOverrulingOn = on; }

void qvRxAddOverrule(QvRxClass* cls, QvRxOverruleFamily family, QvRxOverrule* overrule) {
  QvRxOverruleNode** link = chainOf(cls, family);
  if (link == nullptr || overrule == nullptr) return;
  while (*link != nullptr) link = &(*link)->next;
  *link = new QvRxOverruleNode{QvRxObjectPtr(overrule), nullptr};
}

void qvRxRemoveOverrule(QvRxClass* cls, QvRxOverruleFamily family, QvRxOverrule* overrule) {
  QvRxOverruleNode** link = chainOf(cls, family);
  if (link == nullptr) return;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->overrule.get() == overrule) {
      QvRxOverruleNode* gone = *link;
      *link = gone->next;
      delete gone;
      return;
    }
}

QvRxOverruleNode* qvRxOverruleChain(const QvRxClass* cls, QvRxOverruleFamily family) {
  if (!qvRxOverrulingOn || cls == nullptr) return nullptr;
  QvRxOverruleNode** head = chainOf(cls, family);
  return head != nullptr ? *head : nullptr;
}
