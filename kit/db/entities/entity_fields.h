// The entity's common fields as rows (entity_fields.def), walked by its DXF filing, its audit
// and kitdump.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"

const QvFieldRows<QvDbEntityImpl>& qvEntityFields();

// The rows' DWG items of the filer's version, as qvEntityFields().writeDwg and readDwg file
// them, walked in an order made at compile time (the file filer's path).
void qvWriteEntityDwgRows(QvDbEntityImpl& impl, QvDbDwgFiler* filer);
void qvReadEntityDwgRows(QvFieldContext<QvDbEntityImpl>& context, QvDbDwgFiler* filer);

// Reads the group of code when an entity row takes it: a subclass's filing takes the entity's
// groups among its own (a row filing's `others`).
template <class Impl>
bool qvReadEntityGroup(QvFieldContext<Impl>& context, QvDbDxfFiler* filer, int code) {
  QvFieldContext<QvDbEntityImpl> common{context.impl, context.record, context.r12};
  return qvEntityFields().readDxf(common, filer, code);
}
