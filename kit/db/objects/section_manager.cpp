#include "kit/db/objects/section_manager.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSectionManager, "AcDbSectionManager", QvDbObject,
                           QvDbSectionManager::constructInstance, kQvDwgVersionR2007Early, 0, 0x400, u"SECTION_MANAGER",
                           u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSectionManager, QvDbSectionManagerImpl)

namespace {

const char16_t kSectionClassName[] = u"AcDbSection";

// The section entity's class when the kit can make its objects; null while they read as
// proxies.
const QvRxClass* sectionClass() {
  const QvRxClass* cls = qvFindRegisteredClass(kSectionClassName);
  return cls != nullptr && cls->creationFunction() != nullptr ? cls : nullptr;
}

using Impl = QvDbSectionManagerImpl;
using Context = QvFieldContext<Impl>;

int groupOf(const char* member);

// The update flag: a DWG boolean, a DXF 1 or 0.
void writeFlagDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeBoolean(impl.requiresFullUpdate); }
void readFlagDwg(Context& context, QvDbDwgFiler* filer) { context.impl.requiresFullUpdate = filer->readBoolean(); }
void writeFlagDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, context.impl.requiresFullUpdate ? 1 : 0);
}
bool readFlagDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.requiresFullUpdate = filer->readInt16() == 1;
  return true;
}

// The sections: in DWG a soft-pointer list; in DXF their count, then one group each. A DXF
// reading passes the announced count over: the list grows by the ids that are there.
void writeSectionsDwg(Impl& impl, QvDbDwgFiler* filer) {
  qvWriteDwgIdList(filer, impl.sectionIds, &QvDbDwgFiler::writeSoftPointer);
}
void readSectionsDwg(Context& context, QvDbDwgFiler* filer) {
  context.impl.sectionIds = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer, QvIdListShortfall::kKeepPresent);
}
void writeSectionsDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.sectionIds.size()));
  for (QvDbObjectId id : context.impl.sectionIds) filer->writeObjectId(groupOf("section"), id);
}
bool readSectionDxf(Context& context, QvDbDxfFiler* filer, int, int code) {
  if (code != groupOf("section")) return false;
  context.impl.sectionIds.push_back(filer->readObjectId());
  return true;
}

QV_FIELD_ROWS_BEGIN(Impl)
    {.member = "requiresFullUpdate", .dxf = 70, .dwg = kQvDwgPlain,
     .hand = {writeFlagDwg, readFlagDwg, writeFlagDxf, readFlagDxf}},
    {.member = "sectionIds", .dxf = 90, .dwg = kQvDwgPlain, .hand = {writeSectionsDwg, readSectionsDwg, writeSectionsDxf}},
    // An entry of the list above, filed by its row.
    {.member = "section", .dxf = 330, .hand = {.readDxf = readSectionDxf}},
QV_FIELD_ROWS_END(kSectionManagerFields)

int groupOf(const char* member) { return qvRowGroupOf(kSectionManagerFields, member); }

// A DXF reading reads the list anew.
void startDxf(Context& context) { context.impl.sectionIds.clear(); }

// A DWG file writing first lists the sections the drawing holds; DXF writes the list as it is.
QvResultCode collectSections(const Context& context, QvDbDwgFiler* filer) {
  const QvDbDatabase* database = context.record->database();
  if (filer->filerKind() == kQvFileFiler && database != nullptr) context.impl.collectSections(*database);
  return eQvOk;
}

const QvRowFiling<Impl> kSectionManagerFiling{.rows = kSectionManagerFields,
                                              .marker = u"AcDbSectionManager",
                                              .startDxf = startDxf,
                                              .beforeWriteDwg = collectSections};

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

QV_ROW_FILING(QvDbSectionManager, QvDbObject, sectionManagerImpl, kSectionManagerFiling)
