// Leaving out the invisible entities of a file version that cannot hide them.
#pragma once

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object.h"

// When object is an invisible entity owned by a block (an entity of model space, paper space
// or a block definition; not a vertex or an attribute), tells its drawing's host that the save
// leaves it out, in the words of message (a kit message of two texts: the entity's DXF record
// name and its handle), and erases it (open for write); whether it was.
bool qvLeaveOutInvisibleEntity(QvDbObject& object, QvResultCode message);
