#include "frontend/pdf/ring_classify.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Up to this many rings, a ring's start is tested against every other ring as it is: the
// boxes that spare most tests for more rings cost more than the tests they spare.
constexpr size_t kRingsWithoutBoxes = 4;

}  // namespace

bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring) {
  const size_t n = ring.size();
  if (n < 3) return false;
  bool inside = false;
  // Edge k runs from point k - 1 (the last point for k = 0) to point k; only an edge with one
  // end below the row of p and the other not can cross it.
  const auto cross = [&](size_t k) {
    if (CrossesRightOf(p, ring[k == 0 ? n - 1 : k - 1], ring[k])) inside = !inside;
  };
  size_t k = 0;
#if defined(__SSE2__)
  // Four points a step: which of them lie below the row (y > p.y), and so which of their
  // edges have their ends on two sides of it.
  const __m128i row = _mm_set1_epi32(p.y);
  unsigned belowBefore = ring[n - 1].y > p.y ? 1u : 0u;
  for (; k + 4 <= n; k += 4) {
    const __m128 pair0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&ring[k])));
    const __m128 pair1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&ring[k + 2])));
    const __m128i ys = _mm_castps_si128(_mm_shuffle_ps(pair0, pair1, _MM_SHUFFLE(3, 1, 3, 1)));
    const auto below = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(ys, row))));
    for (unsigned sides = below ^ ((below << 1 | belowBefore) & 0xFu); sides != 0; sides &= sides - 1)
      cross(k + static_cast<size_t>(std::countr_zero(sides)));
    belowBefore = below >> 3;
  }
#endif
  for (; k < n; ++k) cross(k);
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

std::vector<int32_t> RingDepths(std::span<const DevicePoint> points, std::span<const int32_t> counts) {
  std::vector<int32_t> depths;
  RingDepths(points, counts, depths);
  return depths;
}

void RingDepths(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                std::vector<int32_t>& depths) {
  depths.clear();
  size_t total = 0;
  for (const int32_t count : counts) {
    if (count < 0 || static_cast<size_t>(count) > points.size() - total) return;
    total += static_cast<size_t>(count);
  }
  const size_t n = counts.size();
  depths.assign(n, 0);
  if (n < 2) return;  // no other ring to lie in
  if (n <= kRingsWithoutBoxes) {
    size_t first = 0;
    for (size_t i = 0; i < n; first += static_cast<size_t>(counts[i]), ++i) {
      if (counts[i] == 0) continue;
      size_t other = 0;
      for (size_t j = 0; j < n; other += static_cast<size_t>(counts[j]), ++j) {
        if (j != i && PointInRing(points[first], points.subspan(other, static_cast<size_t>(counts[j]))))
          ++depths[i];
      }
    }
    return;
  }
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
      if (PointInRing(start, rings[j].points)) ++depths[i];
    }
  }
}
