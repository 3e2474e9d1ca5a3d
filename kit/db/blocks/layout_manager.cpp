/*
 * Carries out the layout operations on a database and hands them out as one table of function
 * pointers. A layout and its block record name each other by id, and the layout dictionary lists
 * the layouts by name; creating, erasing and repairing keep these links in agreement. The current
 * layout is not stored here: it is read from the block of the current space, so switching moves a
 * block into the paper-space place, sets TILEMODE, or both. The operations mostly raise a result
 * code on bad input, while the repair pass after a load corrects what it finds and goes on.
 */
#include "kit/db/blocks/layout_manager.h"

#include <algorithm>
#include <set>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_current.h"
#include "kit/db/blocks/layout_dictionary_audit.h"
#include "kit/db/blocks/layout_manager_impl.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/header_change_notices.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/blocks/block_messages.h"
#include "kit/rx/rx_messages.h"

namespace {

const char16_t kModelLayoutName[] = u"Model";
const char16_t kFirstPaperLayoutName[] = u"Layout1";
// Every block record createLayout makes is given this name before it goes into the block table.
const char16_t kPaperSpaceName[] = u"*Paper_Space";
const char16_t kTileModeName[] = u"TILEMODE";

// An object of another class ends in an exception instead of a null pointer, so callers use the
// result without checking it.
QvDbLayoutPtr openLayout(QvDbObjectId id, QvDbOpenMode mode) {
  const auto layout = QvDbLayoutPtr::cast(id.safeOpenObject(mode).get());
  if (!layout) qvRaise(eQvNotThatKindOfClass);
  return layout;
}

QvSmartPtr<QvDbBlockTableRecord> openBlock(QvDbObjectId id, QvDbOpenMode mode) {
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(id.safeOpenObject(mode).get());
  if (!block) qvRaise(eQvNotThatKindOfClass);
  return block;
}

// 63 when the entry "ACAD_LAYOUT" holds something else.
QvDbDictionaryPtr layoutDictionary(QvDbDatabase& database, QvDbOpenMode mode) {
  const auto dictionary = QvDbDictionaryPtr::cast(database.layoutDictionaryId(true).safeOpenObject(mode).get());
  if (!dictionary) qvRaise(eQvNotThatKindOfClass);
  return dictionary;
}

// The live entries of the dictionary in insertion order.
std::vector<std::pair<QvString, QvDbObjectId>> entriesOf(const QvDbDictionary& dictionary) {
  // The entries are copied out first, so a caller can remove names from the dictionary or erase
  // layouts while it walks the list, as the repair pass does.
  std::vector<std::pair<QvString, QvDbObjectId>> entries;
  for (QvDbDictionaryIteratorPtr it = dictionary.createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
    if (!it->objectId().isErased()) entries.emplace_back(it->name(), it->objectId());
  return entries;
}

// Tells the host what the repair pass put right about the object.
void report(QvDbDatabase& database, QvResultCode code, QvDbObjectId id) {
  // Without host services there is nobody to tell, and the repair goes on silently. An object that
  // does not open is still reported by its handle, with an empty class name.
  QvDbHostAppServices* services = database.appServices();
  if (services == nullptr) return;
  QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
  services->warnCodeForObject(code, std::uint64_t(id.handle()),
                              object ? object->runtimeClass()->className() : QvString());
}

// ---- the operations

QvDbObjectId layoutOfBlock(QvDbObjectId block) { return openBlock(block, kQvDbForRead)->layoutId(); }

// The answer follows the current space: its block record names the layout, so nothing has to be
// kept in step when the space changes.
QvDbObjectId activeLayoutId(QvDbDatabase& database) { return layoutOfBlock(database.currentSpaceId()); }

void appendEntityToBlock(QvDbObjectId block, QvDbObjectId entity) {
  const QvSmartPtr<QvDbBlockTableRecord> record = openBlock(block, kQvDbForWrite);
  const auto piece = QvSmartPtr<QvDbEntity>::cast(entity.safeOpenObject(kQvDbForWrite).get());
  if (!piece) qvRaise(eQvInvalidInput);
  record->appendEntity(piece.get());
}

QvDbObjectId findLayout(QvDbDatabase& database, const QvString& name) {
  return layoutDictionary(database, kQvDbForRead)->lookupId(name);
}

// Unlike the operations that raise, this one answers 0 when the dictionary does not open or the
// entry is of another class.
std::int32_t layoutCount(QvDbDatabase& database) {
  QvDbObjectPtr dictionary;
  if (database.layoutDictionaryId(true).openObjectWithResult(dictionary, kQvDbForRead) != eQvOk) return 0;
  const auto entries = QvDbDictionaryPtr::cast(dictionary.get());
  return entries ? entries->entryCount() : 0;
}

// With allowModel false the paper-space block is asked even while model space is shown, so the
// result is the paper layout that would appear there. The name comes from the dictionary entry
// whose id matches, and is empty when the block does not open or no entry matches.
QvString currentLayoutName(QvDbDatabase& database, bool allowModel) {
  const QvDbObjectId space = allowModel ? database.currentSpaceId() : database.paperSpaceId();
  QvDbObjectPtr opened;
  if (space.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return QvString();
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (!block) return QvString();
  const QvDbObjectId layout = block->layoutId();
  for (const auto& [name, id] : entriesOf(*layoutDictionary(database, kQvDbForRead)))
    if (id == layout) return name;
  return QvString();
}

// TILEMODE switched to model space or paper space: the reactors hear that it will change,
// the value is stored as it is, and the layout keeps the changed notices for its close.
void switchTileMode(QvDbDatabase& database, bool model, QvDbLayoutImpl& layout) {
  // The notice goes out before the header is written, so a reactor that reads TILEMODE now still
  // sees the old value.
  qvTellHeaderWillChange(&database, QvString(kTileModeName), &QvDbDatabaseReactor::beforeTILEMODE);
  database.databaseImpl()->header.tilemode = model ? 1 : 0;
  layout.layoutState |= QvDbLayoutImpl::kTileModePending;
}

// block takes the place and name of the block table's paper-space record.
void makePaperSpaceBlock(QvDbDatabase& database, QvDbObjectId block) {
  const auto blocks = QvSmartPtr<QvDbBlockTable>::cast(database.blockTableId().safeOpenObject(kQvDbForWrite).get());
  if (!blocks) qvRaise(eQvNotThatKindOfClass);
  blocks->makePaperSpaceBlock(block);
}

// The layout stays open until the switch is done: its close sends the notices it keeps.
// The undo record names the layout current before and, when the switch moves another block
// into the paper-space place or shows model space, the paper-space block before it.
void setCurrentLayoutById(QvDbDatabase& database, QvDbObjectId id) {
  // Switching to the layout already current does nothing: no undo record, no notices. Otherwise,
  // suppose model space is shown, block A is in the paper-space place and the layout asked for has
  // block B. The undo record gets the model layout and A, B takes the place, and TILEMODE goes
  // from 1 to 0. Switching back to the model layout moves no block and only sets TILEMODE to 1.
  const QvDbObjectId previous = activeLayoutId(database);
  if (id == previous) return;
  const QvDbLayoutPtr layout = openLayout(id, kQvDbForRead);
  const QvDbObjectId block = layout->blockTableRecordId();
  const bool model = block == database.modelSpaceId();
  const QvDbObjectId paperSpace = database.paperSpaceId();
  // Written before anything changes, from ids read beforehand, because the next step gives the
  // paper-space place to another block.
  database.recordCurrentLayoutUndo(previous, block != paperSpace ? paperSpace : QvDbObjectId());
  if (!model && block != paperSpace) makePaperSpaceBlock(database, block);
  // Going from one paper layout to another leaves TILEMODE at 0, so its notices are sent only when
  // the switch crosses between model and paper space.
  if ((database.valueTILEMODE() != 0) != model) switchTileMode(database, model, *layout->layoutImpl());
  qvMakeLayoutCurrentInDatabase(database, id);
}

QvDbObjectId createLayout(QvDbDatabase& database, const QvString& name, QvDbObjectId* blockRecord) {
  QvDbObjectPtr table = database.blockTableId().safeOpenObject(kQvDbForWrite);
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  if (!blocks) qvRaise(eQvNotThatKindOfClass);
  QvRxClass* cls = QvDbBlockTableRecord::staticClass();
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(QvRxObjectPtr::adopt(cls->createInstance()).get());
  if (!block) qvRaise(eQvNotInitializedYet);
  block->setRecordName(QvString(kPaperSpaceName));
  // The block record goes into the table before the layout is made, because the layout is bound to
  // the record by the id it gets here.
  const QvDbObjectId blockId = blocks->addRecord(block.get());
  table.release();
  const QvDbObjectId layout = qvCreateLayoutForBlock(database, name, blockId);
  if (blockRecord != nullptr) *blockRecord = blockId;
  return layout;
}

// The reactors hear that erasing the layout was refused, and the refusal is thrown.
[[noreturn]] void refuseErase(const QvDbDatabase& database, const QvString& name, QvDbObjectId id,
                              QvResultCode code) {
  // This answers the onLayoutErasing notice that eraseLayout has already sent, so reactors that
  // prepared for the erase can drop what they prepared.
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutEraseCancelled(name, id); });
  qvRaise(code);
}

void eraseLayout(QvDbDatabase& database, const QvString& name) {
  const QvDbObjectId id = findLayout(database, name);
  // Checked ahead of the first notice, so reactors hear nothing about an erased entry.
  if (id.isErased()) qvRaise(eQvInvalidKey);
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutErasing(name, id); });
  const QvDbObjectId block = openLayout(id, kQvDbForRead)->blockTableRecordId();
  // The model layout is recognised by its block and not by its name.
  if (block == database.modelSpaceId()) refuseErase(database, name, id, eQvModelLayoutNotDeleted);
  // The block in the paper-space place cannot go until another layout's block has taken that
  // place, even when model space is the one shown.
  if (block == database.paperSpaceId()) {
    const QvDbObjectId model = openBlock(database.modelSpaceId(), kQvDbForRead)->layoutId();
    // The loop does not stop at the first match, so the last suitable entry in insertion order
    // wins: with Model, Layout1, Layout2 and Layout3, erasing Layout1 brings in Layout3. The model
    // layout is passed over because its block cannot fill the paper-space place.
    QvDbObjectId replacement;
    for (const auto& [entryName, entry] : entriesOf(*layoutDictionary(database, kQvDbForRead)))
      if (entry != model && entry != id) replacement = entry;
    if (replacement.isNull()) refuseErase(database, name, id, eQvLastPaperLayoutNotDeleted);
    // The drawing keeps showing model space when it did.
    const auto tileMode = database.valueTILEMODE();
    // The replacement is a paper layout, so this sets TILEMODE to 0; the value saved above is put
    // back afterwards.
    setCurrentLayoutById(database, replacement);
    database.assignTILEMODE(tileMode);
  }
  QvSmartPtr<QvDbBlockTableRecord> record = openBlock(block, kQvDbForWrite);
  QvDbLayoutPtr layout = openLayout(id, kQvDbForWrite);
  // Read while the layout is still there, since the renumbering below needs it after the erase.
  const std::int32_t tab = layout->tabOrder();
  layout->erase();
  layout.release();
  record->erase();
  record.release();
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutErased(name, id); });
  // Closes the gap in the tab orders: with 0, 1, 2, 3 and tab 1 erased, 2 becomes 1 and 3 becomes
  // 2, while 0 stays. This runs after the onLayoutErased notice, so reactors hear of the erase
  // while the old tab orders still stand.
  for (const auto& [entryName, entry] : entriesOf(*layoutDictionary(database, kQvDbForRead))) {
    QvDbLayoutPtr other = QvDbLayoutPtr::cast(entry.openObject(kQvDbForWrite).get());
    if (other && other->tabOrder() > tab) other->setTabOrder32(other->tabOrder() - 1);
  }
}

