// What the database asks of dictionaries and symbol tables, which live above the object base:
// the database module puts the symbol-table library's lookups in the services record.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbObject;

class QvDbNamedLookups {
 public:
  virtual ~QvDbNamedLookups() = default;
  // The entry of name in container (a dictionary or a symbol table, open for read); the null
  // id when it has none or is another kind of object.
  virtual QvDbObjectId entryId(const QvDbObject* container, const QvString& name) const = 0;
  // Whether id is one of container's records (a symbol table) or entries (a dictionary),
  // container open for read; false for any other object.
  virtual bool holdsId(const QvDbObject* container, QvDbObjectId id) const = 0;
  // The current paper-space block record of blockTable (open for read); null for none.
  virtual QvDbObjectId paperSpaceRecordId(const QvDbObject* blockTable) const = 0;
  // The name under which container (a dictionary, open for read) holds id; empty when it does
  // not hold it or is another kind of object.
  virtual QvString entryName(const QvDbObject* /*container*/, QvDbObjectId /*id*/) const { return QvString(); }
};

// The lookups of the services record (db_services.h), or null.
const QvDbNamedLookups* qvNamedLookups();
