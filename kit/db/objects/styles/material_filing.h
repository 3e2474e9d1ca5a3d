// The material's own record: its DWG items in order and its DXF groups, with the values copies
// carry that files keep elsewhere (v tilings, every channel's procedural texture, the advanced
// values), and the item codes of the records older files keep them in. The material's filing
// overrides are made here.
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/objects/styles/material.h"

void qvWriteMaterialDwg(QvDbMaterialImpl& impl, QvDbDwgFiler* filer);
void qvReadMaterialDwg(QvDbMaterialImpl& impl, QvDbDwgFiler* filer);

// The rows of the record whose groups the round-trip records take as their item codes.
const QvFieldRow<QvDbMaterialImpl>& qvMaterialRow(const char* member);
// The advanced values (the changed flag first), as copies file them.
const QvFieldRows<QvDbMaterialImpl>& qvMaterialAdvancedRows();
// The source row of a channel.
const QvFieldRow<QvDbMaterialImpl>& qvMaterialSourceRow(int channel);
