// What the object base needs of the fields, which live above it: attaching a field to a host
// under a property name and taking it off again. The database module puts the fields
// library's operations in the services record.
#pragma once

#include "kit/db/core/ids/object_id.h"

class QvDbObject;
class QvString;

struct QvDbFieldOps {
  // Makes field resident, puts it into host's field dictionary under name (made when
  // missing) and lists it in the drawing's field list; the field's id.
  QvDbObjectId (*attach)(QvDbObject* host, const QvString& name, QvDbObject* field) = nullptr;
  // Takes the field of fieldId out of host's field dictionary (dropping the dictionary when
  // it empties) and out of the field list.
  void (*detach)(QvDbObject* host, QvDbObjectId fieldId) = nullptr;
};
