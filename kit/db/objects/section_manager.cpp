#include "kit/db/objects/section_manager.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSectionManager, "AcDbSectionManager", QvDbObject,
                           QvDbSectionManager::constructInstance, 26, 0, 0x400, u"SECTION_MANAGER",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSectionManager, QvDbSectionManagerImpl)

namespace {

const char16_t kSectionManagerMarker[] = u"AcDbSectionManager";
const char16_t kSectionClassName[] = u"AcDbSection";
constexpr int kFlagGroup = 70;
constexpr int kCountGroup = 90;
constexpr int kSectionGroup = 330;

// The section entity's class when the kit can make its objects; null while they read as
// proxies.
const QvRxClass* sectionClass() {
  const QvRxClass* cls = qvFindRegisteredClass(kSectionClassName);
  return cls != nullptr && cls->creationFunction() != nullptr ? cls : nullptr;
}

}  // namespace

void QvDbSectionManagerImpl::collectSections(const QvDbDatabase& database) {
  if (!requiresFullUpdate) return;
  const QvRxClass* section = sectionClass();
  if (section == nullptr) return;
  requiresFullUpdate = false;
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(database.blockTableId().safeOpenObject(kQvDbForRead).get());
  if (!blocks) return;
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    QvDbObjectPtr opened;
    if (it->getRecordId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) continue;
    const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
    if (!block) continue;
    for (QvDbObjectIteratorPtr entities = block->newEntityIterator(); !entities->done(); entities->step()) {
      QvDbObjectPtr entity;
      if (entities->objectId().openObjectWithResult(entity, kQvDbForRead) != eQvOk) continue;
      if (entity->runtimeClass()->isDescendantOf(section)) sectionIds.push_back(entities->objectId());
    }
  }
}

QvResultCode QvDbSectionManager::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  QvDbSectionManagerImpl& impl = *sectionManagerImpl();
  if (filer->filerKind() == kQvFileFiler && database() != nullptr) impl.collectSections(*database());
  filer->writeBoolean(impl.requiresFullUpdate);
  qvWriteDwgIdList(filer, impl.sectionIds, &QvDbDwgFiler::writeSoftPointer);
  return eQvOk;
}

QvResultCode QvDbSectionManager::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbSectionManagerImpl& impl = *sectionManagerImpl();
  impl.requiresFullUpdate = filer->readBoolean();
  impl.sectionIds = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer, QvIdListShortfall::kKeepPresent);
  return eQvOk;
}

QvResultCode QvDbSectionManager::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  const QvDbSectionManagerImpl& impl = *sectionManagerImpl();
  filer->writeSubclassMarker(kSectionManagerMarker);
  filer->writeInt16(kFlagGroup, impl.requiresFullUpdate ? 1 : 0);
  filer->writeInt32(kCountGroup, std::int32_t(impl.sectionIds.size()));
  for (QvDbObjectId id : impl.sectionIds) filer->writeObjectId(kSectionGroup, id);
  return eQvOk;
}

QvResultCode QvDbSectionManager::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kSectionManagerMarker)) return eQvOk;
  QvDbSectionManagerImpl& impl = *sectionManagerImpl();
  impl.sectionIds.clear();
  // The announced count is passed over: the list grows by the ids that are there.
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kFlagGroup:
        impl.requiresFullUpdate = filer->readInt16() == 1;
        break;
      case kSectionGroup:
        impl.sectionIds.push_back(filer->readObjectId());
        break;
      default:
        break;
    }
  }
  return eQvOk;
}
