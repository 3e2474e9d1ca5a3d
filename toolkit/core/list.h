// Doubly linked record lists with one cursor: the storage of every table, object list,
// block entity list, class list and blob chunk list of a drawing.
#pragma once

#include <cstddef>
#include <cstdint>

struct HctList;

// Link fields at the start of every list node; the payload record follows them in the
// same allocation. Records stored with hctListAppendRecord begin with these fields.
struct HctListNode {
  HctListNode* next;      // following node, or null
  HctListNode* previous;  // preceding node, or null
  HctList* owner;         // the list the node belongs to
  uint32_t size;          // whole node size in bytes, link fields included
};

// A list: all fields zero in a new list.
struct HctList {
  int32_t count;         // number of nodes
  HctListNode* first;    // first node, or null
  HctListNode* cursor;   // current node, or null (past the end)
  HctListNode* last;     // last node, or null
};

// Largest node, link fields included (node sizes are 16-bit).
inline constexpr size_t kHctMaxNodeSize = 65535;

// Payload bytes of a node (the bytes after its link fields).
inline uint8_t* hctNodePayload(HctListNode* node) { return reinterpret_cast<uint8_t*>(node + 1); }
inline const uint8_t* hctNodePayload(const HctListNode* node) {
  return reinterpret_cast<const uint8_t*>(node + 1);
}
// Number of payload bytes of a node.
inline size_t hctNodePayloadSize(const HctListNode* node) { return node->size - sizeof(HctListNode); }

// New empty list; null on memory shortage (error 218, fatal 2).
HctList* hctListNew();
// Frees every node and the list (null allowed).
void hctListFree(HctList* list);
// Frees every node; the list stays, empty (null allowed).
void hctListClear(HctList* list);
// Node count; 0 for no list.
int32_t hctListCount(const HctList* list);
// First / last node; null for no list.
HctListNode* hctListHead(const HctList* list);
HctListNode* hctListTail(const HctList* list);
// Node under the cursor; null for no list.
HctListNode* hctListCursor(const HctList* list);
// Puts the cursor on node (null allowed: past the end). 0; -1 when there is no list or
// the node belongs to another list (the cursor then stays).
int hctListSetCursor(HctList* list, HctListNode* node);
// Cursor to the first node; result of hctListSetCursor.
int hctListRewind(HctList* list);
// Links one node after the last (cursor set only when the list was empty). 1; 0 for no
// node or a node that is still linked in a list; -1 for no list.
int hctListAppend(HctList* list, HctListNode* node);
// Links a chain (nodes joined by next links, ending at null) after `after`, or at the front
// when after is null. Number of nodes linked; 0 for an empty chain; -1 for no list; -2
// when after belongs to another list, or a chain node is still linked in a list or met
// twice (a looping chain); nothing changes then. Unlinked nodes (from hctListUnlink or
// freshly made) belong to no list.
int hctListInsertChain(HctList* list, HctListNode* after, HctListNode* chain);
// hctListInsertChain at the front / after the last node.
int hctListInsertFront(HctList* list, HctListNode* chain);
int hctListInsertAtEnd(HctList* list, HctListNode* chain);
// Inserts the chain before the cursor node; -1 when the cursor is null or no list.
int hctListInsertBeforeCursor(HctList* list, HctListNode* chain);
// Inserts the chain before node (node null: at the end); -1 for no list; -2 when node
// belongs to another list.
int hctListInsertBefore(HctList* list, HctListNode* node, HctListNode* chain);
// Removes the run first..last (both in the list, last not before first); returns first
// with the run's outer links cleared, as a chain; null when refused.
HctListNode* hctListUnlink(HctList* list, HctListNode* first, HctListNode* last);
// hctListUnlink of one node / of the last node.
HctListNode* hctListUnlinkNode(HctList* list, HctListNode* node);
HctListNode* hctListUnlinkTail(HctList* list);
// A new unlinked node holding a copy of length payload bytes; null on memory shortage or
// when the node would exceed kHctMaxNodeSize (no error code set).
HctListNode* hctListNodeOfPayload(const void* bytes, size_t length);
// Allocates a node with length payload bytes, copies them in, appends it. The node, or
// null (error 222, fatal 2 on memory shortage; also null when the node would exceed
// kHctMaxNodeSize or there is no list).
HctListNode* hctListAppendCopy(const void* bytes, size_t length, HctList* list);
// Allocates a node of size bytes and copies the whole record into it (its first bytes are
// the link fields, passed zeroed), then links it: mode -1 at the front, -2 at the end, -3
// before reference, any other mode not at all. The node, or null (error 223 on memory
// shortage or a size below the link fields or above kHctMaxNodeSize; a link refusal frees
// the node).
HctListNode* hctListAppendRecord(const void* record, size_t size, HctList* list, int mode,
                                 HctListNode* reference);
// Links an unlinked node by mode as hctListAppendRecord does: -1 at the front, -2 at the
// end, -3 before reference, any other mode not at all (true). False when refused.
bool hctListLinkByMode(HctList* list, HctListNode* node, int mode, HctListNode* reference);
// Frees one node that is not linked into any list (null allowed).
void hctListFreeNode(HctListNode* node);
// Copies length payload bytes of the cursor node into destination (at most the node's
// payload; the rest of destination is zeroed) and moves the cursor on. 1 when a record was
// copied, 0 when the cursor was null or there is no list.
int hctListReadNext(HctList* list, void* destination, size_t length);
