// The xrecords of extension dictionaries, as the object base reaches them through the
// services record (QvDbXrecordEntryFunction in db_services.h).
#pragma once

#include "kit/db/core/object/object.h"

QvDbObjectPtr qvXrecordEntry(QvDbObject* dictionary, const QvString& name, bool create, int mergeStyle);
