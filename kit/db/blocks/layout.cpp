/*
 * Ties a layout to its entry in the layout dictionary, to the block that holds its sheet and to
 * that block's viewports. Layout and block name each other, and adding or converting a layout sets
 * the block's side of that link. The viewport lists go with the block: questions about them first
 * bring them in line with it, even on a layout open only for read, and a change of block resets
 * them. Notices that the layout became current wait as state bits until the layout is closed.
 */
#include "kit/db/blocks/layout.h"

#include <algorithm>

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout_manager_impl.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/header/header_change_notices.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLayout, "AcDbLayout", QvDbPlotSettings, QvDbLayout::constructInstance, kQvDwgVersionCompact, 42, 0,
                           u"LAYOUT", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLayout, QvDbLayoutImpl)

namespace {

const char16_t kForbiddenNameCharacters[] = u"<>/\\\":;?*|,=`";
// The xrecord an R14 and older save gives a layout's block, holding the block's own id as a
// hard pointer item.
const char16_t kSelfReferenceEntry[] = u"ACAD_LAYOUTSELFREF";

QvCodePageId codePageOf(const QvDbDatabase* database) {
  return database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : kQvCodePageUndefined;
}

// The host's wording is used when the database has host services, the kit's own message otherwise.
QvString numberedName(QvDbDatabase* database, std::int32_t n) {
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const QvFormatArg args[] = {n};
  return services != nullptr ? services->formatMessageArgs(eQvNumberedLayoutName, args)
                             : qvMessageText(eQvNumberedLayoutName, args);
}

// The block record's extension dictionary opened for write; null when it has none.
QvDbDictionaryPtr extensionDictionaryOf(const QvDbObject* record) {
  const QvDbObjectId id = record->extensionDictionary();
  if (id.isErased()) return nullptr;
  return QvDbDictionaryPtr::cast(id.openObject(kQvDbForWrite).get());
}

}  // namespace

// The name is tested as it comes back from a trip through the code page, so a character the code
// page turns into a forbidden one fails it too. With the code page undefined it is tested as it
// stands. An empty name passes, as it holds no forbidden character.
bool qvIsValidLayoutName(const QvString& name, QvCodePageId codePage) {
  const QvString travelled = codePage == kQvCodePageUndefined ? name : QvString(QvAnsiString(name, codePage));
  const char16_t* text = travelled.c_str();
  return std::none_of(text, text + travelled.length(), [](char16_t c) {
    return std::char_traits<char16_t>::find(kForbiddenNameCharacters,
                                            std::char_traits<char16_t>::length(kForbiddenNameCharacters),
                                            c) != nullptr;
  });
}

// ---- the record

QvDbObjectId QvDbLayoutImpl::lastActiveViewportId() const {
  // The first id that is not erased wins, so when the viewport at the front has been erased the
  // next one in the order answers. When none is left the result is a null id.
  for (QvDbObjectId id : viewportLists.activationOrder)
    if (!id.isErased()) return id;
  return QvDbObjectId();
}

void QvDbLayoutImpl::resetViewportLists() { qvResetViewportLists(viewportLists); }

// Returns the lists after bringing them in line with the block. The host is warned, with the
// layout's handle and class name, only when the sync reports that it had to repair them.
QvDbViewportLists& QvDbLayoutImpl::syncViewportLists(const QvDbObject* layout) {
  if (qvSyncViewportLists(viewportLists, blockTableRecordId) != QvDbViewportListsSync::kRepaired) return viewportLists;
  QvDbDatabase* db = database();
  if (QvDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr)
    services->warnCodeForObject(eQvInvalidIndex, std::uint64_t(layout->objectId().handle()),
                                layout->runtimeClass()->className());
  return viewportLists;
}

void QvDbLayoutImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // The entry goes into the block's extension dictionary, not the layout's, so the block is opened
  // for write here although it is the layout that is being saved.
  if (version <= kQvDwgVersionR14 && !blockTableRecordId.isErased() && qvXrecordsRegistered()) {
    QvDbObjectPtr block = blockTableRecordId.safeOpenObject(kQvDbForWrite);
    block->createExtensionDictionary();
    QvDbDictionaryPtr extension(block->extensionDictionary().safeOpenObject(kQvDbForWrite));
    const QvDbObjectPtr xrecord = qvXrecordEntry(extension.get(), QvString(kSelfReferenceEntry), true, -1);
    QvResBufPtr item = QvResBuf::create(kQvRoundTripHardPointer);
    item->setObjectId(blockTableRecordId);
    qvAssignXrecordItems(xrecord.get(), item.get());
  }
  QvDbPlotSettingsImpl::prepareForSave(object, fileKind, version);
}

