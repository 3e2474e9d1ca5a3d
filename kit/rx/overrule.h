// Overrules: objects registered on a class descriptor that take over some of its objects'
// operations. Each descriptor keeps one chain per family; an object's operation asks the first
// overrule of its own class's chain, which passes the call on along the chain and the last one
// to the object itself. Nothing is asked while the process-wide overruling switch is off (off
// when the kit starts): the object answers alone.
#pragma once

#include "kit/rx/rx_class_impl.h"
#include "kit/rx/rx_object.h"

// The base of every overrule family.
class QvRxOverrule : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

// Which chain of a descriptor a family keeps its overrules in.
enum class QvRxOverruleFamily : int { kObject = 0, kDrawable = 1, kGeometry = 2, kTransform = 3, kSubentity = 4 };

// The process-wide overruling switch, asked inline (every open and close of an object asks).
extern bool qvRxOverrulingOn;
void qvRxSetOverruling(bool on);
inline bool qvRxIsOverruling() { return qvRxOverrulingOn; }

// Adds overrule at the end of the family's chain of cls (a registered descriptor); the chain
// holds a reference. Removing one that is not in the chain does nothing.
void qvRxAddOverrule(QvRxClass* cls, QvRxOverruleFamily family, QvRxOverrule* overrule);
void qvRxRemoveOverrule(QvRxClass* cls, QvRxOverruleFamily family, QvRxOverrule* overrule);

// The head of the family's chain of cls; null while overruling is off or the chain is empty.
QvRxOverruleNode* qvRxOverruleChain(const QvRxClass* cls, QvRxOverruleFamily family);

// The first overrule of the family to ask for object, each overrule of the chain told the one
// after it (linkNext); null while overruling is off or the object's class has none.
template <class Overrule>
Overrule* qvRxFirstOverrule(const QvRxObject& object, QvRxOverruleFamily family) {
  QvRxOverruleNode* head = qvRxOverruleChain(object.runtimeClass(), family);
  if (head == nullptr) return nullptr;
  for (QvRxOverruleNode* node = head; node != nullptr; node = node->next)
    static_cast<Overrule*>(node->overrule.get())
        ->linkNext(node->next != nullptr ? static_cast<Overrule*>(node->next->overrule.get()) : nullptr);
  return static_cast<Overrule*>(head->overrule.get());
}
