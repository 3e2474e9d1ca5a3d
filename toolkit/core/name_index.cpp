#include "toolkit/core/detail/name_index.h"

#include <cstring>
#include <string_view>

#include "toolkit/core/list.h"
#include "toolkit/core/names.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/zeroed_alloc.h"

namespace {

constexpr uint32_t kSmallestCapacity = 16;
constexpr uint32_t kLargestCapacity = 1u << 28;

// The name a node's record holds: its field up to the first NUL.
std::string_view nameOf(const HctListNode* node, HctNameField field) {
  const char* name = reinterpret_cast<const char*>(hctNodePayload(node)) + field.offset;
  return std::string_view(name, strnlen(name, field.size));
}

// FNV-1a over the bytes with ASCII letters folded, so names equal without regard to case
// hash alike.
uint32_t hashName(std::string_view name) {
  uint32_t hash = kHctNameHashStart;
  for (char c : name) hash = hctNameHashStep(hash, hctLowerAscii(c));
  return hash;
}

// The slot holding name (its node non-null), or the empty slot where it would go. Names
// compare as hctFieldNameEquals compares them.
HctNameSlot* probe(const HctNameIndex* index, HctNameField field, uint32_t hash, std::string_view name) {
  const uint32_t mask = index->capacity - 1;
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    HctNameSlot* slot = &index->slots[i];
    if (slot->node == nullptr || (slot->hash == hash && hctNameEqualsNoCase(nameOf(slot->node, field), name)))
      return slot;
  }
}

// Places a node of a name not yet in the index (the index has room).
void place(HctNameIndex* index, uint32_t hash, HctListNode* node) {
  const uint32_t mask = index->capacity - 1;
  uint32_t i = hash & mask;
  while (index->slots[i].node != nullptr) i = (i + 1) & mask;
  index->slots[i] = HctNameSlot{hash, node};
  ++index->used;
}

// Moves the entries into a table of the capacity; false (index unchanged) on memory
// shortage.
bool resize(HctNameIndex* index, uint32_t capacity) {
  auto* slots = static_cast<HctNameSlot*>(hctSysZeroAlloc(sizeof(HctNameSlot) * capacity));
  if (slots == nullptr) return false;
  HctNameIndex grown{slots, capacity, 0};
  for (uint32_t i = 0; i < index->capacity; ++i)
    if (index->slots[i].node != nullptr) place(&grown, index->slots[i].hash, index->slots[i].node);
  hctSysFree(index->slots);
  *index = grown;
  return true;
}

// Room for one more entry at a load of at most three quarters; the index is dropped when
// it cannot grow.
bool makeRoom(HctNameIndex* index) {
  if ((index->used + 1) * 4 <= index->capacity * 3) return true;
  if (index->capacity < kLargestCapacity && resize(index, index->capacity * 2)) return true;
  hctNameIndexFree(index);
  return false;
}

// True when later follows node in its list.
bool follows(const HctListNode* node, const HctListNode* later) {
  for (const HctListNode* at = node->next; at != nullptr; at = at->next)
    if (at == later) return true;
  return false;
}

// Enters a node; the node already entered for its name stays when it comes first. Nodes
// entered in list order (inListOrder) always come after the one entered, so the list is not
// walked for them: a build stays linear however often a name repeats.
void enter(HctNameIndex* index, HctNameField field, HctListNode* node, bool inListOrder) {
  const std::string_view name = nameOf(node, field);
  const uint32_t hash = hashName(name);
  HctNameSlot* slot = probe(index, field, hash, name);
  if (slot->node == nullptr) place(index, hash, node);
  else if (!inListOrder && follows(node, slot->node)) slot->node = node;
}

// Builds the index from the list; false (not built) on memory shortage.
bool build(HctNameIndex* index, HctList* list, HctNameField field) {
  uint32_t capacity = kSmallestCapacity;
  while (capacity < kLargestCapacity && capacity / 2 < static_cast<uint32_t>(hctListCount(list))) capacity *= 2;
  if (!resize(index, capacity)) return false;
  for (HctListNode* node = hctListHead(list); node != nullptr; node = node->next) {
    if (!makeRoom(index)) return false;
    enter(index, field, node, true);
  }
  return true;
}

// Empties a slot, moving later entries of its probe run back (no tombstones).
void vacate(HctNameIndex* index, HctNameSlot* slot) {
  const uint32_t mask = index->capacity - 1;
  uint32_t hole = static_cast<uint32_t>(slot - index->slots);
  for (uint32_t i = (hole + 1) & mask; index->slots[i].node != nullptr; i = (i + 1) & mask) {
    const uint32_t home = index->slots[i].hash & mask;
    // An entry whose home lies within (hole, i] must stay; any other moves into the hole.
    const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    index->slots[hole] = index->slots[i];
    hole = i;
  }
  index->slots[hole] = HctNameSlot{0, nullptr};
  --index->used;
}

}  // namespace

HctListNode* hctNameIndexFind(HctNameIndex* index, HctList* list, HctNameField field, const char* name) {
  // A drawing without this table finds nothing and builds no index it would have to free.
  if (index == nullptr || list == nullptr || name == nullptr) return nullptr;
  const std::string_view wanted(name);
  if (index->capacity == 0 && !build(index, list, field)) {
    hctNameIndexFree(index);
    for (HctListNode* node = hctListHead(list); node != nullptr; node = node->next)
      if (hctNameEqualsNoCase(nameOf(node, field), wanted)) return node;
    return nullptr;
  }
  return probe(index, field, hashName(wanted), wanted)->node;
}

void hctNameIndexAdded(HctNameIndex* index, HctNameField field, HctListNode* node) {
  if (index == nullptr || index->capacity == 0 || node == nullptr || !makeRoom(index)) return;
  enter(index, field, node, false);
}

void hctNameIndexRemoving(HctNameIndex* index, HctNameField field, HctListNode* node) {
  if (index == nullptr || index->capacity == 0 || node == nullptr) return;
  const std::string_view name = nameOf(node, field);
  HctNameSlot* slot = probe(index, field, hashName(name), name);
  if (slot->node != node) return;
  for (HctListNode* at = node->next; at != nullptr; at = at->next) {
    if (hctNameEqualsNoCase(nameOf(at, field), name)) {
      slot->node = at;
      return;
    }
  }
  vacate(index, slot);
}

void hctNameIndexFree(HctNameIndex* index) {
  if (index == nullptr) return;
  hctSysFree(index->slots);
  *index = HctNameIndex{};
}
