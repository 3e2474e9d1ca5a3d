/*
 * Keeps the two viewport lists of a paper layout, entity order and activation order, in agreement
 * with the block's live viewports. The sync rates both lists against a fresh scan of the block,
 * then either fits new viewports in or rebuilds. The DXF and VX builders fill the lists after a
 * load; the reset leaves them at unequal lengths, which the next sync or add answers with a
 * rebuild. The index, status and overall queries read the lists as they stand, so callers sync
 * first.
 */
#include "kit/db/blocks/viewport_lists.h"

#include <algorithm>
#include <set>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

QvSmartPtr<QvDbBlockTableRecord> openBlock(QvDbObjectId block) {
  QvDbObjectPtr object;
  if (block.isNull() || block.openObjectWithResult(object, kQvDbForRead) != eQvOk) return {};
  return QvSmartPtr<QvDbBlockTableRecord>::cast(object.get());
}

QvDbViewportPtr openViewport(QvDbObjectId id, bool openErased = false) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, openErased) != eQvOk) return {};
  return QvDbViewportPtr::cast(object.get());
}

// The live viewports of block in entity order.
std::vector<QvDbObjectId> viewportsOf(QvDbBlockTableRecord& block) {
  std::vector<QvDbObjectId> found;
  block.blockImpl()->entities.forEachLiveId([&](QvDbObjectId id) {
    if (openViewport(id)) found.push_back(id);
  });
  return found;
}

bool isModelSpace(QvDbObjectId block) {
  QvDbDatabase* database = block.database();
  return database != nullptr && block == database->modelSpaceId();
}

// What a list holds against the live viewports of its block.
enum class ListState { kSound, kStale, kDamaged };

// kDamaged when an entry is repeated or names no viewport of the block (erased ones aside),
// kStale when an entry is erased, else kSound.
ListState stateOf(const std::vector<QvDbObjectId>& list, const std::vector<QvDbObjectId>& viewports) {
  // The set catches repeats before the erased test, so an erased id listed twice counts as damage,
  // not as stale. Null ids are exempt from the repeat test.
  std::set<QvDbObjectId> seen;
  ListState state = ListState::kSound;
  for (const QvDbObjectId& id : list) {
    if (!id.isNull() && !seen.insert(id).second) return ListState::kDamaged;
    if (id.isErased()) {
      state = ListState::kStale;
      // An erased id cannot be among the live viewports, so the search below would report it as
      // damage. The loop goes on because a later entry may still be damaged, which outranks stale.
      continue;
    }
    if (std::find(viewports.begin(), viewports.end(), id) == viewports.end()) return ListState::kDamaged;
  }
  return state;
}

void moveToFront(std::vector<QvDbObjectId>& list, QvDbObjectId id) {
  const auto at = std::find(list.begin(), list.end(), id);
  if (id.isNull() || at == list.end() || at == list.begin()) return;
  // The id came in by value, so it outlives the erased element. The other entries keep their
  // relative order: B moved in A, B, C gives B, A, C.
  list.erase(at);
  list.insert(list.begin(), id);
}

}  // namespace

QvDbViewportListsSync qvSyncViewportLists(QvDbViewportLists& lists, QvDbObjectId block) {
  if (isModelSpace(block)) {
    const bool had = !lists.viewportIds.empty() || !lists.activationOrder.empty();
    lists = QvDbViewportLists();
    return had ? QvDbViewportListsSync::kRebuilt : QvDbViewportListsSync::kInStep;
  }
  QvSmartPtr<QvDbBlockTableRecord> record = openBlock(block);
  if (!record) return QvDbViewportListsSync::kNoBlock;
  const std::vector<QvDbObjectId> viewports = viewportsOf(*record);
  const bool sameLength = lists.viewportIds.size() == lists.activationOrder.size();
  // The maximum picks the worse of the two lists, which relies on ListState being declared from
  // sound to damaged.
  const ListState state = std::max(stateOf(lists.viewportIds, viewports), stateOf(lists.activationOrder, viewports));
  if (sameLength && state == ListState::kSound) {
    // Vector equality also compares order. Lists sorted by DXF numbers may hold the right
    // viewports in another order; viewportIds then takes entity order while activationOrder stays
    // as it was.
    if (lists.viewportIds == viewports) return QvDbViewportListsSync::kInStep;
    // Viewports added to the block since: each goes behind the active one, as when entered.
    std::vector<QvDbObjectId> order = lists.activationOrder;
    // Each newcomer is inserted at index 1, so the latest stands nearest the active one: order A,
    // B with block A, B, C, D becomes A, C, B and then A, D, C, B.
    for (const QvDbObjectId& id : viewports)
      if (std::find(order.begin(), order.end(), id) == order.end())
        order.insert(order.begin() + (order.empty() ? 0 : 1), id);
    if (order.size() == viewports.size()) {
      lists.viewportIds = viewports;
      lists.activationOrder = std::move(order);
      return QvDbViewportListsSync::kRebuilt;
    }
  }
  // The active id has to be saved before the lists are overwritten. If it is null or no longer in
  // the block, moveToFront does nothing and entity order stands.
  const QvDbObjectId active = lists.activationOrder.empty() ? QvDbObjectId() : lists.activationOrder.front();
  lists.viewportIds = viewports;
  lists.activationOrder = viewports;
  moveToFront(lists.activationOrder, active);
  return state == ListState::kDamaged ? QvDbViewportListsSync::kRepaired : QvDbViewportListsSync::kRebuilt;
}

