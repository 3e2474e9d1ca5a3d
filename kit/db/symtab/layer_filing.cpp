// The DWG, DXF and R12 DXF forms of a layer record: the record base's part, then the layer's
// rows (layer_fields.def) under the class's registered name.
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/layer_fields.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/record_rows.h"

namespace {

// The record base writes the marker; a record without it reads no more (0).
const QvRowFiling<QvDbLayerTableRecordImpl> kLayerFiling{.rows = qvLayerFields(),
                                                         .writesMarker = false,
                                                         .markerOf = qvRecordClassMarker,
                                                         .checksAccess = true};

}  // namespace

QV_ROW_FILING(QvDbLayerTableRecord, QvDbSymbolTableRecord, layerImpl, kLayerFiling)
QV_ROW_FILING_R12(QvDbLayerTableRecord, QvDbSymbolTableRecord, layerImpl, kLayerFiling)
