// Times the ring classification (RingLevels) on three sets of rings:
//   1. "on an edge": one ring of 200,000 points and 3,000 rings of 20 points lying on its last
//      edge, as pieces of hatches and glyphs cut along a clip line lie on the clip's ring;
//   2. "in a box": 3,000 squares of 4 points inside one box;
//   3. "glyphs": 1,000 rings of 64 points in pairs, a hole inside each outer ring.
// Usage: ring_levels_bench [runs]   (prints the best and median time of each set)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/pdf/ring_classify.h"

namespace {

// Rings laid end to end as RingLevels takes them.
struct RingSet {
  std::vector<DevicePoint> points;
  std::vector<int32_t> counts;
  void add(const std::vector<DevicePoint>& ring) {
    points.insert(points.end(), ring.begin(), ring.end());
    counts.push_back(static_cast<int32_t>(ring.size()));
  }
};

// A ring of 200,000 points whose last edge runs up the line x = 0, and rings of 20 points
// going down that line and back, each in rows of its own.
RingSet OnAnEdge() {
  constexpr int32_t kHeight = 1000000;
  constexpr int32_t kPoints = 200000;
  RingSet set;
  std::vector<DevicePoint> big = {{1, 0}, {1000, 0}};
  for (int32_t k = 0; k < kPoints - 4; ++k) big.push_back({1000 + k % 7, static_cast<int32_t>(int64_t{kHeight} * k / kPoints)});
  big.push_back({0, kHeight});
  big.push_back({0, 0});
  set.add(big);
  for (int32_t i = 0; i < 3000; ++i) {
    std::vector<DevicePoint> piece;
    for (int32_t k = 0; k < 10; ++k) piece.push_back({0, 10 + 30 * i + k});
    for (int32_t k = 9; k >= 0; --k) piece.push_back({0, 10 + 30 * i + k});
    set.add(piece);
  }
  return set;
}

std::vector<DevicePoint> Square(int32_t left, int32_t top, int32_t size) {
  return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

RingSet InABox() {
  RingSet set;
  set.add(Square(0, 0, 100000));
  for (int32_t i = 0; i < 3000; ++i) set.add(Square(100 + (i % 60) * 1000, 100 + (i / 60) * 1000, 500));
  return set;
}

std::vector<DevicePoint> Circle(int32_t cx, int32_t cy, int32_t radius, bool reversed) {
  std::vector<DevicePoint> ring;
  for (int k = 0; k < 64; ++k) {
    const double a = 2 * M_PI * (reversed ? -k : k) / 64;
    ring.push_back({cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                    cy + static_cast<int32_t>(std::lround(radius * std::sin(a)))});
  }
  return ring;
}

RingSet Glyphs() {
  RingSet set;
  for (int32_t i = 0; i < 500; ++i) {
    const int32_t cx = 1000 + (i % 25) * 2000, cy = 1000 + (i / 25) * 2000;
    set.add(Circle(cx, cy, 900, false));
    set.add(Circle(cx + 100, cy, 500, true));
  }
  return set;
}

void Measure(const char* what, const RingSet& set, FillRule rule, int runs) {
  std::vector<double> times;
  std::vector<int32_t> levels;
  int64_t sum = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    RingLevels(set.points, set.counts, rule, levels);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    for (const int32_t level : levels) sum += level;
  }
  std::sort(times.begin(), times.end());
  std::printf("%-10s %7zu rings %8zu points: best %9.3f ms, median %9.3f ms (levels %lld)\n", what, set.counts.size(),
              set.points.size(), times.front(), times[times.size() / 2], static_cast<long long>(sum / runs));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc > 1) {
    const char* end = argv[1] + std::strlen(argv[1]);
    if (std::from_chars(argv[1], end, runs).ptr != end || runs < 1) {
      std::fprintf(stderr, "usage: ring_levels_bench [runs]\n");
      return 2;
    }
  }
  Measure("on an edge", OnAnEdge(), FillRule::EvenOdd, runs);
  Measure("in a box", InABox(), FillRule::EvenOdd, runs);
  Measure("glyphs", Glyphs(), FillRule::NonZero, runs);
  return 0;
}
