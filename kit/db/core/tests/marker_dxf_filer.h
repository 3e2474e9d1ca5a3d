// The recording DXF filer that also finds subclass markers.
#pragma once

#include "kit/db/core/tests/recording_dxf_filer.h"

class MarkerDxfFilerBase : public RecordingDxfFilerBase {
 public:
  bool atSubclassMarker(const QvString& name) override {
    if (itemsLeft() == 0) return false;
    if (nextGroupCode() == 100 && readStringValue() == name) return true;
    pushBackItem();
    return false;
  }
};
using MarkerDxfFiler = QvStaticRxObject<MarkerDxfFilerBase>;
