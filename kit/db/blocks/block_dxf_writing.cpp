/*
 * Gives the DXF writer the ids of the block table's records and, for one record, its markers, its
 * kind and the ids of its entities. Both answers are copies made in one pass, so the writer holds
 * no table or iterator while it works through them. The extension has no state and is reached
 * through the block table record class once attached.
 */
#include "kit/db/blocks/block_dxf_writing.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_block_writing.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

class DxfBlockWriting : public QvDbDxfBlockWritePE {
 public:
  std::vector<QvDbObjectId> recordIds(QvDbDatabase& database) const override {
    std::vector<QvDbObjectId> ids;
    // A database without a block table gives an empty list, not an error.
    if (database.blockTableId().isNull()) return ids;
    QvSmartPtr<QvDbSymbolTable> table(database.blockTableId().safeOpenObject(kQvDbForRead));
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, true); !it->done(); it->step())
      ids.push_back(it->getRecordId());
    return ids;
  }

  QvDbDxfBlockContents contentsOf(const QvDbObject* object) const override {
    const auto* record = dynamic_cast<const QvDbBlockTableRecord*>(object);
    if (record == nullptr)
      throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbBlockTableRecord::staticClass());
    QvDbBlockTableRecordImpl& impl = *record->blockImpl();
    QvDbDxfBlockContents contents;
    contents.begin = impl.blockBeginId;
    contents.end = impl.blockEndId;
    QvDbDatabase* database = record->database();
    // A record outside a database is neither space, and both marks stay false.
    contents.modelSpace = database != nullptr && record->objectId() == database->modelSpaceId();
    contents.paperSpace = database != nullptr && record->objectId() == database->paperSpaceId();
    contents.external = impl.isXrefOrOverlay();
    // The iterator is asked of a non-const record, hence the cast; the loop only collects ids.
    auto& walked = const_cast<QvDbBlockTableRecord&>(*record);
    for (QvDbObjectIteratorPtr it = walked.newEntityIterator(true, true); !it->done(); it->step())
      contents.entities.push_back(it->objectId());
    return contents;
  }
};

QvStaticRxObject<DxfBlockWriting>& blockWriting() { return qvStaticRxObject<DxfBlockWriting>(); }

}  // namespace

// Attach and detach must name the same extension class, as that is the key the registration is
// kept under.
void qvAttachDxfBlockWriting() {
  QvDbBlockTableRecord::staticClass()->attachProtocolExtension(QvDbDxfBlockWritePE::staticClass(), &blockWriting());
}

void qvDetachDxfBlockWriting() {
  QvDbBlockTableRecord::staticClass()->detachProtocolExtension(QvDbDxfBlockWritePE::staticClass());
}
