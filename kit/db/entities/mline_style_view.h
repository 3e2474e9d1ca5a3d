// What a multiline reads of its style. The multiline style (kit/db/objects) answers it, so the
// multiline needs no more of that class than this.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/rx/wide_string.h"

class QvDbMlineStyleView {
 public:
  virtual ~QvDbMlineStyleView() = default;
  virtual QvString styleName() const = 0;
  virtual int styleElementCount() const = 0;
};

// The view of object (open for read); 63 when object is no multiline style.
const QvDbMlineStyleView& qvMlineStyleView(const QvDbObject* object);