// A name the dictionary does not hold renames the null id, which fails to open.
void changeLayoutName(QvDbDatabase& database, const QvString& oldName, const QvString& newName) {
  const QvDbObjectId id = findLayout(database, oldName);
  // Each rename that gets past this notice ends in exactly one of two others: cancelled, with the
  // exception passed on, or renamed.
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutRenaming(oldName, newName, id); });
  try {
    // The temporary pointer lets go of the layout at the end of this statement, before the renamed
    // notice goes out.
    openLayout(id, kQvDbForWrite)->setLayoutName(newName);
  } catch (...) {
    qvTellLayoutReactors(database,
                         [&](QvDbLayoutManagerReactor& r) { r.onLayoutRenameCancelled(oldName, newName, id); });
    throw;
  }
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutRenamed(oldName, newName, id); });
}

// ---- the repair pass

struct Found {
  // These stay open for write from the moment they are taken until the tab orders are set at the
  // end of the pass.
  std::vector<QvDbLayoutPtr> layouts;
  // Set once some kept layout holds the model-space block; paper does the same for the current
  // paper-space block. A flag still false makes the pass create that layout.
  bool model = false;
  bool paper = false;
};

// Takes the entry into the list, or puts it right: entries that are no layouts leave the
// dictionary; a layout without a block record that opens, or whose block is taken, is erased.
void takeEntry(QvDbDatabase& database, QvDbDictionary& dictionary, const QvString& name, QvDbObjectId id,
               std::set<QvDbObjectId>& blocks, Found& found) {
  QvDbObjectPtr opened;
  // Opened for write at once, because the layout may have to be erased or have its viewport lists
  // brought up to date.
  const bool opens = id.openObjectWithResult(opened, kQvDbForWrite) == eQvOk;
  const QvDbLayoutPtr layout = opens ? QvDbLayoutPtr::cast(opened.get()) : QvDbLayoutPtr();
  if (!layout) {
    dictionary.removeByName(name);
    return;
  }
  const QvDbObjectId blockId = layout->blockTableRecordId();
  QvDbObjectPtr block;
  const bool blockOpens = blockId.openObjectWithResult(block, kQvDbForWrite) == eQvOk;
  auto record = blockOpens ? QvSmartPtr<QvDbBlockTableRecord>::cast(block.get()) : nullptr;
  // The block enters the set only if its record opened, and insert reports false when it is there
  // already. If two layouts name the same block, the first in dictionary order keeps it and the
  // second is reported and erased.
  if (!record || !blocks.insert(blockId).second) {
    if (record) report(database, eQvDuplicateKey, id);
    layout->erase();
    return;
  }
  found.model |= blockId == database.modelSpaceId();
  found.paper |= blockId == database.paperSpaceId();
  record->setLayoutId(id);
  // Both pointers refer to the same block record, so both are let go before the viewport steps
  // below, which reach the block by its id.
  record.release();
  block.release();
  QvDbLayoutImpl& impl = *layout->layoutImpl();
  // A DXF layout read before its block's viewports takes its lists from them now.
  if (database.databaseImpl()->sourceFormat == 1 && impl.viewportLists.viewportIds.empty())
    qvBuildViewportListsFromDxf(impl.viewportLists, blockId);
  impl.syncViewportLists(layout.get());
  found.layouts.push_back(layout);
}

