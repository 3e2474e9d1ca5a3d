// The id mapping of a copy between databases: which source object became which new one. Only
// what the database keeps of a mapping in use is declared yet; cloning adds the pairs.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_object.h"

class QvDbIdMapping : public QvRxObject {
 public:
  // The record whose name (with "|") prefixes the keys of cloned dictionary entries; the
  // null id for none.
  virtual QvDbObjectId prefixRecordId() const = 0;
};

using QvDbIdMappingPtr = QvSmartPtr<QvDbIdMapping>;
