// A fix-up that a record read from a DXF file leaves for after the whole file was read (names
// of records that may come later in the file). The DXF loader keeps each one it is handed and
// runs them once every object is in.
#pragma once

#include "kit/rx/rx_object.h"

class QvDxfLoadResolver : public QvRxObject {
 public:
  // Errors raised here propagate to the loader.
  virtual void resolve() = 0;
};

using QvDxfLoadResolverPtr = QvSmartPtr<QvDxfLoadResolver>;
