// The explode that replaces an entity a file version cannot hold by what it draws. It lives with
// the block references, above the entities: the database module puts it in place, and
// without it nothing is replaced.
#pragma once

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_left_out.h"
#include "kit/db/entities/entity.h"

// Explodes entity (resident, open for write) for a file of version; with replace the pieces
// take the entity's place (null answered), else the replacement is the answer.
using QvEntityVersionExplode = QvDbEntityPtr (*)(QvDbEntity& entity, int version, bool replace);
QvEntityVersionExplode& qvEntityVersionExplode();

// The save step of an entity of a kind R12 files have no record for: for a save of version up
// to lastVersion (an R12 file or older, and for some kinds the versions before R13 named
// after none), the resident entity object is exploded into R12 pieces that take its place;
// whether it was.
bool qvExplodedForR12Save(QvDbObject* object, int version, int lastVersion = kQvDwgVersionR12);

// Tells the host of object's drawing that an R12 file leaves it out (its class and handle).
void qvTellLeftOutOfR12(const QvDbObject& object);
// Tells it with message 842: its file's version has no record of its class.
void qvTellLeftOutOfVersion(const QvDbObject& object);

// The substitute of an entity of a kind R12 files have no record for, for a save of version:
// for R12 and older what it explodes into there (the entity itself left in place), else null.
QvDbEntityPtr qvR12SaveSubstitute(const QvDbEntity& entity, int version);
