/*
 * Keeps doubly linked lists whose nodes carry links, owner and size ahead of the payload in one
 * allocation. The owner field is the gatekeeper: linking demands a null owner, while cursor
 * positions, insertion points and removals demand this list as owner. Chain insertions come down
 * to hctListInsertChain and removals to hctListUnlink, which hands nodes back without an owner,
 * ready to be linked again. A linked node is freed with its list; an unlinked one is the caller's
 * to link or free.
 */
#include "toolkit/core/list.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/zeroed_alloc.h"

namespace {

// Allocates an unlinked node of size bytes (link fields included); null on shortage.
HctListNode* allocateNode(size_t size) {
  // The lower bound guarantees room for the link fields written below; the payload is left for the
  // caller to fill.
  if (size < sizeof(HctListNode) || size > kHctMaxNodeSize) return nullptr;
  auto* node = static_cast<HctListNode*>(hctSysMalloc(size));
  if (node == nullptr) return nullptr;
  node->next = nullptr;
  node->previous = nullptr;
  node->owner = nullptr;
  node->size = static_cast<uint32_t>(size);
  return node;
}

// Makes the chain first..last the whole content of an empty list (cursor on first).
void linkIntoEmpty(HctList* list, HctListNode* first, HctListNode* last) {
  // The outer links are cleared here because adoptChain sets only the previous links inside the
  // chain. This is also the one insertion path that moves the cursor; adding to a list that has
  // nodes leaves it alone, even when it is null.
  first->previous = nullptr;
  last->next = nullptr;
  list->first = first;
  list->cursor = first;
  list->last = last;
}

// Marks every node of the chain as owned by list and joins the previous links inside it;
// returns the count and its last node. A node that already belongs to a list (still linked
// somewhere, or met twice because the chain loops) refuses the whole chain: the owners
// taken so far are given back and the result is -1.
int32_t adoptChain(HctList* list, HctListNode* chain, HctListNode** last) {
  int32_t count = 0;
  HctListNode* previous = nullptr;
  for (HctListNode* n = chain; n != nullptr; n = n->next) {
    // Owners are set during the walk, so a looping chain meets its own node here: A, B, A stops at
    // the second A with count 2. Stepping exactly count nodes gives both back without running
    // round the loop.
    if (n->owner != nullptr) {
      HctListNode* m = chain;
      for (int32_t i = 0; i < count; ++i, m = m->next) m->owner = nullptr;
      return -1;
    }
    n->owner = list;
    if (previous != nullptr) n->previous = previous;
    previous = n;
    ++count;
  }
  *last = previous;
  return count;
}

}  // namespace

HctList* hctListNew() {
  auto* list = static_cast<HctList*>(hctSysZeroAlloc(sizeof(HctList)));
  if (list == nullptr) {
    hctSetLastError(kHctErrListMemory);
    hctReportFatal(2);
  }
  return list;
}

void hctListClear(HctList* list) {
  if (list == nullptr || list->first == nullptr) return;
  // The nodes go with the list's links: one pass frees them, without unlinking each.
  HctListNode* run = list->first;
  *list = HctList{};
  while (run != nullptr) {
    // Read before the node that holds it is freed.
    HctListNode* next = run->next;
    hctSysFree(run);
    run = next;
  }
}

void hctListFree(HctList* list) {
  if (list == nullptr) return;
  hctListClear(list);
  hctSysFree(list);
}

int32_t hctListCount(const HctList* list) { return list ? list->count : 0; }
HctListNode* hctListHead(const HctList* list) { return list ? list->first : nullptr; }
HctListNode* hctListTail(const HctList* list) { return list ? list->last : nullptr; }
HctListNode* hctListCursor(const HctList* list) { return list ? list->cursor : nullptr; }

int hctListSetCursor(HctList* list, HctListNode* node) {
  if (list == nullptr || (node != nullptr && node->owner != list)) return -1;
  list->cursor = node;
  return 0;
}

int hctListRewind(HctList* list) { return hctListSetCursor(list, list ? list->first : nullptr); }

int hctListAppend(HctList* list, HctListNode* node) {
  if (list == nullptr) return -1;
  if (node == nullptr || node->owner != nullptr) return 0;
  node->owner = list;
  // Only this node is linked, even if it headed a chain; hctListInsertChain takes the followers
  // along.
  node->next = nullptr;
  if (list->first == nullptr) {
    linkIntoEmpty(list, node, node);
  } else {
    node->previous = list->last;
    list->last->next = node;
    list->last = node;
  }
  ++list->count;
  return 1;
}

int hctListInsertChain(HctList* list, HctListNode* after, HctListNode* chain) {
  if (list == nullptr) return -1;
  if (after != nullptr && after->owner != list) return -2;
  if (chain == nullptr) return 0;
  HctListNode* chainLast = chain;
  // Adoption comes before the list's count or links change, so a refusal leaves the list as it
  // was. A chain containing the node after is refused too, since that node already has an owner.
  int32_t count = adoptChain(list, chain, &chainLast);
  if (count < 0) return -2;
  list->count += count;
  if (list->first == nullptr) {
    linkIntoEmpty(list, chain, chainLast);
  } else if (after == nullptr) {
    chain->previous = nullptr;
    chainLast->next = list->first;
    list->first->previous = chainLast;
    list->first = chain;
  } else {
    // Saved before after->next is overwritten, or the nodes behind it would be lost. Putting B
    // after A in the list A, C makes oldNext C; when after is the tail, oldNext is null and last
    // moves to the chain's end.
    HctListNode* oldNext = after->next;
    after->next = chain;
    chain->previous = after;
    chainLast->next = oldNext;
    if (oldNext != nullptr) oldNext->previous = chainLast;
    else list->last = chainLast;
  }
  return count;
}

