// The entry of a database's id table for one object: its handle, flags, owner, database, an
// extension field and a reference to the object itself. The stub outlives the object's
// memory; the id table owns it until the database goes (freed through the stub factory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/kit_allocated.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/ids/stub_head.h"

class QvDbStub : public QvKitAllocated {
 public:
  QvDbStub(QvDbDatabase* database, QvDbHandle handle) : head_{0, nullptr, handle, database} {
    static_assert(std::is_standard_layout_v<QvDbStub> && offsetof(QvDbStub, head_) == 0,
                  "qvStubHead reads a stub's head at the stub's address");
  }
  QvDbStub(const QvDbStub&) = delete;
  QvDbStub& operator=(const QvDbStub&) = delete;
  // Releases the object and frees the extension nodes (the values they hold are the owners').
  ~QvDbStub();

  std::uint32_t flags() const { return head_.flags; }
  bool hasFlags(std::uint32_t bits) const { return (head_.flags & bits) != 0; }
  void setFlags(std::uint32_t bits) { head_.flags |= bits; }
  void clearFlags(std::uint32_t bits) { head_.flags &= ~bits; }

  QvDbHandle handle() const { return head_.handle; }
  QvDbDatabase* database() const { return head_.database; }
  QvDbObjectId ownerId() const { return ownerId_; }
  void setOwnerId(QvDbObjectId owner) { ownerId_ = owner; }
  // The object (or the loader's stand-in); the stub holds one reference on it.
  QvRxObject* object() const { return head_.object; }
  QvRxObject** objectSlot() { return &head_.object; }

  // Stores object (not null) with a reference, releasing a different one held before, clears
  // both erased bits, sets kQvStubHoldsDbObject and makes the object point back to this stub
  // and its database.
  void setObject(QvDbObject* object);
  // Stores a stand-in (the file loader's resolver) or any object without touching its state;
  // null empties the slot. A different object clears kQvStubHoldsDbObject.
  void setObjectSlot(QvRxObject* object);
  // As setObjectSlot, taking over the reference object comes with instead of adding one (that
  // reference is released where the stub holds object already).
  void adoptObjectSlot(QvRxObject* object);
  // Exchanges the objects of two stubs, kQvStubHoldsDbObject going with them.
  void swapObjectWith(QvDbStub& other);
  // Sets the permanently-erased bit, clears the just-read bit and detaches the object.
  void markErasedPermanently();
  // An object read from a file whose class cls has no creation function: the stub keeps cls,
  // holds no object and is permanently erased; opening it answers code 4 naming the class.
  void markClassNotBuilt(const QvRxClass* cls);
  // The class kept by markClassNotBuilt, or null.
  const QvRxClass* classNotBuilt() const;
  // Lets go of the object when others still reference it: the object becomes non-resident
  // (when it points back here) and the stub releases it. Nothing when the stub holds no
  // object, only the stub holds it, or the stub carries the load-pending or keep-attached bit.
  void detachObject();

  // The extension of kind (one kind bit); false when absent. With remove the extension is
  // taken out of the stub.
  bool extension(std::uint32_t kind, void*& value, bool remove = false);
  // Stores value as the extension of kind, replacing a present one. Code 9 when a node cannot
  // be allocated (the stub is then unchanged).
  void setExtension(std::uint32_t kind, void* value);

 private:
  struct ExtNode;
  void releaseObject();
  ExtNode* nodeOf(std::uint32_t kind) const;
  void removeExtension(std::uint32_t kind);

  // First (see qvStubHead).
  QvDbStubHead head_;
  void* extension_ = nullptr;
  QvDbObjectId ownerId_;
};

// The handle of stub, or the null handle for a missing stub.
QvDbHandle qvStubHandle(const QvDbStub* stub);

// Makes and frees the stubs of an id table.
class QvDbStubFactory {
 public:
  virtual ~QvDbStubFactory() = default;
  // A new stub: flags 0, no extension, no object, null owner. Code 9 when memory runs out.
  virtual QvDbStub* createStub(QvDbDatabase* database, QvDbHandle handle) = 0;
  // Detaches the stub's object, releases it and the extensions, frees the stub; null is ignored.
  virtual void freeStub(QvDbStub* stub) = 0;
};

// The factory every database uses.
class QvDbStubExtFactory : public QvDbStubFactory {
 public:
  QvDbStub* createStub(QvDbDatabase* database, QvDbHandle handle) override;
  void freeStub(QvDbStub* stub) override;
};
