// The fields of ordinary hosts: the operations the object base reaches through the services
// record (a field as host keeps its children itself, QvDbField::setField).
#pragma once

#include "kit/db/core/object/field_ops.h"

// The operations for the services record.
QvDbFieldOps qvObjectFieldOps();
