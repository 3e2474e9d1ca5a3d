// Opening an object by its id.
#include "kit/db/core/object/held_object.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "kit/db/core/database/database_links.h"
#include "kit/db/core/object/base_function.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Redirections are followed this far at most; a longer chain is a loop and counts as a
// redirection without target.
constexpr int kMaxRedirections = 16;

// Kept out of the open, which calls it only for a redirected stub.
[[gnu::noinline]] QvDbStub* followRedirections(QvDbStub* stub) {
  for (int hops = 0; stub != nullptr && stub->hasFlags(kQvStubRedirected); ++hops) {
    if (hops == kMaxRedirections) return nullptr;
    void* target = nullptr;
    stub->extension(kQvStubExtLinkedId, target);
    stub = static_cast<QvDbStub*>(target);
  }
  return stub;
}

// QvDbObjectId::isErased of a stub that is there, without the call.
bool erasedStub(const QvDbStub& stub) {
  return stub.object() == nullptr || stub.hasFlags(kQvStubErasedBits);
}

// The code of the mode checks of step 7 for an object already open.
QvResultCode checkReopen(const QvDbObjectImpl& impl, QvDbOpenMode mode) {
  if (mode == kQvDbForRead) return eQvOk;
  if (impl.hasState(kQvOpenNotifying)) return eQvWasNotifying;
  if (impl.hasState(kQvOpenForUndo) && !impl.hasState(kQvOpenEnlisted)) return eQvWasOpenForUndo;
  return eQvOk;
}

// qvDbCheckOpen; with overruling off, the object's own veto, not called where the object's class
// takes the base's, which allows every open.
[[gnu::always_inline]] inline QvResultCode openVeto(const QvDbObject& object, QvDbOpenMode mode) {
  if (!qvRxIsOverruling())
    return qvTakesBaseFunction<&QvDbObject::checkOpen>(object) ? eQvOk : object.checkOpen(mode);
  return qvDbCheckOpen(object, mode);
}

// qvDbOpenCode, inline for the open.
[[gnu::always_inline]] inline QvResultCode openCode(const QvDbObject& object, QvDbOpenMode mode) {
  const QvResultCode code = openVeto(object, mode);
  return code == eQvOk && object.impl()->isOpen() ? checkReopen(*object.impl(), mode) : code;
}

// Whether objects of a C++ type are database objects whose QvRxObject base is the pointer
// held (so that a static cast reaches them), remembered for the types last met: two types in
// each set of the table, the one learnt last first, so that two types of one set met in turn
// do not push each other out.
class ObjectTypes {
 public:
  bool heldAsObject(const QvRxObject& held) {
    const std::type_info* type = &typeid(held);
    const Entry* set = setOf(type);
    if (set[0].type == type) return set[0].object;
    return set[1].type == type ? set[1].object : learn(held, type);
  }

 private:
  static constexpr int kSetBits = 8;
  struct Entry {
    const std::type_info* type = nullptr;
    bool object = false;
  };
  Entry* setOf(const std::type_info* type) {
    return &entries_[2 * std::size_t(std::uintptr_t(type) * 0x9E3779B97F4A7C15ull >> (64 - kSetBits))];
  }
  // Kept out of heldAsObject, whose remembered answer then costs little.
  [[gnu::noinline]] bool learn(const QvRxObject& held, const std::type_info* type) {
    const auto* object = dynamic_cast<const QvDbObject*>(&held);
    const bool answer = object != nullptr && static_cast<const QvRxObject*>(object) == &held;
    Entry* set = setOf(type);
    set[1] = set[0];
    set[0] = {type, answer};
    return answer;
  }
  Entry entries_[std::size_t(2) << kSetBits];
};

thread_local ObjectTypes objectTypes;

// held as a database object by a static cast, where that needs no protocol walk (known says
// held is a database object whose type needs no look-up); null otherwise. Adds no reference.
QvDbObject* castWithoutWalk(QvRxObject* held, const QvRxClass* objectClass, bool known) {
  return (known || objectTypes.heldAsObject(*held)) && !qvProtocolMayBeExtended(objectClass)
             ? static_cast<QvDbObject*>(held)
             : nullptr;
}

// qvDbHeldObject with the object class already looked up; known as for castWithoutWalk.
QvDbObject* heldObject(QvRxObject* held, const QvRxClass* objectClass, bool known = false) {
  if (QvDbObject* object = castWithoutWalk(held, objectClass, known)) {
    object->addReference();
    return object;
  }
  return static_cast<QvDbObject*>(held->queryProtocol(objectClass));
}

