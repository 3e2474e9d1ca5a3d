// The database object a stub's slot holds, as queryProtocol for the object class answers it.
#pragma once

#include "kit/db/core/ids/object_id.h"

class QvDbObject;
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