void QvDbLayoutImpl::convertForVersion(QvDbObject* object, int context, int version) {
  // A save needs only the plot settings' conversion. What follows undoes or completes what an
  // older file holds, and would take out the entry that prepareForSave has just written.
  if (isBeingSaved()) return QvDbPlotSettingsImpl::convertForVersion(object, context, version);
  QvDbObjectPtr block;
  if (blockTableRecordId.openObjectWithResult(block, kQvDbForWrite, true) != eQvOk) return;
  QvDbPlotSettingsImpl::convertForVersion(object, context, version);
  if (QvDbDictionaryPtr extension = extensionDictionaryOf(block.get())) {
    // The self reference only serves the file, so it is taken out once read. The entry leaves the
    // dictionary first, and then the xrecord it named is erased if it still is live.
    const QvDbObjectId entry = extension->removeByName(QvString(kSelfReferenceEntry));
    if (QvDbObjectPtr xrecord = entry.openObject(kQvDbForWrite, true); xrecord && !xrecord->isErasedState())
      xrecord->erase();
    // Lets go of the dictionary before the block is asked to release it, so that this pointer does
    // not still hold it open for write.
    extension.release();
    block->releaseExtensionDictionary();
  }
  // Only the layout of the database's current paper space block takes its lists from the VX
  // records. Other layouts keep the lists they have.
  if (version <= kQvDwgVersionR2000 && database() != nullptr && blockTableRecordId == database()->paperSpaceId())
    qvBuildViewportListsFromVx(viewportLists, *database());
  if (version <= kQvDwgVersionR14) {
    // Sets the block's link back to this layout, which qvLayoutOfViewport depends on to get from a
    // viewport to its layout.
    auto record = QvSmartPtr<QvDbBlockTableRecord>::cast(block.get());
    if (record) record->setLayoutId(object->objectId());
  }
}

// ---- the layout

#define QV_LAYOUT_GETTER(Type, name, expression) \
  Type QvDbLayout::name() const {                \
    requireReadAccess();                         \
    const QvDbLayoutImpl& impl = *layoutImpl();  \
    return expression;                           \
  }
// Each getter asks for read access before it touches the record. Those that return a flag test a
// single bit of the flag or state word.
QV_LAYOUT_GETTER(QvString, layoutName, impl.layoutName)
QV_LAYOUT_GETTER(std::int32_t, tabOrder, impl.tabOrder)
QV_LAYOUT_GETTER(QvDbObjectId, blockTableRecordId, impl.blockTableRecordId)
QV_LAYOUT_GETTER(bool, paperSpaceLinetypeScaling, (impl.layoutFlags & QvDbLayoutImpl::kPaperSpaceLinetypeScaling) != 0)
QV_LAYOUT_GETTER(bool, limitsCheck, (impl.layoutFlags & QvDbLayoutImpl::kLimitsCheck) != 0)
QV_LAYOUT_GETTER(QvGePoint2d, limitsMin, impl.limitsMin)
QV_LAYOUT_GETTER(QvGePoint2d, limitsMax, impl.limitsMax)
QV_LAYOUT_GETTER(QvGePoint3d, insertionBase, impl.insertionBase)
QV_LAYOUT_GETTER(QvGePoint3d, extentsMin, impl.extentsMin)
QV_LAYOUT_GETTER(QvGePoint3d, extentsMax, impl.extentsMax)
QV_LAYOUT_GETTER(bool, tabSelected, (impl.layoutState & QvDbLayoutImpl::kTabSelected) != 0)
#undef QV_LAYOUT_GETTER

// ---- the sheet's viewports

namespace {

// A layout whose block id is null is not the model layout, even if the database's model space id
// were null as well.
bool isModelLayout(const QvDbLayoutImpl& impl) {
  QvDbDatabase* db = impl.database();
  return db != nullptr && !impl.blockTableRecordId.isNull() && impl.blockTableRecordId == db->modelSpaceId();
}

// The first live record of the viewport table.
QvDbObjectId firstViewportRecord(QvDbDatabase& database) {
  QvDbObjectPtr opened;
  if (database.viewportTableId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) return QvDbObjectId();
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) return QvDbObjectId();
  QvDbSymbolTableIteratorPtr it = table->createIterator(true, true);
  return it->done() ? QvDbObjectId() : it->getRecordId();
}

}  // namespace

// Model space has no activation order of its own to ask, so the first live viewport record stands
// for it. For a sheet the lists are used as they are, without a sync, so callers that need them
// current must sync first.
QvDbObjectId QvDbLayoutImpl::filedLastActiveViewportId() const {
  return isModelLayout(*this) ? firstViewportRecord(*database()) : lastActiveViewportId();
}

