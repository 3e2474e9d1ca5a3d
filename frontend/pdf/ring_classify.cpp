#include "frontend/pdf/ring_classify.h"

#include <algorithm>
#include <array>

namespace {

struct Box {
  int32_t left, top, right, bottom;  // right and bottom inclusive
  bool contains(DevicePoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
};

Box BoundsOf(std::span<const DevicePoint> ring) {
  Box box{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
  for (const DevicePoint& p : ring) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

// True when the edge a-b crosses the horizontal line through p strictly to the right of p.
// Rows are half-open (lower y included, upper excluded); products need 128 bits for 32-bit
// coordinates.
bool CrossesRightOf(DevicePoint p, DevicePoint a, DevicePoint b) {
  if ((a.y <= p.y) == (b.y <= p.y)) return false;
  if (b.y < a.y) std::swap(a, b);
  // x of the crossing > p.x  <=>  (a.x - p.x)(b.y - a.y) + (p.y - a.y)(b.x - a.x) > 0
  const __int128 lhs = static_cast<__int128>(static_cast<int64_t>(a.x) - p.x) *
                           (static_cast<int64_t>(b.y) - a.y) +
                       static_cast<__int128>(static_cast<int64_t>(p.y) - a.y) *
                           (static_cast<int64_t>(b.x) - a.x);
  return lhs > 0;
}

}  // namespace

bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring) {
  if (ring.size() < 3) return false;
  bool inside = false;
  DevicePoint previous = ring.back();
  for (const DevicePoint& current : ring) {
    if (CrossesRightOf(p, previous, current)) inside = !inside;
    previous = current;
  }
  return inside;
}

std::vector<size_t> RingOffsets(std::span<const DevicePoint> points,
                                std::span<const int32_t> counts) {
  std::vector<size_t> offsets;
  offsets.reserve(counts.size() + 1);
  size_t total = 0;
  for (int32_t count : counts) {
    if (count < 0 || static_cast<size_t>(count) > points.size() - total) return {};
    offsets.push_back(total);
    total += static_cast<size_t>(count);
  }
  offsets.push_back(total);
  return offsets;
}

std::vector<bool> ClassifyHoleRings(std::span<const DevicePoint> points,
                                    std::span<const int32_t> counts) {
  std::vector<bool> holes;
  ClassifyHoleRings(points, counts, holes);
  return holes;
}

void ClassifyHoleRings(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                       std::vector<bool>& holes) {
  holes.clear();
  size_t total = 0;
  for (const int32_t count : counts) {
    if (count < 0 || static_cast<size_t>(count) > points.size() - total) return;
    total += static_cast<size_t>(count);
  }
  const size_t n = counts.size();
  holes.assign(n, false);
  if (n < 2) return;  // no other ring to lie in
  // The rings and their boxes, on the stack for the few rings of a glyph.
  struct Ring {
    std::span<const DevicePoint> points;
    Box box;
  };
  constexpr size_t kRingsOnStack = 16;
  std::array<Ring, kRingsOnStack> few;
  std::vector<Ring> many(n > kRingsOnStack ? n : 0);
  const std::span<Ring> rings = n > kRingsOnStack ? std::span<Ring>(many) : std::span<Ring>(few).first(n);
  size_t first = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto count = static_cast<size_t>(counts[i]);
    rings[i].points = points.subspan(first, count);
    if (count > 0) rings[i].box = BoundsOf(rings[i].points);
    first += count;
  }
  for (size_t i = 0; i < n; ++i) {
    if (rings[i].points.empty()) continue;
    const DevicePoint start = rings[i].points[0];
    for (size_t j = 0; j < n; ++j) {
      if (j == i || rings[j].points.size() < 3 || !rings[j].box.contains(start)) continue;
      if (PointInRing(start, rings[j].points)) {
        holes[i] = true;
        break;
      }
    }
  }
}
