// The entity's common fields as rows (entity_fields.def), walked by its DXF filing, its audit
// and kitdump.
#pragma once

#include "kit/db/core/filers/field_rows.h"
#include "kit/db/entities/entity.h"

const QvFieldRows<QvDbEntityImpl>& qvEntityFields();

class QvDbDxfFiler;

// Passes over the group whose code nextGroupCode has just answered (its value unread), and
// over nothing after it.
void qvSkipDxfGroup(QvDbDxfFiler* filer);
