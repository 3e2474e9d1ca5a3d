// QvGiMetafile: what the metafile primitive of the drawing interfaces carries, geometry kept
// to be played again; the descriptor "QvGiMetafile" lives in the run time's core-class table.
#pragma once

#include "kit/rx/rx_object.h"

class QvGiMetafile : public QvRxObject {
 public:
  // Null while the kit is stopped.
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};
