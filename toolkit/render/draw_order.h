// A block's draw order ("ACAD_SORTENTS"): pairs of entity handle and sort handle.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

// One draw-order pair.
struct HctSortEntry {
  HctHandle entity;
  HctHandle sortKey;
};

// One block's draw order: entries sorted by entity handle.
struct HctSortTable {
  HctSortEntry* entries;
  int32_t count;      // entries retained
  int32_t readCount;  // entries read
};
