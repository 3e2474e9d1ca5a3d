#include "kit/rx/rx_object.h"

#include "kit/rx/error.h"
#include "kit/rx/memory.h"
#include "kit/rx/rx_class.h"

namespace {

// The root class's descriptor: named "QvRxObject", no parent, creates nothing.
class QvRxRootClass : public QvRxClassProtocolExtImpl {
 public:
  QvString className() const override { return QvString(u"QvRxObject"); }
  void setCreationFunction(QvRxCreationFunction) override { qvRaise(eQvNotApplicable); }
};

}  // namespace

QvRxClass* QvRxObject::staticClass() {
  static QvStaticRxObject<QvRxRootClass> rootClass;
  return &rootClass;
}

QvRxObject* QvRxObject::queryProtocol(const QvRxClass* cls) const {
  return qvQueryProtocolLevel(this, QvRxObject::staticClass(), cls);
}

QvRxObject* QvRxObject::requireProtocol(const QvRxClass* cls) const {
  if (cls == nullptr) qvRaise(eQvInvalidInput);
  if (QvRxObject* answer = queryProtocol(cls)) return answer;
  throw QvError_NotThatKindOfClass(runtimeClass(), cls);
}

QvRxClass* QvRxObject::runtimeClass() const { return QvRxObject::staticClass(); }

long QvRxObject::referenceCount() const { return 1; }

QvRxObjectPtr QvRxObject::duplicate() const {
  const QvRxClass* cls = runtimeClass();
  QvRxObjectPtr copy = QvRxObjectPtr::adopt(cls == nullptr ? nullptr : cls->createInstance());
  if (copy.isNull()) qvRaise(eQvNotApplicable);
  copy->assignFrom(this);
  return copy;
}

void QvRxObject::assignFrom(const QvRxObject*) { qvRaise(eQvNotApplicable); }

int QvRxObject::compareOrder(const QvRxObject*) const { return 2; }

bool QvRxObject::isSameAs(const QvRxObject* other) const { return other == this; }

void* QvRxObject::operator new(std::size_t size) {
  void* block = qvMemAlloc(size);
  if (block == nullptr) qvRaise(eQvOutOfMemory);
  return block;
}

void* QvRxObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return qvMemAlloc(size);
}

void QvRxObject::operator delete(void* block) noexcept { qvMemFree(block); }

void QvRxObject::operator delete(void* block, const std::nothrow_t&) noexcept { qvMemFree(block); }

void qvRaiseNotThatKindOfClass(const QvRxClass* objectClass, const QvRxClass* wanted) {
  throw QvError_NotThatKindOfClass(objectClass, wanted);
}
