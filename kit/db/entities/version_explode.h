// The explode that replaces an entity a file version cannot hold by what it draws. It lives with
// the block references, above the entities: the database module puts it in place, and
// without it nothing is replaced.
#pragma once

#include "kit/db/entities/entity.h"

// Explodes entity (resident, open for write) for a file of version; with replace the pieces
// take the entity's place (null answered), else the replacement is the answer.
using QvEntityVersionExplode = QvDbEntityPtr (*)(QvDbEntity& entity, int version, bool replace);
QvEntityVersionExplode& qvEntityVersionExplode();
