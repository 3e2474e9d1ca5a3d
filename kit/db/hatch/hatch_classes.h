// What the database module needs of the hatches: the classes of hatch_classes.def.
#pragma once

#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_pattern_manager.h"
#include "kit/db/hatch/mpolygon.h"
