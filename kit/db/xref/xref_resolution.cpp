/*
 * Loads the drawing behind an external reference and merges its symbol table records into the host
 * database, then keeps, renews or removes the result. The work runs through an id mapping that
 * pairs external ids with host ids: the merge steps fill it in a fixed order, and redirection
 * starts once it is filled. A first load locates and reads the file inside a host transaction and
 * hands the drawing and mapping to the block record as one attachment. Later merges reuse the
 * drawing held there under a new mapping. Records left from an earlier load are told from current
 * ones by their resolved mark, so the marking must come before the purge.
 */
#include "kit/db/xref/xref_resolution.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/block_xref_mapping.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/layer_by_name.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/system_services.h"

namespace {

using Impl = QvDbBlockTableRecordImpl;
using TableGetter = QvDbObjectId (QvDbDatabase::*)() const;
using RecordGetter = QvDbObjectId (QvDbDatabase::*)();

// VISRETAIN on: a dependent record of an earlier load keeps its properties and the external
// one maps to it; off: the copy takes the existing record's place and id.
constexpr int kKeepExistingPolicy = 1;
constexpr int kTakePlacePolicy = 2;

// The tables and records paired for the merge and unpaired after it.
constexpr TableGetter kPairedTables[] = {&QvDbDatabase::layerTableId,    &QvDbDatabase::linetypeTableId,
                                         &QvDbDatabase::regAppTableId,   &QvDbDatabase::textStyleTableId,
                                         &QvDbDatabase::viewTableId,     &QvDbDatabase::viewportTableId,
                                         &QvDbDatabase::ucsTableId,      &QvDbDatabase::namedObjectsDictionaryId};
// Layer zero and Defpoints are also paired for the merge but are not listed here, so their pairs
// outlive qvUnmapDatabaseTables.
constexpr RecordGetter kPairedLinetypes[] = {&QvDbDatabase::continuousLinetypeId, &QvDbDatabase::byLayerLinetypeId,
                                             &QvDbDatabase::byBlockLinetypeId};
// The tables whose name indexes no longer fit their records once these are redirected.
constexpr TableGetter kRedirectedTables[] = {&QvDbDatabase::layerTableId, &QvDbDatabase::linetypeTableId,
                                             &QvDbDatabase::textStyleTableId};

const char16_t kDefpoints[] = u"Defpoints";

// Checks the origin alone. The destination may be null, so callers dereference it only after
// mergesTwo has answered true.
QvDbDatabase& originOf(const QvDbIdMapping& mapping) {
  if (mapping.originDatabase() == nullptr) qvRaise(eQvNoDatabase);
  return *mapping.originDatabase();
}

// Whether the mapping merges one database into another.
bool mergesTwo(const QvDbIdMapping& mapping) {
  // A mapping with a destination but no origin passes this test; originOf then raises for it.
  return mapping.destinationDatabase() != nullptr && mapping.originDatabase() != mapping.destinationDatabase();
}

// A null id on either side makes no pair, so callers can pass the results of lookups without
// testing them first.
void pairAsHost(QvDbIdMapping& mapping, QvDbObjectId from, QvDbObjectId to) {
  if (!from.isNull() && !to.isNull()) mapping.assign({from, to, false, true});
}

QvDbSymbolTablePtr openTable(QvDbObjectId id, QvDbOpenMode mode) {
  return QvDbSymbolTablePtr(id.safeOpenObject(mode).get());
}

// The ids of the table's records (erased ones with skipErased false).
std::vector<QvDbObjectId> recordIds(QvDbObjectId table, bool skipErased = true) {
  std::vector<QvDbObjectId> ids;
  QvDbSymbolTablePtr opened = openTable(table, kQvDbForRead);
  for (QvDbSymbolTableIteratorPtr it = opened->createIterator(true, skipErased); !it->done(); it->step(true, skipErased))
    ids.push_back(it->getRecordId());
  return ids;
}

// The copies the merge made get the name the external reference gives them ("BLOCK|name"),
// the dependent mark and the block; registered applications keep their names.
void nameCopies(QvDbIdMapping& mapping) {
  const QvDbObjectId block = mapping.prefixRecordId();
  // Without a prefix record the copies keep the names they were cloned with.
  if (block.isNull()) return;
  QvDbSymbolTableRecordPtr blockRecord(block.safeOpenObject(kQvDbForRead).get());
  const QvString prefix = blockRecord->recordName();
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    // Pairs that lead to a record the host already had are not copies and must keep their names.
    // Copies whose owner is already translated are passed over too, which is why this runs before
    // qvTranslateClones.
    if (!pair.cloned || pair.ownerTranslated || pair.value.isNull()) continue;
    QvDbSymbolTableRecordPtr copy = QvDbSymbolTableRecordPtr::cast(pair.value.openObject(kQvDbForWrite).get());
    if (!copy || QvSmartPtr<QvDbRegAppTableRecord>::cast(copy.get()) || copy->flagBit4()) continue;
    QvString name = prefix;
    // In a block named SITE, the copy of layer WALL becomes "SITE|WALL".
    copy->recordImpl()->storeName(name.appendChar(u'|').append(copy->recordImpl()->name()));
    copy->recordImpl()->setXrefBlockId(block);
  }
}


