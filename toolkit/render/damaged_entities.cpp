#include "toolkit/render/detail/damaged_entities.h"

#include <atomic>

namespace {

std::atomic<int32_t> gDamagedEntities{0};

}  // namespace

void hctNoteDamagedEntity() { ++gDamagedEntities; }

int32_t hctDamagedEntityCount() { return gDamagedEntities.load(); }
