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

// For an edge a-b across the row of p: +1 when it crosses the row strictly to the right of
// p, 0 through p, -1 to the left. Products need 128 bits for 32-bit coordinates.
int32_t SideOfCrossing(DevicePoint p, DevicePoint a, DevicePoint b) {
  if (b.y < a.y) std::swap(a, b);
  // x of the crossing - p.x has the sign of (a.x - p.x)(b.y - a.y) + (p.y - a.y)(b.x - a.x)
  const __int128 lhs = static_cast<__int128>(static_cast<int64_t>(a.x) - p.x) *
                           (static_cast<int64_t>(b.y) - a.y) +
                       static_cast<__int128>(static_cast<int64_t>(p.y) - a.y) *
                           (static_cast<int64_t>(b.x) - a.x);
  return lhs > 0 ? 1 : lhs < 0 ? -1 : 0;
}

// True when the edge a-b has one end below the row of p and the other not (rows are
// half-open: lower y included, upper excluded).
bool AcrossRow(DevicePoint p, DevicePoint a, DevicePoint b) { return (a.y <= p.y) != (b.y <= p.y); }

#if defined(__SSE2__)
// The y of the four points from first on.
__m128i YsOf(const DevicePoint* first) {
  const __m128 pair0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  const __m128 pair1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2)));
  return _mm_castps_si128(_mm_shuffle_ps(pair0, pair1, _MM_SHUFFLE(3, 1, 3, 1)));
}
#endif

// Up to this many rings, a ring's start is tested against every other ring as it is: the
// boxes that spare most tests for more rings cost more than the tests they spare.
constexpr size_t kRingsWithoutBoxes = 4;

// Calls onEdge(a, b) for each edge a-b of the ring (edge k runs from point k - 1, the last
// point for k = 0, to point k) with one end below the row of p and the other not: only those
// can cross it. The ring has 3 points or more.
template <typename OnEdge>
void ForEachEdgeAcrossRow(DevicePoint p, std::span<const DevicePoint> ring, OnEdge onEdge) {
  const size_t n = ring.size();
  const auto edge = [&](size_t k) {
    const DevicePoint a = ring[k == 0 ? n - 1 : k - 1], b = ring[k];
    if (AcrossRow(p, a, b)) onEdge(a, b);
  };
  size_t k = 0;
#if defined(__SSE2__)
  // Four points a step: which of them lie below the row (y > p.y), and so which of their
  // edges have their ends on two sides of it.
  const __m128i row = _mm_set1_epi32(p.y);
  unsigned belowBefore = ring[n - 1].y > p.y ? 1u : 0u;
  for (; k + 4 <= n; k += 4) {
    const auto below = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(YsOf(&ring[k]), row))));
    for (unsigned edges = below ^ ((below << 1 | belowBefore) & 0xFu); edges != 0; edges &= edges - 1)
      edge(k + static_cast<size_t>(std::countr_zero(edges)));
    belowBefore = below >> 3;
  }
#endif
  for (; k < n; ++k) edge(k);
}

// Calls onEdge(a, b) for each edge a-b of the ring (numbered as above) that meets the rows
// from top to bottom: with an end on one of them, or its ends on two sides of them. The ring
// has 3 points or more.
template <typename OnEdge>
void ForEachEdgeMeetingRows(int32_t top, int32_t bottom, std::span<const DevicePoint> ring, OnEdge onEdge) {
  const size_t n = ring.size();
  const auto edge = [&](size_t k) {
    const DevicePoint a = ring[k == 0 ? n - 1 : k - 1], b = ring[k];
    if (!((a.y < top && b.y < top) || (a.y > bottom && b.y > bottom))) onEdge(a, b);
  };
  size_t k = 0;
#if defined(__SSE2__)
  // Four points a step: which of them lie above the rows (y < top) and which below them
  // (y > bottom); an edge misses the rows when both its ends lie on one side.
  const __m128i topRow = _mm_set1_epi32(top), bottomRow = _mm_set1_epi32(bottom);
  unsigned aboveBefore = ring[n - 1].y < top ? 1u : 0u;
  unsigned belowBefore = ring[n - 1].y > bottom ? 1u : 0u;
  for (; k + 4 <= n; k += 4) {
    const __m128i ys = YsOf(&ring[k]);
    const auto above = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(ys, topRow))));
    const auto below = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(ys, bottomRow))));
    const unsigned missing = (above & (above << 1 | aboveBefore)) | (below & (below << 1 | belowBefore));
    for (unsigned edges = ~missing & 0xFu; edges != 0; edges &= edges - 1)
      edge(k + static_cast<size_t>(std::countr_zero(edges)));
    aboveBefore = above >> 3;
    belowBefore = below >> 3;
  }
