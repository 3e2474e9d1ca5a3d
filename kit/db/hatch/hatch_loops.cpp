// Closing boundary loops: a loop's edges ordered and turned into one closed chain, a polyline
// loop checked for closing, and the check of loops read from a file, which keeps a loop that
// does not close and reports it.
#include <cmath>
#include <utility>

#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_messages.h"
#include "kit/db/hatch/hatch_report.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kChainTolerance = 1e-6;

// The tolerance for points spread over the extent of points: 1e-6, scaled by the width plus
// height of their bounding box when that exceeds 1.
QvGeTolerance chainTolerance(const QvArray<QvGePoint2d>& points) {
  if (points.isEmpty()) return {kChainTolerance, kChainTolerance};
  QvGePoint2d low = points[0], high = points[0];
  for (const QvGePoint2d& p : points) {
    low = QvGePoint2d(std::fmin(low.x, p.x), std::fmin(low.y, p.y));
    high = QvGePoint2d(std::fmax(high.x, p.x), std::fmax(high.y, p.y));
  }
  // Points from (0,0) to (300,200) have extent 500 and tolerance 5e-4; a box of 0.4 by 0.3 stays
  // at 1e-6.
  const double extent = (high.x - low.x) + (high.y - low.y);
  const double tolerance = extent > 1.0 ? extent * kChainTolerance : kChainTolerance;
  return {tolerance, tolerance};
}

struct Ends {
  QvGePoint2d start;
  QvGePoint2d end;
};

// Raises eQvInvalidInput for an edge lacking a start or an end point.
Ends endsOf(const QvGeCurve2d& edge) {
  Ends ends;
  if (!edge.hasStartPoint(ends.start) || !edge.hasEndPoint(ends.end)) qvRaise(eQvInvalidInput);
  return ends;
}

// A polyline marked closed passes whatever its vertices; any other needs its first and last vertex
// to coincide within the tolerance. Nothing is changed.
void chainPolyline(const QvGePolyline2d& polyline) {
  if (polyline.isClosed()) return;
  const QvArray<QvGePoint2d>& vertices = polyline.vertices();
  if (vertices.length() < 2 ||
      !vertices[0].isWithinTolerance(vertices[vertices.length() - 1], chainTolerance(vertices)))
    qvRaise(eQvInvalidInput);
}

// Edge 0 stays as it is; each later position i takes the first edge from i on that touches the
// chain's open end, reversed if it touches with its end. With (0,0)-(1,0), (0,1)-(0,0),
// (1,0)-(0,1), the open end (1,0) picks the third edge, which swaps with the second; the chain
// then runs on to (0,1) and back to (0,0).
void chainSeveral(QvHatchEdgeList& edges) {
  const std::uint32_t count = edges.length();
  QvArray<Ends> ends;
  QvArray<QvGePoint2d> points;
  for (const QvGeCurve2d* edge : edges) {
    ends.append(endsOf(*edge));
    points.append(ends[ends.length() - 1].start);
    points.append(ends[ends.length() - 1].end);
  }
  const QvGeTolerance tol = chainTolerance(points);
  QvGePoint2d current = ends[0].end;
  for (std::uint32_t i = 1; i < count; ++i) {
    std::uint32_t taken = count;
    for (std::uint32_t j = i; j < count && taken == count; ++j) {
      if (ends[j].start.isWithinTolerance(current, tol)) {
        taken = j;
      } else if (ends[j].end.isWithinTolerance(current, tol)) {
        // ends mirrors edges index for index, so a reversal or a swap must be made in both.
        edges[j]->reverseParameter();
        std::swap(ends.at(j).start, ends.at(j).end);
        taken = j;
      }
    }
    if (taken == count) qvRaise(eQvInvalidInput);
    // Read before the swap, after which position taken holds another edge.
    current = ends[taken].end;
    if (taken != i) {
      QvGeCurve2d* edge = edges[i];
      edges.at(i) = edges[taken];
      edges.at(taken) = edge;
      const Ends moved = ends[i];
      ends.at(i) = ends[taken];
      ends.at(taken) = moved;
    }
  }
  if (!current.isWithinTolerance(ends[0].start, tol)) qvRaise(eQvInvalidInput);
}

}  // namespace

void QvDbHatchImpl::Loop::chainEdges() {
  if (isPolyline()) {
    if (!polyline) qvRaise(eQvInvalidInput);
    chainPolyline(*polyline);
    return;
  }
  if (!edges || edges->isEmpty()) qvRaise(eQvInvalidInput);
  if (edges->length() == 1) {
    // A lone edge, such as a full circle, must close on itself; the tolerance is not scaled here.
    if (!(*edges)[0]->isClosed({kChainTolerance, kChainTolerance})) qvRaise(eQvInvalidInput);
    return;
  }
  chainSeveral(*edges);
}

bool QvDbHatchImpl::Loop::closes() const {
  // A loop flagged kNotClosed counts as closing, so it is not reported.
  if ((loopFlags & kNotClosed) != 0) return true;
  // Chaining reorders edges and raises on failure, so it is tried on a copy of the loop.
  Loop copy(*this);
  try {
    copy.chainEdges();
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidInput) throw;
    return false;
  }
  return true;
}

// Raises at the first loop that cannot close, with the loops before it already chained; loops
// flagged kNotClosed are passed over.
void QvDbHatchImpl::closeAllLoops() {
  for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i)
    if ((boundaryLoops[i].loopFlags & kNotClosed) == 0) boundaryLoops.at(i).chainEdges();
}

void QvDbHatchImpl::reportOpenLoops(QvDbObject* hatch, QvDbFiler* filer) const {
  for (const Loop& loop : boundaryLoops)
    if (!loop.closes()) qvReportHatchProblem(hatch, filer, eQvHatchBoundaryDataText, eQvIgnoredText);
}