// Every host record the merge paired a record of the external drawing with that depends on
// block is resolved: the copies, and under VISRETAIN the records of an earlier load that the
// drawing still has.
void markMergedRecordsResolved(QvDbIdMapping& mapping, QvDbObjectId block) {
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    if (pair.value.isNull() || pair.value.database() != mapping.destinationDatabase()) continue;
    QvDbSymbolTableRecordPtr record = QvDbSymbolTableRecordPtr::cast(pair.value.openObject(kQvDbForRead).get());
    if (!record) continue;
    QvDbSymbolTableRecordImpl& impl = *record->recordImpl();
    // The block is compared as well as the dependent mark, because the host may hold records that
    // depend on other external references. A record reached through two pairs is marked at the
    // first and skipped at the second.
    if ((impl.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) == 0 || impl.xrefBlockId() != block ||
        (impl.flags() & QvDbSymbolTableRecordImpl::kXrefResolved) != 0)
      continue;
    // The record was opened for read to be tested; write access is taken just for those whose mark
    // has to change.
    QvDbSymbolTableRecordPtr writable = QvDbSymbolTableRecordPtr::cast(pair.value.openObject(kQvDbForWrite).get());
    writable->requireWriteAccess();
    impl.setFlags(std::uint8_t(impl.flags() | QvDbSymbolTableRecordImpl::kXrefResolved));
  }
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The components of the folder of a file name (up to its last separator), "." dropped and ".."
// taking away the component before it; false when a ".." has none before it.
bool folderComponents(const std::u16string& file, std::vector<std::u16string>& out) {
  // Cuts the file name off, leaving end just past the last separator. A name without a folder
  // gives no components and still succeeds.
  std::size_t end = file.size();
  while (end > 0 && !isSeparator(file[end - 1])) --end;
  if (end == 0) return true;
  std::u16string component;
  // Because the range ends in a separator, the last component is closed inside the loop as well.
  // For "C:\a\..\b\plan.dwg" the list grows to "C:", "a", loses "a" at "..", and ends as "C:",
  // "b".
  for (std::size_t at = 0; at < end; ++at) {
    if (!isSeparator(file[at])) {
      component.push_back(file[at]);
      continue;
    }
    if (component == u"..") {
      // An empty last component is the root of a path such as "\a\x.dwg", and there is nothing
      // above it to climb to.
      if (out.empty() || out.back().empty()) return false;  // above the start or the root
      out.pop_back();
    } else if (component != u"." && (!component.empty() || out.empty())) {
      // Empty components after the first come from doubled separators and are dropped, so "a\\b\"
      // gives "a", "b".
      out.push_back(component);  // an empty first component is the root
    }
    component.clear();
  }
  return true;
}

// The found file's name relative to the host drawing's folder ("..\" up to the shared
// folders, ".\" when the host's folder is one of the found file's); empty when the folders
// share no leading component or one of them climbs above its start.
std::u16string relativeToHost(const std::u16string& found, const std::u16string& hostFile) {
  // With the found file "C:\proj\refs\a.dwg" and the host "C:\proj\plans\main.dwg", two components
  // are shared, one step up leaves "plans", and the result is "..\refs\a.dwg". For a host in
  // "C:\proj" it is ".\refs\a.dwg".
  std::vector<std::u16string> foundFolder, hostFolder;
  if (!folderComponents(found, foundFolder) || !folderComponents(hostFile, hostFolder)) return {};
  std::size_t shared = 0;
  // Components are compared character by character, so a difference in case ends the shared part.
  while (shared < foundFolder.size() && shared < hostFolder.size() && foundFolder[shared] == hostFolder[shared])
    ++shared;
  // Folders on different drives end here, since no chain of "..\" leads from one to the other.
  if (shared == 0) return {};
  std::u16string relative;
  for (std::size_t up = shared; up < hostFolder.size(); ++up) relative += u"..\\";
  if (relative.empty()) relative = u".\\";
  for (std::size_t down = shared; down < foundFolder.size(); ++down) relative += foundFolder[down] + u"\\";
  std::size_t name = found.size();
  while (name > 0 && !isSeparator(found[name - 1])) --name;
  return relative + found.substr(name);
}

}  // namespace

