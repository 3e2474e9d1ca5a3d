// Which pieces of one segment the collected triangles leave visible: for each triangle that
// covers part of the segment's projection and lies in front of it there, the hidden interval of
// segment parameters; the visible pieces are what the union of those intervals leaves of [0, 1].
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/gi/simplifier/hidden_line_remover.h"

namespace {

// Parameter tolerance along segments and triangle edges.
constexpr double kTau = 1e-9;

struct Line2d {
  double px, py, dx, dy;
};

// Solves p + t d = v + s e in x and y; false when the lines are parallel (exactly).
bool crossLines2d(const Line2d& a, const Line2d& b, double& t, double& s) {
  const double c = b.dx * a.dy - a.dx * b.dy;
  if (c == 0.0) return false;
  t = (b.dx * (b.py - a.py) - b.dy * (b.px - a.px)) / c;
  s = (a.dx * (b.py - a.py) - a.dy * (b.px - a.px)) / c;
  return true;
}

using Interval = QvGiHLRemover::Interval;

// Adds [a, b] to the sorted, disjoint intervals, merging those that meet within the tolerance.
void unite(std::vector<Interval>& hidden, double a, double b) {
  auto at = std::find_if(hidden.begin(), hidden.end(), [&](const Interval& i) { return i.start >= a - kTau; });
  if (at != hidden.begin() && std::prev(at)->end >= a - kTau) --at;
  if (at == hidden.end() || b + kTau < at->start) {
    hidden.insert(at, {a, b});
    return;
  }
  if (at->end + kTau < a) {
    hidden.insert(std::next(at), {a, b});
    return;
  }
  at->start = std::min(at->start, a);
  if (b <= at->end) return;
  auto next = std::next(at);
  while (next != hidden.end() && next->start <= b + kTau) {
    at->end = next->end;
    next = hidden.erase(next);
    at = std::prev(next);
  }
  at->end = std::max(at->end, b);
}

// What the intervals leave of [0, 1].
std::vector<Interval> complement(const std::vector<Interval>& hidden) {
  const double lo = 0.0, hi = 1.0;
  auto at = std::find_if(hidden.begin(), hidden.end(), [&](const Interval& i) { return i.start >= lo - kTau; });
  if (at != hidden.begin() && std::prev(at)->end >= lo - kTau) --at;
  if (at == hidden.end() || at->start >= hi) return {{lo, hi}};
  std::vector<Interval> pieces;
  double start = lo;
  if (!(lo < at->start - kTau)) {
    start = at->end;
    ++at;
  }
  for (; at != hidden.end() && hi > start + kTau; ++at) {
    pieces.push_back({start, at->start});
    start = at->end;
  }
  if (hi > start + kTau) pieces.push_back({start, hi});
  return pieces;
}

}  // namespace

bool QvGiHLRemover::hiddenInterval(const QvGePoint3d& from, const QvGeVector3d& along, const Triangle& triangle,
                                   Interval& hidden) const {
  // Where the probe's line enters and leaves the triangle's projection.
  struct Crossing {
    double t, s;
    int edge;
  } crossings[3];
  int count = 0;
  const Line2d probe{from.x, from.y, along.x, along.y};
  for (int k = 0; k < 3; ++k) {
    const QvGePoint3d& v = triangle.corners[k];
    const QvGePoint3d& w = triangle.corners[(k + 1) % 3];
    double t = 0, s = 0;
    if (crossLines2d(probe, {v.x, v.y, w.x - v.x, w.y - v.y}, t, s) && -kTau < s && s < 1 + kTau)
      crossings[count++] = {t, s, k};
  }
  if (count < 2) return false;
  // Entry and exit: the crossings of smallest and largest t (three where the line passes
  // through a corner).
  Crossing in = crossings[0], out = crossings[0];
  for (int k = 1; k < count; ++k) {
    if (crossings[k].t < in.t) in = crossings[k];
    if (crossings[k].t > out.t) out = crossings[k];
  }
  double tIn = in.t, tOut = out.t;
  if (std::fabs(tIn - tOut) <= kTau || tOut < kTau || tIn > 1 - kTau) return false;
  const auto edgeDepth = [&](const Crossing& c) {
    const QvGePoint3d& v = triangle.corners[c.edge];
    const QvGePoint3d& w = triangle.corners[(c.edge + 1) % 3];
    return v.z + c.s * (w.z - v.z);
  };
  const double zsIn = from.z + tIn * along.z, zsOut = from.z + tOut * along.z;
  const double ztIn = edgeDepth(in), ztOut = edgeDepth(out);
  const double dIn = zsIn - ztIn, dOut = zsOut - ztOut;
  const double delta = depthTolerance_;
  if ((dIn > delta && dOut < -delta) || (dIn < -delta && dOut > delta)) {
    // The segment passes through the triangle: only the part behind it is hidden.
    double u = 0, unused = 0;
    crossLines2d({0, zsIn, 1, zsOut - zsIn}, {0, ztIn, 1, ztOut - ztIn}, u, unused);
    const double tCross = tIn + (tOut - tIn) * u;
    if ((zsIn < ztIn) != inverted_)
      tOut = tCross;
    else
      tIn = tCross;
  } else {
    const double segmentMean = (zsIn + zsOut) / 2, triangleMean = (ztIn + ztOut) / 2;
    const bool behind = inverted_ ? segmentMean >= triangleMean + delta : segmentMean <= triangleMean - delta;
    if (!behind) return false;
  }
  if (tIn > 1 || tOut < 0) return false;
  hidden = {tIn, tOut};
  return true;
}

void QvGiHLRemover::pointVisibility(const QvGePoint3d& from, const QvGePoint3d& to,
                                    const std::vector<const Triangle*>& triangles,
                                    std::vector<QvGePoint3d>& visible) const {
  // The probe: a short stroke along x at the depth of the segment's nearer end.
  const double nearer = inverted_ ? std::min(from.z, to.z) : std::max(from.z, to.z);
  const QvGePoint3d start(from.x, from.y, nearer);
  const QvGeVector3d along(3 * planeTolerance_, 0, 0);
  for (const Triangle* triangle : triangles) {
    Interval hidden{};
    if (!hiddenInterval(start, along, *triangle, hidden)) continue;
    if (hidden.start - kTau < 0 && hidden.end + kTau > 0) return;
  }
  visible.push_back(from);
  visible.push_back(from);
}

void QvGiHLRemover::segmentVisibility(const QvGePoint3d& from, const QvGePoint3d& to,
                                      const std::vector<const Triangle*>& triangles,
                                      std::vector<QvGePoint3d>& visible) const {
  const QvGeVector3d d = to - from;
  if (triangles.empty()) {
    visible.push_back(from);
    visible.push_back(to);
    return;
  }
  if (std::fabs(d.x) <= planeTolerance_ && std::fabs(d.y) <= planeTolerance_) {
    pointVisibility(from, to, triangles, visible);
    return;
  }
  std::vector<Interval> hidden;
  hidden.reserve(triangles.size() + 2);
  for (const Triangle* triangle : triangles) {
    Interval piece{};
    if (!hiddenInterval(from, d, *triangle, piece)) continue;
    if (piece.start <= 0 && piece.end >= 1) return;
    unite(hidden, piece.start, piece.end);
    if (hidden.front().start - kTau < 0 && hidden.front().end + kTau > 1) return;
  }
  if (hidden.empty()) {
    visible.push_back(from);
    visible.push_back(to);
    return;
  }
  for (const Interval& piece : complement(hidden)) {
    visible.push_back(from + d * piece.start);
    visible.push_back(from + d * piece.end);
  }
}
