// What the object base needs of the dictionary class for extension dictionaries. The class
// lives above the object base: it is created through its descriptor ("AcDbDictionary"), and
// the database module puts the dictionary library's operations in the services record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class QvDbObject;
class QvRxClass;

// The key under which a dictionary enters an object by its next anonymous name ("*A1", ...).
inline constexpr char16_t kQvAnonymousEntryKey[] = u"*A";

class QvDbExtensionDictionaryOps {
 public:
  virtual ~QvDbExtensionDictionaryOps() = default;
  // The dictionary's entries (dictionary is open for read).
  virtual std::int32_t entryCount(const QvDbObject* dictionary) const = 0;
  // Empties the entries and the name index, leaving the index sorted (open for write).
  virtual void removeAllEntries(QvDbObject* dictionary) = 0;
  // Makes the entries owned objects (open for write).
  virtual void setHardOwnership(QvDbObject* dictionary, bool hard) = 0;
  // Removes the entry of name when there is one (open for write).
  virtual void removeEntryNamed(QvDbObject* dictionary, const QvString& name) = 0;
  // Puts entry under name (dictionary open for write); false when the dictionary class gives
  // no such operation.
  virtual bool putEntry(QvDbObject* /*dictionary*/, const QvString& /*name*/, QvDbObject* /*entry*/) {
    return false;
  }
  // The live entries (name and id) in the order they were added (dictionary open for read);
  // none when the dictionary class gives no such operation.
  virtual std::vector<std::pair<QvString, QvDbObjectId>> liveEntries(const QvDbObject* /*dictionary*/) const {
    return {};
  }
};

// The operations of the services record (db_services.h), or null.
QvDbExtensionDictionaryOps* qvExtensionDictionaryOps();
// The dictionary class's descriptor; null until it is registered.
QvRxClass* qvDictionaryClass();