int hctListInsertFront(HctList* list, HctListNode* chain) { return hctListInsertChain(list, nullptr, chain); }

int hctListInsertAtEnd(HctList* list, HctListNode* chain) {
  return hctListInsertChain(list, list ? list->last : nullptr, chain);
}

int hctListInsertBeforeCursor(HctList* list, HctListNode* chain) {
  if (list == nullptr || list->cursor == nullptr) return -1;
  return hctListInsertBefore(list, list->cursor, chain);
}

int hctListInsertBefore(HctList* list, HctListNode* node, HctListNode* chain) {
  if (list == nullptr) return -1;
  if (node == nullptr) return hctListInsertAtEnd(list, chain);
  if (node->owner != list) return -2;
  // The first node has a null previous, which hctListInsertChain takes as the front, so no special
  // case is needed.
  return hctListInsertChain(list, node->previous, chain);
}

HctListNode* hctListUnlink(HctList* list, HctListNode* first, HctListNode* last) {
  if (list == nullptr || list->count == 0 || first == nullptr || last == nullptr) return nullptr;
  if (first->owner != list || last->owner != list) return nullptr;
  // Count the run and make sure last really follows first (a reversed run would corrupt
  // the list).
  int32_t count = 0;
  bool cursorInside = false;
  HctListNode* n = first;
  for (; n != nullptr; n = n->next) {
    ++count;
    if (n == list->cursor) cursorInside = true;
    if (n == last) break;
  }
  // Running off the end means last does not follow first; nothing has been changed yet.
  if (n == nullptr) return nullptr;
  HctListNode* before = first->previous;
  HctListNode* after = last->next;
  if (before != nullptr) before->next = after;
  else list->first = after;
  if (after != nullptr) after->previous = before;
  else list->last = before;
  // In A, B, C, D with the cursor on B, unlinking B to C puts the cursor on D and the count at 2.
  // A run that reaches the tail leaves the cursor null.
  if (cursorInside) list->cursor = after;
  list->count -= count;
  first->previous = nullptr;
  // Must precede the loop below, which stops at null; otherwise it would also strip the owner from
  // nodes that stay in the list.
  last->next = nullptr;
  for (n = first; n != nullptr; n = n->next) n->owner = nullptr;
  return first;
}

HctListNode* hctListUnlinkNode(HctList* list, HctListNode* node) { return hctListUnlink(list, node, node); }

HctListNode* hctListUnlinkTail(HctList* list) {
  return list ? hctListUnlink(list, list->last, list->last) : nullptr;
}

HctListNode* hctListNodeOfPayload(const void* bytes, size_t length) {
  // Tested before the addition so that a huge length cannot wrap round to a small node size.
  if (length > kHctMaxNodeSize - sizeof(HctListNode)) return nullptr;
  HctListNode* node = allocateNode(sizeof(HctListNode) + length);
  if (node != nullptr && length > 0) std::memcpy(hctNodePayload(node), bytes, length);
  return node;
}

HctListNode* hctListAppendCopy(const void* bytes, size_t length, HctList* list) {
  if (list == nullptr || (bytes == nullptr && length > 0)) return nullptr;
  // Set ahead so that the size refusal below returns with this code in place; success resets it.
  hctSetLastError(kHctErrChunkMemory);
  if (length > kHctMaxNodeSize - sizeof(HctListNode)) return nullptr;
  HctListNode* node = hctListNodeOfPayload(bytes, length);
  if (node == nullptr) {
    hctReportFatal(2);
    return nullptr;
  }
  hctListAppend(list, node);
  hctSetLastError(kHctErrNone);
  return node;
}

HctListNode* hctListAppendRecord(const void* record, size_t size, HctList* list, int mode,
                                 HctListNode* reference) {
  hctSetLastError(kHctErrRecordMemory);
  if (record == nullptr || list == nullptr || size < sizeof(HctListNode)) return nullptr;
  // The record's own link fields are skipped, as the node gets fresh ones. The size test above
  // keeps the subtraction from wrapping.
  HctListNode* node = hctListNodeOfPayload(static_cast<const uint8_t*>(record) + sizeof(HctListNode),
                                           size - sizeof(HctListNode));
  if (node == nullptr) {
    // A null node has two causes and only a shortage is fatal: a size of 65536 is refused before
    // allocation and skips the report.
    if (size <= kHctMaxNodeSize) hctReportFatal(2);
    return nullptr;
  }
  if (!hctListLinkByMode(list, node, mode, reference)) {
    hctSysFree(node);
    return nullptr;
  }
  hctSetLastError(kHctErrNone);
  return node;
}

bool hctListLinkByMode(HctList* list, HctListNode* node, int mode, HctListNode* reference) {
  switch (mode) {
    case -1: return hctListInsertFront(list, node) > 0;
    case -2: return hctListInsertAtEnd(list, node) > 0;
    // A null reference puts the node at the end.
    case -3: return hctListInsertBefore(list, reference, node) > 0;
    // The node stays without an owner, so the caller still has to link or free it.
    default: return true;
  }
}

void hctListFreeNode(HctListNode* node) { hctSysFree(node); }

int hctListReadNext(HctList* list, void* destination, size_t length) {
  if (list == nullptr || list->cursor == nullptr) return 0;
  HctListNode* node = list->cursor;
  size_t available = hctNodePayloadSize(node);
  size_t copied = length < available ? length : available;
  // A null destination just steps the cursor. With 8 payload bytes and length 12, 8 are copied and
  // the last 4 zeroed.
  if (destination != nullptr) {
    std::memcpy(destination, hctNodePayload(node), copied);
    if (copied < length) std::memset(static_cast<uint8_t*>(destination) + copied, 0, length - copied);
  }
  list->cursor = node->next;
  return 1;
}
