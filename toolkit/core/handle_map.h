// The drawing's handle map: a B-tree of order 11 from handles to the list nodes of the
// records registered under them, so that lookups by handle do not walk lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/handle.h"
#include "toolkit/core/list.h"

// Entries per page: every page but the root holds kHctMapMinEntries to kHctMapMaxEntries;
// the root holds 1 to kHctMapMaxEntries, or the map is empty (no root).
inline constexpr int kHctMapMinEntries = 11;
inline constexpr int kHctMapMaxEntries = 22;

// One entry: a handle and the node registered under it.
struct HctMapEntry {
  HctHandle handle;
  HctListNode* node;
};

// A page: entries in ascending handle order; child i holds the handles between entry i-1
// and entry i. A page whose first child link is null is a leaf.
struct HctMapPage {
  uint16_t count;
  HctMapEntry entries[kHctMapMaxEntries];
  HctMapPage* children[kHctMapMaxEntries + 1];
};

// The map of one drawing; a zero-filled map is empty. The map refers to nodes, it does
// not own them.
struct HctHandleMap {
  HctMapPage* root;
  HctHandle errorHandle;  // the last handle whose registration was refused as a duplicate
  // The leaf the last registration went into, when it split nothing (null when not known),
  // and the entry above that leaf's handles in the pages over it (none when lastLeafBounded
  // is false): a handle above the leaf's first entry and below that bound belongs in the
  // leaf, where it goes without a walk from the root. Forgotten whenever pages split, merge
  // or are freed.
  HctMapPage* lastLeaf;
  HctHandle lastLeafBound;
  bool lastLeafBounded;
};

// Empties the map (no root), freeing any pages it held. The map must be zero-filled or
// valid.
void hctResetHandleMap(HctHandleMap* map);

// Frees every page below and including page; when page is the map's root the map becomes
// empty. Null arguments allowed.
void hctFreeHandleMap(HctHandleMap* map, HctMapPage* page);

// Registers node under handle. 1 registered (the context's largest handle is raised to
// handle when larger); 2 already registered (error 292, the handle kept as the error
// handle, map unchanged); 0 on memory shortage for a page (error 214, fatal 2, map
// unchanged) or for no map.
int hctRegisterHandle(HctHandleMap* map, const HctHandle& handle, HctListNode* node);

// Removes the registration of handle. 1 removed; 4 not registered (or no map). (5, a
// memory shortage, cannot occur: the removal needs no scratch pages.)
int hctUnregisterHandle(HctHandleMap* map, const HctHandle& handle);

// The node registered under handle, or null.
HctListNode* hctLocateHandle(const HctHandleMap* map, const HctHandle& handle);

// The handle of the map's last refused duplicate registration (error 292 or 172).
const HctHandle& hctErrorHandle(const HctHandleMap* map);

// As hctListAppendRecord, but refuses the null handle first (error 231, nothing allocated)
// and registers the new node under handle. Null on failure, the node freed: 172 when the
// handle is already registered (the first registration stays; the handle kept as the
// error handle), 173 when registration fails otherwise, 223 when the node cannot be made
// or linked (the registration is then undone).
HctListNode* hctAddRecordWithHandle(const HctHandle& handle, HctHandleMap* map, const void* record,
                                    size_t size, HctList* list, int mode, HctListNode* reference);
// As hctAddRecordWithHandle, given only the size payload bytes that follow the link fields:
// they are copied once, straight into the new node.
HctListNode* hctAddPayloadWithHandle(const HctHandle& handle, HctHandleMap* map, const void* payload,
                                     size_t size, HctList* list, int mode, HctListNode* reference);

// Handle allocation for a drawing: *out receives *nextHandle, which then grows by one as an
// 8-byte big-endian number (hctHandleIncrement). 1; 0 when the increment wrapped to the
// null handle (*out is still given) or for null arguments. The drawing's hctNewHandle
// calls it with its next-handle field.
int hctTakeNextHandle(HctHandle* nextHandle, HctHandle* out);

// Test support: checks the page invariants (entry counts, ascending order within and
// across pages, every leaf at one depth). True when they hold; otherwise false with the
// first fault described in *why (when not null). *entryCount (when not null) receives the
// number of entries.
bool hctCheckHandleMap(const HctHandleMap* map, std::string* why, size_t* entryCount);
