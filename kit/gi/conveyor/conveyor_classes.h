// What the database module needs of the conveyor: the classes of conveyor_classes.def.
#pragma once

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/embranchment.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/model_to_view.h"
#include "kit/gi/conveyor/ortho_clipper.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/projectors.h"
#include "kit/gi/conveyor/spatial_filter.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/polyline.h"
