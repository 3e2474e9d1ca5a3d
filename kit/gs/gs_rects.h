// Device areas: a rectangle of whole pixels and one of device doubles, both as x minimum,
// y minimum, x maximum, y maximum in the order a caller gives them (corners inclusive).
#pragma once

#include <cstdint>

struct QvGsPixelRect {
  std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool operator==(const QvGsPixelRect&) const = default;
};

struct QvGsDeviceRect {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool operator==(const QvGsDeviceRect&) const = default;
};

// The empty rectangle: minima at the int32 maximum, maxima at the minimum.
QvGsPixelRect qvGsEmptyRect();
bool qvGsIsEmpty(const QvGsPixelRect& rect);
// Minimum and maximum swapped on each axis where they are reversed.
QvGsPixelRect qvGsOrdered(const QvGsPixelRect& rect);
// The larger minima and the smaller maxima; the empty rectangle when nothing is shared.
QvGsPixelRect qvGsIntersection(const QvGsPixelRect& a, const QvGsPixelRect& b);
// Inclusive on all four sides; both rectangles ordered.
bool qvGsContains(const QvGsPixelRect& outer, const QvGsPixelRect& inner);
// The four values rounded by the device rule (code 308 when one leaves the int32 range).
QvGsPixelRect qvGsPixelsOf(const QvGsDeviceRect& rect);
QvGsDeviceRect qvGsDoublesOf(const QvGsPixelRect& rect);