#endif
  for (; k < n; ++k) edge(k);
}

}  // namespace

bool PointInRing(DevicePoint p, std::span<const DevicePoint> ring) {
  if (ring.size() < 3) return false;
  bool inside = false;
  ForEachEdgeAcrossRow(p, ring, [&](DevicePoint a, DevicePoint b) {
    if (SideOfCrossing(p, a, b) > 0) inside = !inside;
  });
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

namespace {

// What a ring makes of a point: whether the point lies on one of its edges, and how many
// times the ring winds about it: each edge crossing the row of the point to its right (as
// PointInRing counts them) adds 1 when it runs towards greater y, else takes 1 away (odd just
// when PointInRing).
struct PointAgainstRing {
  int32_t winding = 0;
  bool onEdge = false;
};

// Adds what the edge a-b makes of p to against.
void AddEdge(DevicePoint p, DevicePoint a, DevicePoint b, PointAgainstRing& against) {
  if (AcrossRow(p, a, b)) {
    const int32_t side = SideOfCrossing(p, a, b);
    if (side > 0) against.winding += b.y > a.y ? 1 : -1;
    if (side == 0) against.onEdge = true;
  } else if (a.y == p.y || b.y == p.y) {
    // An edge ending on the row from above, or along it.
    const bool atEnd = (a.x == p.x && a.y == p.y) || (b.x == p.x && b.y == p.y);
    const bool along = a.y == p.y && b.y == p.y && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
    if (atEnd || along) against.onEdge = true;
  }
}

// The sign of the cross product of a-b and b-c: +1 when the path turns towards greater y
// (as a ring of positive shoelace area turns), -1 the other way, 0 on a line.
int32_t TurnAt(DevicePoint a, DevicePoint b, DevicePoint c) {
  const __int128 cross = static_cast<__int128>(static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(c.y) - b.y) -
                         static_cast<__int128>(static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(c.x) - b.x);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// +1 when the ring winds towards greater y about the points inside it, -1 the other way, 0
// for a ring of no area: the turn at its first point of least y, which a simple ring makes the
// way it winds unless it lies inside a straight row of points, between the nearest points
// before and after it that differ from it; by the sign of its shoelace area when that turn is
// none (a row, a spike).
int32_t TurnOf(std::span<const DevicePoint> ring) {
  const size_t n = ring.size();
  size_t least = 0;
  int32_t leastY = ring[0].y;
  for (size_t k = 1; k < n; ++k) {
    if (ring[k].y < leastY) {
      least = k;
      leastY = ring[k].y;
    }
  }
  const DevicePoint v = ring[least];
  size_t before = (least + n - 1) % n, after = (least + 1) % n;
  while (before != least && ring[before].x == v.x && ring[before].y == v.y) before = (before + n - 1) % n;
  while (after != least && ring[after].x == v.x && ring[after].y == v.y) after = (after + 1) % n;
  if (before == least) return 0;  // all its points are one
  if (const int32_t turn = TurnAt(ring[before], v, ring[after]); turn != 0) return turn;
  __int128 twiceArea = 0;
  for (size_t k = 0; k < n; ++k) {
    const DevicePoint a = ring[k == 0 ? n - 1 : k - 1], b = ring[k];
    twiceArea += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  return twiceArea > 0 ? 1 : twiceArea < 0 ? -1 : 0;
}

// At most this many of a ring's points are tried for one off another ring's edges.
constexpr size_t kStartsTried = 16;

// What other makes of each of the points, into against: one walk over other's edges that
// meet the rows of the points. Other has 3 points or more.
void AgainstRing(std::span<const DevicePoint> points, std::span<const DevicePoint> other,
                 std::span<PointAgainstRing> against) {
  int32_t top = points[0].y, bottom = points[0].y;
  for (const DevicePoint p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  ForEachEdgeMeetingRows(top, bottom, other, [&](DevicePoint a, DevicePoint b) {
    const int32_t low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    for (size_t i = 0; i < points.size(); ++i) {
      if (points[i].y >= low && points[i].y <= high) AddEdge(points[i], a, b, against[i]);
    }
  });
}

// How many times other winds about ring, told at the ring's first point off other's edges (a
// ring a clip cut can start on the clip line, which the piece of a ring around it runs along,
// where the point would be outside); at its first point when none of the first kStartsTried
// is off them (a point the same as the one before it is passed over). The first point is told
// alone, as it most often is off the edges; the others in one more walk when it is not.
int32_t WindingAboutRing(std::span<const DevicePoint> ring, std::span<const DevicePoint> other) {
  if (other.size() < 3) return 0;
  PointAgainstRing first;
  ForEachEdgeMeetingRows(ring[0].y, ring[0].y, other,
                         [&](DevicePoint a, DevicePoint b) { AddEdge(ring[0], a, b, first); });
  if (!first.onEdge) return first.winding;
  std::array<DevicePoint, kStartsTried> starts;
  size_t count = 0;
  for (size_t k = 1; k < std::min(ring.size(), kStartsTried); ++k) {
    if (ring[k].x != ring[k - 1].x || ring[k].y != ring[k - 1].y) starts[count++] = ring[k];
  }
  if (count == 0) return first.winding;
  std::array<PointAgainstRing, kStartsTried> against{};
  AgainstRing(std::span(starts).first(count), other, against);
  for (size_t i = 0; i < count; ++i) {
    if (!against[i].onEdge) return against[i].winding;
  }
  return first.winding;
}

// What the other rings make of a ring's start: how many contain it, how often they wind about
// it.
struct StartCover {
  int32_t depth = 0;
  int32_t winding = 0;
};

// Adds what other makes of ring under rule to cover (the winding only under NonZero).
void Cover(std::span<const DevicePoint> ring, std::span<const DevicePoint> other, FillRule rule, StartCover& cover) {
  const int32_t winding = WindingAboutRing(ring, other);
  cover.depth += winding % 2 != 0 ? 1 : 0;
  if (rule == FillRule::NonZero) cover.winding += winding;
}

// The paint level of ring under rule, from what the other rings make of its start. A
// ring no other ring holds or winds about is never a hole: its turn is not needed.
int32_t LevelOf(std::span<const DevicePoint> ring, const StartCover& cover, FillRule rule) {
  const bool covered = cover.depth != 0 || cover.winding != 0;
  const int32_t turn = rule == FillRule::NonZero && covered ? TurnOf(ring) : 0;
  const bool hole = turn != 0 ? cover.winding + turn == 0 : cover.depth % 2 != 0;
  return 2 * cover.depth + (hole ? 1 : 0);
}

}  // namespace

std::vector<int32_t> RingLevels(std::span<const DevicePoint> points, std::span<const int32_t> counts,
                                FillRule rule) {
  std::vector<int32_t> levels;
  RingLevels(points, counts, rule, levels);
  return levels;
}

void RingLevels(std::span<const DevicePoint> points, std::span<const int32_t> counts, FillRule rule,
                std::vector<int32_t>& levels) {
  levels.clear();
  size_t total = 0;
  for (const int32_t count : counts) {
    if (count < 0 || static_cast<size_t>(count) > points.size() - total) return;
    total += static_cast<size_t>(count);
  }
  const size_t n = counts.size();
  levels.assign(n, 0);
  if (n < 2) return;  // no other ring to lie in
  if (n <= kRingsWithoutBoxes) {
    size_t first = 0;
    for (size_t i = 0; i < n; first += static_cast<size_t>(counts[i]), ++i) {
      if (counts[i] == 0) continue;
      const std::span<const DevicePoint> ring = points.subspan(first, static_cast<size_t>(counts[i]));
      StartCover cover;
      size_t other = 0;
      for (size_t j = 0; j < n; other += static_cast<size_t>(counts[j]), ++j) {
        if (j != i) Cover(ring, points.subspan(other, static_cast<size_t>(counts[j])), rule, cover);
      }
      levels[i] = LevelOf(ring, cover, rule);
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
    // A ring whose first point lies beyond another's box starts off its edges, outside it.
    const DevicePoint first = rings[i].points[0];
    StartCover cover;
    for (size_t j = 0; j < n; ++j) {
      if (j != i && rings[j].points.size() >= 3 && rings[j].box.contains(first)) Cover(rings[i].points, rings[j].points, rule, cover);
    }
    levels[i] = LevelOf(rings[i].points, cover, rule);
  }
}
