// What measuring text asks of a glyph: its advance and the convex hull of its outline.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/session/drawing_host.h"

namespace {

struct HullPoint {
  double x;
  double y;
  friend bool operator==(const HullPoint&, const HullPoint&) = default;
};

// Positive when o, a, b turn counterclockwise.
double Turn(const HullPoint& o, const HullPoint& a, const HullPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The finite points of the rings of three points or more, sorted by x then y, each once.
std::vector<HullPoint> RingPoints(std::span<const double> points, std::span<const int32_t> ringCounts) {
  std::vector<HullPoint> kept;
  const std::size_t pairs = points.size() / 2;
  kept.reserve(pairs);
  std::size_t first = 0;
  for (const int32_t count : ringCounts) {
    if (count < 0 || static_cast<std::size_t>(count) > pairs - first) break;
    const std::size_t end = first + static_cast<std::size_t>(count);
    for (std::size_t i = first; count >= 3 && i < end; ++i) {
      const HullPoint p{points[2 * i], points[2 * i + 1]};
      if (std::isfinite(p.x) && std::isfinite(p.y)) kept.push_back(p);
    }
    first = end;
  }
  std::sort(kept.begin(), kept.end(), [](const HullPoint& a, const HullPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

}  // namespace

void hctGlyphHull(std::span<const double> points, std::span<const int32_t> ringCounts,
                  std::vector<double>& hull) {
  hull.clear();
  const std::vector<HullPoint> sorted = RingPoints(points, ringCounts);
  std::vector<HullPoint> chain;
  if (sorted.size() < 3) {
    chain = sorted;
  } else {
    // Andrew's monotone chain: the lower hull left to right, then the upper right to left.
    chain.resize(2 * sorted.size());
    std::size_t k = 0;
    for (const HullPoint& p : sorted) {
      while (k >= 2 && Turn(chain[k - 2], chain[k - 1], p) <= 0) --k;
      chain[k++] = p;
    }
    const std::size_t lower = k + 1;
    for (std::size_t i = sorted.size() - 1; i > 0; --i) {
      while (k >= lower && Turn(chain[k - 2], chain[k - 1], sorted[i - 1]) <= 0) --k;
      chain[k++] = sorted[i - 1];
    }
    chain.resize(k - 1);  // the last point is the first again
  }
  hull.reserve(2 * chain.size());
  for (const HullPoint& p : chain) hull.insert(hull.end(), {p.x, p.y});
}

bool HctHost::GlyphMetrics(uint16_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) {
  HctGlyphOutline outline;
  if (!GlyphOutline(code, face, 0, 0, outline)) return false;
  metrics.advance = outline.advance;
  hctGlyphHull(outline.points, outline.ringCounts, metrics.room);
  metrics.hull = metrics.room;
  return true;
}
