/*
 * Does the arithmetic on device rectangles with inclusive corners and converts them between whole
 * pixels and doubles. Equal corners make a rectangle of one pixel, so it is empty only when a
 * maximum lies below its minimum.
 */
#include "kit/gs/gs_rects.h"

#include <algorithm>
#include <limits>

#include "kit/rx/device_coordinates.h"

QvGsPixelRect qvGsEmptyRect() {
  constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
  return {high, high, low, low};
}

bool qvGsIsEmpty(const QvGsPixelRect& rect) { return rect.xMax < rect.xMin || rect.yMax < rect.yMin; }

// The empty rectangle would come out as the full int32 range, so test for emptiness before
// ordering.
QvGsPixelRect qvGsOrdered(const QvGsPixelRect& rect) {
  return {std::min(rect.xMin, rect.xMax), std::min(rect.yMin, rect.yMax),
          std::max(rect.xMin, rect.xMax), std::max(rect.yMin, rect.yMax)};
}

QvGsPixelRect qvGsIntersection(const QvGsPixelRect& a, const QvGsPixelRect& b) {
  const QvGsPixelRect shared{std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin),
                             std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
  // Every empty overlap becomes the same value, so results compare equal: x 0 to 4 with x 6 to 9
  // gives 6 to 4.
  return qvGsIsEmpty(shared) ? qvGsEmptyRect() : shared;
}

bool qvGsContains(const QvGsPixelRect& outer, const QvGsPixelRect& inner) {
  return outer.xMin <= inner.xMin && outer.yMin <= inner.yMin && outer.xMax >= inner.xMax &&
         outer.yMax >= inner.yMax;
}

QvGsPixelRect qvGsPixelsOf(const QvGsDeviceRect& rect) {
  const QvDeviceRect pixels = qvDeviceRect({rect.xMin, rect.yMin, rect.xMax, rect.yMax});
  return {pixels.minX, pixels.minY, pixels.maxX, pixels.maxY};
}

QvGsDeviceRect qvGsDoublesOf(const QvGsPixelRect& rect) {
  return {double(rect.xMin), double(rect.yMin), double(rect.xMax), double(rect.yMax)};
}
