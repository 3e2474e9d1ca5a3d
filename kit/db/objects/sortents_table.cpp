#include "kit/db/objects/sortents_table.h"

#include <algorithm>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSortentsTable, "AcDbSortentsTable", QvDbObject, QvDbSortentsTable::constructInstance,
                           kQvDwgVersionR13c3, 0, 0x8000, u"SORTENTSTABLE", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSortentsTable, QvDbSortentsTableImpl)

namespace {

constexpr std::size_t kListStep = 100;

// A count read from filer: 83 when negative or larger than the units left. Each entry's sort
// handle is among the data (a file record's references are in a stream of their own).
std::int32_t readCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

QvDbObjectPtr openForRead(QvDbObjectId id) {
  if (id.isNull()) qvRaise(eQvNullObjectId);
  return id.safeOpenObject(kQvDbForRead);
}

QvDbObjectId ownerDictionaryOwner(const QvDbObjectImpl& table) {
  const QvDbObjectPtr owner = openForRead(table.ownerIdOfStub());
  if (QvSmartPtr<QvDbDictionary>::cast(owner.get()).get() == nullptr) qvRaise(eQvNotThatKindOfClass);
  return owner->ownerId();
}

bool isBlockRecord(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead) != 0) return false;
  return QvSmartPtr<QvDbBlockTableRecord>::cast(object.get()).get() != nullptr;
}

using SortentsContext = QvFieldContext<QvDbSortentsTableImpl>;

bool never(const QvDbSortentsTableImpl&) { return false; }

void writeDxfBlock(const SortentsContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeObjectId(group, context.impl.blockId());
}
int groupOf(const char* member);
// A writing files the sort handles as they are now.
void writeDxfEntries(const SortentsContext& context, QvDbDxfFiler* filer, int group) {
  context.impl.updateSortMap();
  for (const auto& [entity, sortHandle] : context.impl.sortMap) {
    filer->writeObjectId(group, entity);
    filer->writeHandle(groupOf("sortHandle"), sortHandle);
  }
}

// The DXF groups: the block, then each entity with its sort handle (the DWG items are the
// filing's own, below).
QV_FIELD_ROWS_BEGIN(QvDbSortentsTableImpl)
    {.member = "blockRecordId", .dxf = 330, .hand = {.writeDxf = writeDxfBlock}},
    {.member = "entity", .dxf = 331, .hand = {.writeDxf = writeDxfEntries}},
    {.member = "sortHandle", .present = never, .dxf = 5},
QV_FIELD_ROWS_END(kSortentsFields)

int groupOf(const char* member) { return qvRowGroupOf(kSortentsFields, member); }

// DWG: the count, the block, then each entry's sort handle and entity.
QvResultCode writeDwgEntries(SortentsContext& context, QvDbDwgFiler* filer) {
  QvDbSortentsTableImpl& impl = context.impl;
  impl.updateSortMap();
  filer->writeInt32(std::int32_t(impl.sortMap.size()));
  filer->writeSoftPointer(impl.blockRecordId);
  for (const auto& [entity, sortHandle] : impl.sortMap) {
    filer->writeHandle(sortHandle);
    filer->writeSoftPointer(entity);
  }
  return eQvOk;
}
QvResultCode readDwgEntries(SortentsContext& context, QvDbDwgFiler* filer) {
  QvDbSortentsTableImpl& impl = context.impl;
  const std::int32_t count = readCount(filer);
  impl.drawOrder.clear();
  impl.sortMap.clear();
  impl.blockRecordId = filer->readSoftPointer();
  for (std::int32_t i = 0; i < count; ++i) {
    const QvDbHandle sortHandle = filer->readHandle();
    impl.sortMap.emplace(filer->readSoftPointer(), sortHandle);
  }
  impl.sortMapCurrent = true;
  return eQvOk;
}

// DXF: an entity waits for its sort handle, which adds the pair to those held; other groups
// are passed over.
QvResultCode readDxfEntries(SortentsContext& context, QvDbDxfFiler* filer) {
  QvDbSortentsTableImpl& impl = context.impl;
  const int blockGroup = groupOf("blockRecordId");
  const int entityGroup = groupOf("entity");
  const int sortHandleGroup = groupOf("sortHandle");
  QvDbObjectId pending;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == entityGroup) {
      pending = filer->readObjectId();
    } else if (code == sortHandleGroup) {
      impl.sortMap.emplace(pending, filer->readHandle());
    } else if (code == blockGroup) {
      impl.blockRecordId = filer->readObjectId();
    } else {
      filer->readResBuf();
    }
  }
  impl.sortMapCurrent = true;
  return eQvOk;
}

