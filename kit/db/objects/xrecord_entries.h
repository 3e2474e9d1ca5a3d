// The xrecords of extension dictionaries and their items, as the libraries below reach them
// through the services record (QvDbXrecordEntryFunction and QvDbXrecordItemOps in
// db_services.h).
#pragma once

#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/object.h"

QvDbObjectPtr qvXrecordEntry(QvDbObject* dictionary, const QvString& name, bool create, int mergeStyle);

// The xrecord item operations of the services record.
QvDbXrecordItemOps qvXrecordItemOps();
