// The first fields of a stub (its flags, object, handle and database) and the flag bits, for
// the inline queries of an id that see the stub only declared: a stub begins with its head, so
// a stub pointer is a pointer to its head.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/handle.h"

class QvDbDatabase;
class QvDbStub;
class QvRxObject;

// Bits of the stub's flags word.
enum QvDbStubFlag : std::uint32_t {
  kQvStubModified = 0x00000001,        // modified since read (set by the close notices)
  kQvStubErased = 0x00000002,
  kQvStubHandleGivenBack = 0x00000004,  // erased by undoing its add: the handle may be given out
                                        // again, the stub then taking the new object
  kQvStubHoldsDbObject = 0x00000008,   // the object slot holds a database object set by
                                       // setObject (an open casts it without asking its type)
  kQvStubVisited = 0x00000020,         // visited mark of the current reference walk
  kQvStubRedirected = 0x00000100,      // stands for the stub of its linked-id extension
  kQvStubExtNotBuiltClass = 0x00010000,  // extension kind: the class (a QvRxClass pointer) of
                                         // an object read from a file that the kit cannot make
  kQvStubExtLinkedId = 0x00020000,     // extension kind: the linked id (a stub pointer)
  kQvStubExtPagerNode = 0x00040000,    // extension kind: the object paging list's node
  kQvStubOwnDatabaseMark = 0x00080000, // the database's own stub: a mark without extension node
  kQvStubExtKinds = 0x00770000,        // every extension kind bit (the mark above apart)
  kQvStubExtInline = 0x00800000,       // the extension field holds the only value itself
  kQvStubErasedForGood = 0x10000000,   // permanently erased
  kQvStubLoadPending = 0x20000000,     // the object slot holds the loader's stand-in
  kQvStubJustRead = 0x40000000,        // read from a file and not yet closed
  kQvStubKeepAttached = 0x80000000,    // the object stays attached when the stub lets go
  kQvStubErasedBits = kQvStubErased | kQvStubErasedForGood,
};

// The flags and the object come first in a stub, so that an open finds both in one cache line
// wherever the stub lies in its block.
struct QvDbStubHead {
  std::uint32_t flags = 0;
  QvRxObject* object = nullptr;  // the stub holds one reference on it
  QvDbHandle handle = kQvDbNullHandle;
  QvDbDatabase* database = nullptr;
};

// The head of stub (not null). QvDbStub is a standard-layout class whose first member is its
// head (stub.h checks both), so the two addresses are one.
inline const QvDbStubHead& qvStubHead(const QvDbStub* stub) {
  return *reinterpret_cast<const QvDbStubHead*>(stub);
}

// QvDbObjectId::isErased and isLoadPending of the id of stub (null for the null id).
inline bool qvStubErased(const QvDbStub* stub) {
  return stub == nullptr || qvStubHead(stub).object == nullptr || (qvStubHead(stub).flags & kQvStubErasedBits) != 0;
}
inline bool qvStubLoadPending(const QvDbStub* stub) {
  return stub != nullptr && (qvStubHead(stub).flags & kQvStubLoadPending) != 0;
}
