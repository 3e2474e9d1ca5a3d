// The points of a body's edges, sampled once per draw: the faces on both sides of an edge
// take the same points, each running along them the way its loop runs.
#pragma once

#include <unordered_map>

#include "kit/ge/brep_handles.h"
#include "kit/ge/curve3d.h"

class QvBrepEdgeSamples {
 public:
  // The points of the edge's curve in the curve's own direction (a closed curve from the
  // edge's vertex round to it), sampled to the deviation the first time the edge is asked
  // for; empty for an edge without a curve.
  const QvGePoint3dArray& of(const QvBrEdge& edge, double deviation);
  // The curve parameter of each of those points (empty before the edge was asked for).
  const QvGeDoubleArray& paramsOf(const QvBrEdge& edge) const;
  std::size_t size() const { return samples_.size(); }

 private:
  struct Samples {
    QvGePoint3dArray points;
    QvGeDoubleArray params;
  };
  std::unordered_map<const QvIBrEntity*, Samples> samples_;
};
