#include "kit/modeler/render/grid_lines.h"

#include <algorithm>
#include <cmath>

namespace {

// The span the lines are spread over: a whole period in each closed direction, else the
// polygons' box widened to the surface's range where that is bounded.
QvBrepParamBox gridDomain(const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& polygons) {
  QvBrepParamBox box;
  for (const QvBrepParamLoop& loop : polygons)
    for (const QvGePoint2d& p : loop) box.add(p);
  if (box.isEmpty()) return box;
  const QvGeInterval& u = wrapper.rangeU();
  const QvGeInterval& v = wrapper.rangeV();
  if (u.isBounded()) {
    if (wrapper.periodU() > 0) box.low.x = u.lowerBound(), box.high.x = u.upperBound();
    else box.low.x = std::min(box.low.x, u.lowerBound()), box.high.x = std::max(box.high.x, u.upperBound());
  }
  if (v.isBounded()) {
    if (wrapper.periodV() > 0) box.low.y = v.lowerBound(), box.high.y = v.upperBound();
    else box.low.y = std::min(box.low.y, v.lowerBound()), box.high.y = std::max(box.high.y, v.upperBound());
  }
  return box;
}

// Lines of one direction: at low + k step strictly inside (low, high).
void addFamily(const std::vector<QvBrepParamLoop>& polygons, bool alongV, double low, double high, double step,
               std::vector<QvBrepGridLine>& out) {
  if (!(step > 0) || !(high > low)) return;
  // A step too small for the cap spreads the capped count evenly instead.
  const double span = high - low;
  if (span / step > kQvBrepMostIsolines) step = span / kQvBrepMostIsolines;
  const double edge = 1e-9 * std::max(1.0, span);
  for (double at = low + step; at < high - edge; at += step)
    for (const auto& [from, to] : qvBrepLinePieces(polygons, alongV, at)) out.push_back({alongV, at, from, to});
}

// Lines of one direction at the values the surface placed; pieces shorter than 1e-6 and a
// piece the same within 1e-6 as the one before it on its line left out.
void addPlaced(const std::vector<QvBrepParamLoop>& polygons, bool alongV, const std::vector<double>& values,
               std::vector<QvBrepGridLine>& out) {
  for (const double at : values) {
    std::size_t first = out.size();
    for (const auto& [from, to] : qvBrepLinePieces(polygons, alongV, at)) {
      if (std::abs(to - from) <= 1e-6) continue;
      if (out.size() > first && std::abs(out.back().from - from) <= 1e-6 && std::abs(out.back().to - to) <= 1e-6) continue;
      out.push_back({alongV, at, from, to});
    }
  }
}

}  // namespace

std::vector<QvBrepGridLine> qvBrepFaceGridLines(const std::vector<QvBrepParamLoop>& polygons,
                                                const QvBrepSurfaceWrapper& wrapper, double du, double dv,
                                                const QvBrepTessellationSettings* settings) {
  std::vector<QvBrepGridLine> out;
  const QvBrepParamBox domain = gridDomain(wrapper, polygons);
  if (domain.isEmpty()) return out;
  std::vector<double> values;
  QvBrepParamBox box;
  for (const QvBrepParamLoop& loop : polygons)
    for (const QvGePoint2d& p : loop) box.add(p);
  const QvBrepTessellationSettings defaults;
  if (wrapper.gridValues(true, box, settings != nullptr ? *settings : defaults, values)) addPlaced(polygons, true, values, out);
  else addFamily(polygons, true, domain.low.x, domain.high.x, du, out);
  if (wrapper.gridValues(false, box, settings != nullptr ? *settings : defaults, values)) addPlaced(polygons, false, values, out);
  else addFamily(polygons, false, domain.low.y, domain.high.y, dv, out);
  return out;
}
