// The edges of a clip polygon grouped into horizontal bands of equal height, so that a short
// segment is tested against the few edges its band holds instead of every edge.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/clip/polygon.h"

// An edge of a clip polygon: from the vertex before index (the last for 0) to index.
struct HctEdgeRef {
  int32_t contour;
  int32_t index;
  int32_t firstBand;  // the lowest band holding the edge
};

class HctEdgeBands {
 public:
  // Groups the edges of polygon; a polygon with non-finite vertices, no height or fewer than
  // two edges gets no bands (every query then answers null).
  void build(const HctPolygon& polygon);

  // The edges, in polygon order, whose y-range can come within slack of [lo, hi]: a list
  // holding every such edge (and maybe a few more), or null when the range meets too many
  // bands, memory is short or there are no bands, and the caller must walk all edges. The
  // list lives until the next call.
  const std::vector<HctEdgeRef>* edgesNear(double lo, double hi, double slack) const;

  // Largest |dx| + |dy| of an edge and largest |y| of a vertex.
  double longestEdge() const { return longestEdge_; }
  double largestY() const { return largestY_; }

 private:
  int32_t bandOf(double y) const;

  double y0_ = 0.0, yTop_ = 0.0, height_ = 0.0, longestEdge_ = 0.0, largestY_ = 0.0;
  std::vector<std::vector<HctEdgeRef>> bands_;
  std::vector<HctEdgeRef> none_;
  mutable std::vector<HctEdgeRef> merged_;
};

struct HctViewState;

// The bands of the last polygon asked for and what identifies it.
struct HctEdgeBandCache {
  uint64_t generation = ~uint64_t{0};
  const HctViewState* view = nullptr;
  int32_t slot = -1;
  const HctPolygon* polygon = nullptr;
  HctEdgeBands bands;
};

// Bands of the clip polygon of record slot in view's newest clip node, built when the clip
// polygons last changed (see hctClipGeneration) and kept in the renderer's work areas until
// they change again. The renderer state must exist.
const HctEdgeBands& hctClipEdgeBands(const HctViewState* view, int32_t slot, const HctPolygon& polygon);
