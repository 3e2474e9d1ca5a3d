#include "kit/modeler/render/domain_polygons.h"

#include <algorithm>
#include <cmath>

#include "kit/modeler/render/polygon_triangulation.h"

namespace {

struct Piece {
  QvBrepParamLoop points;
  double from = 0, to = 0;  // where it starts and ends along the domain's perimeter
  bool used = false;
};

// Where a point on the domain's sides lies along its perimeter, counter-clockwise from the
// corner (low u, low v).
double alongPerimeter(const QvGePoint2d& p, const QvBrepParamBox& d) {
  const double w = d.high.x - d.low.x, h = d.high.y - d.low.y;
  const double eu = 1e-9 * std::max(1.0, w), ev = 1e-9 * std::max(1.0, h);
  if (std::abs(p.y - d.low.y) <= ev) return std::clamp(p.x - d.low.x, 0.0, w);
  if (std::abs(p.x - d.high.x) <= eu) return w + std::clamp(p.y - d.low.y, 0.0, h);
  if (std::abs(p.y - d.high.y) <= ev) return w + h + std::clamp(d.high.x - p.x, 0.0, w);
  return 2 * w + h + std::clamp(d.high.y - p.y, 0.0, h);
}

QvGePoint2d cornerAt(int k, const QvBrepParamBox& d) {
  switch (k % 4) {
    case 0: return d.low;
    case 1: return QvGePoint2d(d.high.x, d.low.y);
    case 2: return d.high;
    default: return QvGePoint2d(d.low.x, d.high.y);
  }
}

// The seam lines a segment crosses, as parameters t in (0, 1] along it, in order.
void seamCrossings(const QvGePoint2d& p, const QvGePoint2d& q, const QvBrepParamBox& d, double periodU, double periodV,
                   std::vector<double>& out) {
  out.clear();
  const double ends[2][2] = {{p.x, q.x}, {p.y, q.y}};
  const double lows[2] = {d.low.x, d.low.y}, periods[2] = {periodU, periodV};
  for (int k = 0; k < 2; ++k) {
    if (!(periods[k] > 0)) continue;
    const double a = ends[k][0], b = ends[k][1];
    if (a == b) continue;
    const double first = std::min(a, b), last = std::max(a, b);
    // A segment of a sound loop spans less than a period; a few turns bound a damaged one.
    int turns = 0;
    for (double c = lows[k] + std::floor((first - lows[k]) / periods[k]) * periods[k]; c <= last && turns < 6;
         c += periods[k], ++turns) {
      const double t = (c - a) / (b - a);
      if (t > 1e-12 && t <= 1) out.push_back(t);
    }
  }
  std::sort(out.begin(), out.end());
}

// The cell offset that moves a piece, by a point well inside it, into the domain.
QvGePoint2d cellShift(const QvGePoint2d& inside, const QvBrepParamBox& d, double periodU, double periodV) {
  const double su = periodU > 0 ? -std::floor((inside.x - d.low.x) / periodU) * periodU : 0;
  const double sv = periodV > 0 ? -std::floor((inside.y - d.low.y) / periodV) * periodV : 0;
  return QvGePoint2d(su, sv);
}

QvBrepParamLoop shifted(const QvBrepParamLoop& points, const QvGePoint2d& by) {
  QvBrepParamLoop out;
  for (const QvGePoint2d& p : points) out.emplace_back(p.x + by.x, p.y + by.y);
  return out;
}

// The loop cut at the seams into pieces moved into the domain; a loop that crosses no seam
// comes back whole in closed.
void cutLoop(const QvBrepParamLoop& loop, const QvBrepParamBox& d, double periodU, double periodV,
             std::vector<Piece>& pieces, std::vector<QvBrepParamLoop>& closed) {
  // The loop as one continuous run from its first point round to that point again, a whole
  // number of periods on where it goes round a closed direction.
  QvBrepParamLoop run = loop;
  const QvGePoint2d& last = loop.back();
  const double turnsU = periodU > 0 ? std::round((last.x - loop.front().x) / periodU) * periodU : 0;
  const double turnsV = periodV > 0 ? std::round((last.y - loop.front().y) / periodV) * periodV : 0;
  run.emplace_back(loop.front().x + turnsU, loop.front().y + turnsV);
  // Every point, with the seam crossings put in; the indices of the crossings.
  QvBrepParamLoop points{run.front()};
  std::vector<std::size_t> cuts;
  std::vector<double> ts;
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    seamCrossings(run[i], run[i + 1], d, periodU, periodV, ts);
    for (const double t : ts) {
      points.emplace_back(run[i].x + t * (run[i + 1].x - run[i].x), run[i].y + t * (run[i + 1].y - run[i].y));
      if (t < 1) cuts.push_back(points.size() - 1);
    }
    if (ts.empty() || ts.back() < 1) points.push_back(run[i + 1]);
    else cuts.push_back(points.size() - 1);
  }
  if (cuts.empty()) {
    points.pop_back();
    const QvGePoint2d& a = points.front();
    closed.push_back(shifted(points, cellShift(a, d, periodU, periodV)));
    return;
  }
  // From the first cut round to it again (the part before it moved on by the loop's turns).
  QvBrepParamLoop from(points.begin() + std::ptrdiff_t(cuts.front()), points.end());
  for (std::size_t i = 1; i <= cuts.front(); ++i) from.emplace_back(points[i].x + turnsU, points[i].y + turnsV);
  std::vector<std::size_t> at;
  for (const std::size_t c : cuts) at.push_back(c - cuts.front());
  at.push_back(from.size() - 1);
  for (std::size_t k = 0; k + 1 < at.size(); ++k) {
    QvBrepParamLoop part(from.begin() + std::ptrdiff_t(at[k]), from.begin() + std::ptrdiff_t(at[k + 1]) + 1);
    if (part.size() < 2) continue;
    const QvGePoint2d middle((part.front().x + part[1].x) / 2, (part.front().y + part[1].y) / 2);
    Piece piece;
    piece.points = shifted(part, cellShift(middle, d, periodU, periodV));
    piece.from = alongPerimeter(piece.points.front(), d);
    piece.to = alongPerimeter(piece.points.back(), d);
    pieces.push_back(std::move(piece));
  }
}

