// An object overrule that counts the close steps of the objects of its class, passing each on.
#pragma once

#include "kit/db/core/object/object_overrule.h"
#include "kit/rx/rx_object.h"

class CountingOverrule : public QvStaticRxObject<QvDbObjectOverrule> {
 public:
  void onClose(QvDbObject& object) override {
    ++closes;
    QvDbObjectOverrule::onClose(object);
  }
  int closes = 0;
};
