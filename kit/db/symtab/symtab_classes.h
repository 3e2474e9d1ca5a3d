// What the database module needs of the symbol tables and dictionaries: the classes of
// symtab_classes.def, and the hooks the module hands the database.
#pragma once

#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/named_lookups.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_lookups.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/db/symtab/viewport_switch.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/db/symtab/xref_graph_node.h"