// heldObject for the open of what stub holds, inline where the stub knows a database object
// whose type needs no protocol walk: that object is held itself, its reference not yet added
// (counted false; the open counts it in place, without a call). Otherwise heldObject's answer
// (counted true), asked of the held object's protocol at once where the stub holds the
// loader's stand-in, which is no database object.
[[gnu::always_inline]] inline QvDbObject* openedObject(QvRxObject* held, const QvRxClass* objectClass,
                                                     const QvDbStub& stub, bool& counted) {
  const bool known = stub.hasFlags(kQvStubHoldsDbObject);
  counted = !known || qvProtocolMayBeExtended(objectClass);
  if (!counted) [[likely]]
    return static_cast<QvDbObject*>(held);
  if (stub.hasFlags(kQvStubLoadPending)) return static_cast<QvDbObject*>(held->queryProtocol(objectClass));
  return heldObject(held, objectClass, known);
}

}  // namespace

QvDbObject* qvDbHeldObject(QvRxObject* held) { return heldObject(held, QvDbObject::staticClass()); }

QvDbObjectPtr qvDbHeldObjectPtr(QvRxObject* held) {
  const QvRxClass* objectClass = QvDbObject::staticClass();
  if (held == nullptr || objectClass == nullptr) return QvDbObjectPtr();
  return QvDbObjectPtr::adopt(heldObject(held, objectClass));
}

QvDbObjectPtr qvDbTakeHeldObject(QvRxObjectPtr& held) {
  const QvRxClass* objectClass = QvDbObject::staticClass();
  if (!held || objectClass == nullptr) return QvDbObjectPtr();
  if (QvDbObject* object = castWithoutWalk(held.get(), objectClass, false)) {
    held.detach();
    return QvDbObjectPtr::adopt(object);
  }
  QvRxObject* answer = held->queryProtocol(objectClass);
  if (answer == held.get()) {
    // The object answering itself: held's reference moves into the answer, the added one is
    // dropped.
    held.detach();
    answer->releaseReference();
  }
  return QvDbObjectPtr::adopt(static_cast<QvDbObject*>(answer));
}

namespace {

// The database object id's stub holds in place (loaded, not redirected nor erased), as the
// open takes it; null otherwise.
const QvDbObject* heldInPlace(QvDbObjectId id) {
  const QvDbStub* stub = id.stub();
  if (stub == nullptr || !stub->hasFlags(kQvStubHoldsDbObject) ||
      stub->hasFlags(kQvStubRedirected | kQvStubLoadPending) || erasedStub(*stub))
    return nullptr;
  const QvRxClass* objectClass = QvDbObject::staticClass();
  if (objectClass == nullptr) return nullptr;
  return castWithoutWalk(stub->object(), objectClass, true);
}

// Whether a read open that object allows and its close would leave it as it is (see
// qvDbReadOpenLeavesAsItIs).
bool readOpenAllowedLeavesAsItIs(const QvDbObject& object) {
  const QvDbObjectImpl& impl = *object.impl();
  if (!impl.isOpen()) return impl.referenceCount() == 1 && qvDatabasePager(impl.database()) == nullptr;
  return impl.referenceCount() >= 2 && impl.hasState(kQvOpenForRead);
}

}  // namespace

const QvDbObject* qvDbReadableInPlace(QvDbObjectId id) {
  const QvDbObject* object = heldInPlace(id);
  return object != nullptr && openVeto(*object, kQvDbForRead) == eQvOk ? object : nullptr;
}

namespace {

// object (held in place, or null) when a read open of it would be allowed and leave it as it
// is; null otherwise.
const QvDbObject* asReadOpen(const QvDbObject* object) {
  if (object == nullptr || qvDbFirstObjectOverrule(*object) != nullptr || openVeto(*object, kQvDbForRead) != eQvOk)
    return nullptr;
  return readOpenAllowedLeavesAsItIs(*object) ? object : nullptr;
}

}  // namespace

const QvDbObject* qvDbInPlaceAsReadOpen(QvDbObjectId id) { return asReadOpen(heldInPlace(id)); }

const QvDbObject* qvDbInPlaceAsReadOpenOf(QvDbObjectId id, const QvRxClass* wanted) {
  if (wanted == nullptr || qvProtocolMayBeExtended(wanted)) return nullptr;
  const QvDbObject* object = heldInPlace(id);
  if (object == nullptr) return nullptr;
  const QvRxClass* objectClass = object->runtimeClass();
  return objectClass != nullptr && objectClass->isDescendantOf(wanted) ? asReadOpen(object) : nullptr;
}

