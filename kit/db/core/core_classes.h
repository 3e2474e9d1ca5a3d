// What the database module needs of the database core: the classes of core_classes.def, and the
// hooks the module hands the database.
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_block_loading.h"
#include "kit/db/core/filers/dxf_block_writing.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/graph_node.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/database/file_dependencies.h"
