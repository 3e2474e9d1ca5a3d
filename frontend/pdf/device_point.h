// A point in the renderer's integer device coordinates: the renderer's own point type, so
// that its point arrays reach the PDF procedures without a copy.
#pragma once

#include "toolkit/render/device_procs.h"

// Device coordinates as the renderer passes them (truncated toward zero).
using DevicePoint = HctDevicePoint;

inline bool operator==(const HctDevicePoint& a, const HctDevicePoint& b) {
  return a.x == b.x && a.y == b.y;
}