QvDbObjectId QvDbLayout::lastActiveViewportId() const {
  requireReadAccess();
  QvDbLayoutImpl& impl = *layoutImpl();
  // The model layout's answer comes from the viewport table, so its lists need no sync.
  if (!isModelLayout(impl)) impl.syncViewportLists(this);
  return impl.filedLastActiveViewportId();
}

QvDbObjectId QvDbLayout::overallViewportId() const {
  requireReadAccess();
  return qvOverallViewportId(layoutImpl()->syncViewportLists(this));
}

std::int16_t QvDbLayout::viewportIndex(QvDbObjectId viewport) const {
  requireReadAccess();
  return qvViewportIndex(layoutImpl()->syncViewportLists(this), viewport);
}

std::int16_t QvDbLayout::viewportStatus(QvDbObjectId viewport) const {
  requireReadAccess();
  // A layout outside a database has no MAXACTVP to ask, so 64 is the limit then.
  const std::int16_t most = database() != nullptr ? database()->valueMAXACTVP() : 64;
  return qvViewportStatus(layoutImpl()->syncViewportLists(this), viewport, most);
}

QvDbObjectIteratorPtr QvDbLayout::newViewportIterator() const {
  requireReadAccess();
  return qvNewViewportListIterator(layoutImpl()->syncViewportLists(this).viewportIds);
}

QvDbObjectIteratorPtr QvDbLayout::newActivationIterator() const {
  requireReadAccess();
  return qvNewViewportListIterator(layoutImpl()->syncViewportLists(this).activationOrder);
}

void QvDbLayout::addViewport(QvDbObjectId viewport) {
  requireWriteAccess();
  QvDbLayoutImpl& impl = *layoutImpl();
  qvAddViewportToLists(impl.viewportLists, impl.blockTableRecordId, viewport);
}

void QvDbLayout::setActiveViewport(QvDbObjectId viewport) {
  requireWriteAccess();
  QvDbLayoutImpl& impl = *layoutImpl();
  // Synced before the change, so that the new active viewport is set in lists that match the
  // block, and the overall viewport compared below is the right one.
  impl.syncViewportLists(this);
  qvSetActiveViewport(impl.viewportLists, impl.blockTableRecordId, viewport);
  // On the current sheet the viewport made active publishes its UCS: the overall viewport as
  // the paper-space UCS, any other as the model-space UCS.
  QvDbDatabase* db = database();
  // On any other sheet the change stays in the lists, and no UCS is published.
  if (db == nullptr || db->activeLayoutId() != objectId()) return;
  const auto active = QvDbViewportPtr::cast(viewport.safeOpenObject(kQvDbForRead).get());
  if (!active) qvRaise(eQvNotThatKindOfClass);
  if (viewport == qvOverallViewportId(impl.viewportLists))
    active->publishPaperUcs();
  else
    active->publishModelUcs();
}

