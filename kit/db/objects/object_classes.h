// What the database module needs of the objects: the classes of object_classes.def, and the hooks
// the module hands the database.
#pragma once

#include "kit/db/objects/block_change_iterator.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/objects/filter.h"
#include "kit/db/objects/group.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/index.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/objects/named_color.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/raster_image_def_reactor.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/db/objects/section_manager.h"
#include "kit/db/objects/sortents_table.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/objects/summary_info.h"
#include "kit/db/objects/vba_project.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
