// The database object a stub's slot holds, as queryProtocol for the object class answers it.
#pragma once

#include "kit/db/core/ids/object_id.h"

class QvDbObject;
class QvRxClass;
class QvRxObject;

// held->queryProtocol(QvDbObject::staticClass()) as a QvDbObject (a reference added), or null.
// A database object answers itself there unless some descriptor extends the object protocol,
// so the walk through its classes is skipped for one: which C++ types are database objects is
// remembered per type and thread. Anything else (a loader's stand-in) is asked. The object
// class must be registered.
QvDbObject* qvDbHeldObject(QvRxObject* held);
// As qvDbHeldObject, in an owning pointer; null for null and while the object class is not
// registered (where that query answers null too).
QvDbObjectPtr qvDbHeldObjectPtr(QvRxObject* held);
// qvDbHeldObjectPtr(held.get()), taking over held's reference (held left null) where the
// object answers itself, so that the answer holds the one reference held held; held is left
// as it is otherwise.
QvDbObjectPtr qvDbTakeHeldObject(QvRxObjectPtr& held);

// The object of id as a read open would hand it out, when that object sits in memory under
// its own stub (loaded, not erased, not redirected) and its open veto lets it be read: found
// in place, without the open and the close (so without the close step the object takes at a
// close). Null otherwise, when only an open can tell. The object may be closed: ask it only
// what needs no open (its class); its accessors refuse a closed object.
const QvDbObject* qvDbReadableInPlace(QvDbObjectId id);

// Whether a read open of object and its close would leave it as it is: no overrule and no
// refusal of the open, and the object either closed with its stub's reference alone and no
// pager to touch (the close of an object opened for read alone changes nothing: its
// opened-for-change state went at its last close), or open for read by a holder of its own,
// whose release the open's release does not reach.
bool qvDbReadOpenLeavesAsItIs(const QvDbObject& object);

// The object of id when it is readable in place (as qvDbReadableInPlace finds it) and a read
// open of it and its close would leave it as it is (as qvDbReadOpenLeavesAsItIs tells); null
// otherwise, when only the open can tell. The open veto is asked once, and not at all when an
// overrule would take the open, so that an open following a null sees the vetoes a plain open
// would.
const QvDbObject* qvDbInPlaceAsReadOpen(QvDbObjectId id);

// qvDbInPlaceAsReadOpen's object when its class descends from wanted and no descriptor
// extends wanted's protocol, so that the query for wanted answers the object itself: the
// classes are looked at before the open veto is asked. Null otherwise (and for a null
// wanted), when only the open can tell.
const QvDbObject* qvDbInPlaceAsReadOpenOf(QvDbObjectId id, const QvRxClass* wanted);

// The object of id when it sits in memory under its own stub (loaded, not redirected, erased
// or not) with no overrule: what an open of it does is then its open code (qvDbOpenCode), its
// reference and its open state, and what its release does is its close when that reference
// was the last but the stub's. Null otherwise. The object may be closed: ask it only what
// needs no open.
QvDbObject* qvDbOpenableInPlace(QvDbObjectId id);

// The code an open of object in mode ends with (its veto, through its overrules, and for an
// object already open the checks of a second open), without the open.
QvResultCode qvDbOpenCode(const QvDbObject& object, QvDbOpenMode mode);

// An object found in place when it can be (qvDbReadableInPlace), else opened for read and
// closed when this goes; null when it does not open. Whether it opens and its class are
// what it tells: found in place, the object is not open.
class QvDbReadAccess {
 public:
  explicit QvDbReadAccess(QvDbObjectId id);
  ~QvDbReadAccess();
  QvDbReadAccess(const QvDbReadAccess&) = delete;
  QvDbReadAccess& operator=(const QvDbReadAccess&) = delete;
  const QvDbObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  QvDbObjectPtr opened_;
  const QvDbObject* object_;
};