const QvRowFiling<QvDbSortentsTableImpl> kSortentsFiling{.rows = kSortentsFields,
                                                         .marker = u"AcDbSortentsTable",
                                                         .checksAccess = true,
                                                         .writeDwgItems = writeDwgEntries,
                                                         .readDwgItems = readDwgEntries,
                                                         .readDxfGroupsBy = readDxfEntries};

}  // namespace

bool qvDrawOrderLess(const QvDrawOrderEntry& a, const QvDrawOrderEntry& b) {
  if (a.sortHandle != b.sortHandle) return a.sortHandle < b.sortHandle;
  const std::uint64_t aHandle = a.entity.handle();
  const std::uint64_t bHandle = b.entity.handle();
  if (aHandle == 0 || bHandle == 0) return false;
  const std::uint64_t aKey = aHandle == a.sortHandle ? a.sortHandle - 1 : a.sortHandle;
  const std::uint64_t bKey = bHandle == b.sortHandle ? b.sortHandle - 1 : b.sortHandle;
  return aKey < bKey;
}

// ---- the table's record

QvDbObjectId QvDbSortentsTableImpl::blockOfOwner() {
  const QvDbObjectId candidate = ownerDictionaryOwner(*this);
  return isBlockRecord(candidate) ? candidate : QvDbObjectId();
}

QvDbObjectId QvDbSortentsTableImpl::blockId() {
  if (blockRecordId.isNull()) blockRecordId = blockOfOwner();
  return blockRecordId;
}

std::uint64_t QvDbSortentsTableImpl::sortHandleOf(QvDbObjectId entity) const {
  const auto found = sortMap.find(entity);
  return found != sortMap.end() ? found->second : entity.handle();
}

void QvDbSortentsTableImpl::buildDrawOrderList() {
  if (!drawOrder.empty()) return;
  const QvDbObjectPtr object = openForRead(blockId());
  const QvSmartPtr<QvDbBlockTableRecord> block = QvSmartPtr<QvDbBlockTableRecord>::cast(object.get());
  if (block.get() == nullptr) qvRaise(eQvNotThatKindOfClass);
  drawOrder.reserve(kListStep);
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, false); !it->done(); it->step(true, true)) {
    if (drawOrder.size() == drawOrder.capacity()) drawOrder.reserve(drawOrder.size() + kListStep);
    const QvDbObjectId entity = it->objectId();
    drawOrder.push_back({sortHandleOf(entity), entity});
  }
  std::sort(drawOrder.begin(), drawOrder.end(), qvDrawOrderLess);
}

void QvDbSortentsTableImpl::updateSortMap() {
  if (sortMapCurrent) return;
  for (const QvDrawOrderEntry& entry : drawOrder)
    if (entry.sortHandle != entry.entity.handle()) sortMap.emplace(entry.entity, entry.sortHandle);
  sortMapCurrent = true;
}

void QvDbSortentsTableImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  const bool fix = info->shouldFixErrors();
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const QvDbObjectId block = blockId();
  if (!isBlockRecord(block)) {
    info->countErrorsFound(1);
    info->printObjectError(object, qvAuditMessage(services, eQvBlockTableRecordIdText, qvAuditIdText(block)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRepairedText));
    if (!fix) return;
    const QvDbObjectId owner = ownerDictionaryOwner(*this);
    if (!isBlockRecord(owner)) return;
    blockRecordId = owner;
    info->countErrorsFixed(1);
  }
  buildDrawOrderList();
  if (drawOrder.empty()) return;
  const int errors = repairDuplicates(object, info, fix);
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (!fix) return;
  info->countErrorsFixed(errors);
  sortMap.clear();
  sortMapCurrent = false;
}

int QvDbSortentsTableImpl::repairDuplicates(QvDbObject* object, QvAuditInfo* info, bool fix) {
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  int errors = 0;
  std::uint64_t next = drawOrder.front().sortHandle;
  for (std::size_t i = 0; i < drawOrder.size();) {
    std::size_t end = i + 1;
    while (end < drawOrder.size() && drawOrder[end].sortHandle == drawOrder[i].sortHandle) ++end;
    if (drawOrder[i].sortHandle < next && fix) drawOrder[i].sortHandle = next++;
    if (end - i > 1) {
      ++errors;
      info->printObjectError(object, qvAuditMessage(services, eQvNameText, qvAuditHandleText(drawOrder[i + 1].sortHandle)),
                             qvAuditMessage(services, eQvDuplicateKeysText),
                             qvAuditMessage(services, eQvNameText, qvAuditHandleText(next)));
      if (fix)
        for (std::size_t k = i + 1; k < end; ++k) drawOrder[k].sortHandle = drawOrder[k - 1].sortHandle + 1;
    }
    next = drawOrder[end - 1].sortHandle + 1;
    i = end;
  }
  return errors;
}

