// The nesting of integer polygon rings, used to tell holes from the rings filled around and
// inside them, and the order they are painted in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frontend/pdf/device_point.h"

// True when p lies inside the ring under the even-odd rule, with the raster convention of
// filled polygon regions: points on left and top edges are inside, on right and bottom edges
// outside (y grows downwards). A ring of fewer than 3 points contains nothing.
bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring);

// The rule a set of rings is filled by: even-odd, as drawn areas are filled, or non-zero
// winding, as TrueType glyphs are (a ring that overlaps another wound the same way, as an
// ogonek overlaps its letter, is filled, not a hole).
enum class FillRule { EvenOdd, NonZero };

// Splits points into rings by counts and gives each ring its paint level: 2 x its depth (the
// number of other rings it lies in, each told at the ring's first point off that ring's edges,
// its first point when the first 16 lie on them), plus 1 when it is a hole. Fills paint the
// levels in turn from 0, the holes (odd levels) in the background: an outer ring is level 0,
// a hole in it 3, an island in that hole 4, the island's hole 7. Under EvenOdd a ring is a hole
// when its depth is odd; under NonZero when the rings wind zero times about the area just
// inside it, by those points (the other rings' winding there and its own turn, by the sign of
// its area; a ring of no area is judged as under EvenOdd). Every ring is judged, however many
// there are. Empty rings have level 0 and contain nothing. Returns an empty vector when
// the counts are negative or need more points than given.
std::vector<int32_t> RingLevels(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                                FillRule rule);
// The same into levels (its room kept for the next call).
void RingLevels(std::span<const DevicePoint> points, std::span<const int32_t> counts, FillRule rule,
                std::vector<int32_t>& levels);

// True when a ring of the paint level is a hole.
inline bool IsHoleLevel(int32_t level) { return level % 2 != 0; }

// Offsets of each ring's first point in points, or an empty vector when the counts are
// negative or need more points than given (counts.size() + 1 entries: the last is the total).
std::vector<size_t> RingOffsets(std::span<const DevicePoint> points,
                                std::span<const int32_t> counts);
