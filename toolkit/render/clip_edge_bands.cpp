/*
 * Sorts a polygon's edges into horizontal bands of equal height, so that a query for a y range
 * looks at nearby edges instead of all of them. hctClipEdgeBands keeps the bands of one polygon
 * and rebuilds them when the clip generation, view, slot or polygon differs. From edgesNear, null
 * means the bands cannot answer, while an empty list means no edge lies near.
 */
#include "toolkit/render/detail/clip_edge_bands.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr int32_t kMaxBands = 4096;
// Longer runs of bands are not merged: walking every edge is then as quick.
constexpr int32_t kMaxMergedBands = 16;

}  // namespace

// Needs at least one band. With y0_ 0 and five bands of height 2, y = 3 gives band 1, and the top
// y = 10 gives 5, which is held to 4.
int32_t HctEdgeBands::bandOf(double y) const {
  const double k = std::floor((y - y0_) / height_);
  const double last = static_cast<double>(bands_.size() - 1);
  if (!(k > 0.0)) return 0;  // below the first band, or no number at all (an infinite span)
  return static_cast<int32_t>(std::min(k, last));
}

void HctEdgeBands::build(const HctPolygon& polygon) {
  bands_.clear();
  longestEdge_ = largestY_ = 0.0;
  double lo = INFINITY, hi = -INFINITY;
  int64_t edges = 0;
  for (int32_t c = 0; c < polygon.contourCount; ++c) {
    const HctVertexList& ring = polygon.contours[c];
    for (int32_t k = 0; k < ring.count; ++k) {
      const HctVertex& v = ring.vertices[k];
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
      largestY_ = std::max(largestY_, std::fabs(v.y));
    }
    edges += std::max(0, ring.count);
  }
  // A flat polygon has no height to divide, and one without vertices leaves lo above hi.
  if (edges < 2 || !(hi > lo)) return;
  try {
    bands_.resize(static_cast<size_t>(std::min<int64_t>(edges, kMaxBands)));
    y0_ = lo;
    yTop_ = hi;
    height_ = (hi - lo) / static_cast<double>(bands_.size());
    for (int32_t c = 0; c < polygon.contourCount; ++c) {
      const HctVertexList& ring = polygon.contours[c];
      for (int32_t k = 0; k < ring.count; ++k) {
        const HctVertex& p = ring.vertices[k == 0 ? ring.count - 1 : k - 1];
        const HctVertex& q = ring.vertices[k];
        longestEdge_ = std::max(longestEdge_, std::fabs(q.x - p.x) + std::fabs(q.y - p.y));
        const int32_t first = bandOf(std::min(p.y, q.y)), last = bandOf(std::max(p.y, q.y));
        // The edge goes into each band it spans, with its first band noted so that edgesNear can
        // drop the repeats.
        for (int32_t b = first; b <= last; ++b) bands_[b].push_back({c, k, first});
      }
    }
  } catch (const std::bad_alloc&) {
    bands_.clear();
  }
}

const std::vector<HctEdgeRef>* HctEdgeBands::edgesNear(double lo, double hi, double slack) const {
  if (bands_.empty() || !(lo <= hi) || !std::isfinite(slack)) return nullptr;
  lo -= slack;
  hi += slack;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return nullptr;
  if (hi < y0_ || lo > yTop_) return &none_;
  const int32_t first = bandOf(lo), last = bandOf(hi);
  if (first == last) return &bands_[first];
  if (last - first > kMaxMergedBands) return nullptr;
  // An edge sits in a run of bands: take it from the first band of the run within the range.
  merged_.clear();
  try {
    for (int32_t b = first; b <= last; ++b) {
      for (const HctEdgeRef& edge : bands_[b]) {
        // An edge spanning bands 3 to 6, asked for with 5 to 8, is taken at 5 and skipped at 6.
        if (b == first || edge.firstBand == b) merged_.push_back(edge);
      }
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Collecting band by band mixes the contours; sorting restores the order a single band already
  // has from build.
  std::sort(merged_.begin(), merged_.end(), [](const HctEdgeRef& u, const HctEdgeRef& v) {
    return u.contour != v.contour ? u.contour < v.contour : u.index < v.index;
  });
  return &merged_;
}

const HctEdgeBands& hctClipEdgeBands(const HctViewState* view, int32_t slot, const HctPolygon& polygon) {
  const uint64_t generation = hctClipGeneration();
  HctEdgeBandCache& cache = hctRenderState()->work->edgeBands;
  // The address alone is not enough: a polygon can change in place, which the generation shows.
  if (cache.generation != generation || cache.view != view || cache.slot != slot ||
      cache.polygon != &polygon) {
    cache.generation = generation;
    cache.view = view;
    cache.slot = slot;
    cache.polygon = &polygon;
    cache.bands.build(polygon);
  }
  return cache.bands;
}