std::int16_t qvViewportIndex(const QvDbViewportLists& lists, QvDbObjectId viewport) {
  std::int16_t place = 0;
  for (const QvDbObjectId& id : lists.viewportIds) {
    // Erased entries take no number, so those behind them move up: with A, an erased B and C, the
    // index of C is 2.
    if (id.isErased()) continue;
    ++place;
    if (id == viewport) return place;
  }
  return 0;
}

// Only viewports that are on use up a place. With mostActive 2 and the order A on, B off, C on, D
// on, A gives 1, C gives 2 and D gives -1, since place has reached 3.
std::int16_t qvViewportStatus(const QvDbViewportLists& lists, QvDbObjectId viewport, std::int16_t mostActive) {
  std::int16_t place = 1;
  for (const QvDbObjectId& id : lists.activationOrder) {
    if (place > mostActive) return -1;
    if (id.isErased()) continue;
    const QvDbViewportPtr candidate = openViewport(id);
    if (!candidate || !candidate->isOn()) continue;
    if (id == viewport) return place;
    ++place;
  }
  // A viewport not met gives 0 only while places remain; once the viewports that are on have
  // filled all mostActive places, the answer is -1.
  return place > mostActive ? -1 : 0;
}

QvDbObjectId qvOverallViewportId(const QvDbViewportLists& lists) {
  return lists.viewportIds.empty() ? QvDbObjectId() : lists.viewportIds.front();
}

void qvAddViewportToLists(QvDbViewportLists& lists, QvDbObjectId block, QvDbObjectId viewport) {
  if (lists.viewportIds.size() != lists.activationOrder.size()) {
    // Unequal lengths mean the lists cannot be extended entry by entry. The sync rebuilds both
    // from the block, so the viewport enters only if the block already holds it.
    qvSyncViewportLists(lists, block);
    return;
  }
  if (std::find(lists.viewportIds.begin(), lists.viewportIds.end(), viewport) != lists.viewportIds.end()) return;
  lists.viewportIds.push_back(viewport);
  const std::size_t at = lists.activationOrder.empty() ? 0 : 1;
  lists.activationOrder.insert(lists.activationOrder.begin() + std::ptrdiff_t(at), viewport);
}

void qvSetActiveViewport(QvDbViewportLists& lists, QvDbObjectId block, QvDbObjectId viewport) {
  // The class is tested before the sync, so a wrong id raises with the lists untouched. The
  // membership test comes after it, so a viewport just added to the block is found.
  if (!openViewport(viewport)) qvRaise(eQvNotThatKindOfClass);
  qvSyncViewportLists(lists, block);
  if (std::find(lists.viewportIds.begin(), lists.viewportIds.end(), viewport) == lists.viewportIds.end())
    qvRaise(eQvInvalidInput);
  moveToFront(lists.activationOrder, viewport);
}

