// Records looked up by name through their tables here, where the tables are known (the
// database's getters of its standard records wait for these lookups).
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbObject;
class QvDbSymbolTable;

// object as a symbol table, as dynamic_cast answers it (null for null); a linetype table (the
// pair its creation function makes, the type of the database's linetype table) is told by one
// look at its type id.
QvDbSymbolTable* qvAsLinetypeTable(QvDbObject* object);

// The live record of name in the table of tableId; null when the table does not open for read
// or has no such record.
QvDbObjectId qvTableRecordIdByName(QvDbObjectId tableId, const QvString& name);
QvDbObjectId qvContinuousLinetypeIdOf(QvDbDatabase* database);
// The live linetype of name in database's linetype table (null when it has none); the table
// must open for read (its open's code is thrown otherwise).
QvDbObjectId qvLinetypeIdByName(QvDbDatabase* database, const QvString& name);
