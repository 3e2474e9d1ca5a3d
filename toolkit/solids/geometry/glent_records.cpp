/*
 * Recycles geometric records through one free list per kind. A new entity pairs a fresh node with
 * a record popped from its kind's list, or allocated when the list is empty; releasing the node
 * pushes the record back. The lists sit in one static map that nothing here locks, so calls from
 * several threads must not overlap.
 */
#include "toolkit/solids/geometry/glent_records.h"

#include <algorithm>
#include <map>

namespace {

std::map<GlentKind, GlentRecord*>& pools() {
  // Process-wide: free lists of records the curve library reuses between solids.
  static std::map<GlentKind, GlentRecord*> heads;
  return heads;
}

GlentRecord* takeRecord(GlentKind kind) {
  // The reference is to the map's own slot, created null for a kind not seen before, so assigning
  // head pops the list itself.
  GlentRecord*& head = pools()[kind];
  if (head == nullptr) return new GlentRecord;
  GlentRecord* record = head;
  // The successor must be read before the reset below, which clears nextFree along with the free
  // mark and the old fields.
  head = record->nextFree;
  *record = GlentRecord{};
  return record;
}

}  // namespace

size_t glentFieldCount(GlentKind kind) {
  switch (kind) {
    case GlentKind::line:
    case GlentKind::plane: return 6;
    case GlentKind::circle:
    case GlentKind::parabola:
    case GlentKind::cylinder: return 13;
    case GlentKind::ellipse:
    case GlentKind::hyperbola: return 14;
    case GlentKind::sphere: return 4;
    case GlentKind::cone: return 15;
    case GlentKind::heapRecord: break;
  }
  return 0;
}

GlentEntityNode* newGlentEntity(GlentKind kind, const double* fields) {
  const size_t count = glentFieldCount(kind);
  if (count == 0) return nullptr;
  auto* node = new GlentEntityNode;
  GlentRecord* record = takeRecord(kind);
  // Fields past count stay zero, and a null source leaves the whole record zero; a sphere fills 4
  // of the 15.
  if (fields != nullptr) std::copy(fields, fields + count, record->fields.begin());
  record->node = node;
  node->kind = kind;
  node->record = record;
  return node;
}

void releaseGlentNode(GlentEntityNode*& node) {
  if (node == nullptr) return;
  GlentRecord* record = node->record;
  if (record != nullptr && node->kind == GlentKind::heapRecord) {
    delete record;
  } else if (record != nullptr && glentFieldCount(node->kind) != 0 && !record->free) {
    // The node's kind picks the list, so it must still be the kind the record was taken for.
    GlentRecord*& head = pools()[node->kind];
    record->free = true;
    record->node = nullptr;
    record->nextFree = head;
    head = record;
  }
  delete node;
  node = nullptr;
}

void releaseGlentEntity(GlentEntityList& handle) { releaseGlentNode(handle.first); }

void releaseGlentPools() {
  for (auto& [kind, head] : pools()) {
    while (head != nullptr) {
      GlentRecord* next = head->nextFree;
      delete head;
      head = next;
    }
  }
}

size_t glentPoolSize(GlentKind kind) {
  size_t n = 0;
  for (const GlentRecord* r = pools()[kind]; r != nullptr; r = r->nextFree) ++n;
  return n;
}

float** newFloatRows(int rows, int columns) {
  rows = std::max(rows, 0);
  auto** table = new float*[static_cast<size_t>(rows) + 1];
  // A negative column count makes zero-length rows, whose pointers are still not null, so the walk
  // in freeFloatRows does not stop early.
  for (int i = 0; i < rows; ++i) table[i] = new float[static_cast<size_t>(std::max(columns, 0))];
  table[rows] = nullptr;
  return table;
}

void freeFloatRows(float**& table) {
  if (table == nullptr) return;
  for (float** row = table; *row != nullptr; ++row) delete[] *row;
  delete[] table;
  table = nullptr;
}
