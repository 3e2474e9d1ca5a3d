// The data of a graphics stream's lightweight polyline record.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

class QvDbPolyline;

// The polyline's own DWG fields as the record carries them (without the three zero bytes
// that follow them there).
QvArray<std::uint8_t> qvLwPolylineRecordData(const QvDbPolyline& polyline);