// path is both input and output: it may be rewritten to be relative to the host, because the
// caller stores it in a host record, where the external drawing's folder no longer serves as the
// starting point. result is the file found, empty when there is none or the host has no
// application services.
void qvLocateNestedXref(QvString& path, QvDbDatabase& external, QvDbDatabase& host, QvString& result) {
  result = QvString();
  QvDbHostAppServices* services = host.appServices();
  if (services == nullptr) return;
  result = services->locateFile(path, external.filename(), kQvFindDrawing);
  if (result.isEmpty()) {
    // A path that is found only from the host already works from there, so it is returned as
    // written.
    result = services->locateFile(path, host.filename(), kQvFindDrawing);
    return;
  }
  const std::u16string written(path.c_str(), std::size_t(path.length()));
  const bool hasFolder = std::any_of(written.begin(), written.end(), isSeparator);
  // Of "C:\refs\a.dwg", "a.dwg" and "refs\a.dwg", only the last goes on to be rewritten: the first
  // names its drive and the second has no folder to adjust.
  if (written.find(u':') != std::u16string::npos || !hasFolder) return;
  const std::u16string relative = relativeToHost(std::u16string(result.c_str(), std::size_t(result.length())),
                                                 std::u16string(host.filename().c_str(), std::size_t(host.filename().length())));
  // When no relative form exists the path stays as written, although result still names the file.
  if (!relative.empty()) path = QvString(relative.c_str(), int(relative.size()));
}

namespace {

// Tells every editor reactor among the event reactors.
template <class Notice>
void tellEditors(Notice notice) {
  // Reactors of other classes fail the cast and are passed over.
  qvFireEvent([&](QvRxEventReactor& reactor) {
    if (auto editor = QvSmartPtr<QvEditorReactor>::cast(&reactor)) notice(*editor);
  });
}

// Sets mapping up to merge external into host for the external reference record.
void setUpMergeMapping(QvDbIdMapping& mapping, QvDbDatabase& external, QvDbDatabase& host,
                       const QvDbBlockTableRecord& record) {
  mapping.setOriginDatabase(&external);
  mapping.setDestinationDatabase(&host);
  mapping.setCloneContext(kQvCloneXrefBind);
  // nameCopies reads this id back from the mapping to get both the name prefix and the block that
  // the copies depend on.
  mapping.setPrefixRecordId(record.objectId());
  mapping.setDuplicateRecordPolicy(host.valueVISRETAIN() ? kKeepExistingPolicy : kTakePlacePolicy);
}

// The steps of the merge over mapping, for record (open for write); the editor reactors are
// told before the copies are translated when told is set.
void merge(QvDbIdMapping& mapping, QvDbBlockTableRecord& record, bool told) {
  // The shared tables and fixed records are paired first, so the pairs already exist when the
  // cloning steps run.
  qvPremapDatabaseRecords(mapping);
  qvMergeRegApps(mapping);
  qvMapPlotStyleNames(mapping);
  qvMergeMaterials(mapping);
  qvMapShapeFileStyles(mapping, record.objectId());
  qvMergeXrefLayers(mapping);
  // Has to follow the cloning steps, since it names just the copies the mapping holds by now.
  // Nested blocks are paired later and so keep their plain names.
  nameCopies(mapping);
  if (told) {
    tellEditors([&](QvEditorReactor& editor) {
      editor.xrefAttachedOther(mapping.destinationDatabase(), mapping.originDatabase());
    });
  }
  qvTranslateClones(mapping);
  // Recognises the copies by the block id that nameCopies stored in them.
  // qvPurgeXrefDependentRecords later relies on the marks set here.
  markMergedRecordsResolved(mapping, record.objectId());
  qvMergeNestedXrefs(mapping, record);
  // The table pairs were needed for the merge alone and come out last, before redirection starts
  // from the mapping.
  qvUnmapDatabaseTables(mapping);
}

// The name indexes of the external drawing's redirected tables no longer fit their records.
void setRedirectedTablesUnsorted(QvDbDatabase& external) {
  for (TableGetter table : kRedirectedTables) {
    QvDbSymbolTablePtr opened = openTable((external.*table)(), kQvDbForWrite);
    opened->tableImpl()->setSorted(false);
  }
}

// Reads the external drawing into the attachment (its mapping made) and merges it into host
// for record.
void loadAndMerge(QvDbDatabase& host, QvDbBlockTableRecord& record, QvDbHostAppServices& services,
                  const QvString& file, QvDbXrefAttachment& attachment) {
  QvDbIdMapping& mapping = *attachment.mapping;
  attachment.database = QvDbDatabasePtr::cast(
      services.readDrawingFile(file, false, false, kQvShareDenyWrite, QvString()).get());
  // Inside qvResolveXref this raise leads to the rollback and to the load failure mark on the
  // record.
  if (!attachment.database) qvRaise(eQvNoDatabase);
  QvDbDatabase& external = *attachment.database;
  // Reactors hear of a load in this order: attaching, clone starting, attached, then clone ended
  // and attach ended once the transaction has closed.
  tellEditors([&](QvEditorReactor& editor) { editor.xrefAttaching(&host, record.pathName(), &external); });
  setUpMergeMapping(mapping, external, host, record);
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneStarting(&external, mapping); });
  merge(mapping, record, true);
  // Starts after the merge because redirection works from the finished mapping.
  attachment.startRedirection();
  setRedirectedTablesUnsorted(external);
}

}  // namespace

