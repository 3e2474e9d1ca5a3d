// The graphics the DWG writer writes for entities numbered from the class section: what the
// services record's graphicsToWrite answers once the module has started.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

class QvDbObject;

// A proxy keeps its stored graphics unless they are empty, the drawing came from a DXF file,
// or it was read from a version newer than the one written; the hatch and the lightweight
// polyline (of exactly their class) keep what they have; every other entity is recorded for
// version.
bool qvGraphicsToWrite(const QvDbObject& object, int version, QvArray<std::uint8_t>& out);
