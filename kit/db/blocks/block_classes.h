// What the database module needs of the blocks and layouts: the classes of block_classes.def, and
// the hooks the module hands the database.
#pragma once

#include "kit/db/blocks/ave_module.h"
#include "kit/db/blocks/block_cycle_audit.h"
#include "kit/db/blocks/block_dxf_loading.h"
#include "kit/db/blocks/block_dxf_writing.h"
#include "kit/db/blocks/block_markers.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_manager.h"
#include "kit/db/blocks/layout_manager_impl.h"
#include "kit/db/blocks/layout_manager_reactor.h"
#include "kit/db/blocks/layout_protocol.h"
#include "kit/db/blocks/minsert_block.h"
#include "kit/db/blocks/plot_settings.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/blocks/viewport_views.h"
#include "kit/db/blocks/vx_table_rebuild.h"
