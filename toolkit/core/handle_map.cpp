#include "toolkit/core/handle_map.h"

#include <cstring>
#include <utility>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/zeroed_alloc.h"

namespace {

// Deeper than any map can grow: a tree of minimum pages 40 levels deep holds 12^39 entries.
constexpr int kMaxDepth = 40;

bool isLeaf(const HctMapPage* page) { return page->children[0] == nullptr; }

// Where key belongs in the page: the entry count when it is above the last entry (the
// common case of ascending registration), else the first entry not below it, found by
// halving the sorted entries.
int findPosition(const HctMapPage* page, const HctHandle& key) {
  int count = page->count;
  if (count == 0 || page->entries[count - 1].handle < key) return count;
  int low = 0;
  int high = count - 1;  // the last entry is not below key
  while (low < high) {
    const int middle = (low + high) / 2;
    if (page->entries[middle].handle < key) low = middle + 1;
    else high = middle;
  }
  return low;
}

bool holdsAt(const HctMapPage* page, int position, const HctHandle& key) {
  return position < page->count && page->entries[position].handle == key;
}

// Puts entry (with right child) at position of a page that has room.
void insertAt(HctMapPage* page, int position, const HctMapEntry& entry, HctMapPage* right) {
  int count = page->count;
  if (position < count) {  // an entry above every other (ascending registration) moves nothing
    std::memmove(&page->entries[position + 1], &page->entries[position], sizeof(HctMapEntry) * (count - position));
    std::memmove(&page->children[position + 2], &page->children[position + 1],
                 sizeof(HctMapPage*) * (count - position));
  }
  page->entries[position] = entry;
  page->children[position + 1] = right;
  page->count = static_cast<uint16_t>(count + 1);
}

// Removes entry position and the child link to its right.
void eraseAt(HctMapPage* page, int position) {
  int count = page->count;
  std::memmove(&page->entries[position], &page->entries[position + 1], sizeof(HctMapEntry) * (count - position - 1));
  std::memmove(&page->children[position + 1], &page->children[position + 2],
               sizeof(HctMapPage*) * (count - position - 1));
  page->children[count] = nullptr;
  page->count = static_cast<uint16_t>(count - 1);
}

// Splits a full page that has to take entry at position: entries 0 to 10 of the 23 stay,
// entry 11 is returned to go up, entries 12 to 22 (with their child links) go to fresh.
HctMapEntry splitPage(HctMapPage* page, int position, const HctMapEntry& entry, HctMapPage* right,
                      HctMapPage* fresh) {
  HctMapEntry entries[kHctMapMaxEntries + 1];
  HctMapPage* children[kHctMapMaxEntries + 2];
  std::memcpy(entries, page->entries, sizeof(HctMapEntry) * position);
  entries[position] = entry;
  std::memcpy(entries + position + 1, page->entries + position, sizeof(HctMapEntry) * (kHctMapMaxEntries - position));
  std::memcpy(children, page->children, sizeof(HctMapPage*) * (position + 1));
  children[position + 1] = right;
  std::memcpy(children + position + 2, page->children + position + 1,
              sizeof(HctMapPage*) * (kHctMapMaxEntries - position));
  std::memset(page, 0, sizeof *page);
  std::memset(fresh, 0, sizeof *fresh);
  constexpr int kKeep = kHctMapMinEntries;  // entries 0..10 stay
  std::memcpy(page->entries, entries, sizeof(HctMapEntry) * kKeep);
  std::memcpy(page->children, children, sizeof(HctMapPage*) * (kKeep + 1));
  page->count = kKeep;
  constexpr int kMoved = kHctMapMaxEntries - kKeep;  // entries 12..22
  std::memcpy(fresh->entries, entries + kKeep + 1, sizeof(HctMapEntry) * kMoved);
  std::memcpy(fresh->children, children + kKeep + 1, sizeof(HctMapPage*) * (kMoved + 1));
  fresh->count = kMoved;
  return entries[kKeep];
}

void raiseLargestHandle(const HctHandle& handle) {
  if (HctContext* context = hctContext(); context != nullptr && context->largestHandle < handle)
    context->largestHandle = handle;
}

// Registers handle in the leaf the last registration went into when it lies above the
// leaf's first entry and below its bound, is not registered and the leaf has room: where
// the walk from the root would put it (the leaf holds every registered handle between
// those two), without the walk. False, having changed nothing, for any other handle.
bool addToLastLeaf(const HctHandleMap* map, const HctHandle& handle, HctListNode* node) {
  HctMapPage* leaf = map->lastLeaf;
  if (leaf == nullptr || leaf->count == kHctMapMaxEntries || leaf->count == 0 || !(leaf->entries[0].handle < handle))
    return false;
  const bool belowLast = handle < leaf->entries[leaf->count - 1].handle;
  if (!belowLast && map->lastLeafBounded && !(handle < map->lastLeafBound)) return false;
  const int position = findPosition(leaf, handle);
  if (holdsAt(leaf, position, handle)) return false;  // a duplicate: the walk reports it
  insertAt(leaf, position, HctMapEntry{handle, node}, nullptr);
  return true;
}

// Keeps the leaf at the end of a walk that split nothing as the map's last leaf, with the
// entry to the right of the deepest child link the walk took above it as its bound.
void keepLastLeaf(HctHandleMap* map, HctMapPage* const* path, const int* positions, int depth) {
  map->lastLeaf = path[depth - 1];
  map->lastLeafBounded = false;
  for (int level = depth - 2; level >= 0; --level) {
    if (positions[level] < path[level]->count) {
      map->lastLeafBound = path[level]->entries[positions[level]].handle;
      map->lastLeafBounded = true;
      break;
    }
  }
}

// --- Removal -----------------------------------------------------------------------------

// The separator between children i and i+1 moves down to the end of child i with the right
// sibling's first child link; the sibling's first entry moves up.
void borrowFromRight(HctMapPage* parent, int i) {
  HctMapPage* shortPage = parent->children[i];
  HctMapPage* right = parent->children[i + 1];
  shortPage->entries[shortPage->count] = parent->entries[i];
  shortPage->children[shortPage->count + 1] = right->children[0];
  ++shortPage->count;
  parent->entries[i] = right->entries[0];
  std::memmove(&right->entries[0], &right->entries[1], sizeof(HctMapEntry) * (right->count - 1));
  std::memmove(&right->children[0], &right->children[1], sizeof(HctMapPage*) * right->count);
  right->children[right->count] = nullptr;
  --right->count;
}

// The left sibling's last entry moves up as separator of children i-1 and i; the old
// separator moves down to the front of child i with the sibling's last child link.
void borrowFromLeft(HctMapPage* parent, int i) {
  HctMapPage* shortPage = parent->children[i];
  HctMapPage* left = parent->children[i - 1];
  std::memmove(&shortPage->entries[1], &shortPage->entries[0], sizeof(HctMapEntry) * shortPage->count);
  std::memmove(&shortPage->children[1], &shortPage->children[0], sizeof(HctMapPage*) * (shortPage->count + 1));
  shortPage->entries[0] = parent->entries[i - 1];
  shortPage->children[0] = left->children[left->count];
  ++shortPage->count;
  parent->entries[i - 1] = left->entries[left->count - 1];
  left->children[left->count] = nullptr;
  --left->count;
}

// Children i and i+1 and their separator become one page (child i); child i+1 is freed
// and the separator leaves the parent.
void mergeChildren(HctMapPage* parent, int i) {
  HctMapPage* left = parent->children[i];
  HctMapPage* right = parent->children[i + 1];
  left->entries[left->count] = parent->entries[i];
  std::memcpy(&left->entries[left->count + 1], right->entries, sizeof(HctMapEntry) * right->count);
  std::memcpy(&left->children[left->count + 1], right->children, sizeof(HctMapPage*) * (right->count + 1));
  left->count = static_cast<uint16_t>(left->count + 1 + right->count);
  hctSysFree(right);
  eraseAt(parent, i);
}

// Repairs child i of parent after it fell below the minimum.
void repairChild(HctMapPage* parent, int i) {
  if (i == parent->count) {
    if (parent->children[i - 1]->count > kHctMapMinEntries) borrowFromLeft(parent, i);
    else mergeChildren(parent, i - 1);
  } else if (parent->children[i + 1]->count > kHctMapMinEntries) {
    borrowFromRight(parent, i);
  } else if (i > 0 && parent->children[i - 1]->count > kHctMapMinEntries) {
    borrowFromLeft(parent, i);
  } else {
    mergeChildren(parent, i);
  }
}

// Removes key from the subtree of page: 1 removed, 4 not there. Recursion depth is the
// tree's height.
int removeFrom(HctMapPage* page, const HctHandle& key) {
  int position = findPosition(page, key);
  bool found = holdsAt(page, position, key);
  if (isLeaf(page)) {
    if (!found) return 4;
    eraseAt(page, position);
    return 1;
  }
  if (found) {
    // Exchange with the in-order predecessor, then remove it from the left subtree.
    HctMapPage* leaf = page->children[position];
    while (!isLeaf(leaf)) leaf = leaf->children[leaf->count];
    std::swap(page->entries[position], leaf->entries[leaf->count - 1]);
  }
  HctMapPage* child = page->children[position];
  int result = removeFrom(child, key);
  if (result == 1 && child->count < kHctMapMinEntries) repairChild(page, position);
  return result;
}

// --- Checking ------------------------------------------------------------------------------

struct CheckState {
  std::string* why;
  size_t entries;
  int leafDepth;
};

bool fail(CheckState& state, const std::string& text) {
  if (state.why != nullptr) *state.why = text;
  return false;
}

bool checkPage(const HctMapPage* page, bool isRoot, int depth, const HctHandle* low, const HctHandle* high,
               CheckState& state) {
  if (depth > kMaxDepth) return fail(state, "tree too deep");
  int count = page->count;
  int minimum = isRoot ? 1 : kHctMapMinEntries;
  if (count < minimum || count > kHctMapMaxEntries)
    return fail(state, "page at depth " + std::to_string(depth) + " holds " + std::to_string(count) + " entries");
  for (int i = 0; i < count; ++i) {
    const HctHandle& h = page->entries[i].handle;
    if ((low != nullptr && !(*low < h)) || (high != nullptr && !(h < *high)) ||
        (i > 0 && !(page->entries[i - 1].handle < h)))
      return fail(state, "entries out of order at depth " + std::to_string(depth));
  }
  state.entries += static_cast<size_t>(count);
  if (isLeaf(page)) {
    for (int i = 0; i <= count; ++i)
      if (page->children[i] != nullptr) return fail(state, "leaf with a child link");
    if (state.leafDepth < 0) state.leafDepth = depth;
    if (state.leafDepth != depth) return fail(state, "leaves at different depths");
    return true;
  }
  for (int i = 0; i <= count; ++i) {
    const HctMapPage* child = page->children[i];
    if (child == nullptr) return fail(state, "inner page with an empty child link");
    const HctHandle* childLow = i > 0 ? &page->entries[i - 1].handle : low;
    const HctHandle* childHigh = i < count ? &page->entries[i].handle : high;
    if (!checkPage(child, false, depth + 1, childLow, childHigh, state)) return false;
  }
  return true;
}

}  // namespace

