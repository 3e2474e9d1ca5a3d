// What the database module needs of the annotation scales: the classes of
// annotation_classes.def.
#pragma once

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_collection.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/annotation/hatch_context_data.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/annotation/mleader_context_data.h"
#include "kit/db/annotation/object_context_extensions.h"
#include "kit/db/annotation/scale.h"
