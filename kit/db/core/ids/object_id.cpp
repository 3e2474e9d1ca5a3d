/*
 * Carries out the id operations that must look through a redirected stub to its target. They share
 * one helper that follows the linked-id extension a single step, so a target that is itself
 * redirected is not followed further.
 */
#include "kit/db/core/ids/object_id.h"

#include "kit/db/core/ids/stub.h"

#include <functional>

const QvDbObjectId QvDbObjectId::kNull;

namespace {

// The stub a redirected stub stands for (null when its linked id is missing); others as given.
QvDbStub* resolvedStub(QvDbStub* stub) {
  if (stub == nullptr || !stub->hasFlags(kQvStubRedirected)) return stub;
  // Stays null when the extension is missing, which turns the id into a null one.
  void* target = nullptr;
  stub->extension(kQvStubExtLinkedId, target);
  return static_cast<QvDbStub*>(target);
}

}  // namespace

void QvDbObjectId::resolveRedirection() { stub_ = resolvedStub(stub_); }

QvDbDatabase* QvDbObjectId::targetDatabase() const {
  QvDbStub* stub = resolvedStub(stub_);
  return stub == nullptr ? nullptr : stub->database();
}

QvDbHandle QvDbObjectId::targetHandle() const { return qvStubHandle(resolvedStub(stub_)); }

bool QvDbObjectId::sameTarget(const QvDbObjectId& other) const {
  return resolvedStub(stub_) == resolvedStub(other.stub_);
}

bool QvDbObjectId::operator<(const QvDbObjectId& other) const {
  // Targets are compared only across databases, matching operator==; within one database, or
  // against a null id, the raw addresses decide.
  if (stub_ != nullptr && other.stub_ != nullptr && otherDatabase(other))
    return std::less<>()(resolvedStub(stub_), resolvedStub(other.stub_));
  return std::less<>()(stub_, other.stub_);
}

QvRxObject** QvDbObjectId::objectSlot() const {
  return hasObject() ? stub_->objectSlot() : nullptr;
}
