// What the database module needs of the graphics side of a drawing: the classes of
// gs_db_classes.def, and the database's extension for the graphics side.
#pragma once

#include "kit/gs/db/database_protocol.h"
#include "kit/gs/db/layout_helper.h"