void hctResetHandleMap(HctHandleMap* map) {
  if (map == nullptr) return;
  hctFreeHandleMap(map, map->root);
  map->root = nullptr;
  map->lastLeaf = nullptr;
}

void hctFreeHandleMap(HctHandleMap* map, HctMapPage* page) {
  if (page == nullptr) return;
  if (map != nullptr) map->lastLeaf = nullptr;
  if (!isLeaf(page))
    for (int i = 0; i <= page->count; ++i) hctFreeHandleMap(nullptr, page->children[i]);
  if (map != nullptr && map->root == page) map->root = nullptr;
  hctSysFree(page);
}

int hctRegisterHandle(HctHandleMap* map, const HctHandle& handle, HctListNode* node) {
  if (map == nullptr) return 0;
  if (addToLastLeaf(map, handle, node)) {
    raiseLargestHandle(handle);
    hctSetLastError(kHctErrNone);
    return 1;
  }
  hctSetLastError(kHctErrHandlePageMemory);
  // Walk down, remembering the path, and refuse a duplicate before anything changes.
  HctMapPage* path[kMaxDepth];
  int positions[kMaxDepth];
  int depth = 0;
  for (HctMapPage* page = map->root; page != nullptr;) {
    if (depth == kMaxDepth) return 0;
    int position = findPosition(page, handle);
    if (holdsAt(page, position, handle)) {
      map->errorHandle = handle;
      hctSetLastError(kHctErrDuplicateHandle);
      return 2;
    }
    path[depth] = page;
    positions[depth++] = position;
    page = isLeaf(page) ? nullptr : page->children[position];
  }
  // Pages for every split (the full pages from the leaf up) and a new root when all split.
  int splits = 0;
  while (splits < depth && path[depth - 1 - splits]->count == kHctMapMaxEntries) ++splits;
  int needed = splits + (splits == depth ? 1 : 0);
  HctMapPage* fresh[kMaxDepth + 1];
  for (int i = 0; i < needed; ++i) {
    fresh[i] = static_cast<HctMapPage*>(hctSysZeroAlloc(sizeof(HctMapPage)));
    if (fresh[i] == nullptr) {
      while (i-- > 0) hctSysFree(fresh[i]);
      hctReportFatal(2);
      return 0;
    }
  }
  if (splits == 0 && depth > 0) keepLastLeaf(map, path, positions, depth);
  else map->lastLeaf = nullptr;
  HctMapEntry entry{handle, node};
  HctMapPage* right = nullptr;
  int used = 0;
  int level = depth - 1;
  for (; level >= 0; --level) {
    HctMapPage* page = path[level];
    if (page->count < kHctMapMaxEntries) {
      insertAt(page, positions[level], entry, right);
      break;
    }
    HctMapPage* newPage = fresh[used++];
    entry = splitPage(page, positions[level], entry, right, newPage);
    right = newPage;
  }
  if (level < 0) {
    map->lastLeaf = nullptr;
    HctMapPage* root = fresh[used++];
    root->count = 1;
    root->entries[0] = entry;
    root->children[0] = map->root;
    root->children[1] = right;
    map->root = root;
  }
  raiseLargestHandle(handle);
  hctSetLastError(kHctErrNone);
  return 1;
}

