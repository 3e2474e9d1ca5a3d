// The deferred layer of an entity read from DXF naming a layer the layer table does not hold:
// the DXF loader runs it once the whole file is read.
#pragma once

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class MissingLayerDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  MissingLayerDxfLoadResolver(QvDbObjectId entityId, const QvString& layerName)
      : entityId_(entityId), layerName_(layerName) {}
  // Nothing for a null or erased entity id. Otherwise the layer of the name is looked up in the
  // layer table of the entity's database, made and added to the table when the file never
  // defined it, and given to the entity (opened for write; a failure throws), passed on to
  // what it owns.
  void resolve() override;

 private:
  QvDbObjectId entityId_;
  QvString layerName_;
};

// A new resolver holding its one reference.
QvDbDxfLoadResolverPtr qvNewMissingLayerDxfLoadResolver(QvDbObjectId entityId, const QvString& layerName);
