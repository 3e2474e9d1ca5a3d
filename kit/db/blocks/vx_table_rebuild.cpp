#include "kit/db/blocks/vx_table_rebuild.h"

#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/blocks/viewport_lists.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/raise.h"

namespace {

using VXRecordPtr = QvSmartPtr<QvDbVXTableRecord>;

template <typename T>
QvSmartPtr<T> openAs(QvDbObjectId id, QvDbOpenMode mode, bool openErased = false) {
  auto object = QvSmartPtr<T>::cast(id.safeOpenObject(mode, openErased).get());
  if (!object) qvRaise(eQvNotThatKindOfClass);
  return object;
}

// The viewport lists of the current paper layout, in step with its block. Lists not yet
// brought in step take the table's own order when it matches the block (a drawing read from
// an R2000 or older file).
QvDbViewportLists currentPaperLists(QvDbDatabase& database) {
  const QvDbObjectId blockId = database.paperSpaceId();
  const QvDbObjectId layoutId = openAs<QvDbBlockTableRecord>(blockId, kQvDbForRead)->layoutId();
  QvDbViewportLists lists;
  // A paper space without its layout (a database built without one) lists its block's
  // viewports.
  if (!layoutId.isNull()) {
    const QvDbLayoutImpl& impl = *openAs<QvDbLayout>(layoutId, kQvDbForRead)->layoutImpl();
    lists = impl.viewportLists;
  }
  if (qvSyncViewportLists(lists, blockId) == QvDbViewportListsSync::kInStep) return lists;
  if (database.vxTableId().isErased()) return lists;
  QvDbViewportLists fromTable;
  qvBuildViewportListsFromVx(fromTable, database);
  QvDbViewportLists checked = fromTable;
  return qvSyncViewportLists(checked, blockId) == QvDbViewportListsSync::kInStep ? fromTable : lists;
}

QvSmartPtr<QvDbVXTable> openOrMakeTable(QvDbDatabase& database) {
  QvDbObjectId& id = database.databaseImpl()->vxTableId;
  if (!id.isErased()) return openAs<QvDbVXTable>(id, kQvDbForWrite);
  QvSmartPtr<QvDbVXTable> table = QvDbVXTable::newInstance();
  id = database.addObject(table.get());
  return table;
}

VXRecordPtr addNewRecord(QvDbVXTable& table) {
  VXRecordPtr record = QvDbVXTableRecord::newInstance();
  table.addRecord(record.get());
  return record;
}

// Hands out the table's records after the reserved first one, erased ones unerased, then new
// ones; what was not handed out is erased at the end.
class RecordSupply {
 public:
  explicit RecordSupply(QvDbVXTable& table) : table_(table), it_(table.createIterator(true, false)) {
    if (it_->done()) {
      addNewRecord(table_);
      it_ = QvDbSymbolTableIteratorPtr();
    } else {
      it_->step(true, false);
    }
  }

  VXRecordPtr next() {
    for (; it_ && !it_->done(); it_->step(true, false)) {
      QvDbObjectPtr opened;
      if (it_->getRecordId().openObjectWithResult(opened, kQvDbForWrite, true) != eQvOk) continue;
      VXRecordPtr record = VXRecordPtr::cast(opened.get());
      if (!record) continue;
      it_->step(true, false);
      if (record->isErasedState()) record->erase(false);
      return record;
    }
    it_ = QvDbSymbolTableIteratorPtr();
    return addNewRecord(table_);
  }

  void eraseRest() {
    for (; it_ && !it_->done(); it_->step(true, true)) {
      QvDbObjectPtr opened;
      if (it_->getRecordId().openObjectWithResult(opened, kQvDbForWrite, true) == eQvOk && !opened->isErasedState())
        opened->erase(true);
    }
  }

 private:
  QvDbVXTable& table_;
  QvDbSymbolTableIteratorPtr it_;
};

// The records chained in activation order; the first is the database's current record.
void chainRecords(QvDbDatabase& database, const std::vector<QvDbObjectId>& activationOrder) {
  VXRecordPtr previous;
  for (QvDbObjectId id : activationOrder) {
    if (id.isErased()) continue;
    const QvDbObjectId recordId = openAs<QvDbViewport>(id, kQvDbForRead)->vxRecordId();
    VXRecordPtr record = openAs<QvDbVXTableRecord>(recordId, kQvDbForWrite);
    if (previous)
      previous->vxImpl()->nextRecordId = recordId;
    else
      database.databaseImpl()->fileValues.currentViewportEntityHeaderId = recordId;
    previous = record;
  }
  if (previous) previous->vxImpl()->nextRecordId = QvDbObjectId();
}

}  // namespace

void qvRebuildVXTable(QvDbDatabase& database) {
  const QvDbViewportLists lists = currentPaperLists(database);
  QvSmartPtr<QvDbVXTable> table = openOrMakeTable(database);
  std::vector<QvDbObjectId> viewports;
  for (QvDbObjectId id : lists.viewportIds)
    if (!id.isErased()) viewports.push_back(id);
  if (viewports.empty()) return;
  RecordSupply supply(*table);
  for (QvDbObjectId id : viewports) {
    const auto viewport = openAs<QvDbViewport>(id, kQvDbForWrite);
    VXRecordPtr record = supply.next();
    record->vxImpl()->viewportId = id;
    record->setIsOn(viewport->isActive());
    viewport->setVxRecordId(record->objectId());
  }
  supply.eraseRest();
  table.release();
  chainRecords(database, lists.activationOrder);
}