int hctUnregisterHandle(HctHandleMap* map, const HctHandle& handle) {
  if (map == nullptr || map->root == nullptr) return 4;
  map->lastLeaf = nullptr;
  // A copy: the caller's handle may live in a page that the removal rearranges.
  const HctHandle key = handle;
  int result = removeFrom(map->root, key);
  if (map->root->count == 0) {
    HctMapPage* old = map->root;
    map->root = old->children[0];
    hctSysFree(old);
  }
  return result;
}

HctListNode* hctLocateHandle(const HctHandleMap* map, const HctHandle& handle) {
  const HctMapPage* page = map ? map->root : nullptr;
  while (page != nullptr) {
    int position = findPosition(page, handle);
    if (holdsAt(page, position, handle)) return page->entries[position].node;
    page = isLeaf(page) ? nullptr : page->children[position];
  }
  return nullptr;
}

int hctTakeNextHandle(HctHandle* nextHandle, HctHandle* out) {
  if (nextHandle == nullptr || out == nullptr) return 0;
  *out = *nextHandle;
  return hctHandleIncrement(nextHandle);
}

const HctHandle& hctErrorHandle(const HctHandleMap* map) { return map->errorHandle; }

namespace {

// Sets error 231 for the null handle, which no record is stored under.
bool refusesNullHandle(const HctHandle& handle) {
  if (!hctHandleIsNull(handle)) return false;
  hctSetLastError(kHctErrAddNullHandle);
  return true;
}

// Registers an unlinked node under handle and links it by mode; on failure the node is
// freed (172 duplicate, 173 map failure, 223 link refused: the registration undone).
HctListNode* registerAndLink(const HctHandle& handle, HctHandleMap* map, HctListNode* node, HctList* list, int mode,
                             HctListNode* reference) {
  int registered = hctRegisterHandle(map, handle, node);
  if (registered != 1) {
    hctListFreeNode(node);
    hctSetLastError(registered == 2 ? kHctErrAddDuplicateHandle : kHctErrBtree);
    return nullptr;
  }
  if (!hctListLinkByMode(list, node, mode, reference)) {
    hctUnregisterHandle(map, handle);
    hctListFreeNode(node);
    hctSetLastError(kHctErrRecordMemory);
    return nullptr;
  }
  hctSetLastError(kHctErrNone);
  return node;
}

}  // namespace

