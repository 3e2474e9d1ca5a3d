// What the database module needs of the table data: the classes of table_classes.def.
#pragma once

#include "kit/db/tables/cell_style_map.h"
#include "kit/db/tables/data_cell.h"
#include "kit/db/tables/data_link.h"
#include "kit/db/tables/data_table.h"
#include "kit/db/tables/linked_data.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_content.h"
#include "kit/db/tables/table_geometry.h"