void qvPremapDatabaseRecords(QvDbIdMapping& mapping) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  QvDbDatabase& host = *mapping.destinationDatabase();
  for (TableGetter table : kPairedTables) pairAsHost(mapping, (origin.*table)(), (host.*table)());
  pairAsHost(mapping, origin.layerZeroId(), host.layerZeroId());
  QvDbSymbolTablePtr layers = openTable(origin.layerTableId(), kQvDbForRead);
  const QvDbObjectId defpoints = layers->lookupRecordId(kDefpoints);
  // The layer is looked up in the external drawing first, so the host does not gain a Defpoints
  // layer for a drawing that has none.
  if (!defpoints.isNull()) pairAsHost(mapping, defpoints, qvLayerIdMadeWhenMissing(host, kDefpoints, {.plottable = false}));
  for (RecordGetter linetype : kPairedLinetypes) pairAsHost(mapping, (origin.*linetype)(), (host.*linetype)());
}

// Takes the same early exit as qvPremapDatabaseRecords, so a mapping that was never paired is left
// untouched.
void qvUnmapDatabaseTables(QvDbIdMapping& mapping) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  for (TableGetter table : kPairedTables) mapping.remove((origin.*table)());
  for (RecordGetter linetype : kPairedLinetypes) mapping.remove((origin.*linetype)());
}

void qvMergeRegApps(QvDbIdMapping& mapping) {
  QvDbDatabase& origin = originOf(mapping);
  QvDbSymbolTablePtr hostApps;
  // When the mapping does not join two databases, hostApps stays null, no name can match, and each
  // application is cloned.
  if (mergesTwo(mapping)) hostApps = openTable(mapping.destinationDatabase()->regAppTableId(), kQvDbForRead);
  for (const QvDbObjectId& id : recordIds(origin.regAppTableId())) {
    QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForRead));
    // An application is its name alone: the host's record of the name stands for it.
    const QvDbObjectId same = hostApps ? hostApps->lookupRecordId(record->recordName()) : QvDbObjectId();
    if (!same.isNull())
      pairAsHost(mapping, id, same);
    else
      qvWblockCloneObject(*record, mapping);
  }
}

// Afterwards the host dictionary has an entry for each plot style name of the external one, and
// the ids are paired by name. The entries are shared under their plain names, with no block
// prefix.
void qvMapPlotStyleNames(QvDbIdMapping& mapping) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  QvDbDatabase& host = *mapping.destinationDatabase();
  QvDbDictionaryPtr from(origin.plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForRead).get());
  QvDbDictionaryPtr to(host.plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForWrite).get());
  for (QvDbDictionaryIteratorPtr it = from->createIterator(); !it->done(); it->next()) {
    QvDbObjectId target = to->lookupId(it->name());
    if (target.isNull()) {
      // A name the host lacks gets an empty place-holder of its own; the external entry is not
      // cloned.
      QvSmartPtr<QvDbPlaceHolder> holder = QvDbPlaceHolder::newInstance();
      target = to->putEntry(it->name(), holder.get());
    }
    pairAsHost(mapping, it->objectId(), target);
  }
}

void qvMergeMaterials(QvDbIdMapping& mapping) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  const QvDbObjectId fromId = origin.materialDictionaryId(false);
  // Without a live material dictionary there is nothing to merge, and the host's dictionary is not
  // requested either.
  if (fromId.isNull() || fromId.isErased()) return;
  QvDbDatabase& host = *mapping.destinationDatabase();
  QvDbDictionaryPtr from(fromId.safeOpenObject(kQvDbForRead).get());
  QvDbDictionaryPtr to(host.materialDictionaryId(true).safeOpenObject(kQvDbForWrite).get());
  mapping.assign({fromId, to->objectId(), true, true});
  for (QvDbDictionaryIteratorPtr it = from->createIterator(); !it->done(); it->next()) {
    // The host's material wins over an external one of the same name: the two are paired and no
    // copy is made, even if their contents differ.
    const QvDbObjectId existing = to->lookupId(it->name());
    if (!existing.isNull()) {
      pairAsHost(mapping, it->objectId(), existing);
      continue;
    }
    QvDbObjectPtr material = it->objectId().safeOpenObject(kQvDbForRead);
    QvDbObjectPtr copy = qvWblockCloneObject(*material, mapping);
    // A clone that yields nothing leaves neither a dictionary entry nor a pair made here.
    if (!copy) continue;
    to->putEntry(it->name(), copy.get());
    mapping.assign({it->objectId(), copy->objectId(), true, true});
  }
}