// Goes from the viewport to its owner block and from there to the block's layout. The result is
// null when the owner does not open, or when the block has no layout or one that does not open; an
// owner that is not a block raises an error.
QvDbLayoutPtr qvLayoutOfViewport(const QvDbObject& viewport) {
  QvDbObjectPtr owner;
  if (viewport.ownerId().openObjectWithResult(owner, kQvDbForRead) != eQvOk) return nullptr;
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(owner.get());
  if (!block) qvRaise(eQvNotThatKindOfClass);
  const QvDbObjectId layout = block->layoutId();
  QvDbObjectPtr opened;
  if (layout.isNull() || layout.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return nullptr;
  return QvDbLayoutPtr::cast(opened.get());
}

void QvDbLayout::setBlockTableRecordId(QvDbObjectId id) {
  requireWriteAccess();
  layoutImpl()->blockTableRecordId = id;
  // The lists describe the viewports of the block before, so they cannot be kept for the new one.
  layoutImpl()->resetViewportLists();
}

void QvDbLayout::setTabOrder(std::int16_t order) { setTabOrder32(order); }

void QvDbLayout::setTabOrder32(std::int32_t order) {
  requireWriteAccess();
  layoutImpl()->tabOrder = order;
}

// Changes one bit only, since the same word also carries the pending notices that onClose looks
// for.
void QvDbLayout::setTabSelected(bool selected) {
  requireWriteAccess();
  std::uint16_t& state = layoutImpl()->layoutState;
  state = selected ? std::uint16_t(state | QvDbLayoutImpl::kTabSelected)
                   : std::uint16_t(state & ~QvDbLayoutImpl::kTabSelected);
}

void QvDbLayout::onClose() {
  QvDbPlotSettings::onClose();
  QvDbDatabase* db = database();
  // While a file is being read nobody is told, and the pending bits stay set for a later close.
  if (db == nullptr || db->isReadingFile()) return;
  std::uint16_t& state = layoutImpl()->layoutState;
  if ((state & QvDbLayoutImpl::kTileModePending) != 0) {
    // Cleared before the reactors are called, so that one which opens and closes this layout again
    // does not set off the same notice a second time.
    state = std::uint16_t(state & ~QvDbLayoutImpl::kTileModePending);
    qvTellHeaderChanged(db, QvString(u"TILEMODE"), &QvDbDatabaseReactor::afterTILEMODE);
  }
  if ((state & QvDbLayoutImpl::kMadeCurrentPending) != 0) {
    state = std::uint16_t(state & ~QvDbLayoutImpl::kMadeCurrentPending);
    // Name and id are copied first, so each reactor gets the same values even if an earlier one
    // renames the layout.
    const QvString name = layoutImpl()->layoutName;
    const QvDbObjectId id = objectId();
    qvTellLayoutReactors(*db, [&](QvDbLayoutManagerReactor& r) { r.onLayoutMadeCurrent(name, id); });
  }
}

// Write access is asked for only after the name has passed every check and the dictionary entry
// has been renamed, so a refused name leaves the layout's own name as it was.
void QvDbLayout::setLayoutName(const QvString& name) {
  requireReadAccess();
  QvDbLayoutImpl& impl = *layoutImpl();
  QvDbDatabase* db = database();
  if (db != nullptr && !impl.blockTableRecordId.isNull() && impl.blockTableRecordId == db->modelSpaceId())
    qvRaise(eQvModelLayoutNotRenamed);
  if (db != nullptr) {
    if (!qvIsValidLayoutName(name, codePageOf(db))) qvRaise(eQvInvalidLayoutName);
    // Only a layout that already has a name and belongs to the layout dictionary has an entry to
    // rename. For others the name is just stored, and putIntoDictionary settles clashes later.
    if (!impl.layoutName.isEmpty() && ownerId() == db->layoutDictionaryId()) {
      QvDbDictionaryPtr dictionary(ownerId().safeOpenObject(kQvDbForWrite));
      // A rename the dictionary refuses means the name is taken. It must come before the layout's
      // own name changes, as the old name is the key of the entry.
      if (dictionary->hasId(objectId()) && !dictionary->renameEntry(impl.layoutName, name)) qvRaise(eQvLayoutExists);
    }
  }
  requireWriteAccess();
  impl.layoutName = name;
}

// Enters the layout under its own name if that is free, or under a numbered one. With 3 entries
// and the name taken, the first try is number 3, then 4, and so on.
void QvDbLayout::putIntoDictionary(QvDbDictionary& dictionary) {
  QvDbDatabase* database = dictionary.database();
  std::int32_t n = dictionary.entryCount();
  // Every turn takes a name that was not there before, so the loop ends within the entries.
  while (dictionary.hasName(layoutImpl()->layoutName)) layoutImpl()->layoutName = numberedName(database, n++);
  dictionary.putEntry(layoutImpl()->layoutName, this);
  // Counted after the entry is in, so the layout becomes the last tab: a dictionary that grew from
  // 3 entries to 4 gives tab order 3.
  layoutImpl()->tabOrder = dictionary.entryCount() - 1;
}

void QvDbLayout::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(owner);
  // A clone whose new owner is not a dictionary needs no name or tab, so the general way of adding
  // it is enough.
  if (!dictionary) {
    QvDbObject::addCloneToOwner(pair, owner, mapping);
    return;
  }
  const QvDbLayoutPtr source = QvDbLayoutPtr::cast(pair.key.openObject(kQvDbForRead).get());
  QvDbIdMappingPair block{source ? source->blockTableRecordId() : QvDbObjectId()};
  // The clone keeps a block only if the source's block was cloned along with it. Otherwise its id
  // is cleared, which resets the viewport lists too, so that the clone does not claim the source's
  // block.
  if (block.key.isNull() || !mapping.lookup(block) || !block.cloned) setBlockTableRecordId(QvDbObjectId());
  removePersistentReactor(ownerId());
  putIntoDictionary(*dictionary);
}

// Enters the layout first, which may change its name and sets its tab order, and then links layout
// and block in both directions. The layout must be open for write, and a null database raises an
// error before anything changes.
void QvDbLayout::addToLayoutDictionary(QvDbDatabase* database, QvDbObjectId blockRecordId) {
  requireWriteAccess();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvDbDictionaryPtr dictionary(database->layoutDictionaryId(true).safeOpenObject(kQvDbForWrite));
  putIntoDictionary(*dictionary);
  setBlockTableRecordId(blockRecordId);
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(blockRecordId.safeOpenObject(kQvDbForWrite).get());
  if (!block) qvRaise(eQvNotThatKindOfClass);
  // Without this half of the link the block would not lead back to its layout, and
  // qvLayoutOfViewport would not find it.
  block->setLayoutId(objectId());
}
