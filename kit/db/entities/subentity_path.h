// A path to a part of an entity: the ids from the outermost block reference down to the
// entity, and the part's type and index (the selection marker it is drawn under).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"

struct QvDbFullSubentPath {
  std::vector<QvDbObjectId> objectIds;
  std::int32_t subentityType = 0;
  std::int32_t subentityIndex = 0;
};
