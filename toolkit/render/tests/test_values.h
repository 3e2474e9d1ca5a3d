// Values several renderer tests feed in, and the device point they collect.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kU = 1e20;  // the "unset" mark of extents and view limits

// The bits of v, for comparing doubles exactly (signed zeros and NaNs included).
inline uint64_t bitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

struct DevicePoint {
  double x, y;
};