void qvBuildViewportListsFromDxf(QvDbViewportLists& lists, QvDbObjectId block) {
  QvSmartPtr<QvDbBlockTableRecord> record = openBlock(block);
  if (!record) return;
  std::vector<QvDbObjectId> viewports = viewportsOf(*record);
  lists.viewportIds.clear();
  if (viewports.empty()) return;
  const auto loaded = [](QvDbObjectId id, bool number) {
    // The opened pointer is used without a test because the sorted ids come from viewportsOf,
    // which keeps only those that open as viewports.
    const QvDbViewportImpl& impl = *openViewport(id)->viewportImpl();
    return number ? impl.loadedNumber : impl.loadedStatus;
  };
  // This must be read before activationOrder is replaced below. A null entry left by a reset has
  // no effect later.
  const QvDbObjectId remembered = lists.activationOrder.size() == 1 ? lists.activationOrder.front() : QvDbObjectId();
  lists.viewportIds = viewports;
  // The stable sort keeps entity order among equal numbers: A with 3, B with 1 and C with 1 give
  // B, C, A. A number left at -1 by the read sorts first.
  std::stable_sort(lists.viewportIds.begin(), lists.viewportIds.end(),
                   [&](QvDbObjectId a, QvDbObjectId b) { return loaded(a, true) < loaded(b, true); });
  lists.activationOrder = viewports;
  std::stable_sort(lists.activationOrder.begin(), lists.activationOrder.end(),
                   [&](QvDbObjectId a, QvDbObjectId b) { return loaded(a, false) < loaded(b, false); });
  moveToFront(lists.activationOrder, remembered);
}

void qvResetViewportLists(QvDbViewportLists& lists) {
  lists.viewportIds.clear();
  // One null id against an empty viewportIds makes the lengths differ on purpose, so the next sync
  // cannot take the lists for sound.
  lists.activationOrder.assign(1, QvDbObjectId());
}

namespace {

// The viewport a VX record names, and the next record of its chain.
std::pair<QvDbObjectId, QvDbObjectId> vxLinks(QvDbObjectId recordId) {
  QvSmartPtr<QvDbVXTableRecord> record(recordId.safeOpenObject(kQvDbForRead));
  return {record->vxImpl()->viewportId, record->vxImpl()->nextRecordId};
}

void buildFromVx(QvDbViewportLists& lists, QvDbDatabase& database) {
  lists.viewportIds.clear();
  QvSmartPtr<QvDbSymbolTable> table(database.vxTableId().safeOpenObject(kQvDbForRead));
  QvDbSymbolTableIteratorPtr it = table->createIterator(true, true);
  if (!it->done()) it->step(true, true);  // the first record is reserved
  for (; !it->done(); it->step(true, true)) lists.viewportIds.push_back(vxLinks(it->getRecordId()).first);
  const std::size_t count = lists.viewportIds.size();
  if (count == 0) return;
  const QvDbObjectId current = database.databaseImpl()->fileValues.currentViewportEntityHeaderId;
  if (current.isNull()) {
    lists.activationOrder = lists.viewportIds;
    return;
  }
  // Holds the viewports the chain has not reached yet. For table order A, B, C and a chain C, A,
  // only B is left, and the result is C, A, B.
  std::vector<QvDbObjectId> left = lists.viewportIds;
  lists.activationOrder.clear();
  std::size_t links = 0;
  for (QvDbObjectId record = current; !record.isNull();) {
    // A chain cannot have more links than the table has viewports, so with three of them a fourth
    // link raises. This also ends a chain that loops back on itself.
    if (++links > count) qvRaise(eQvDwgFileNeedsRecovery);
    const auto [viewport, next] = vxLinks(record);
    lists.activationOrder.push_back(viewport);
    if (const auto at = std::find(left.begin(), left.end(), viewport); at != left.end()) left.erase(at);
    record = next;
  }
  lists.activationOrder.insert(lists.activationOrder.end(), left.begin(), left.end());
}

}  // namespace

void qvBuildViewportListsFromVx(QvDbViewportLists& lists, QvDbDatabase& database) {
  // Built apart and put in place at the end: a VX record loaded on demand switches its
  // viewport, which asks these very lists for its number.
  QvDbViewportLists built;
  // The old order is carried over because buildFromVx returns without touching it when the table
  // lists no viewports.
  built.activationOrder = lists.activationOrder;
  try {
    buildFromVx(built, database);
  } catch (const QvError&) {
    qvResetViewportLists(built);
  }
  lists = std::move(built);
}

QvDbObjectIteratorPtr qvNewViewportListIterator(const std::vector<QvDbObjectId>& list, bool fromStart) {
  // The live ids are gathered into a vector of their own, so changing the layout's list during a
  // walk does not disturb it.
  std::vector<QvDbObjectId> live;
  for (const QvDbObjectId& id : list)
    if (!id.isErased()) live.push_back(id);
  auto it = std::make_unique<QvDbListIterator>(std::move(live));
  it->start(fromStart, true);
  return it;
}
