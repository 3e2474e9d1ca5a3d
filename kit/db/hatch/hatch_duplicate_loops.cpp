// Solid fills of files before the 2004 format may hold a loop twice (the same outline, perhaps
// run the other way from another vertex). After such a file is read, every repeat is marked
// as a duplicate, which a solid fill then draws as nothing. Loops compare as chains of line
// segments: a line edge is one, a curved edge or a polyline the chords of its samples.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/hatch/hatch.h"
#include "kit/ge/interval.h"

namespace {

constexpr double kSameCoordinate = 1e-10;

struct Segment {
  QvGePoint2d start;
  QvGePoint2d end;
};
using Segments = std::vector<Segment>;

// Joins consecutive points (repeated points give no segment).
void appendChords(const QvGePoint2dArray& points, Segments& segments) {
  for (std::uint32_t i = 1; i < points.length(); ++i)
    if (points[i - 1].x != points[i].x || points[i - 1].y != points[i].y) segments.push_back({points[i - 1], points[i]});
}

void appendEdge(const QvGeCurve2d& edge, Segments& segments) {
  if (edge.kind() == kLineSeg2d) {
    QvGePoint2d start, end;
    if (edge.hasStartPoint(start) && edge.hasEndPoint(end)) segments.push_back({start, end});
    return;
  }
  if (edge.kind() != kCircArc2d && edge.kind() != kEllipArc2d && edge.kind() != kNurbCurve2d) return;
  QvGeInterval interval;
  edge.getInterval(interval);
  QvGePoint2dArray points;
  edge.addSamplePoints(interval.lowerBound(), interval.upperBound(), 0.0, points, nullptr);
  if (points.isEmpty()) return;
  points.at(points.length() - 1) = edge.evaluatePoint(interval.upperBound());
  appendChords(points, segments);
}

Segments segmentsOf(const QvDbHatchImpl::Loop& loop) {
  Segments segments;
  if (loop.polyline) {
    QvGePoint2dArray points;
    loop.polyline->addSamplePoints(0.0, 0.0, 0.0, points, nullptr);
    appendChords(points, segments);
  } else if (loop.edges) {
    for (const QvGeCurve2d* edge : *loop.edges) appendEdge(*edge, segments);
  }
  return segments;
}

bool samePoint(const QvGePoint2d& a, const QvGePoint2d& b) {
  return std::fabs(a.x - b.x) <= kSameCoordinate && std::fabs(a.y - b.y) <= kSameCoordinate;
}

bool sameSegment(const Segment& a, const Segment& b) {
  return (samePoint(a.start, b.start) && samePoint(a.end, b.end)) ||
         (samePoint(a.start, b.end) && samePoint(a.end, b.start));
}

// Whether loop `other`, entered at its segment `at`, runs along `loop` segment by segment in
// the direction step (+1 or -1).
bool runsAlong(const Segments& loop, const Segments& other, std::size_t at, int step) {
  const std::size_t n = loop.size();
  for (std::size_t j = 1; j < n; ++j) {
    const std::size_t k = (at + n + (step > 0 ? j : n - j)) % n;
    if (!sameSegment(loop[j], other[k])) return false;
  }
  return true;
}

// One end of one segment of one loop.
struct EndRecord {
  QvGePoint2d point;
  std::size_t loop;
  std::size_t segment;
};

bool pointBefore(const QvGePoint2d& a, const QvGePoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

}  // namespace

void QvDbHatchImpl::markDuplicateLoops() {
  std::vector<Segments> loops;
  std::vector<EndRecord> ends;
  for (const Loop& loop : boundaryLoops) {
    loops.push_back(segmentsOf(loop));
    for (std::size_t s = 0; s < loops.back().size(); ++s) {
      ends.push_back({loops.back()[s].start, loops.size() - 1, s});
      ends.push_back({loops.back()[s].end, loops.size() - 1, s});
    }
  }
  std::stable_sort(ends.begin(), ends.end(), [](const EndRecord& a, const EndRecord& b) { return pointBefore(a.point, b.point); });
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if ((boundaryLoops[std::uint32_t(i)].loopFlags & kDuplicate) != 0 || loops[i].empty()) continue;
    const QvGePoint2d first = loops[i][0].start;
    auto it = std::lower_bound(ends.begin(), ends.end(), first,
                               [](const EndRecord& record, const QvGePoint2d& p) { return pointBefore(record.point, p); });
    for (; it != ends.end() && it->point.x == first.x && it->point.y == first.y; ++it) {
      const std::size_t other = it->loop;
      if (other == i || loops[other].size() != loops[i].size()) continue;
      if (loops[i].size() == 1 || runsAlong(loops[i], loops[other], it->segment, 1) ||
          runsAlong(loops[i], loops[other], it->segment, -1))
        boundaryLoops.at(std::uint32_t(other)).loopFlags |= kDuplicate;
    }
  }
}
