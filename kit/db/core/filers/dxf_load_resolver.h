// A fix-up that a DXF record reader hands to its loader when the record names something that
// may not have been read yet (a linetype, a block, a text style): the loader keeps it and runs
// it once the whole file is read (QvDbFilerController::addResolver).
#pragma once

#include "kit/rx/rx_object.h"

class QvDbDxfLoadResolver : public QvRxObject {
 public:
  // Looks the names up in the finished database and stores what it finds.
  virtual void resolve() = 0;
};

using QvDbDxfLoadResolverPtr = QvSmartPtr<QvDbDxfLoadResolver>;
