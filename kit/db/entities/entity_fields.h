// The entity's common fields as rows (entity_fields.def), walked by its DXF filing, its audit
// and kitdump.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"

const QvFieldRows<QvDbEntityImpl>& qvEntityFields();
