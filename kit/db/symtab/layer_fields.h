// The layer record's fields as rows (layer_fields.def), walked by its filing, its audit and
// kitdump.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/layer_table_record.h"

const QvFieldRows<QvDbLayerTableRecordImpl>& qvLayerFields();
