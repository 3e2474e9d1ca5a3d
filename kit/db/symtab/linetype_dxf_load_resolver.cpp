/*
 * Gives a layer its linetype by name at a later moment, through a resolver object that keeps the
 * layer id and the name until then.
 */
#include "kit/db/symtab/linetype_dxf_load_resolver.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/standard_record_ids.h"

void LinetypeDxfLoadResolver::resolve() {
  if (layerId_.isNull() || layerId_.isErased()) return;
  // Opened for write because setLinetypeObjectId requires write access.
  QvDbLayerTableRecordPtr layer(layerId_.safeOpenObject(kQvDbForWrite));
  layer->setLinetypeObjectId(qvLinetypeIdByName(layerId_.database(), linetypeName_));
}

QvDbDxfLoadResolverPtr qvNewLinetypeDxfLoadResolver(QvDbObjectId layerId,
                                                    const QvString& linetypeName) {
  return QvRxObjectImpl<LinetypeDxfLoadResolver, QvDbDxfLoadResolver>::createObject(
      layerId, linetypeName);
}
