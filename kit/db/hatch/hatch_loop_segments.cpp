/*
 * Turns a hatch's boundary loops into straight segments. One loop is built from its polyline's
 * samples if it has one, else from its edges in stored order, each adding to the same list. The
 * whole-boundary function calls that builder for each loop with closing on, and keeps the
 * segments' loop index equal to the position of the loop's flags.
 */
#include "kit/db/hatch/hatch_loop_segments.h"

#include "kit/ge/interval.h"

namespace {

// Joins consecutive points (repeated points give no segment).
void appendChords(const QvGePoint2dArray& points, std::int32_t loop, std::vector<QvGeHatchSegment>& segments) {
  for (std::uint32_t i = 1; i < points.length(); ++i)
    if (points[i - 1].x != points[i].x || points[i - 1].y != points[i].y)
      segments.push_back({points[i - 1], points[i], loop});
}

void appendEdge(const QvGeCurve2d& edge, std::int32_t loop, std::vector<QvGeHatchSegment>& segments) {
  if (edge.kind() == kLineSeg2d) {
    QvGePoint2d start, end;
    if (edge.hasStartPoint(start) && edge.hasEndPoint(end)) segments.push_back({start, end, loop});
    return;
  }
  if (edge.kind() != kCircArc2d && edge.kind() != kEllipArc2d && edge.kind() != kNurbCurve2d) return;
  QvGeInterval interval;
  edge.getInterval(interval);
  QvGePoint2dArray points;
  edge.addSamplePoints(interval.lowerBound(), interval.upperBound(), 0.0, points, nullptr);
  if (points.isEmpty()) return;
  // The last sample gives way to the curve's own point at the upper bound, so the last chord ends
  // there and not merely near it.
  points.at(points.length() - 1) = edge.evaluatePoint(interval.upperBound());
  appendChords(points, loop, segments);
}

}  // namespace

std::vector<QvGeHatchSegment> qvHatchLoopSegments(const QvDbHatchImpl::Loop& loop, std::int32_t loopIndex,
                                                  bool close) {
  std::vector<QvGeHatchSegment> segments;
  if (loop.polyline) {
    QvGePoint2dArray points;
    loop.polyline->addSamplePoints(0.0, 0.0, 0.0, points, nullptr);
    appendChords(points, loopIndex, segments);
  } else if (loop.edges) {
    for (const QvGeCurve2d* edge : *loop.edges) appendEdge(*edge, loopIndex, segments);
  }
  // The comparison is exact, so ends 1e-12 apart still get a closing chord.
  if (close && !segments.empty()) {
    const QvGePoint2d first = segments.front().start, last = segments.back().end;
    if (first.x != last.x || first.y != last.y) segments.push_back({last, first, loopIndex});
  }
  return segments;
}

QvGeHatchBoundary qvHatchBoundary(const QvDbHatchImpl& hatch) {
  QvGeHatchBoundary boundary;
  for (const QvDbHatchImpl::Loop& loop : hatch.boundaryLoops) {
    // Read before the push: 0 for the first loop, 1 for the second. A loop without segments still
    // takes a number.
    const auto index = static_cast<std::int32_t>(boundary.loopFlags.size());
    boundary.loopFlags.push_back(loop.loopFlags);
    const std::vector<QvGeHatchSegment> segments = qvHatchLoopSegments(loop, index, true);
    boundary.segments.insert(boundary.segments.end(), segments.begin(), segments.end());
  }
  return boundary;
}
