// Draw order of one walk: the top-level nodes of the list sorted by the sort handles of the
// block's "ACAD_SORTENTS" table; entities the table does not name keep their own handle.
#include <algorithm>

#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/zeroed_alloc.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/mtext_layout.h"

namespace {

// One top-level node with its entity handle and its sort key.
struct NodeKey {
  HctListNode* node;
  HctHandle handle;
  HctHandle key;
};

// True for an entity followed by entities of its own up to a SEQEND.
bool opensSequence(const HctEntityHeader& header, const HctEntityData& data) {
  return header.type == kHctEntPolyline ||
         (header.type == kHctEntInsert && data.insert.hasAttributes);
}

// Collects the top-level nodes of the walk's list into keys (room for the list's node count),
// noting the backgrounds of the MTexts among them the walk draws for their column entities,
// which the order may draw first. Each is read into the walk's entity. The BLOCK entity that
// opens a block's list is left out and returned in *blockNode. Number collected.
int32_t collectNodes(HctWalk* walk, HctList* list, NodeKey* keys, HctListNode** blockNode) {
  HctEntityHeader* header = &walk->entity;
  HctEntityData* data = &walk->data;
  int32_t count = 0;
  bool inSequence = false;
  *blockNode = nullptr;
  for (HctListNode* node = hctListHead(list); node; node = node->next) {
    if (!hctReadEntityRecord(node, header, data, nullptr)) break;
    if (inSequence) {
      inSequence = header->type != kHctEntSeqEnd;
      continue;
    }
    if (header->type == kHctEntEndBlk) break;
    if (header->type == kHctEntBlock && count == 0 && !*blockNode) {
      *blockNode = node;
      continue;
    }
    keys[count++] = {node, header->handle, header->handle};
    if (header->type == kHctEntMText && hctWalkShowsEntity(walk))
      hctNoteMTextColumnsAhead(walk->drawing, *header, *data);
    inSequence = opensSequence(*header, *data);
  }
  return count;
}

// Walks nodes (sorted by handle) and table entries (sorted by entity handle) together: a
// node named by the current entry takes its sort handle.
void applySortKeys(NodeKey* keys, int32_t count, const HctSortTable* table) {
  int32_t e = 0;
  for (int32_t i = 0; i < count && e < table->count; ++i) {
    while (e < table->count && table->entries[e].entity < keys[i].handle) ++e;
    if (e < table->count && table->entries[e].entity == keys[i].handle) {
      keys[i].key = table->entries[e].sortKey;
      ++e;
    }
  }
}

// Node order by entity handle, and by sort key.
bool hctCompareNodeHandles(const NodeKey& a, const NodeKey& b) { return a.handle < b.handle; }
bool hctCompareSortKeys(const NodeKey& a, const NodeKey& b) { return a.key < b.key; }

}  // namespace

int32_t hctWalkOrderNodes(HctWalk* walk, const HctSortTable* table) {
  HctList* list = walk->call->entityList;
  const int32_t capacity = hctListCount(list);
  auto* keys = static_cast<NodeKey*>(hctSysZeroAlloc(sizeof(NodeKey) * (capacity + 1)));
  walk->order = static_cast<HctListNode**>(hctSysZeroAlloc(sizeof(HctListNode*) * (capacity + 1)));
  if (!keys || !walk->order) {
    hctSysFree(keys);
    hctWalkFreeOrder(walk);
    hctSetLastError(kHctErrDrawOrderNodes);
    hctReportFatal(2);
    return 0;
  }
  HctListNode* blockNode = nullptr;
  const int32_t count = collectNodes(walk, list, keys, &blockNode);
  std::stable_sort(keys, keys + count, hctCompareNodeHandles);
  // The table is kept sorted by entity handle; a copy is sorted again so that a table
  // filled out of order still merges correctly.
  auto* sorted = static_cast<HctSortEntry*>(hctSysZeroAlloc(sizeof(HctSortEntry) * table->count));
  if (!sorted) {
    hctSysFree(keys);
    hctWalkFreeOrder(walk);
    hctSetLastError(kHctErrDrawOrderNodes);
    hctReportFatal(2);
    return 0;
  }
  std::copy(table->entries, table->entries + table->count, sorted);
  std::stable_sort(sorted, sorted + table->count,
                   [](const HctSortEntry& a, const HctSortEntry& b) { return a.entity < b.entity; });
  const HctSortTable byEntity{sorted, table->count, table->readCount};
  applySortKeys(keys, count, &byEntity);
  hctSysFree(sorted);
  std::stable_sort(keys, keys + count, hctCompareSortKeys);
  walk->orderCount = 0;
  if (blockNode) walk->order[walk->orderCount++] = blockNode;
  for (int32_t i = 0; i < count; ++i) walk->order[walk->orderCount++] = keys[i].node;
  walk->orderNext = 0;
  walk->inSequence = 0;
  hctSysFree(keys);
  return 1;
}

int32_t hctWalkNextOrdered(HctWalk* walk) {
  if (walk->inSequence) {
    if (hctWalkNextInList(walk)) {
      if (walk->entity.type == kHctEntSeqEnd) walk->inSequence = 0;
      return 1;
    }
    walk->inSequence = 0;
  }
  if (walk->orderNext >= walk->orderCount) return 0;
  hctListSetCursor(walk->call->entityList, walk->order[walk->orderNext++]);
  if (!hctWalkNextInList(walk)) return 0;
  walk->inSequence = opensSequence(walk->entity, walk->data) ? 1 : 0;
  return 1;
}

void hctWalkFreeOrder(HctWalk* walk) {
  hctSysFree(walk->order);
  walk->order = nullptr;
  walk->orderCount = 0;
  walk->orderNext = 0;
}
