// What measuring text asks of a glyph: its advance and the convex hull of its outline.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/render/pairs_box.h"
#include "toolkit/session/drawing_host.h"

namespace {

struct HullPoint {
  double x;
  double y;
  friend bool operator==(const HullPoint&, const HullPoint&) = default;
};

// Writes the finite points of the rings of three points or more to out; returns their count.
std::size_t RingPoints(std::span<const double> points, std::span<const int32_t> ringCounts, HullPoint* out) {
  const std::size_t pairs = points.size() / 2;
  HullPoint* end = out;
  std::size_t first = 0;
  for (const int32_t count : ringCounts) {
    if (count < 0 || static_cast<std::size_t>(count) > pairs - first) break;
    const double* xy = points.data() + 2 * first;
    for (const double* last = xy + 2 * (count >= 3 ? count : 0); xy != last; xy += 2) {
      *end = {xy[0], xy[1]};
      end += std::isfinite(xy[0]) && std::isfinite(xy[1]) ? 1 : 0;
    }
    first += static_cast<std::size_t>(count);
  }
  return static_cast<std::size_t>(end - out);
}

// Orders points by x then y.
bool Before(const HullPoint& a, const HullPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Whether a coordinate is a zero with its sign set: it sorts alike with the zero without.
bool SignedZero(const HullPoint& p) {
  constexpr uint64_t kSignedZero = uint64_t{1} << 63;
  return std::bit_cast<uint64_t>(p.x) == kSignedZero || std::bit_cast<uint64_t>(p.y) == kSignedZero;
}

// The runs in order a sequence of points falls into (each reversed into order when it falls),
// as the ends of the runs; false when there are more than kMostRuns.
constexpr std::size_t kMostRuns = 32;
bool OrderedRuns(HullPoint* points, std::size_t count, std::array<std::size_t, kMostRuns + 1>& ends,
                 std::size_t& runs) {
  runs = 0;
  ends[0] = 0;
  for (std::size_t start = 0; start < count;) {
    std::size_t end = start + 1;
    if (end < count && Before(points[end], points[start])) {
      while (end < count && Before(points[end], points[end - 1])) ++end;
      std::reverse(points + start, points + end);
    } else {
      while (end < count && !Before(points[end], points[end - 1])) ++end;
    }
    if (runs == kMostRuns) return false;
    ends[++runs] = end;
    start = end;
  }
  return true;
}

// Sorts points by x then y (spare: room for as many more) and keeps each once; returns where
// they are and, in count, how many are left. Points that sort alike are the very same unless
// one has a signed zero: then std::sort alone orders them, which tells which of them is kept.
// Otherwise the runs in order the rings' points come in are merged, a pair at a time.
HullPoint* SortOnce(HullPoint* points, HullPoint* spare, std::size_t& count) {
  std::array<std::size_t, kMostRuns + 1> ends;
  std::size_t runs = 0;
  if (std::any_of(points, points + count, SignedZero) || !OrderedRuns(points, count, ends, runs)) {
    std::sort(points, points + count, Before);
  } else {
    for (; runs > 1; runs = (runs + 1) / 2) {
      for (std::size_t r = 0; r < runs; r += 2) {
        const std::size_t middle = ends[std::min(r + 1, runs)], end = ends[std::min(r + 2, runs)];
        std::merge(points + ends[r], points + middle, points + middle, points + end, spare + ends[r], Before);
        ends[r / 2 + 1] = end;
      }
      std::swap(points, spare);
    }
  }
  count = static_cast<std::size_t>(std::unique(points, points + count) - points);
  return points;
}

// A point of the chain being made and its step from the point before it in the chain: the
// turn tests take the step of the chain's last edge as it was found when it was pushed.
struct ChainPoint {
  HullPoint p;
  double dx, dy;
};

// Positive when o, a, b turn counterclockwise, for a chain point a after o:
// (a.x - o.x)(b.y - o.y) - (a.y - o.y)(b.x - o.x), the step a - o found when a was pushed.
double TurnAfter(const HullPoint& o, const ChainPoint& a, const HullPoint& b) {
  return a.dx * (b.y - o.y) - a.dy * (b.x - o.x);
}

// Pushes p after the chain's last point, top.
void Push(ChainPoint*& top, const HullPoint& p) {
  top[1] = {p, p.x - top->p.x, p.y - top->p.y};
  ++top;
}

// Andrew's monotone chain over sorted points (three or more, each once): the lower hull left
// to right, then the upper right to left, written to chain (room for twice the points);
// returns the hull's point count (the first point is not written again at the end).
std::size_t MonotoneChain(const HullPoint* sorted, std::size_t count, ChainPoint* chain) {
  chain[0] = {sorted[0], 0, 0};
  ChainPoint* top = chain;
  for (const HullPoint* p = sorted + 1; p != sorted + count; ++p) {
    while (top != chain && TurnAfter(top[-1].p, *top, *p) <= 0) --top;
    Push(top, *p);
  }
  const ChainPoint* lower = top;
  for (const HullPoint* p = sorted + count - 1; p != sorted; --p) {
    while (top != lower && TurnAfter(top[-1].p, *top, p[-1]) <= 0) --top;
    Push(top, p[-1]);
  }
  return static_cast<std::size_t>(top - chain);  // the last point is the first again
}

}  // namespace

void hctGlyphHull(std::span<const double> points, std::span<const int32_t> ringCounts,
                  std::vector<double>& hull) {
  hull.clear();
  const std::size_t pairs = points.size() / 2;
  // The ring points and room to sort them, left unset until written.
  const auto room = std::make_unique_for_overwrite<HullPoint[]>(2 * pairs);
  std::size_t count = RingPoints(points, ringCounts, room.get());
  const HullPoint* sorted = SortOnce(room.get(), room.get() + pairs, count);
  if (count < 3) {
    for (std::size_t i = 0; i < count; ++i) hull.insert(hull.end(), {sorted[i].x, sorted[i].y});
    return;
  }
  const auto chain = std::make_unique_for_overwrite<ChainPoint[]>(2 * count);
  const std::size_t size = MonotoneChain(sorted, count, chain.get());
  hull.resize(2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    hull[2 * i] = chain[i].p.x;
    hull[2 * i + 1] = chain[i].p.y;
  }
}

bool hctGlyphPointsBox(std::span<const double> points, std::array<double, 4>& box) {
  return hctFinitePairsBox(points.data(), points.size() / 2, box);
}

bool HctHost::GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) {
  HctGlyphOutline outline;
  if (!GlyphOutline(code, face, 0, 0, outline)) return false;
  metrics.advance = outline.advance;
  hctGlyphHull(outline.points, outline.ringCounts, metrics.room);
  metrics.hull = metrics.room;
  return true;
}
