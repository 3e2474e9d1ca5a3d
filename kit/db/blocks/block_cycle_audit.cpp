#include "kit/db/blocks/block_cycle_audit.h"

#include <cstdint>
#include <vector>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/stub_marks.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

enum class Mark : std::uint8_t { kUnvisited, kOnPath, kDone };

// Whether the entity answers a cast to a block reference; by its classes alone while no
// extension can stand for one (the cast's walk then finds nothing else).
bool isBlockReference(const QvDbObject* entity) {
  const QvRxClass* blockReference = QvDbBlockReference::staticClass();
  if (blockReference != nullptr && !qvProtocolMayBeExtended(blockReference))
    return qvIsKindOf(entity, blockReference);
  return !QvSmartPtr<QvDbBlockReference>::cast(entity).isNull();
}

// One block on the walk's stack: its references and how far the walk has gone through them.
struct Frame {
  QvDbObjectId block;
  std::vector<QvDbObjectId> references;
  std::size_t next = 0;
};

class CycleWalk {
 public:
  // blocks: how many blocks the table lists (the marks grow past it when references name others).
  CycleWalk(QvDbDatabase& database, QvAuditInfo* info, std::size_t blocks)
      : info_(info), services_(database.appServices()), marks_(blocks) {}

  void walkFrom(QvDbObjectId block) {
    if (mark(block) != Mark::kUnvisited) return;
    enter(block);
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      if (frame.next == frame.references.size()) {
        setMark(frame.block, Mark::kDone);
        stack_.pop_back();
        continue;
      }
      const QvDbObjectId reference = frame.references[frame.next++];
      const QvDbObjectId inserted = insertedBlock(reference);
      if (inserted.isNull()) continue;
      if (mark(inserted) == Mark::kOnPath)
        reportCycle(reference, inserted);
      else if (mark(inserted) == Mark::kUnvisited)
        enter(inserted);  // frame may move: it is not used after this
    }
  }

 private:
  // Blocks are told apart by their stubs, as the ids' order tells ids of one database apart.
  Mark mark(QvDbObjectId block) const { return Mark(marks_.of(block.stub())); }
  void setMark(QvDbObjectId block, Mark mark) { marks_.at(block.stub()) = std::uint8_t(mark); }

  void enter(QvDbObjectId block) {
    setMark(block, Mark::kOnPath);
    stack_.push_back(Frame{block, referencesIn(block)});
  }

  // The block references the block holds, in its entity order.
  static std::vector<QvDbObjectId> referencesIn(QvDbObjectId block) {
    std::vector<QvDbObjectId> references;
    QvDbObjectPtr object;
    if (block.openObjectWithResult(object, kQvDbForRead) != eQvOk) return references;
    QvSmartPtr<QvDbBlockTableRecord> record = QvSmartPtr<QvDbBlockTableRecord>::cast(object.get());
    if (record.isNull()) return references;
    record->blockImpl()->entities.forEachLiveId([&](QvDbObjectId id) {
      if (const QvDbReadAccess entity(id); entity && isBlockReference(entity.get())) references.push_back(id);
    });
    return references;
  }

  // The block a live block reference inserts; null otherwise.
  static QvDbObjectId insertedBlock(QvDbObjectId reference) {
    QvDbObjectPtr object;
    if (reference.openObjectWithResult(object, kQvDbForRead) != eQvOk) return QvDbObjectId();
    QvSmartPtr<QvDbBlockReference> insert = QvSmartPtr<QvDbBlockReference>::cast(object.get());
    return insert.isNull() ? QvDbObjectId() : insert->blockTableRecord();
  }

  void reportCycle(QvDbObjectId reference, QvDbObjectId block) {
    QvDbObjectPtr insert = reference.openObject(kQvDbForRead);
    QvDbObjectPtr record = block.openObject(kQvDbForRead);
    const QvSmartPtr<QvDbBlockTableRecord> named = QvSmartPtr<QvDbBlockTableRecord>::cast(record.get());
    const QvString name = named.isNull() ? QvString() : named->recordName();
    info_->countErrorsFound(1);
    info_->printObjectError(insert.get(), qvAuditMessage(services_, eQvCyclicBlockReferenceText, name),
                            qvAuditMessage(services_, eQvInvalidText),
                            qvAuditMessage(services_, eQvRemovedText));
    if (!info_->shouldFixErrors()) return;
    insert->upgradeToWrite();
    if (insert->erase() == eQvOk) info_->countErrorsFixed(1);
  }

  QvAuditInfo* info_;
  QvDbHostAppServices* services_;
  QvDbStubMarks marks_;  // Mark of each block met; kUnvisited for the others
  std::vector<Frame> stack_;
};

}  // namespace

void qvAuditBlockReferenceCycles(QvDbDatabase& database, QvAuditInfo* info) {
  QvSmartPtr<QvDbSymbolTable> table = QvSmartPtr<QvDbSymbolTable>::cast(
      database.blockTableId().safeOpenObject(kQvDbForRead).get());
  if (table.isNull()) qvRaise(eQvNotThatKindOfClass);
  std::vector<QvDbObjectId> layouts, others;
  for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbBlockTableRecord> record =
        QvSmartPtr<QvDbBlockTableRecord>::cast(it->getRecord(kQvDbForRead).get());
    if (record.isNull()) continue;
    (record->isLayout() ? layouts : others).push_back(record->objectId());
  }
  table.release();
  CycleWalk walk(database, info, layouts.size() + others.size());
  for (QvDbObjectId block : layouts) walk.walkFrom(block);
  for (QvDbObjectId block : others) walk.walkFrom(block);
}
