/*
 * Rounds real device coordinates to 32-bit integers, singly or as rectangles and clip regions,
 * with qvDeviceUnit doing each conversion. A value that cannot be converted raises, so no partly
 * converted result is returned.
 */
#include "kit/rx/device_coordinates.h"

#include <cmath>
#include <limits>

#include "kit/rx/grow_or_raise.h"
#include "kit/rx/raise.h"

std::int32_t qvDeviceUnit(double value) {
  // The range is tested before truncation: 2147483646.5 gives 2147483647, 2147483647.0 fails.
  const double shifted = value >= 0 ? value + 0.5 : value - 0.5;
  // NaN compares false with both limits, so it needs its own test before the cast.
  if (std::isnan(value) || shifted > 2147483647.0 || shifted < -2147483648.0)
    qvRaise(eQvArithmeticOverflow);
  return std::int32_t(std::trunc(shifted));
}

QvDeviceRect qvDeviceRect(const double (&rect)[4]) {
  return {qvDeviceUnit(rect[0]), qvDeviceUnit(rect[1]), qvDeviceUnit(rect[2]),
          qvDeviceUnit(rect[3])};
}

QvDeviceClipRegion qvDeviceClipRegion(int contourCount, const int* counts, const double* points) {
  if (contourCount < 0 || (contourCount > 0 && counts == nullptr)) qvRaise(eQvInvalidInput);
  std::uint64_t total = 0;
  for (int i = 0; i < contourCount; ++i) {
    if (counts[i] < 0) qvRaise(eQvInvalidInput);
    total += std::uint64_t(counts[i]);
  }
  if (total > 0 && points == nullptr) qvRaise(eQvInvalidInput);
  // Each point takes two values, so halving the limit keeps their number within a signed 32-bit
  // count. The 64-bit sum cannot wrap before this test.
  if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max() / 2)) qvRaise(eQvOutOfMemory);
  QvDeviceClipRegion region;
  qvGrowOrRaise([&] {
    region.counts.assign(counts, counts + contourCount);
    region.points.resize(std::size_t(total * 2));
  });
  for (std::size_t i = 0; i < region.points.size(); ++i) region.points[i] = qvDeviceUnit(points[i]);
  return region;
}

std::vector<double> qvRealClipPoints(const QvDeviceClipRegion& region) {
  std::vector<double> points;
  qvGrowOrRaise([&] { points.assign(region.points.begin(), region.points.end()); });
  return points;
}
