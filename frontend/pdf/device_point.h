// A point in the renderer's integer device coordinates.
#pragma once

#include <cstdint>

// Device coordinates as the renderer passes them (truncated toward zero).
struct DevicePoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};
