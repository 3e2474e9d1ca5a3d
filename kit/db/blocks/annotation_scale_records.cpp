/*
 * Reads and writes the xrecords that name annotation scales, mapping a ScaleRecord to items
 * through row tables. Reading uses one table for every record name and takes just the 340 ids;
 * writing a layer's record uses a second table that adds the markers. The order of the ids carries
 * their meaning, so it must survive both ways.
 */
#include "kit/db/blocks/annotation_scale_records.h"

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"

namespace {

// A scale record's items: its scales (a layer's: its scale, then the layer its objects came
// from) between the two markers a layer's record has.
struct ScaleRecord {
  std::int16_t opening = 1;
  std::vector<QvDbObjectId> scales;
  std::int16_t closing = -1;
};

namespace scale_record {
QV_FIELD_ROWS_BEGIN(ScaleRecord)
{QV_ID_LIST_ROW(scales, 340)},
QV_FIELD_ROWS_END(kScaleRecordRows)
}  // namespace scale_record

namespace layer_record {
// The rows run in record order: for a layer this gives 70 1, both 340 ids, then 70 -1.
QV_FIELD_ROWS_BEGIN(ScaleRecord)
{QV_MEMBER(opening), .type = QvFieldType::kInt16, .dxf = 70},
{QV_ID_LIST_ROW(scales, 340)},
{QV_MEMBER(closing), .type = QvFieldType::kInt16, .dxf = 70},
QV_FIELD_ROWS_END(kLayerRecordRows)
}  // namespace layer_record

}  // namespace

std::vector<QvDbObjectId> qvScaleRecordIds(const QvDbObject& object, const QvProgramText& record) {
  if (object.extensionDictionary().isErased()) return {};
  // The false asks for an existing record only, so reading adds nothing to the object.
  const QvDbObjectPtr xrecord = const_cast<QvDbObject&>(object).xrecordInExtensionDictionary(QvString(record), false);
  ScaleRecord named;
  if (!xrecord || !qvReadXrecordByRows(xrecord.get(), scale_record::kScaleRecordRows, named, object.database()))
    return {};
  return named.scales;
}

QvDbObjectId qvLayerScaleId(const QvDbObject& layer) {
  const std::vector<QvDbObjectId> named = qvScaleRecordIds(layer, kQvLayerScaleRecord);
  return named.empty() ? QvDbObjectId() : named.front();
}

void qvWriteLayerScaleRecord(QvDbObject& layer, QvDbObjectId scale, QvDbObjectId sourceLayer) {
  ScaleRecord record;
  // The scale must come first, because qvLayerScaleId takes the front id.
  record.scales = {scale, sourceLayer};
  const QvResBufPtr items = qvXrecordItemsOfRows(layer_record::kLayerRecordRows, record, layer.database());
  const QvDbObjectPtr xrecord = layer.xrecordInExtensionDictionary(QvString(kQvLayerScaleRecord), true);
  qvAssignXrecordItems(xrecord.get(), items.get());
}