// Block records pointing at a layout that does not point back let go of it.
void releaseForeignLinks(QvDbDatabase& database, const std::set<QvDbObjectId>& bound) {
  QvDbObjectPtr table = database.blockTableId().safeOpenObject(kQvDbForRead);
  const auto blocks = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  if (!blocks) return;
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    const QvDbObjectId id = it->getRecordId();
    // The blocks in this set had their link set by takeEntry, so they are right already.
    if (bound.count(id) != 0) continue;
    QvDbObjectPtr opened;
    if (id.openObjectWithResult(opened, kQvDbForWrite) != eQvOk) continue;
    const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
    // Ordinary blocks name no layout and pass without a report.
    if (!block || block->layoutId().isNull()) continue;
    report(database, eQvNoLayout, id);
    block->setLayoutId(QvDbObjectId());
  }
}

// A layout made for a file older than R13 (which has no layouts) takes the sheet its header
// describes for the layout's space: the limits, extents and insertion base, and is plotted as
// the display shows it, in millimetres.
void takeOldSheet(QvDbLayout& layout, bool paper) {
  constexpr std::int16_t kPlotDisplay = 0, kMillimetres = 1;
  if (paper)
    qvUpdatePaperLayoutFromHeader(&layout);
  else
    qvUpdateModelLayoutFromHeader(&layout);
  layout.layoutImpl()->plotType = kPlotDisplay;
  layout.layoutImpl()->plotPaperUnits = kMillimetres;
}

