/*
 * Manages what a stub holds: one counted reference to its object, and extension values told apart
 * by flag bits. A single extension value sits directly in extension_, marked by the inline flag;
 * two or more form a list in ascending order of their kind bits. The flags alone say which kinds
 * are present and where each node stands, so flags and list must change together.
 */
#include "kit/db/core/ids/stub.h"

#include <bit>
#include <utility>

// One extension value of a stub that holds two or more, in ascending order of their kinds.
struct QvDbStub::ExtNode : QvKitAllocated {
  void* value = nullptr;
  ExtNode* next = nullptr;
};

namespace {

// The number of kind bits of flags below kind: the place of kind's node in the list.
int kindsBelow(std::uint32_t flags, std::uint32_t kind) {
  // kind must be a single bit, so that kind - 1 masks exactly the bits below it. For example,
  // flags with kind bits 0x1 and 0x4 would give 1 for kind 0x4, the second node.
  return std::popcount(flags & kQvStubExtKinds & (kind - 1));
}

}  // namespace

QvDbStub::~QvDbStub() {
  releaseObject();
  // An inline value is not a node and must not be deleted as one. Only the nodes are freed here,
  // not the values they carry.
  if (!hasFlags(kQvStubExtInline)) {
    auto* node = static_cast<ExtNode*>(extension_);
    while (node != nullptr) delete std::exchange(node, node->next);
  }
}

void QvDbStub::releaseObject() {
  // The slot is emptied before the release, so code run by the object's destruction does not find
  // a dying object in it.
  if (QvRxObject* held = std::exchange(head_.object, nullptr)) held->releaseReference();
}

void QvDbStub::setObjectSlot(QvRxObject* object) {
  // Counted before the old object is let go, since adoptObjectSlot takes over one reference from
  // its caller.
  if (object != nullptr) object->addReference();
  adoptObjectSlot(object);
}

void QvDbStub::adoptObjectSlot(QvRxObject* object) {
  // The stub already holds a reference on this object, so the one handed over is surplus and is
  // given back.
  if (object == head_.object) {
    if (object != nullptr) object->releaseReference();
    return;
  }
  releaseObject();
  head_.object = object;
  clearFlags(kQvStubHoldsDbObject);
}

void QvDbStub::swapObjectWith(QvDbStub& other) {
  // Both references change places without any counting, and the flag describing the held object
  // has to travel with it.
  std::swap(head_.object, other.head_.object);
  const std::uint32_t mine = head_.flags & kQvStubHoldsDbObject;
  head_.flags = (head_.flags & ~std::uint32_t(kQvStubHoldsDbObject)) | (other.head_.flags & kQvStubHoldsDbObject);
  other.head_.flags = (other.head_.flags & ~std::uint32_t(kQvStubHoldsDbObject)) | mine;
}

void QvDbStub::markClassNotBuilt(const QvRxClass* cls) {
  // Goes first because it may allocate and throw; the object and the other flags are then still
  // untouched.
  setExtension(kQvStubExtNotBuiltClass, const_cast<QvRxClass*>(cls));
  clearFlags(kQvStubLoadPending);
  setObjectSlot(nullptr);
  setFlags(kQvStubErasedForGood);
}

const QvRxClass* QvDbStub::classNotBuilt() const {
  if (!hasFlags(kQvStubExtNotBuiltClass)) return nullptr;
  void* value = nullptr;
  const_cast<QvDbStub*>(this)->extension(kQvStubExtNotBuiltClass, value);
  return static_cast<const QvRxClass*>(value);
}

void QvDbStub::markErasedPermanently() {
  head_.flags = (head_.flags | kQvStubErasedForGood) & ~std::uint32_t(kQvStubJustRead);
  detachObject();
}

// Valid only in list form and for a kind that is present; otherwise the walk ends on another
// kind's node or runs off the list.
QvDbStub::ExtNode* QvDbStub::nodeOf(std::uint32_t kind) const {
  auto* node = static_cast<ExtNode*>(extension_);
  for (int steps = kindsBelow(head_.flags, kind); steps > 0; --steps) node = node->next;
  return node;
}

bool QvDbStub::extension(std::uint32_t kind, void*& value, bool remove) {
  if (!hasFlags(kind)) return false;
  // Read before any removal, which frees the node. When the kind is absent, value is left as the
  // caller set it.
  value = hasFlags(kQvStubExtInline) ? extension_ : nodeOf(kind)->value;
  if (remove) removeExtension(kind);
  return true;
}

void QvDbStub::removeExtension(std::uint32_t kind) {
  if (hasFlags(kQvStubExtInline)) {
    extension_ = nullptr;
    clearFlags(kind | kQvStubExtInline);
    return;
  }
  // Walking the links instead of the nodes lets the first node be removed like any other.
  auto** link = reinterpret_cast<ExtNode**>(&extension_);
  for (int steps = kindsBelow(head_.flags, kind); steps > 0; --steps) link = &(*link)->next;
  delete std::exchange(*link, (*link)->next);
  clearFlags(kind);
  auto* first = static_cast<ExtNode*>(extension_);
  // A list has at least two nodes before a removal, so first is not null here.
  if (first->next == nullptr) {  // one value left: it goes back inline
    extension_ = first->value;
    delete first;
    setFlags(kQvStubExtInline);
  }
}

void QvDbStub::setExtension(std::uint32_t kind, void* value) {
  if (hasFlags(kind)) {
    (hasFlags(kQvStubExtInline) ? extension_ : nodeOf(kind)->value) = value;
    return;
  }
  if (!hasFlags(kQvStubExtKinds)) {
    extension_ = value;
    setFlags(kind | kQvStubExtInline);
    return;
  }
  // Both nodes are made before the stub changes, so a failed allocation leaves it as it was.
  auto* added = new ExtNode;
  if (hasFlags(kQvStubExtInline)) {
    ExtNode* single;
    try {
      single = new ExtNode;
    } catch (...) {
      delete added;
      throw;
    }
    // The former inline value becomes a one-node list, so the insertion below handles both forms
    // alike.
    single->value = extension_;
    extension_ = single;
    clearFlags(kQvStubExtInline);
  }
  added->value = value;
  auto** link = reinterpret_cast<ExtNode**>(&extension_);
  // Counts the kinds already present below the new one: a lower kind than all others takes 0 steps
  // and becomes the head.
  for (int steps = kindsBelow(head_.flags, kind); steps > 0; --steps) link = &(*link)->next;
  added->next = *link;
  *link = added;
  setFlags(kind);
}

QvDbHandle qvStubHandle(const QvDbStub* stub) {
  return stub == nullptr ? kQvDbNullHandle : stub->handle();
}

QvDbStub* QvDbStubExtFactory::createStub(QvDbDatabase* database, QvDbHandle handle) {
  return new QvDbStub(database, handle);
}

void QvDbStubExtFactory::freeStub(QvDbStub* stub) {
  if (stub == nullptr) return;
  // Detaches the object while the stub is still whole; the destructor then frees the extension
  // nodes.
  stub->detachObject();
  delete stub;
}
