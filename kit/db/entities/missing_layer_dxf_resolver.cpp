/*
 * Gives an entity its layer by name after loading, making the layer if the table lacks it. The
 * factory stores the entity's id and the name; resolve later finds or adds the layer and assigns
 * it.
 */
#include "kit/db/entities/missing_layer_dxf_resolver.h"

#include "kit/db/core/database/database.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table.h"

namespace {

// The layer of name in database, made with the default plot style when the table does not hold
// it.
QvDbObjectId layerNamed(QvDbDatabase& database, const QvString& name) {
  // Looking first lets several entities naming the same absent layer share one record: the first
  // call adds it and the later ones find it.
  const QvDbObjectId found = qvTableRecordIdByName(database.layerTableId(), name);
  if (!found.isNull()) return found;
  const auto layers = QvSmartPtr<QvDbSymbolTable>::cast(database.layerTableId().safeOpenObject(kQvDbForWrite).get());
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  layer->setRecordName(name);
  layer->setPlotStyleNameId(qvPlotStyleDefaultId(database.plotStyleNameDictionaryId()));
  return layers->addRecord(layer.get());
}

}  // namespace

void MissingLayerDxfLoadResolver::resolve() {
  // The id may have gone stale since the resolver was made, so it is checked before any layer is
  // added.
  if (entityId_.isNull() || entityId_.isErased() || entityId_.database() == nullptr) return;
  const QvDbObjectId layerId = layerNamed(*entityId_.database(), layerName_);
  const auto entity = QvSmartPtr<QvDbEntity>::cast(entityId_.safeOpenObject(kQvDbForWrite).get());
  if (entity) entity->assignLayerId(layerId, true, true);
}

QvDbDxfLoadResolverPtr qvNewMissingLayerDxfLoadResolver(QvDbObjectId entityId, const QvString& layerName) {
  return QvRxObjectImpl<MissingLayerDxfLoadResolver, QvDbDxfLoadResolver>::createObject(entityId, layerName);
}
