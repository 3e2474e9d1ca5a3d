// The deferred linetype of a layer read from DXF while the drawing's linetype table could not
// be opened: the DXF loader runs it once the whole file is read.
#pragma once

#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

class LinetypeDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  LinetypeDxfLoadResolver(QvDbObjectId layerId, const QvString& linetypeName)
      : layerId_(layerId), linetypeName_(linetypeName) {}
  // Nothing for a null or erased layer id. Otherwise the layer is opened for write (a failure
  // throws), must be a layer record (63 otherwise), and takes the linetype of the name in the
  // linetype table of its database (the null id when the name is not found; the table must
  // open).
  void resolve() override;

 private:
  QvDbObjectId layerId_;
  QvString linetypeName_;
};

// A new resolver holding its one reference.
QvDbDxfLoadResolverPtr qvNewLinetypeDxfLoadResolver(QvDbObjectId layerId,
                                                    const QvString& linetypeName);
