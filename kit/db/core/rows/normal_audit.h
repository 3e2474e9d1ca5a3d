// The check every reader applies to a normal it reads.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/ge/vector3d.h"

class QvAuditInfo;

// Checks a normal read from a file: a squared length off 1 by more than 1e-14 is normalised
// ("Normalized"), or, when too short for that, becomes (0, 0, 1) ("Set to (0 0 1)"); the
// repair is reported for entityId through info (counted found and fixed) or else warned to
// the host services of the entity's database. No report without an entity id.
QvGeVector3d qvAuditNormalVector(const QvGeVector3d& normal, QvAuditInfo* info, QvDbObjectId entityId);
