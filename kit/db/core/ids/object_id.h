// The identity of a database object: one pointer to its stub in the database's id table. An id
// holds no reference on the stub (the id table owns every stub until the database goes), so
// ids are copied and compared as plain values. The null pointer is the null id.
#pragma once

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/stub_head.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbObject;
class QvDbStub;
class QvError;
class QvRxClass;

// The mode an object is opened in by its id.
enum QvDbOpenMode : int { kQvDbForRead = 0, kQvDbForWrite = 1, kQvDbForNotify = 2 };

using QvDbObjectPtr = QvSmartPtr<QvDbObject>;

class QvDbObjectId {
 public:
  QvDbObjectId() = default;
  explicit QvDbObjectId(QvDbStub* stub) : stub_(stub) {}

  // The process-wide null id, answered by queries that find no id.
  static const QvDbObjectId kNull;

  bool isNull() const { return stub_ == nullptr; }
  void setNull() { stub_ = nullptr; }
  // The stub this id points to, without following a redirection.
  QvDbStub* stub() const { return stub_; }

  // A redirected stub stands for another one (its linked-id extension): the id is replaced by
  // that stub, or by null when the extension is missing. Other ids stay as they are.
  void resolveRedirection();
  // The stub's database, or for a redirected stub its target's (null for the null id or a
  // redirection without target).
  QvDbDatabase* database() const {
    if (stub_ == nullptr) return nullptr;
    return redirected() ? targetDatabase() : qvStubHead(stub_).database;
  }
  // The stub's own database, without following a redirection.
  QvDbDatabase* stubDatabase() const { return stub_ == nullptr ? nullptr : qvStubHead(stub_).database; }
  // The stub's handle, or its target's for a redirected stub; the null handle for the null id
  // or a redirection without target.
  QvDbHandle handle() const {
    if (stub_ == nullptr) return kQvDbNullHandle;
    return redirected() ? targetHandle() : qvStubHead(stub_).handle;
  }

  // Ids of one database compare by stub; ids whose stubs belong to different databases are
  // compared after both are resolved, so an id redirected into another database equals the id
  // of its target. operator< orders by stub address.
  bool operator==(const QvDbObjectId& other) const {
    return stub_ == other.stub_ || (stub_ != nullptr && other.stub_ != nullptr && otherDatabase(other) &&
                                    sameTarget(other));
  }
  bool operator!=(const QvDbObjectId& other) const { return !(*this == other); }
  bool operator<(const QvDbObjectId& other) const;

  // True for the null id, for a stub without an object and for an erased or permanently erased
  // stub.
  bool isErased() const { return qvStubErased(stub_); }
  // The id is not null and its stub holds an object (or the loader's stand-in).
  bool hasObject() const { return stub_ != nullptr && qvStubHead(stub_).object != nullptr; }
  // The stub holds the file loader's stand-in instead of the object.
  bool isLoadPending() const { return qvStubLoadPending(stub_); }
  // The address of the stub's object field when it holds an object, else null.
  QvRxObject** objectSlot() const;
  // Attaches object to the stub (see QvDbStub::setObject).
  void setObject(QvDbObject* object) const;

  // Opens the object in mode; out receives it holding one reference. Result codes: 21 null id,
  // 88 erased (unless openErased), 89 no object can be had (the stub is then marked
  // permanently erased), 93 write or notify while the object is notifying, 92 write or notify
  // while it is open for undo and not enlisted, or the object's own veto. On failure out is
  // null and the object's open state unchanged.
  QvResultCode openObjectWithResult(QvDbObjectPtr& out, QvDbOpenMode mode,
                                    bool openErased = false) const;
  // As openObjectWithResult; a failure gives a null pointer.
  QvDbObjectPtr openObject(QvDbOpenMode mode, bool openErased = false) const;
  // As openObjectWithResult; a failure throws openFailure(code).
  QvDbObjectPtr safeOpenObject(QvDbOpenMode mode, bool openErased = false) const;
  // The error of a failed open's code: for an object whose class the kit has not built,
  // code 4 naming the class (as a file name); otherwise the code alone.
  QvError openFailure(QvResultCode code) const;

 private:
  // Of a stub that is there: whether it is redirected, and whether other's (there too) belongs to
  // another database.
  bool redirected() const { return (qvStubHead(stub_).flags & kQvStubRedirected) != 0; }
  bool otherDatabase(const QvDbObjectId& other) const {
    return qvStubHead(stub_).database != qvStubHead(other.stub_).database;
  }
  // Of a redirected stub: its target's database and handle (null ones without target).
  QvDbDatabase* targetDatabase() const;
  QvDbHandle targetHandle() const;
  // Whether two stubs that are there resolve to one stub.
  bool sameTarget(const QvDbObjectId& other) const;

  QvDbStub* stub_ = nullptr;
};
