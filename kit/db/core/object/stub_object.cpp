// The stub's links to its object: attaching makes the object resident, detaching makes it
// non-resident again.
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"

void QvDbStub::setObject(QvDbObject* object) {
  if (object == nullptr) qvRaise(eQvNullObjectPointer);
  setObjectSlot(object);
  head_.flags = (head_.flags & ~std::uint32_t(kQvStubErasedBits)) | kQvStubHoldsDbObject;
  object->impl()->id_ = QvDbObjectId(this);
  object->impl()->database_ = head_.database;
}

void QvDbStub::detachObject() {
  if (head_.object == nullptr || head_.object->referenceCount() < 2 ||
      hasFlags(kQvStubLoadPending | kQvStubKeepAttached))
    return;
  if (auto object = QvSmartPtr<QvDbObject>::cast(head_.object)) {
    QvDbObjectImpl* impl = object->impl();
    if (impl->id_.stub() == this) {
      impl->id_.setNull();
      impl->database_ = nullptr;
    }
    // The cast's own reference goes without a close: the object is not resident any more.
    --impl->refCount_;
    object.detach();
  }
  releaseObject();
}

void QvDbObjectId::setObject(QvDbObject* object) const {
  if (stub_ != nullptr) stub_->setObject(object);
}
