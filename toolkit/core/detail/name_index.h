// The case-blind name index of one table list: each name (ASCII letters folded) leads to
// the first node of the list holding it, as a walk from the head would find it. The
// index is a cache: it is built on the first lookup, kept in step by the table store as
// records are added, renamed and removed, and dropped when memory for it runs short (a
// lookup then walks the list), so it never makes an operation fail.
#pragma once

#include <cstddef>
#include <cstdint>

struct HctList;
struct HctListNode;

// One slot of the index: the hash of the name and its first node (null: empty slot).
struct HctNameSlot {
  uint32_t hash;
  HctListNode* node;
};

// The index; zero-filled it is "not built".
struct HctNameIndex {
  HctNameSlot* slots;
  uint32_t capacity;  // a power of two, 0 while not built
  uint32_t used;
};

// Where a record keeps its name within a node's payload: offset and field bytes.
struct HctNameField {
  size_t offset;
  size_t size;
};

// The first node of list whose name field equals name without regard to ASCII case
// (hctFieldNameEquals); null when none. Builds the index when it is not built.
HctListNode* hctNameIndexFind(HctNameIndex* index, HctList* list, HctNameField field, const char* name);

// Records that node has just been linked into the index's list (its name as stored).
void hctNameIndexAdded(HctNameIndex* index, HctNameField field, HctListNode* node);

// Records that node is about to be unlinked or to change its name: the next node of the
// same name takes its place.
void hctNameIndexRemoving(HctNameIndex* index, HctNameField field, HctListNode* node);

// Frees the index; it is "not built" again.
void hctNameIndexFree(HctNameIndex* index);