HctListNode* hctAddRecordWithHandle(const HctHandle& handle, HctHandleMap* map, const void* record, size_t size,
                                    HctList* list, int mode, HctListNode* reference) {
  if (refusesNullHandle(handle)) return nullptr;
  // Make the node unlinked first, register it, then link it.
  HctListNode* node = hctListAppendRecord(record, size, list, 0, nullptr);
  if (node == nullptr) return nullptr;
  return registerAndLink(handle, map, node, list, mode, reference);
}

HctListNode* hctAddPayloadWithHandle(const HctHandle& handle, HctHandleMap* map, const void* payload, size_t size,
                                     HctList* list, int mode, HctListNode* reference) {
  if (refusesNullHandle(handle)) return nullptr;
  hctSetLastError(kHctErrRecordMemory);
  if (payload == nullptr || list == nullptr) return nullptr;
  HctListNode* node = hctListNodeOfPayload(payload, size);
  if (node == nullptr) {
    if (size <= kHctMaxNodeSize - sizeof(HctListNode)) hctReportFatal(2);
    return nullptr;
  }
  return registerAndLink(handle, map, node, list, mode, reference);
}

bool hctCheckHandleMap(const HctHandleMap* map, std::string* why, size_t* entryCount) {
  CheckState state{why, 0, -1};
  bool ok = map == nullptr || map->root == nullptr || checkPage(map->root, true, 0, nullptr, nullptr, state);
  if (entryCount != nullptr) *entryCount = state.entries;
  return ok;
}
