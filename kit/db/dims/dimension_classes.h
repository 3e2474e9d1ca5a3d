// What the database module needs of the dimensions: the classes of dimension_classes.def, and the
// hooks the module hands the database.
#pragma once

#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/arrowhead_blocks.h"
#include "kit/db/dims/break_data.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/dimension_recompute.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
