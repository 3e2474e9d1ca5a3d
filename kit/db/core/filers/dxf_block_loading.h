// What the DXF loader asks of the block records, which live above the core: the block library
// attaches this extension to the block table record class when the database module starts.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbObject;

class QvDbDxfBlockLoadPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDxfBlockLoadPE)

  // Whether object is a block table record.
  virtual bool isBlockRecord(const QvDbObject* object) const = 0;
  // Appends entity (open for write, its owner cleared) to record (open for write).
  virtual void appendEntity(QvDbObject* record, QvDbObject* entity) const = 0;
  // The block's begin and end markers.
  virtual void setBlockBegin(QvDbObject* record, QvDbObjectId begin) const = 0;
  virtual void setBlockEnd(QvDbObject* record, QvDbObjectId end) const = 0;
  // The record of name in database's block table, added when the table lacks it (an R12 file
  // defines its blocks in BLOCKS alone); the null id when the database has no block table.
  virtual QvDbObjectId recordOfName(QvDbDatabase& database, const QvString& name) const = 0;
  // The record an entity read into the ENTITIES section belongs to: its owner when that is a
  // block record, else model space, or paper space for an entity marked so (R12 files mark
  // paper-space entities with group 67 and name no owner).
  virtual QvDbObjectId spaceOf(QvDbDatabase& database, const QvDbObject* entity, bool paperSpace) const = 0;
};

// The extension attached to the block table record class; code 254 while it is not (the
// database module not started).
const QvDbDxfBlockLoadPE& qvDxfBlockLoading();