// Pairs shape-file text styles by font file rather than by record name, so the external style uses
// the host's instead of needing a copy. Styles without a match are left for the other steps.
void qvMapShapeFileStyles(QvDbIdMapping& mapping, QvDbObjectId block) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  QvDbDatabase& host = *mapping.destinationDatabase();
  // The host's shape-file styles by font file name, the first of a name kept.
  std::map<std::u16string, QvDbObjectId> hostShapes;
  for (const QvDbObjectId& id : recordIds(host.textStyleTableId())) {
    QvSmartPtr<QvDbTextStyleTableRecord> style(id.safeOpenObject(kQvDbForRead));
    if (style->isShapeFile()) hostShapes.emplace(std::u16string(style->fileName().c_str()), id);
  }
  for (const QvDbObjectId& id : recordIds(origin.textStyleTableId())) {
    QvSmartPtr<QvDbTextStyleTableRecord> style(id.safeOpenObject(kQvDbForRead));
    if (!style->isShapeFile()) continue;
    const auto found = hostShapes.find(std::u16string(style->fileName().c_str()));
    if (found == hostShapes.end()) continue;
    pairAsHost(mapping, id, found->second);
    QvSmartPtr<QvDbTextStyleTableRecord> shared(found->second.safeOpenObject(kQvDbForWrite));
    QvDbSymbolTableRecordImpl& record = *shared->recordImpl();
    // The matching style may itself come from an earlier load of this block. Without the mark, the
    // purge under VISRETAIN would erase it although the new mapping leads to it. Styles that
    // belong to the host or to another reference keep their flags.
    if ((record.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0 && record.xrefBlockId() == block)
      record.setFlags(std::uint8_t(record.flags() | QvDbSymbolTableRecordImpl::kXrefResolved));
  }
}

// Layers are the records this step walks itself; linetypes and text styles are not looped over
// here.
void qvMergeXrefLayers(QvDbIdMapping& mapping) {
  QvDbDatabase& origin = originOf(mapping);
  for (const QvDbObjectId& id : recordIds(origin.layerTableId())) {
    QvDbSymbolTableRecordPtr layer(id.safeOpenObject(kQvDbForRead).get());
    if (layer->flagBit4()) continue;
    qvWblockCloneObject(*layer, mapping);
  }
}

// Gives each external reference or overlay inside the external drawing a block in the host, and
// rebuilds the record's list of nested references. A nested file that cannot be found still gets
// its block, with the path as written.
void qvMergeNestedXrefs(QvDbIdMapping& mapping, QvDbBlockTableRecord& record) {
  if (!mergesTwo(mapping)) return;
  QvDbDatabase& origin = originOf(mapping);
  QvDbDatabase& host = *mapping.destinationDatabase();
  std::vector<QvDbObjectId>& nestedIds = record.blockImpl()->nestedXrefIds;
  record.requireWriteAccess();
  // Holds the ids of the previous load. Those met again are taken out during the loop, so what is
  // left at the end is no longer nested.
  std::vector<QvDbObjectId> before = std::move(nestedIds);
  // A moved-from vector has an unspecified content, so it is emptied explicitly before being
  // filled again.
  nestedIds.clear();
  for (const QvDbObjectId& id : recordIds(origin.blockTableId())) {
    QvDbBlockTableRecordPtr nested(id.safeOpenObject(kQvDbForRead));
    if (!nested->isExternalReference() && !nested->isOverlayReference()) continue;
    QvString path = nested->pathName();
    QvString found;
    if (!nested->isOverlayReference()) qvLocateNestedXref(path, origin, host, found);
    QvDbObjectId value;
    // Comparing with the host's own file name stops a drawing that refers back to the host from
    // nesting the host in itself. Neither case is added to the nested list.
    if (nested->isOverlayReference() || (!found.isEmpty() && found == host.filename())) {
      // An overlay, or the host drawing itself: the host's empty place-holder stands for it.
      value = host.scratchAnonymousBlockId();
    } else {
      QvDbSymbolTablePtr blocks = openTable(host.blockTableId(), kQvDbForWrite);
      value = blocks->lookupRecordId(nested->recordName());
      if (!value.isNull()) {
        QvDbBlockTableRecordPtr existing(value.safeOpenObject(kQvDbForRead));
        // An ordinary host block of the same name cannot stand for the reference. In qvResolveXref
        // and qvResolveIntoHost the raise rolls the whole merge back.
        if (!existing->isExternalReference()) qvRaise(eQvDuplicateRecordName);
        std::erase(before, value);
        // The existing block is opened for read and upgraded only when its path differs, so an
        // unchanged reload does not write to it.
        if (existing->pathName() != path) {
          existing->upgradeToWrite();
          existing->setPathName(path);
        }
      } else {
        QvDbBlockTableRecordPtr made = QvDbBlockTableRecord::newInstance();
        made->setRecordName(nested->recordName());
        made->blockImpl()->setFlags(std::uint8_t(made->blockImpl()->flags() | Impl::kXref));
        made->setPathName(path);
        // Carries the unloaded state over, so a reference unloaded in the external drawing starts
        // out unloaded in the host as well.
        made->setUnloaded(nested->isUnloaded());
        value = blocks->addRecord(made.get());
      }
      nestedIds.push_back(value);
    }
    // Place-holders are paired too, so references to the nested block inside the external drawing
    // have a host block to lead to.
    mapping.assign({id, value, true, true});
  }
  // Records nested before and no longer: gone unless something still shows them.
  for (const QvDbObjectId& id : before) {
    // An id that can no longer be opened gives null here and is skipped instead of raising.
    QvDbBlockTableRecordPtr gone = QvDbBlockTableRecordPtr::cast(id.openObject(kQvDbForWrite).get());
    if (gone && gone->collectReferenceIds().empty()) gone->erase(true);
  }
}

