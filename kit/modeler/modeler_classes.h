// What the database module needs of the modeler: the classes of modeler_classes.def.
#pragma once

#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/sub_d_mesh.h"
#include "kit/modeler/section.h"
#include "kit/modeler/section_settings.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/surface_kinds.h"
