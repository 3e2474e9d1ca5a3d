// The old-style geometric records of the older intersection routines: typed records taken
// from per-kind free-list pools while a solid is drawn, and released back to them once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Kinds of old-style records.
enum class GlentKind : int32_t {
  heapRecord = 6,  // freed to the heap, never pooled
  line = 100,
  circle = 101,
  ellipse = 102,
  parabola = 103,
  hyperbola = 104,
  plane = 500,
  cylinder = 501,
  sphere = 502,
  cone = 503,
};

struct GlentEntityNode;

// One record: its fields (doubles after the old layout's 8-byte header; the widest kind,
// the cone, has 15) and its pool bookkeeping.
struct GlentRecord {
  GlentEntityNode* node = nullptr;  // the node holding it while in use
  GlentRecord* nextFree = nullptr;  // the next record of its free list while free
  bool free = false;                // on its free list (a record is never put there twice)
  std::array<double, 15> fields{};
};

// Number of fields of a kind's record (0 for a kind without a pool).
size_t glentFieldCount(GlentKind kind);

struct GlentEntityNode {
  GlentKind kind = GlentKind::heapRecord;
  GlentEntityNode* link = nullptr;
  GlentRecord* record = nullptr;
};

// The handle of an old-style entity: a list link and its first node.
struct GlentEntityList {
  GlentEntityList* link = nullptr;
  GlentEntityNode* first = nullptr;
};

// A new node of a pooled kind holding a record taken from the kind's pool (or the heap when
// the pool is empty) with the source fields copied in; null for a kind without a pool.
GlentEntityNode* newGlentEntity(GlentKind kind, const double* fields);
// Returns the node's record to its pool (a heap record to the heap; a record already free
// stays where it is), frees the node and nulls the caller's pointer. Null does nothing.
void releaseGlentNode(GlentEntityNode*& node);
// Releases the handle's first node when there is one.
void releaseGlentEntity(GlentEntityList& handle);
// Frees every pooled record to the heap and empties the pools.
void releaseGlentPools();
// Records on a kind's free list (for checks).
size_t glentPoolSize(GlentKind kind);

// A table of rows x columns floats (uninitialised), rows pointers followed by a null one.
float** newFloatRows(int rows, int columns);
// Frees the rows up to the null entry and the table, and nulls the caller's pointer.
void freeFloatRows(float**& table);