// Erases what an earlier load left behind and the new one did not confirm. If a previous load made
// "SITE|OLD" and the drawing no longer has OLD, that layer is still dependent on the block but not
// marked resolved, so it goes. Run before the marks are set, it would erase unconfirmed records
// that are still in use.
void qvPurgeXrefDependentRecords(QvDbDatabase& host, QvDbObjectId block) {
  const auto dependentOn = [&](const QvDbSymbolTableRecord& record) {
    const QvDbSymbolTableRecordImpl& impl = *record.recordImpl();
    return (impl.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0 && impl.xrefBlockId() == block;
  };
  const auto resolved = [](const QvDbSymbolTableRecord& record) {
    return (record.recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefResolved) != 0;
  };
  // Layers first: a kept layer keeps its linetype.
  for (const QvDbObjectId& id : recordIds(host.layerTableId())) {
    QvDbLayerTableRecordPtr layer(id.safeOpenObject(kQvDbForWrite));
    if (!dependentOn(*layer)) continue;
    if (!resolved(*layer)) {
      layer->erase(true);
      continue;
    }
    // The linetype is marked through the layer that uses it, so the loop below does not erase it
    // from under a layer that stays. The mark is given only if the linetype depends on the same
    // block.
    QvDbSymbolTableRecordPtr linetype =
        QvDbSymbolTableRecordPtr::cast(layer->linetypeObjectId().openObject(kQvDbForWrite).get());
    if (linetype && dependentOn(*linetype))
      linetype->recordImpl()->setFlags(std::uint8_t(linetype->recordImpl()->flags() | QvDbSymbolTableRecordImpl::kXrefResolved));
  }
  for (TableGetter table : {&QvDbDatabase::linetypeTableId, &QvDbDatabase::textStyleTableId}) {
    for (const QvDbObjectId& id : recordIds((host.*table)())) {
      QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForWrite));
      if (dependentOn(*record) && !resolved(*record)) record->erase(true);
    }
  }
}

// Unlike the purge, this ignores the resolved mark and removes the block's records from the table
// outright. Records already erased are visited but left as they are.
void qvEraseXrefDependentRecords(QvDbObjectId table, QvDbObjectId block) {
  for (const QvDbObjectId& id : recordIds(table, false)) {
    QvDbSymbolTableRecordPtr record = QvDbSymbolTableRecordPtr::cast(id.openObject(kQvDbForWrite, true).get());
    if (record && record->recordImpl()->xrefBlockId() == block && !id.isErased()) record->erase(true);
  }
}

