// Even-odd nesting of integer polygon rings, used to tell holes from the rings filled around
// and inside them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frontend/pdf/device_point.h"

// True when p lies inside the ring under the even-odd rule, with the raster convention of
// filled polygon regions: points on left and top edges are inside, on right and bottom edges
// outside (y grows downwards). A ring of fewer than 3 points contains nothing.
bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring);

// Splits points into rings by counts and gives each ring its depth: the number of other rings
// its first point lies in. Rings of even depth (0 for an outer ring, 2 for an island in its
// hole) are filled, rings of odd depth are holes. Every ring is judged, however many there
// are. Empty rings have depth 0 and contain nothing. Returns an empty vector when the counts
// are negative or need more points than given.
std::vector<int32_t> RingDepths(std::span<const DevicePoint> points, std::span<const int32_t> counts);
// The same into depths (its room kept for the next call).
void RingDepths(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                std::vector<int32_t>& depths);

// True when a ring of depth is a hole.
inline bool IsHoleDepth(int32_t depth) { return depth % 2 != 0; }

// Offsets of each ring's first point in points, or an empty vector when the counts are
// negative or need more points than given (counts.size() + 1 entries: the last is the total).
std::vector<size_t> RingOffsets(std::span<const DevicePoint> points,
                                std::span<const int32_t> counts);
