// The recording DXF filer answering subclass markers the way a DXF reader does: a group 100
// naming the marker is consumed and answers true; anything else is left in place.
#pragma once

#include "kit/db/core/tests/recording_dxf_filer.h"

class TstyleDxfFilerBase : public RecordingDxfFilerBase {
 public:
  bool atSubclassMarker(const QvString& name) override {
    if (atObjectEnd()) return false;
    if (nextGroupCode() == 100) {
      QvString text;
      readString(text);
      if (text == name) return true;
    }
    pushBackItem();
    return false;
  }
};

using TstyleDxfFiler = QvStaticRxObject<TstyleDxfFilerBase>;

// The tests register record classes under their C++ names; files carry the manifest's name,
// which the readers look for. Renames the recorded subclass marker.
inline void tstyleUseFileMarker(TstyleDxfFilerBase& filer, const char16_t* fileName) {
  for (RecordedItem& item : filer.items)
    if (item.code == 100 && item.text.compare(u"AcDbSymbolTableRecord") != 0) item.text = fileName;
}
