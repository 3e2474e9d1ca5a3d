/*
 * Finds or makes block records by name for the DXF loader, fills them with entities and begin and
 * end markers, and settles which block or space an entity belongs to. The loader reaches this
 * through a protocol extension on the block table record class, so it can pass plain object
 * pointers and ids. The extension keeps no state of its own: results land in the records and in
 * the database's block table. It can be found on the class only between the attach and detach
 * calls at the end.
 */
#include "kit/db/blocks/block_dxf_loading.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/dxf_block_loading.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The record must not be null, since the refusal itself asks it for its class.
QvDbBlockTableRecord& recordOf(QvDbObject* record) {
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(record);
  if (block == nullptr) throw QvError_NotThatKindOfClass(record->runtimeClass(), QvDbBlockTableRecord::staticClass());
  return *block;
}

class DxfBlockLoading : public QvDbDxfBlockLoadPE {
 public:
  bool isBlockRecord(const QvDbObject* object) const override {
    return dynamic_cast<const QvDbBlockTableRecord*>(object) != nullptr;
  }

  void appendEntity(QvDbObject* record, QvDbObject* entity) const override {
    auto* drawn = dynamic_cast<QvDbEntity*>(entity);
    if (drawn == nullptr) throw QvError_NotThatKindOfClass(entity->runtimeClass(), QvDbEntity::staticClass());
    // Drops the owner id left by the reading, so the append starts from an entity that names no
    // owner.
    drawn->setOwnerId(QvDbObjectId());
    recordOf(record).appendEntity(drawn);
  }

  void setBlockBegin(QvDbObject* record, QvDbObjectId begin) const override {
    recordOf(record).blockImpl()->blockBeginId = begin;
  }

  void setBlockEnd(QvDbObject* record, QvDbObjectId end) const override {
    recordOf(record).blockImpl()->blockEndId = end;
  }

  QvDbObjectId recordOfName(QvDbDatabase& database, const QvString& name) const override {
    if (database.blockTableId().isNull()) return QvDbObjectId();
    // Opened for write from the start, because a name that is not found ends in addRecord on the
    // same table.
    QvSmartPtr<QvDbSymbolTable> table(database.blockTableId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectId found = table->lookupRecordId(name);
    if (!found.isNull()) return found;
    QvSmartPtr<QvDbBlockTableRecord> record = QvDbBlockTableRecord::newInstance();
    // "*D12" takes this branch and is marked anonymous; "DOOR", or a star name that
    // qvIsSpaceBlockName accepts, gets an ordinary setRecordName.
    if (name.isEmpty() || (name.startsWith(u"*") && !qvIsSpaceBlockName(name))) {
      // An anonymous block keeps the number the file gave it ("*D12"); a block without a name
      // becomes one ("*U" and the table's number).
      QvDbBlockTableRecordImpl& impl = *record->blockImpl();
      impl.setFlags(std::uint8_t(impl.flags() | QvDbBlockTableRecordImpl::kAnonymous));
      impl.storeLoadedName(name.isEmpty() ? QvString(u"*U") : name, kQvDwgVersionR12);
    } else {
      record->setRecordName(name);
    }
    return table->addRecord(record.get());
  }

  // The model space an R12 entity's reading leaves it in gives way to its paper space mark.
  QvDbObjectId spaceOf(QvDbDatabase& database, const QvDbObject* entity, bool paperSpace) const override {
    QvDbObjectPtr owner;
    const QvDbObjectId ownerId = entity->ownerId();
    // With paperSpace set, an owner equal to the model space does not count, so the entity goes to
    // the paper space; any other block record is kept as owner despite the mark.
    const bool named = !ownerId.isNull() && !(paperSpace && ownerId == database.modelSpaceId());
    // An owner that does not open or is no block record falls through to the space chosen by the
    // mark.
    if (named && ownerId.openObjectWithResult(owner, kQvDbForRead) == eQvOk && isBlockRecord(owner.get()))
      return ownerId;
    return paperSpace ? database.paperSpaceId() : database.modelSpaceId();
  }
};

QvStaticRxObject<DxfBlockLoading>& blockLoading() { return qvStaticRxObject<DxfBlockLoading>(); }

}  // namespace

void qvAttachDxfBlockLoading() {
  // The class is given the address of a static object, which therefore has to outlast the
  // registration.
  QvDbBlockTableRecord::staticClass()->attachProtocolExtension(QvDbDxfBlockLoadPE::staticClass(), &blockLoading());
}

void qvDetachDxfBlockLoading() {
  QvDbBlockTableRecord::staticClass()->detachProtocolExtension(QvDbDxfBlockLoadPE::staticClass());
}
