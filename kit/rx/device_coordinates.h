// Real device coordinates turned into the integer device units of devices and views: the
// default real-valued forms of the graphics-system interfaces convert with these and call
// their integer forms.
#pragma once

#include <cstdint>
#include <vector>

// Halves round away from zero; code 308 when the value moved by the half leaves the 32-bit
// range (tested before truncation, so 2147483647.0 and -2147483648.0 fail).
std::int32_t qvDeviceUnit(double value);

struct QvDeviceRect {
  std::int32_t minX, minY, maxX, maxY;
};

// The four values converted (code 308 when one cannot be; nothing is converted then).
QvDeviceRect qvDeviceRect(const double (&rect)[4]);

// A clip region in integer points: contour point counts and all points (x, y pairs) in order.
struct QvDeviceClipRegion {
  std::vector<int> counts;
  std::vector<std::int32_t> points;  // 2 values per point
};

// Converts a clip region of contourCount contours (counts[i] points each, points as pairs of
// doubles). Code 5 for a negative count or a null array with points, 9 when the point array
// cannot be had, 308 for a coordinate out of range.
QvDeviceClipRegion qvDeviceClipRegion(int contourCount, const int* counts, const double* points);
// The points widened back into doubles (x, y pairs).
std::vector<double> qvRealClipPoints(const QvDeviceClipRegion& region);
