// The draw-order table of a block record (kept in its extension dictionary under
// "ACAD_SORTENTS"): each listed entity has a sort handle, and entities are drawn in ascending
// order of sort handle, an unlisted entity by its own handle. The persistent content is the
// sort map; the draw-order list is built from it and the block's entity list on demand.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/object_iterator.h"

class QvDbBlockTableRecord;

struct QvDrawOrderEntry {
  std::uint64_t sortHandle = 0;
  QvDbObjectId entity;
};

// The draw order: by sort handle; among equal sort handles the entity owning that handle
// first (entries whose entity has no handle are never before one another).
bool qvDrawOrderLess(const QvDrawOrderEntry& a, const QvDrawOrderEntry& b);

// Sort map keys in the order of the entities' handles as unsigned numbers.
struct QvEntityHandleLess {
  bool operator()(QvDbObjectId a, QvDbObjectId b) const { return a.handle() < b.handle(); }
};

class QvDbSortentsTableImpl : public QvDbObjectImpl {
 public:
  // Replaces the base audit: the block record is found again from the owner chain, and runs
  // of equal sort handles are reported and, when fixing, spread out.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  // The block record whose entities are ordered, found through the owning dictionary when
  // not known (null when the dictionary's owner is no block record).
  QvDbObjectId blockId();
  void setBlockId(QvDbObjectId id) { blockRecordId = id; }
  void buildDrawOrderList();
  // Copies moved entries of the list into the sort map when it is not current.
  void updateSortMap();
  void clearDrawOrderList() { drawOrder.clear(); }
  // The sort handle of entity: its map value, else its own handle.
  std::uint64_t sortHandleOf(QvDbObjectId entity) const;

  std::map<QvDbObjectId, std::uint64_t, QvEntityHandleLess> sortMap;
  bool sortMapCurrent = true;
  std::vector<QvDrawOrderEntry> drawOrder;
  QvDbObjectId blockRecordId;

 private:
  QvDbObjectId blockOfOwner();
  // Spreads runs of equal sort handles; the number of runs found.
  int repairDuplicates(QvDbObject* object, QvAuditInfo* info, bool fix);
};

class QvDbSortentsTable : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSortentsTable)

  explicit QvDbSortentsTable(QvDbSortentsTableImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbSortentsTableImpl* sortentsImpl() const { return static_cast<QvDbSortentsTableImpl*>(impl()); }

  // Gives entity the sort handle (write access); the cached list is dropped.
  void setSortHandle(QvDbObjectId entity, std::uint64_t sortHandle);
  // The entities of the block in draw order.
  QvDbObjectIteratorPtr newIterator(bool forward = true, bool skipErased = true);

  QV_ROW_FILING_OVERRIDES;
};
using QvDbSortentsTablePtr = QvSmartPtr<QvDbSortentsTable>;

// Walks a draw-order table's list; the table's block entity list must not change meanwhile.
class QvDbSortedEntitiesIterator final : public QvDbObjectIterator {
 public:
  // Stores block in the table, builds its list and starts in direction (28 backward on an
  // empty list).
  QvDbSortedEntitiesIterator(QvDbSortentsTable* table, QvDbObjectId block, bool forward, bool skipErased);

  void start(bool atBeginning, bool skipErased) override;
  bool done() const override;
  QvDbObjectId objectId() const override;
  // 63 for an object that is no entity; null when the open fails.
  QvDbObjectPtr entity(QvDbOpenMode mode, bool openErased) override;
  void step(bool forward, bool skipErased) override;
  // The first entry whose sort handle is not below id's (the first entry for null).
  bool seekId(QvDbObjectId id) override;
  bool seekIdFrom(QvDbObjectId id, bool forward, bool skipErased);

 private:
  const std::vector<QvDrawOrderEntry>& list() const { return table_->sortentsImpl()->drawOrder; }
  void skip(bool forward, bool skipErased);

  QvDbSortentsTablePtr table_;
  // Index into the list; size() past the end, -1 before the first entry.
  std::int64_t at_ = 0;
  bool forward_ = true;
  bool skipErased_ = true;
};

// Brings the moves the table's list holds into its sort map and drops the list (rebuilt from the
// block's entities when next walked); nothing when table is no draw-order table.
void qvFlushDrawOrderTable(QvDbObject& table);
// The entities of block in the draw order of table; null when table is no draw-order table.
QvDbObjectIteratorPtr qvSortedEntityIterator(QvDbObject& table, QvDbObjectId block, bool forward, bool skipErased);