QvDbObject* qvDbOpenableInPlace(QvDbObjectId id) {
  const QvDbStub* stub = id.stub();
  if (stub == nullptr || !stub->hasFlags(kQvStubHoldsDbObject) ||
      stub->hasFlags(kQvStubRedirected | kQvStubLoadPending) || stub->object() == nullptr)
    return nullptr;
  const QvRxClass* objectClass = QvDbObject::staticClass();
  if (objectClass == nullptr) return nullptr;
  QvDbObject* object = castWithoutWalk(stub->object(), objectClass, true);
  return object != nullptr && qvDbFirstObjectOverrule(*object) == nullptr ? object : nullptr;
}

QvResultCode qvDbOpenCode(const QvDbObject& object, QvDbOpenMode mode) { return openCode(object, mode); }

bool qvDbReadOpenLeavesAsItIs(const QvDbObject& object) {
  if (qvDbFirstObjectOverrule(object) != nullptr || object.checkOpen(kQvDbForRead) != eQvOk) return false;
  return readOpenAllowedLeavesAsItIs(object);
}

QvDbReadAccess::QvDbReadAccess(QvDbObjectId id) : object_(qvDbReadableInPlace(id)) {
  if (object_ != nullptr) return;
  opened_ = id.openObject(kQvDbForRead);
  object_ = opened_.get();
}

QvDbReadAccess::~QvDbReadAccess() = default;

QvResultCode QvDbObjectId::openObjectWithResult(QvDbObjectPtr& out, QvDbOpenMode mode,
                                                bool openErased) const {
  // The branches are marked as taken or not by the common open (an object held in place, opened
  // for read or write): its path runs straight, over few lines of code.
  out.release();
  QvDbStub* stub = stub_;
  if (stub != nullptr && stub->hasFlags(kQvStubRedirected)) [[unlikely]]
    stub = followRedirections(stub);
  if (stub == nullptr) [[unlikely]]
    return eQvNullObjectId;
  if (erasedStub(*stub) && !openErased) [[unlikely]]
    return eQvWasErased;
  // Without the object class registered no object can be recognised; the stub is left alone.
  const QvRxClass* objectClass = QvDbObject::staticClass();
  if (objectClass == nullptr) [[unlikely]]
    return eQvNotInitializedYet;
  QvRxObject* held = stub->object();
  bool counted = true;
  QvDbObject* object =
      held == nullptr ? nullptr : openedObject(held, objectClass, *stub, counted);
  if (object == nullptr) [[unlikely]] {
    stub->markErasedPermanently();
    return stub->classNotBuilt() != nullptr ? eQvNotApplicable : eQvWasPermanentlyErased;
  }
  QvDbObjectImpl& impl = *object->impl();
  if (!counted) ++impl.refCount_;  // the open's reference
  // A loader's stand-in answered with the real object: the stub keeps the object from now on.
  if (held != object) [[unlikely]]
    stub->setObjectSlot(object);
  const bool wasOpen = impl.isOpen();
  if (QvResultCode code = openCode(*object, mode); code != eQvOk) [[unlikely]] {
    --impl.refCount_;  // the query's reference goes without a close; the stub still holds one
    return code;
  }
  if (!wasOpen) {
    if (erasedStub(*stub))
      impl.setState(kQvOpenErasedWhenOpened);
    else
      impl.clearState(kQvOpenErasedWhenOpened);
  }
  impl.setOpenMode(mode);
  out = QvDbObjectPtr::adopt(object);
  return eQvOk;
}

QvDbObjectPtr QvDbObjectId::openObject(QvDbOpenMode mode, bool openErased) const {
  QvDbObjectPtr object;
  openObjectWithResult(object, mode, openErased);
  return object;
}

QvDbObjectPtr QvDbObjectId::safeOpenObject(QvDbOpenMode mode, bool openErased) const {
  QvDbObjectPtr object;
  if (QvResultCode code = openObjectWithResult(object, mode, openErased)) throw openFailure(code);
  return object;
}

QvError QvDbObjectId::openFailure(QvResultCode code) const {
  const QvRxClass* notBuilt = stub_ != nullptr ? stub_->classNotBuilt() : nullptr;
  if (code == eQvNotApplicable && notBuilt != nullptr)
    return QvError_FileException(code, notBuilt->className());
  return QvError(code);
}
