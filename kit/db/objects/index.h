// The index base: a persistent object a block record keeps in its extension dictionary
// ("ACAD_INDEX") about its own entities, so that a filter of the matching kind can be answered
// without walking the block. The base keeps when the index was last brought up to date and
// answers whether that is still current; the layer and spatial indexes derive from it. Also
// the interfaces of the iterators that indexes hand out.
#pragma once

#include "kit/db/core/header/db_date.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/rx/rx_object.h"

class QvDbBlockChangeIteratorImpl;
class QvDbFilter;

// An iterator over the entities of a block.
class QvDbBlockIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbBlockIterator)
};

// An iterator over the entities an index selects for a filter.
class QvDbFilteredBlockIterator : public QvDbBlockIterator {
  QV_RX_DECLARE_MEMBERS(QvDbFilteredBlockIterator)

  virtual void start() = 0;
  virtual QvDbObjectId next() = 0;
  virtual QvDbObjectId currentId() const = 0;
  virtual bool seek(QvDbObjectId id) = 0;
  virtual double realQuery() const = 0;
  virtual bool idQuery(QvDbObjectId id) const = 0;
  virtual bool flagQuery() const { return false; }
};
using QvDbFilteredBlockIteratorPtr = QvSmartPtr<QvDbFilteredBlockIterator>;

class QvDbIndexImpl : public QvDbObjectImpl {
 public:
  // Zero for an index never brought up to date.
  QvDbDate lastUpdated;
};

class QvDbIndex : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbIndex)

  explicit QvDbIndex(QvDbIndexImpl* impl) : QvDbObject(impl) {}
  QvDbIndexImpl* indexImpl() const { return static_cast<QvDbIndexImpl*>(impl()); }

  QvDateTime lastUpdated() const;
  // Whether the index belongs to a database whose last update (in local time) is not later
  // than the index's own, and no entity of its block changed since it was brought up to date.
  bool isUpToDate() const;
  // The date part of isUpToDate alone.
  bool isStampCurrent() const;

  // An iterator over the entities filter selects: code 4 here, for an index that answers no
  // filter.
  virtual QvDbFilteredBlockIteratorPtr newIterator(const QvDbFilter* filter) const;
  // Building the index again (write access), wholly from its block's entities or from those
  // changes walks: code 4 here, and nothing.
  virtual void rebuildFull();
  virtual void rebuildModified(QvDbBlockChangeIteratorImpl* /*changes*/) {}
  virtual void rebuildHook() {}

  // DWG: the date as the day number and the milliseconds of the day (a read value past the
  // day's end clamped to its last millisecond). DXF: 100 "AcDbIndex", then 40 the date as a
  // Julian date (negative values read change nothing).
  QV_ROW_FILING_OVERRIDES;

 protected:
  // Dates the index at the later of now and the database's last update (write access).
  void markUpdated();
};
using QvDbIndexPtr = QvSmartPtr<QvDbIndex>;

// The block record whose extension dictionary holds the index dictionary holding index; null
// for an index kept anywhere else.
QvDbObjectId qvIndexedBlockId(QvDbObjectId index);