// ---- the table

void QvDbSortentsTable::setSortHandle(QvDbObjectId entity, std::uint64_t sortHandle) {
  requireWriteAccess();
  QvDbSortentsTableImpl& impl = *sortentsImpl();
  impl.updateSortMap();
  impl.sortMap[entity] = sortHandle;
  impl.clearDrawOrderList();
}

QvDbObjectIteratorPtr QvDbSortentsTable::newIterator(bool forward, bool skipErased) {
  return std::make_unique<QvDbSortedEntitiesIterator>(this, sortentsImpl()->blockId(), forward, skipErased);
}

QV_ROW_FILING(QvDbSortentsTable, QvDbObject, sortentsImpl, kSortentsFiling)

// ---- the sorted iterator

QvDbSortedEntitiesIterator::QvDbSortedEntitiesIterator(QvDbSortentsTable* table, QvDbObjectId block, bool forward,
                                                       bool skipErased)
    : table_(table) {
  table_->sortentsImpl()->setBlockId(block);
  start(forward, skipErased);
}

void QvDbSortedEntitiesIterator::start(bool atBeginning, bool skipErased) {
  table_->sortentsImpl()->buildDrawOrderList();
  if (!atBeginning && list().empty()) qvRaise(eQvInvalidIndex);
  at_ = atBeginning ? 0 : std::int64_t(list().size()) - 1;
  forward_ = atBeginning;
  skipErased_ = skipErased;
  skip(atBeginning, skipErased);
}

void QvDbSortedEntitiesIterator::skip(bool forward, bool skipErased) {
  const std::int64_t size = std::int64_t(list().size());
  while (at_ >= 0 && at_ < size) {
    const QvDbObjectId entity = list()[std::size_t(at_)].entity;
    if (!entity.isNull() && !(skipErased && entity.isErased())) return;
    at_ += forward ? 1 : -1;
  }
}

bool QvDbSortedEntitiesIterator::done() const {
  return at_ < 0 || at_ >= std::int64_t(list().size());
}

QvDbObjectId QvDbSortedEntitiesIterator::objectId() const {
  return done() ? QvDbObjectId() : list()[std::size_t(at_)].entity;
}

QvDbObjectPtr QvDbSortedEntitiesIterator::entity(QvDbOpenMode mode, bool openErased) {
  QvDbObjectPtr opened;
  if (done() || objectId().openObjectWithResult(opened, mode, openErased) != 0) return nullptr;
  if (QvDbEntityPtr::cast(opened.get()).get() == nullptr) qvRaise(eQvNotThatKindOfClass);
  return opened;
}

void QvDbSortedEntitiesIterator::step(bool forward, bool skipErased) {
  if (done()) return;
  at_ += forward ? 1 : -1;
  skip(forward, skipErased);
}

bool QvDbSortedEntitiesIterator::seekId(QvDbObjectId id) {
  if (id.isNull()) {
    at_ = 0;
  } else {
    QvDbSortentsTableImpl& impl = *table_->sortentsImpl();
    impl.updateSortMap();
    const QvDrawOrderEntry key{impl.sortHandleOf(id), QvDbObjectId()};
    at_ = std::lower_bound(list().begin(), list().end(), key, qvDrawOrderLess) - list().begin();
  }
  skip(forward_, skipErased_);
  return true;
}

bool QvDbSortedEntitiesIterator::seekIdFrom(QvDbObjectId id, bool forward, bool skipErased) {
  table_->sortentsImpl()->buildDrawOrderList();
  forward_ = forward;
  skipErased_ = skipErased;
  return seekId(id);
}

QvDbObjectIteratorPtr qvSortedEntityIterator(QvDbObject& table, QvDbObjectId block, bool forward, bool skipErased) {
  auto* sortents = dynamic_cast<QvDbSortentsTable*>(&table);
  if (sortents == nullptr) return nullptr;
  return std::make_unique<QvDbSortedEntitiesIterator>(sortents, block, forward, skipErased);
}

void qvFlushDrawOrderTable(QvDbObject& table) {
  auto* sortents = dynamic_cast<QvDbSortentsTable*>(&table);
  if (sortents == nullptr) return;
  QvDbSortentsTableImpl& impl = *sortents->sortentsImpl();
  if (impl.sortMapCurrent && impl.drawOrder.empty()) return;
  sortents->requireWriteAccess();
  impl.updateSortMap();
  impl.clearDrawOrderList();
}
