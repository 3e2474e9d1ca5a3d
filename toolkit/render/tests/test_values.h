// Values several renderer tests feed in, and the device point they collect.
#pragma once

#include <limits>
#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kU = 1e20;  // the "unset" mark of extents and view limits

struct DevicePoint {
  double x, y;
};
