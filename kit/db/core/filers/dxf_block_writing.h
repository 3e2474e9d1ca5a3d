// What the DXF writer asks of the block records, which live above the core: the block library
// attaches this extension to the block table record class when the database module starts.
#pragma once

#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbObject;

// A block record as the BLOCKS and ENTITIES sections walk it.
struct QvDbDxfBlockContents {
  QvDbObjectId begin;  // null when the record has none
  QvDbObjectId end;
  std::vector<QvDbObjectId> entities;  // the live entities in the record's order
  bool modelSpace = false;
  bool paperSpace = false;  // the current paper space (other layouts' blocks are plain blocks)
  bool external = false;    // an external reference or an overlay
};

class QvDbDxfBlockWritePE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDxfBlockWritePE)

  // The live records of database's block table in the table's order; none without a table.
  virtual std::vector<QvDbObjectId> recordIds(QvDbDatabase& database) const = 0;
  // What record (open for read) holds; code 63 for an object that is no block record.
  virtual QvDbDxfBlockContents contentsOf(const QvDbObject* record) const = 0;
};

// The extension attached to the block table record class; code 254 while it is not (the
// database module not started).
const QvDbDxfBlockWritePE& qvDxfBlockWriting();