// The repair pass, then the updater keeps the layouts in step with the header.
void afterLoad(QvDbDatabase& database) {
  // The repair comes first, so the updater is not yet attached while the pass creates, erases and
  // renumbers layouts.
  qvCreateDefaultLayouts(database);
  QvDbLayoutUpdater::attachTo(database);
}

}  // namespace

QvDbObjectId qvCreateLayoutForBlock(QvDbDatabase& database, const QvString& name, QvDbObjectId blockRecord) {
  QvRxClass* cls = QvDbLayout::staticClass();
  // A class that is not registered and one that makes no instance both end as a null pointer, so
  // the one check below covers both.
  QvRxObjectPtr made = QvRxObjectPtr::adopt(cls != nullptr ? cls->createInstance() : nullptr);
  if (!made) qvRaise(eQvNotInitializedYet);
  const QvDbLayoutPtr layout = QvDbLayoutPtr::cast(made.get());
  if (!layout) qvRaise(eQvNotThatKindOfClass);
  // Whether a name is valid depends on the drawing's code page as well as on its characters. The
  // check comes before the layout is added, so a refused name leaves no layout in the dictionary.
  if (!qvIsValidLayoutName(name, QvCodePageId(database.valueDWGCODEPAGE()))) qvRaise(eQvInvalidLayoutName);
  layout->setLayoutName(name);
  if (database.valueMEASUREMENT() == 1) qvPlotSettingsValidator().assignPaperUnits(layout.get(), 1);
  layout->addToLayoutDictionary(&database, blockRecord);
  // The id is read only after the dictionary has taken the layout into the database.
  const QvDbObjectId id = layout->objectId();
  qvTellLayoutReactors(database, [&](QvDbLayoutManagerReactor& r) { r.onLayoutAdded(name, id); });
  return id;
}