// Answers with a code for a missing file or a QvError, and lets other exceptions through after
// rolling back. Marks about the failure stay on the record for later callers.
QvResultCode qvResolveXref(QvDbBlockTableRecord* given) {
  if (given == nullptr) return eQvNullObjectPointer;
  QvDbDatabase* host = given->database();
  if (host == nullptr) return eQvNoDatabase;
  QvDbBlockTableRecordPtr record(given->objectId().openObject(kQvDbForWrite).get());
  if (!record) return eQvNotOpenForWrite;
  if (!record->isUnloaded() && record->isResolved()) return eQvOk;
  // The undo entry is taken before the first change, so it holds the state the record had on
  // entry.
  record->recordXrefStateUndo();
  record->setUnloaded(false);
  // A record that was marked unloaded while still resolved needs its mark cleared and nothing
  // more; the file is not read again.
  if (record->isResolved()) return eQvOk;
  QvDbHostAppServices* services = host->appServices();
  const QvString file = services != nullptr ? services->locateFile(record->pathName(), host->filename(), kQvFindDrawing)
                                            : QvString();
  if (file.isEmpty()) {
    record->setXrefFailureFlags(Impl::kXrefFileNotFound, true);
    return eQvFileNotFound;
  }
  auto attachment = std::make_shared<QvDbXrefAttachment>();
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  // The local pointer and the attachment share the mapping. The local one is still needed after
  // the attachment has moved into the record, for the closing notice to reactors.
  attachment->mapping = mapping;
  host->startTransaction();
  // The reactors are told while the mapping still exists. The record handle is let go before the
  // rollback, so it is not held open while the transaction is undone.
  const auto abort = [&] {
    qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneAborted(*mapping); });
    tellEditors([&](QvEditorReactor& editor) { editor.xrefAttachAborted(host); });
    // The mapping goes before the drawing whose stubs it marks.
    mapping.release();
    attachment.reset();
    record.release();
    try {
      host->abortTransaction();
    } catch (...) {  // the first failure is what the caller hears
    }
  };
  try {
    record->setXrefFailureFlags(Impl::kXrefFileNotFound, false);
    loadAndMerge(*host, *record, *services, file, *attachment);
    record->attachXref(std::move(attachment));
    // Needed only under VISRETAIN, where records of an earlier load are kept through the merge,
    // and after it, because the merge sets the marks the purge goes by.
    if (host->valueVISRETAIN()) qvPurgeXrefDependentRecords(*host, record->objectId());
    host->endTransaction();
  } catch (const QvError& error) {
    abort();
    // The abort let the record go, so it is opened again. The failure marks are set after the
    // rollback, which would otherwise undo them.
    QvDbBlockTableRecordPtr failed(given->objectId().openObject(kQvDbForWrite).get());
    if (failed) {
      failed->setXrefFailureFlags(Impl::kXrefLoadFailed, true);
      if (error.code() == eQvFileNotFound) failed->setXrefFailureFlags(Impl::kXrefFileNotFound, true);
    }
    return error.code();
  } catch (...) {
    abort();
    throw;
  }
  // Sent after the transaction has ended, so reactors are not told of success for a load that
  // could still be rolled back.
  qvFireEvent([&](QvRxEventReactor& reactor) { reactor.cloneEnded(*mapping); });
  tellEditors([&](QvEditorReactor& editor) { editor.xrefAttachEnded(host); });
  return eQvOk;
}

// Unloading a record that is not resolved just sets the unloaded mark. Calling it twice is
// therefore harmless to the tables.
QvResultCode qvUnloadXref(QvDbBlockTableRecord* given) {
  if (given == nullptr) return eQvNullObjectPointer;
  QvDbDatabase* host = given->database();
  if (host == nullptr) return eQvNoDatabase;
  QvDbBlockTableRecordPtr record(given->objectId().safeOpenObject(kQvDbForWrite).get());
  if (record->isResolved()) {
    // Under VISRETAIN the dependent layers, linetypes and text styles stay in the host, so their
    // properties are there for the next load to map to.
    if (!host->valueVISRETAIN()) {
      for (TableGetter table : kRedirectedTables) qvEraseXrefDependentRecords((host->*table)(), record->objectId());
    }
    record->detachXref();
  }
  record->recordXrefStateUndo();
  record->setUnloaded(true);
  return eQvOk;
}

// Empties the mapping but leaves the drawing attached, so it can be merged again without reading
// the file.
QvResultCode qvReleaseXrefMapping(QvDbBlockTableRecord& given) {
  QvDbBlockTableRecordPtr record(given.objectId().safeOpenObject(kQvDbForWrite).get());
  const std::shared_ptr<QvDbXrefAttachment> attachment = record->blockImpl()->xref;
  if (attachment == nullptr) return eQvNoDatabase;
  qvRecordXrefMappingUndo(*record);
  qvReplaceXrefMapping(*attachment, QvDbIdMappingCopy(), record->database());
  return eQvOk;
}

