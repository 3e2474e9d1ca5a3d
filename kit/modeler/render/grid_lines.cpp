#include "kit/modeler/render/grid_lines.h"

#include <cmath>

#include "kit/modeler/render/domain_polygons.h"

namespace {

// Lines of one direction: at low + k step strictly inside (low, high).
void addFamily(const std::vector<QvBrepParamLoop>& loops, const QvBrepSurfaceWrapper& wrapper, bool alongV, double low,
               double high, double step, int side, std::vector<QvBrepGridLine>& out) {
  if (!(step > 0) || !(high > low)) return;
  // A step too small for the cap spreads the capped count evenly instead.
  const double span = high - low;
  if (span / step > kQvBrepMostIsolines) step = span / kQvBrepMostIsolines;
  const double edge = 1e-9 * std::max(1.0, span);
  for (double at = low + step; at < high - edge; at += step)
    for (const auto& [from, to] : qvBrepLinePieces(loops, wrapper, alongV, at, side)) out.push_back({alongV, at, from, to});
}

}  // namespace

std::vector<QvBrepGridLine> qvBrepFaceGridLines(const std::vector<QvBrepParamLoop>& loops,
                                                const QvBrepSurfaceWrapper& wrapper, double du, double dv, int side) {
  std::vector<QvBrepGridLine> out;
  const QvBrepParamBox domain = qvBrepParamDomain(wrapper, loops);
  if (domain.isEmpty()) return out;
  addFamily(loops, wrapper, true, domain.low.x, domain.high.x, du, side, out);
  addFamily(loops, wrapper, false, domain.low.y, domain.high.y, dv, side, out);
  return out;
}