bool contains(const QvBrepParamLoop& loop, const QvGePoint2d& p) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const QvGePoint2d& a = loop[i];
    const QvGePoint2d& b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Joins the pieces along the sides into outer loops; false when one ends with no piece after it.
bool joinPieces(std::vector<Piece>& pieces, const QvBrepParamBox& d, std::vector<QvBrepParamLoop>& outers) {
  const double w = d.high.x - d.low.x, h = d.high.y - d.low.y, perimeter = 2 * (w + h);
  const double corners[4] = {0, w, w + h, 2 * w + h};
  for (std::size_t start = 0; start < pieces.size(); ++start) {
    if (pieces[start].used) continue;
    QvBrepParamLoop outer;
    std::size_t current = start;
    for (std::size_t steps = 0; steps <= pieces.size(); ++steps) {
      Piece& piece = pieces[current];
      piece.used = true;
      outer.insert(outer.end(), piece.points.begin(), piece.points.end());
      // The next piece met going on counter-clockwise from this one's end.
      std::size_t next = pieces.size();
      double nearest = perimeter * 2;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].used && k != start) continue;
        double gap = pieces[k].from - piece.to;
        if (gap < -1e-12 * perimeter) gap += perimeter;
        if (gap < nearest) nearest = gap, next = k;
      }
      if (next == pieces.size()) return false;
      for (int c = 0; c < 8; ++c) {
        double gap = corners[c % 4] - piece.to + (c >= 4 ? perimeter : 0);
        if (gap > 1e-12 * perimeter && gap < nearest - 1e-12 * perimeter) outer.push_back(cornerAt(c, d));
      }
      if (next == start) break;
      current = next;
    }
    outers.push_back(std::move(outer));
  }
  return true;
}

}  // namespace

QvBrepParamBox qvBrepParamDomain(const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& loops) {
  QvBrepParamBox box;
  for (const QvBrepParamLoop& loop : loops)
    for (const QvGePoint2d& p : loop) box.add(p);
  const QvGeInterval& u = wrapper.rangeU();
  const QvGeInterval& v = wrapper.rangeV();
  if (wrapper.periodU() > 0 || (u.isBounded() && box.isEmpty())) box.low.x = u.lowerBound(), box.high.x = u.upperBound();
  if (wrapper.periodV() > 0 || (v.isBounded() && box.isEmpty())) box.low.y = v.lowerBound(), box.high.y = v.upperBound();
  if (wrapper.periodU() <= 0 && u.isBounded() && !box.isEmpty())
    box.low.x = std::min(box.low.x, u.lowerBound()), box.high.x = std::max(box.high.x, u.upperBound());
  if (wrapper.periodV() <= 0 && v.isBounded() && !box.isEmpty())
    box.low.y = std::min(box.low.y, v.lowerBound()), box.high.y = std::max(box.high.y, v.upperBound());
  return box;
}

bool qvBrepDomainPolygons(const std::vector<QvBrepParamLoop>& given, const QvBrepSurfaceWrapper& wrapper, int side,
                          std::vector<QvBrepDomainPolygon>& polygons) {
  polygons.clear();
  const QvBrepParamBox domain = qvBrepParamDomain(wrapper, given);
  if (domain.isEmpty()) return true;
  std::vector<Piece> pieces;
  std::vector<QvBrepParamLoop> closed;
  for (QvBrepParamLoop loop : given) {
    if (loop.size() < 2) continue;
    if (side < 0) std::reverse(loop.begin(), loop.end());
    cutLoop(loop, domain, wrapper.periodU(), wrapper.periodV(), pieces, closed);
  }
  std::vector<QvBrepParamLoop> outers, holes;
  const bool joined = joinPieces(pieces, domain, outers);
  for (QvBrepParamLoop& loop : closed) (qvBrepLoopArea(loop) > 0 ? outers : holes).push_back(std::move(loop));
  // Holes with no loop around them lie in the whole domain.
  if (outers.empty() && pieces.empty())
    outers.push_back({domain.low, QvGePoint2d(domain.high.x, domain.low.y), domain.high, QvGePoint2d(domain.low.x, domain.high.y)});
  for (QvBrepParamLoop& outer : outers) polygons.push_back({{std::move(outer)}});
  for (QvBrepParamLoop& hole : holes) {
    // The smallest polygon around the hole takes it.
    QvBrepDomainPolygon* around = nullptr;
    for (QvBrepDomainPolygon& polygon : polygons)
      if (contains(polygon.loops.front(), hole.front()) &&
          (around == nullptr || std::abs(qvBrepLoopArea(polygon.loops.front())) < std::abs(qvBrepLoopArea(around->loops.front()))))
        around = &polygon;
    if (around != nullptr) around->loops.push_back(std::move(hole));
  }
  return joined;
}
