// Even-odd classification of integer polygon rings, used to tell holes from outer rings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frontend/pdf/device_point.h"

// True when p lies inside the ring under the even-odd rule, with the raster convention of
// filled polygon regions: points on left and top edges are inside, on right and bottom edges
// outside (y grows downwards). A ring of fewer than 3 points contains nothing.
bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring);

// Splits points into rings by counts and marks ring i a hole when its first point lies inside
// any other ring. Every ring is classified, however many there are. Empty rings are never
// holes and contain nothing. Returns an empty vector when the counts are negative or need more
// points than given.
std::vector<bool> ClassifyHoleRings(std::span<const DevicePoint> points,
                                    std::span<const int32_t> counts);
// The same into holes (its room kept for the next call).
void ClassifyHoleRings(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                       std::vector<bool>& holes);

// Offsets of each ring's first point in points, or an empty vector when the counts are
// negative or need more points than given (counts.size() + 1 entries: the last is the total).
std::vector<size_t> RingOffsets(std::span<const DevicePoint> points,
                                std::span<const int32_t> counts);