namespace {

// The held drawing of record merged into host again under a new mapping (the kept one let go
// first, its undo record taken), answering null for the drawing's model space.
QvDbIdMapping* mergeHeldDrawing(QvDbDatabase& host, QvDbBlockTableRecord& record, QvDbXrefAttachment& attachment) {
  QvDbDatabase& external = *attachment.database;
  // Has to come before the replacement below, or the undo entry would record the emptied mapping.
  qvRecordXrefMappingUndo(record);
  // The kept mapping goes first: the new one pairs the same keys.
  qvReplaceXrefMapping(attachment, QvDbIdMappingCopy(), &host);
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  setUpMergeMapping(*mapping, external, host, record);
  // Passes false because no new drawing is being attached, so editor reactors get no attached
  // notice for a repeated merge.
  merge(*mapping, record, false);
  attachment.mapping = mapping;
  attachment.startRedirection();
  // The drawing's model space holds a pair without value: the mapping answers null for it.
  mapping->assign({external.modelSpaceId(), QvDbObjectId(), false, false});
  setRedirectedTablesUnsorted(external);
  // The attachment owns the mapping, so the bare pointer is good only until the attachment's
  // mapping is replaced.
  return mapping.get();
}

QvDbBlockTableRecord& blockRecordOf(QvDbObject& object) {
  auto* record = dynamic_cast<QvDbBlockTableRecord*>(&object);
  if (record == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *record;
}

const QvDbBlockTableRecord& blockRecordOf(const QvDbObject& object) {
  // The cast serves to share the class check above; the result is handed back as const.
  return blockRecordOf(const_cast<QvDbObject&>(object));
}

}  // namespace

QvResultCode qvResolveIntoHost(QvDbBlockTableRecord& given) {
  QvDbDatabase* host = given.database();
  if (host == nullptr) return eQvNoDatabase;
  QvDbBlockTableRecordPtr record(given.objectId().safeOpenObject(kQvDbForWrite).get());
  const std::shared_ptr<QvDbXrefAttachment> attachment = record->blockImpl()->xref;
  if (attachment == nullptr || !attachment->database) return eQvNoDatabase;
  // mergeHeldDrawing empties the kept mapping before it builds the new one, so a copy is taken now
  // for use if the merge fails.
  const QvDbIdMappingCopy before = qvCopyIdMapping(attachment->mapping.get());
  host->startTransaction();
  try {
    mergeHeldDrawing(*host, *record, *attachment);
    host->endTransaction();
  } catch (...) {
    record.release();
    try {
      host->abortTransaction();
    } catch (...) {  // the first failure is what the caller hears
    }
    // Restored after the rollback, so the old pairs are put back against a host in its earlier
    // state. Failures are rethrown here, where qvResolveXref turns a QvError into a code.
    qvReplaceXrefMapping(*attachment, before, host);
    throw;
  }
  return eQvOk;
}

void qvMergeSymbolTableRecords(QvDbBlockTableRecord& given) {
  QvDbDatabase* host = given.database();
  if (host == nullptr) qvRaise(eQvNoDatabase);
  QvDbBlockTableRecordPtr record(given.objectId().safeOpenObject(kQvDbForWrite).get());
  const std::shared_ptr<QvDbXrefAttachment> attachment = record->blockImpl()->xref;
  if (attachment == nullptr || !attachment->database) qvRaise(eQvNoDatabase);
  // No transaction is opened here: the merge is preceded by its own undo entry, and an exception
  // passes to the caller without a rollback in this function.
  host->recordMergeUndo(*record);
  QvDbIdMapping* mapping = mergeHeldDrawing(*host, *record, *attachment);
  // Cleared after a merge and set by qvUnmergeSymbolTableRecords, so the bit tells which of the
  // two ran last.
  record->setFlagBit1(false);
  host->setIdMappingInUse(mapping);
  host->recordStubMarkUndo();
}

void qvUnmergeSymbolTableRecords(QvDbBlockTableRecord& given) {
  QvDbDatabase* host = given.database();
  if (host == nullptr) qvRaise(eQvNoDatabase);
  QvDbBlockTableRecordPtr record(given.objectId().safeOpenObject(kQvDbForWrite).get());
  host->recordUnmergeUndo(*record);
  if (!host->valueVISRETAIN()) {
    for (TableGetter table : kRedirectedTables) qvEraseXrefDependentRecords((host->*table)(), record->objectId());
  }
  // A record without an attachment is accepted here, whereas the merge raises for it. The drawing
  // itself stays held, so a later merge can start from it.
  if (const std::shared_ptr<QvDbXrefAttachment> attachment = record->blockImpl()->xref) {
    qvRecordXrefMappingUndo(*record);
    qvReplaceXrefMapping(*attachment, QvDbIdMappingCopy(), host);
  }
  record->setFlagBit1(true);
}

// The hooks take plain database objects, so each goes through blockRecordOf, which raises
// eQvNotThatKindOfClass for an object that is not a block table record. The lambdas capture
// nothing and depend on no state of this function.
QvDbMergeHooks qvXrefMergeHooks() {
  QvDbMergeHooks hooks;
  hooks.merge = [](QvDbObject& record) { qvMergeSymbolTableRecords(blockRecordOf(record)); };
  hooks.unmerge = [](QvDbObject& record) { qvUnmergeSymbolTableRecords(blockRecordOf(record)); };
  hooks.holdsObject = [](const QvDbObject& record) { return blockRecordOf(record).heldObject() != nullptr; };
  hooks.flagBit1 = [](const QvDbObject& record) { return blockRecordOf(record).flagBit1(); };
  hooks.setFlagBit1 = [](QvDbObject& record, bool on) { blockRecordOf(record).setFlagBit1(on); };
  return hooks;
}
