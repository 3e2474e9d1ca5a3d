/*
 * Turns 2D direction vectors into angles and tests whether a direction stays clear of the x axis.
 */
#include "toolkit/core/angles.h"

#include <cmath>
#include <numbers>

double hctVectorAngle(double x, double y) {
  if (x > 0) return std::atan(y / x);
  if (x < 0) return std::atan(y / x) + (y > 0 ? std::numbers::pi : -std::numbers::pi);
  return y >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}

int16_t hctIsSteepDirection(const double a[3], const double b[3]) {
  if (a == nullptr || b == nullptr) return 0;
  constexpr double kLow = 0.2617993877991494;   // 15 degrees
  constexpr double kHigh = 2.8797932657906435;  // 165 degrees
  // Taking the magnitude lets one range serve both signs: (-1, 0) gives -pi, so pi, which is above
  // kHigh. Coinciding points give pi/2 and count as steep.
  double magnitude = std::fabs(hctVectorAngle(b[0] - a[0], b[1] - a[1]));
  return magnitude > kLow && magnitude < kHigh ? 1 : 0;
}
