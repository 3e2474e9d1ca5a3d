// What the database and the object base reach above themselves, in one record: the file
// readers and writers, the lookups in dictionaries and symbol tables, the extension-dictionary
// operations and the default contents of a new drawing. The database module fills the record
// once at its start and clears it at its stop; a test puts its own in place through
// QvDbServicesScope. A missing member answers as each accessor says (mostly code 3).
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/symbol_lookup_ops.h"

// The xrecord entry name of dictionary (open for write), opened for write: with create, one is
// made when there is none; a merge style of 0 or more is given to an entry found. Null when
// there is none and create is clear; 63 when the entry is no xrecord.
using QvDbXrecordEntryFunction = QvDbObjectPtr (*)(QvDbObject* dictionary, const QvString& name, bool create,
                                                   int mergeStyle);

struct QvDbServices {
  QvDbFileEntryPoints files;
  const QvDbNamedLookups* namedLookups = nullptr;
  QvDbExtensionDictionaryOps* extensionDictionaries = nullptr;  // not owned
  QvDbSymbolLookupOps* symbolLookups = nullptr;                 // not owned
  QvDbDefaultContentsMaker defaultContents = nullptr;
  QvDbXrecordEntryFunction xrecordEntries = nullptr;
};

// Puts services in place (a default-made record removes every one).
void qvSetDbServices(const QvDbServices& services);
// The services in place.
const QvDbServices& qvDbServices();

// Puts a record in place for its lifetime and restores the one before.
class QvDbServicesScope {
 public:
  explicit QvDbServicesScope(const QvDbServices& services) : previous_(qvDbServices()) {
    qvSetDbServices(services);
  }
  ~QvDbServicesScope() { qvSetDbServices(previous_); }
  QvDbServicesScope(const QvDbServicesScope&) = delete;
  QvDbServicesScope& operator=(const QvDbServicesScope&) = delete;

 private:
  QvDbServices previous_;
};
