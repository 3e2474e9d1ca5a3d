// The recording DXF filer answering subclass markers, and the file names of the markers.
#pragma once

#include "kit/db/core/tests/marker_dxf_filer.h"

using TstyleDxfFilerBase = MarkerDxfFilerBase;
using TstyleDxfFiler = QvStaticRxObject<TstyleDxfFilerBase>;

// The tests register record classes under their C++ names; files carry the manifest's name,
// which the readers look for. Renames the recorded subclass marker.
inline void tstyleUseFileMarker(TstyleDxfFilerBase& filer, const char16_t* fileName) {
  for (RecordedItem& item : filer.items)
    if (item.code == 100 && item.text.compare(u"AcDbSymbolTableRecord") != 0) item.text = fileName;
}
