// The recording DXF filer that also finds subclass markers: it takes a 100 group of the name
// asked for and leaves any other item in place.
#pragma once

#include "kit/db/core/tests/recording_dxf_filer.h"

class DictDxfFilerBase : public RecordingDxfFilerBase {
 public:
  bool atSubclassMarker(const QvString& name) override {
    if (itemsLeft() == 0) return false;
    if (nextGroupCode() == 100 && readStringValue() == name) return true;
    pushBackItem();
    return false;
  }
};
using DictDxfFiler = QvStaticRxObject<DictDxfFilerBase>;
