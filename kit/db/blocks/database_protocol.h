// The database's extension for the graphics side (how a host learns what to draw from a
// drawing), attached to the database class while the database module runs.
#pragma once

#include "kit/db/core/object/object.h"

class QvDbDatabase;

// The object that shows the current view: with model the active viewport record ("*Active"),
// else the current layout's overall viewport (null when its sheet has none). The opens' codes
// pass on.
QvDbObjectPtr qvOpenActiveViewport(bool model, QvDbDatabase& database);

void qvAttachDatabaseProtocol();
void qvDetachDatabaseProtocol();