void qvCreateDefaultLayouts(QvDbDatabase& database) {
  QvDbDictionaryPtr dictionary = layoutDictionary(database, kQvDbForWrite);
  Found found;
  std::set<QvDbObjectId> blocks;
  for (const auto& [name, id] : entriesOf(*dictionary)) takeEntry(database, *dictionary, name, id, blocks, found);
  // Closed here because the layouts made below are added to this same dictionary.
  dictionary.release();
  // Must run before the missing layouts are made: their blocks are not in the set, so a later run
  // would cut the links just created. It also clears a stale link on a block that is about to get
  // a new layout.
  releaseForeignLinks(database, blocks);
  // Puts the new layout last in the list, which is why the steps after each call reach it with
  // back().
  const auto add = [&](const char16_t* name, QvDbObjectId block) {
    found.layouts.push_back(openLayout(qvCreateLayoutForBlock(database, QvString(name), block), kQvDbForWrite));
  };
  const bool oldFile = database.originalFileVersion() <= kQvDwgVersionR12;
  if (!found.model) {
    add(kModelLayoutName, database.modelSpaceId());
    if (oldFile) takeOldSheet(*found.layouts.back(), false);
  }
  if (!found.paper) {
    add(kFirstPaperLayoutName, database.paperSpaceId());
    // A paper layout made here did not pass through takeEntry, so it gets its viewport lists at
    // this point.
    qvBuildViewportListsFromVx(found.layouts.back()->layoutImpl()->viewportLists, database);
    if (oldFile) takeOldSheet(*found.layouts.back(), true);
  }
  // Equal tab orders keep their dictionary order.
  std::stable_sort(found.layouts.begin(), found.layouts.end(),
                   [](const QvDbLayoutPtr& a, const QvDbLayoutPtr& b) { return a->tabOrder() < b->tabOrder(); });
  // Gaps and duplicates disappear: tab orders 0, 5, 5, 9 become 0, 1, 2, 3.
  for (std::size_t i = 0; i < found.layouts.size(); ++i) found.layouts[i]->setTabOrder32(std::int32_t(i));
}

const QvDbLayoutOps& qvLayoutOps() {
  // Filled once, on the first call; later calls return the same record, so callers may keep the
  // reference.
  static const QvDbLayoutOps ops = [] {
    QvDbLayoutOps made;
    made.setCurrentLayoutById = &setCurrentLayoutById;
    made.currentLayoutName = &currentLayoutName;
    made.findLayout = &findLayout;
    made.eraseLayout = &eraseLayout;
    made.createLayout = &createLayout;
    made.layoutCount = &layoutCount;
    made.changeLayoutName = &changeLayoutName;
    made.activeLayoutId = &activeLayoutId;
    made.layoutOfBlock = &layoutOfBlock;
    made.createLayoutForBlock = &qvCreateLayoutForBlock;
    made.makePaperSpaceBlock = &makePaperSpaceBlock;
    // The table's entry is afterLoad, so a caller coming through it also gets the updater
    // attached; calling qvCreateDefaultLayouts directly runs the repair alone.
    made.createDefaultLayouts = &afterLoad;
    made.auditLayoutDictionary = &qvAuditLayoutDictionary;
    made.appendEntityToBlock = &appendEntityToBlock;
    return made;
  }();
  return ops;
}
