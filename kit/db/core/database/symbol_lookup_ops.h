// What extended data asks of the symbol tables, which live above the object base: registered
// applications and layers found by name, the name of a table record, and applications made on
// demand. The database module puts the symbol-table library's operations in the services
// record; without them a name finds no
// record and a record gives no name.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbObject;

class QvDbSymbolLookupOps {
 public:
  virtual ~QvDbSymbolLookupOps() = default;
  // The live record of name (case-blind) in database's registered-application or layer table;
  // null when there is none or the database has no such table.
  virtual QvDbObjectId regAppIdOfName(QvDbDatabase* database, const QvString& name) const = 0;
  virtual QvDbObjectId layerIdOfName(QvDbDatabase* database, const QvString& name) const = 0;
  // The name of the table record of id (erased included); empty when id leads to no record.
  virtual QvString recordNameOfId(QvDbObjectId id) const = 0;
  virtual bool isRegAppRecord(const QvDbObject* object) const = 0;
  // The id of the live application record of name, made and added to the table when missing
  // (created tells which); the table's codes (122 without a table, 106 for an empty name).
  virtual QvDbObjectId registerApplication(QvDbDatabase* database, const QvString& name,
                                           bool& created) = 0;
  // The repairs of a recovering read (nothing is missed without the symbol tables). Whether
  // table opens as a symbol table that does not list record, a live record of a class it takes.
  virtual bool missesRecord(QvDbObjectId, QvDbObjectId) const { return false; }
  // Lists record in table with the table as its owner: through the table's add, else (a name
  // another record holds) appended to its list and index as it is.
  virtual void adoptRecord(QvDbObjectId, QvDbObjectId) {}
  // Gives the block table (a table made again) the model and paper space records of the ids
  // in the fields it has empty, without opening them: the objects read afterwards find their
  // space through the table.
  virtual void takeSpaceBlocks(QvDbObjectId /*table*/, QvDbObjectId /*model*/, QvDbObjectId /*paper*/) {}
  // A new block record of name added to database's block table (a name the table numbers
  // anew comes back numbered); the table's open and add codes, 254 without the block class
  // (and without these operations).
  virtual QvDbObjectId addBlockRecord(QvDbDatabase* database, const QvString& name);
  // A new record of the class named, called name, for table: under id when that is not null
  // (its stub takes the record in place of what it held, the table owns it and lists it when
  // it did not), else added through the table's add; the record's id. The table's open and
  // add codes, 254 without the class (and without these operations).
  virtual QvDbObjectId placeNewRecord(QvDbObjectId table, const QvString& recordClass, const QvString& name,
                                      QvDbObjectId id);
};

// The operations of the services record (db_services.h), or null.
QvDbSymbolLookupOps* qvSymbolLookupOps();

// The lookups through the installed operations, answering null or empty without them (and
// without a database).
QvDbObjectId qvRegAppIdOfName(QvDbDatabase* database, const QvString& name);
QvDbObjectId qvLayerIdOfName(QvDbDatabase* database, const QvString& name);
QvString qvTableRecordNameOfId(QvDbObjectId id);
